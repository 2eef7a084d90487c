#include "PersonaTicker.h"

PersonaTicker::PersonaTicker(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("personaTicker"));
    setFixedHeight(kHeight);
}
