/*
 * Keeps the message in UTF-8 as well, so that what() needs no conversion.
 */
#include "NubrikError.h"

// `utf8` is declared after `message` and so converts the filled member, not the moved-from
// parameter.
NubrikError::NubrikError(QString domain_, int code_, QString message_)
    : domain(std::move(domain_)), code(code_), message(std::move(message_)), utf8(message.toUtf8())
{
}

const char* NubrikError::what() const noexcept
{
    return utf8.constData();
}
