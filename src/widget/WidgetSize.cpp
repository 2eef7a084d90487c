/*
 * Maps each widget size to its German menu label and its pixel dimensions; a value outside the
 * three cases gives an empty string or an invalid QSize.
 */
#include "WidgetSize.h"

QString widgetSizeLabel(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return QStringLiteral("Klein");
    case WidgetSize::medium: return QStringLiteral("Mittel");
    case WidgetSize::large: return QStringLiteral("Groß");
    }
    return {};
}

QSize widgetSizePixels(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {170, 170};
    case WidgetSize::medium: return {364, 170};
    case WidgetSize::large: return {364, 382};
    }
    return {};
}
