/*
 * Turns a view's inputs into the steps its web view must take, and judges zoom, spot texts and
 * navigation. An update compares the inputs with those remembered and at once remembers the new
 * ones, so the caller must carry out the steps it gets. A mouse press and the navigation after it
 * share one deadline.
 */
#include "PreviewWebState.h"
#include "preview/PreviewFiles.h"
#include "core/Text.h"

#include <algorithm>
#include <cmath>

PreviewWebState::Steps PreviewWebState::update(const Inputs& inputs, bool shows)
{
    Steps steps;
    // A load takes over the new stamp too, so the same update does not also ask for a reload.
    // While the view shows nothing, the address is given again on each update.
    if (inputs.page != page || !shows) {
        page = inputs.page;
        stamp = inputs.stamp;
        steps.load = address(page);
    } else if (inputs.stamp != stamp) {
        stamp = inputs.stamp;
        steps.reload = true;
    }
    if (inputs.marking != markingSent) {
        markingSent = inputs.marking;
        steps.mark = markingSent;
    }
    return steps;
}

std::optional<QUrl> PreviewWebState::address(const QString& page)
{
    // Slashes stay as path separators: "a b/c.html" becomes "a%20b/c.html".
    const QUrl url(PreviewFiles::base + QString::fromUtf8(QUrl::toPercentEncoding(page, "/")), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<double> PreviewWebState::zoom(double frameWidth, double cssWidth, double current)
{
    if (frameWidth <= 0 || cssWidth <= 0)
        return std::nullopt;
    // A frame of 640 for 1280 CSS pixels gives 0.5; 200 for 1000 gives 0.2, raised to 0.25.
    const double wanted = std::clamp(frameWidth / cssWidth, kMinZoom, kMaxZoom);
    if (std::abs(wanted - current) <= 0.005)
        return std::nullopt;
    return wanted;
}

QString PreviewWebState::markCall(bool on)
{
    return QStringLiteral("window.__nbMark && window.__nbMark(%1)").arg(on ? QStringLiteral("true") : QStringLiteral("false"));
}

QString PreviewWebState::picked(const QString& text)
{
    return Text::clip(text, kPickLimit);
}

PreviewWebState::Navigation PreviewWebState::navigation(const QUrl& url, bool mainFrame, bool linkClicked)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == PreviewFiles::scheme || scheme == QLatin1String("about"))
        return Navigation::allow;
    if (!mainFrame)
        return Navigation::allow;
    if (linkClicked && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
        return Navigation::openOutside;
    return Navigation::cancel;
}

void PreviewWebState::pressed()
{
    pressValid.setRemainingTime(kPressLifetimeMs);
}

PreviewWebState::Navigation PreviewWebState::navigate(const QUrl& url, bool mainFrame, bool linkClicked)
{
    const Navigation decision = navigation(url, mainFrame, linkClicked);
    if (decision != Navigation::openOutside)
        return decision;
    // Read before the reset, since a default deadline timer counts as expired.
    const bool byPress = !pressValid.hasExpired();
    pressValid = QDeadlineTimer();
    return byPress ? decision : Navigation::cancel;
}
