#pragma once
#include "core/RawValue.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

struct FunnelConfig;

// Where a funnel's sign-up form sends its data, stored as the depth answer "versand".
enum class FormService { none, brevo, formspree, custom };

template <>
struct EnumTable<FormService> {
    static constexpr std::array cases{std::pair{FormService::none, "none"}, std::pair{FormService::brevo, "brevo"},
                                      std::pair{FormService::formspree, "formspree"},
                                      std::pair{FormService::custom, "custom"}};
};

namespace FormServices {
// Brevo serves shared sign-up forms on sub-domains of this domain; Formspree's endpoints on this host.
inline const QString brevoDomain = QStringLiteral("sibforms.com");
inline const QString formspreeHost = QStringLiteral("formspree.io");

QString title(FormService service);
// The hint under the picker.
QString hint(FormService service);
// "versand" of the document; `none` when missing or unknown.
FormService of(const FunnelConfig& config);

// The address (blanks and tabs around trimmed) when it suits the service: https, a host, no
// user name or password, and the service's host and path.
std::optional<QUrl> valid(FormService service, const QString& address);
// The instruction for the agent about a valid address.
QString note(FormService service, const QUrl& url);
// The form-encoded body of a test sign-up for `mail`.
QByteArray body(FormService service, const QString& mail);
// Letters, marks and digits as they are; every other character as "%XX" per UTF-8 byte.
QByteArray encode(const QString& text);
}
