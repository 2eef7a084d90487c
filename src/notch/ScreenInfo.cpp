/*
 * Collects the screens in notch space and picks one of them. The conversions share one flip about
 * the lower edge of the primary screen, so a caller that converts there and back must pass the
 * same primary rectangle.
 */
#include "ScreenInfo.h"

#include <QGuiApplication>
#include <QScreen>

std::optional<ScreenInfo> ScreenInfo::notchScreen(const QList<ScreenInfo>& screens)
{
    // A full pass of its own: a screen with a top safe area wins even when the main screen comes
    // earlier in the list.
    for (const ScreenInfo& screen : screens)
        if (screen.safeAreaTop > 0)
            return screen;
    for (const ScreenInfo& screen : screens)
        if (screen.main)
            return screen;
    if (screens.isEmpty())
        return std::nullopt;
    return screens.first();
}

QList<ScreenInfo> ScreenInfo::fromQt()
{
    const QRect primary = NotchSpace::primaryGeometry();
    const QScreen* primaryScreen = QGuiApplication::primaryScreen();
    QList<ScreenInfo> list;
    for (const QScreen* screen : QGuiApplication::screens()) {
        ScreenInfo info;
        info.frame = NotchSpace::fromQt(QRectF(screen->geometry()), primary);
        info.visibleFrame = NotchSpace::fromQt(QRectF(screen->availableGeometry()), primary);
        info.main = screen == primaryScreen;
        list.append(info);
    }
    return list;
}

QRect NotchSpace::primaryGeometry()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRectF NotchSpace::fromQt(const QRectF& rect, const QRect& primary)
{
    // Not primary.bottom(), which for a QRect is one less. On a 900-high primary at 0, a 30-high
    // rectangle at y 0 gets y 900 - 30 = 870.
    const qreal bottom = primary.y() + primary.height();
    return {rect.x() - primary.x(), bottom - (rect.y() + rect.height()), rect.width(), rect.height()};
}

QPointF NotchSpace::fromQt(const QPointF& point, const QRect& primary)
{
    return {point.x() - primary.x(), primary.y() + primary.height() - point.y()};
}

QRect NotchSpace::toQt(const QRectF& rect, const QRect& primary)
{
    const qreal bottom = primary.y() + primary.height();
    const QRectF flipped(rect.x() + primary.x(), bottom - maxY(rect), rect.width(), rect.height());
    return flipped.toRect();
}
