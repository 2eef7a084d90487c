/*
 * Chooses the kind of web view and draws the rounded line around it. The maker set by install() is
 * shared by the whole program and wins over the choice by platform.
 */
#include "PreviewWebFrame.h"
#include "PreviewRemoteWeb.h"
#include "preview/PreviewLauncher.h"
#include "ui/Brand.h"

#include <QGuiApplication>
#include <QPainter>

namespace {
PreviewWebFrame::Maker& installed()
{
    static PreviewWebFrame::Maker maker;
    return maker;
}
}

void PreviewWebFrame::install(Maker maker)
{
    installed() = std::move(maker);
}

PreviewWebFrame* PreviewWebFrame::make(const QString& site, int cssWidth)
{
    // Only X11 lets the app show a window of another process inside its own.
    if (!installed() && QGuiApplication::platformName() != QLatin1String("xcb"))
        PreviewLauncher::load();
    // Asked again because load() may have installed a maker meanwhile.
    return installed() ? installed()(site, cssWidth) : new PreviewRemoteWeb(site, cssWidth);
}

PreviewWebFrame::PreviewWebFrame(int cssWidth, QWidget* parent) : QWidget(parent), css(cssWidth) {}

void PreviewWebFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Brand::border, 1));
    painter.setBrush(Qt::NoBrush);
    // A line one pixel wide is centred on its path: from 0.5 to 99.5 in a frame of 100 it fills
    // whole pixels and is not cut off.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}
