#pragma once
#include "core/RawValue.h"

#include <QSize>

// The desktop widget's three fixed sizes, as the command line and the settings name them.
enum class WidgetSize { small, medium, large };

template <>
struct EnumTable<WidgetSize> {
    static constexpr std::array cases{std::pair{WidgetSize::small, "small"}, std::pair{WidgetSize::medium, "medium"},
                                      std::pair{WidgetSize::large, "large"}};
};

// The menu's name of a size: "Klein", "Mittel", "Groß".
QString widgetSizeLabel(WidgetSize size);
// Width and height in device-independent pixels: 170×170, 364×170, 364×382.
QSize widgetSizePixels(WidgetSize size);
