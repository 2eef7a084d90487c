/*
 * Checks the brand's fonts, buttons, check box, card, wordmark and windows by measuring and
 * drawing them. Most drawing tests render a widget alone onto a transparent image and read single
 * pixels, so an alpha of 0 means that nothing was painted there. Expected sizes are derived from
 * font metrics or the screen's free area, not fixed in pixels, which lets them hold on different
 * machines. Qt Test runs the slots in the order of declaration, and the first one relies on this
 * because font registration lasts for the whole process. Slots ending in _data supply the rows for
 * the slot of the same name.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/Brand.h"
#include "ui/views/BrandCard.h"
#include "ui/views/BrandPrimaryButton.h"
#include "ui/views/BrandProxyStyle.h"
#include "ui/views/BrandStyle.h"
#include "ui/views/BrandWindow.h"
#include "ui/views/BrandWordmark.h"
#include "platform/Resources.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionButton>
#include <QFontMetricsF>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// The widget drawn alone on a transparent image (no window background).
QImage shot(QWidget& widget)
{
    // An alpha channel is needed here, since the tests tell painted pixels from empty ones by it.
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// The contrast ratio of two colours, as the web's accessibility rules measure it.
double contrast(const QColor& a, const QColor& b)
{
    // Undoes the sRGB curve for each channel, then weights green most and blue least, as the eye
    // does.
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. White on
    // black gives 1.05 / 0.05 = 21, equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}

class BrandTests : public QObject {
    Q_OBJECT
private slots:
    // Runs first: once the shipped fonts are registered they stay for the process.
    void openTypeFilesAreNotRegistered()
    {
        // The machine may have the family installed already; the expectations below follow this
        // value, so they hold either way.
        const bool installed = QFontDatabase::families().contains(QStringLiteral("Inter Tight"));
        QTemporaryDir folder;
        // Both copies hold real TrueType data; only their names, .otf here and an upper-case .TTF
        // below, are meant to keep them out.
        QVERIFY(QFile::copy(Resources::path("fonts/InterTight_400Regular.ttf"),
                            folder.filePath("InterTight-Regular.otf")));
        QVERIFY(QFile::copy(Resources::path("fonts/InterTight_700Bold.ttf"),
                            folder.filePath("InterTight-Bold.TTF")));
        QCOMPARE(Brand::registerFontsFrom(folder.path()), installed);
        QCOMPARE(Brand::font(13).family() == QStringLiteral("Inter Tight"), installed);
        // The requested size holds whether or not the brand family was found.
        QCOMPARE(Brand::font(13).pixelSize(), 13);
    }

    void shippedFontsGiveTheBrandFace()
    {
        QVERIFY(Brand::registerFonts());
        QVERIFY(Brand::hasFonts());
        const QFont font = Brand::font(13, QFont::Bold);
        QCOMPARE(font.family(), QStringLiteral("Inter Tight"));
        QCOMPARE(font.weight(), QFont::Bold);
        // The status mark test below asks for this weight; without the face Qt would substitute
        // another one.
        QVERIFY(QFontDatabase::styles("Inter Tight").contains("ExtraBold"));
        QCOMPARE(Brand::mono(9).pixelSize(), 9);
        // Measured, not asked: fontconfig leaves some monospace faces (Noto Sans Mono) unmarked.
        const QFontMetricsF mono(Brand::mono(9));
        // Four narrow letters take the same width as four wide ones only in a fixed-pitch face.
        QCOMPARE(mono.horizontalAdvance(QStringLiteral("iiii")), mono.horizontalAdvance(QStringLiteral("MMMM")));
    }

    void statusMarkIsSixteenHighAndTwoWiderThanItsText()
    {
        QFont font("Inter Tight");
        font.setPixelSize(13);
        font.setWeight(QFont::ExtraBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
        // Measured with the same family, size, weight and spacing the mark is expected to use; a
        // change to any of them in the mark has to be made here too.
        const qreal textWidth = QFontMetricsF(font).horizontalAdvance("NB");
        for (qreal scale : {1.0, 2.0}) {
            const QImage mark = Brand::statusImage(Qt::white, scale);
            // Compares logical sizes, so both scales expect the same figure: 16 units high is 16
            // pixels at scale 1 and 32 at scale 2.
            QCOMPARE(mark.deviceIndependentSize(), QSizeF(std::ceil(textWidth) + 2, 16));
            QCOMPARE(mark.devicePixelRatio(), scale);
        }
    }

    void primaryButtonSizes_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<qreal>("padX");
        QTest::addColumn<qreal>("padY");
        QTest::addColumn<qreal>("radius");
        // Columns are compact, font size, horizontal padding, vertical padding and corner radius,
        // in the order added above.
        QTest::newRow("regular") << false << 13 << 14.0 << 7.0 << 9.0;
        QTest::newRow("compact") << true << 11 << 9.0 << 3.0 << 6.0;
    }
    void primaryButtonSizes()
    {
        QFETCH(bool, compact);
        QFETCH(int, fontSize);
        QFETCH(qreal, padX);
        QFETCH(qreal, padY);
        QFETCH(qreal, radius);
        BrandPrimaryButton button("Starten");
        button.setCompact(compact);
        QCOMPARE(button.font().pixelSize(), fontSize);
        QCOMPARE(button.font().weight(), QFont::Bold);
        const auto m = button.metrics();
        QCOMPARE(m.padX, padX);
        QCOMPARE(m.padY, padY);
        QCOMPARE(m.radius, radius);
        const QFontMetricsF fm(button.font());
        // Padding counts on both sides, 28 for the regular row and 18 for the compact one, and is
        // added before rounding up: a text of 50.3 gives 79, not 78.
        QCOMPARE(button.sizeHint().width(), int(std::ceil(fm.horizontalAdvance("Starten") + 2 * padX)));
    }

    // Disabled: the whole button at 45 %; pressed: the lime fill at 80 %, the text stays solid.
    void primaryButtonStates()
    {
        BrandPrimaryButton button("Los");
        button.resize(button.sizeHint());
        // Samples the middle of the width two pixels below the top edge, where there is fill but
        // no text. Every call draws the button afresh, so it sees the current state.
        const auto fillAlpha = [&] { return shot(button).pixelColor(button.width() / 2, 2).alpha(); };
        QCOMPARE(fillAlpha(), 255);
        button.setDown(true);
        // 80 % of 255 is 204; two steps are allowed for rounding.
        QVERIFY(qAbs(fillAlpha() - 204) <= 2);
        // Released before it is disabled, so the two kinds of fading are measured apart.
        button.setDown(false);
        button.setEnabled(false);
        // 45 % of 255 is 114.75, so about 115.
        QVERIFY(qAbs(fillAlpha() - 115) <= 2);
    }

    void secondaryButtonIsRoundedAndPadded()
    {
        // Declared before the button because setStyle does not take ownership: locals go in
        // reverse order, and the style must outlive the widget using it.
        BrandProxyStyle style;
        QPushButton button("Einrichten");
        button.setStyle(&style);
        const int text = QFontMetrics(button.font()).horizontalAdvance(button.text());
        // A lower bound, as the style may add more than text and padding.
        QVERIFY(button.sizeHint().width() >= text + 2 * BrandProxyStyle::kPadX);
        button.resize(button.sizeHint());
        const QImage image = shot(button);
        // A pixel in from each corner: a square box or a slightly rounded one covers it.
        const int right = button.width() - 2;
        // Two less than the height: the last row is height - 1, and the sample lies one further
        // in.
        const int bottom = button.height() - 2;
        for (const QPoint corner : {QPoint(1, 1), QPoint(right, 1), QPoint(1, bottom), QPoint(right, bottom)})
            QCOMPARE(image.pixelColor(corner).alpha(), 0);
        // Painted pixels at the top edge and inside show that the empty corners come from rounding
        // and not from a button that drew nothing.
        QVERIFY(image.pixelColor(button.width() / 2, 0).alpha() > 0);
        QVERIFY(image.pixelColor(button.width() / 2, button.height() / 2 - 4).alpha() > 0);
    }

    // A check box shows on the page, ticked or not: its box stands out at least 3:1 from the
    // background, as a control must to be seen.
    void checkBoxStandsOutOnThePage_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::newRow("unticked") << false;
        QTest::newRow("ticked") << true;
    }
    void checkBoxStandsOutOnThePage()
    {
        QFETCH(bool, checked);
        BrandProxyStyle style;
        QCheckBox box(QStringLiteral("Danach kurzes Briefing"));
        box.setStyle(&style);
        box.setPalette(BrandStyle::palette());
        box.setChecked(checked);
        box.resize(box.sizeHint());
        // Filled with the page colour first, so half-transparent parts of the box blend to the
        // colours a user would see.
        QImage page(box.size(), QImage::Format_ARGB32);
        page.fill(Brand::bg);
        box.render(&page, QPoint(), QRegion(), QWidget::DrawChildren);
        QStyleOptionButton option;
        option.initFrom(&box);
        // Asks the style where the box is, so the label's text cannot pass for it.
        const QRect indicator = style.subElementRect(QStyle::SE_CheckBoxIndicator, &option, &box);
        QVERIFY(!indicator.isEmpty());
        // The lowest ratio there is, that of a colour against itself.
        double strongest = 1;
        // One pixel that stands out is enough, be it outline, fill or tick. The bounds are
        // included because QRect's bottom and right are the last row and column inside it.
        for (int y = indicator.top(); y <= indicator.bottom(); ++y)
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                strongest = std::max(strongest, contrast(page.pixelColor(x, y), Brand::bg));
        QVERIFY2(strongest >= 3, qPrintable(QString::number(strongest, 'f', 2)));
    }

    // A window asked larger than the screen's free area opens inside it, its top edge low enough
    // for a title bar above it; a small one keeps its size. Sizes are parts of the free area, so
    // the cases hold on any screen.
    void windowsOpenInsideTheScreen_data()
    {
        QTest::addColumn<double>("widthPart");
        QTest::addColumn<double>("heightPart");
        // Shares of the free area's width and height: with 1000 pixels of free height, "too high"
        // asks for 1200.
        QTest::newRow("small") << 0.5 << 0.5;
        QTest::newRow("too high") << 0.8 << 1.2;
        QTest::newRow("too wide") << 1.3 << 0.6;
        QTest::newRow("too large") << 2.0 << 2.0;
    }
    void windowsOpenInsideTheScreen()
    {
        QFETCH(double, widthPart);
        QFETCH(double, heightPart);
        // The free area leaves out panels and docks and need not start at 0, so the checks below
        // use its edges.
        const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
        const QSize asked(int(room.width() * widthPart), int(room.height() * heightPart));
        const std::unique_ptr<QWidget> window(BrandWindow::make(QStringLiteral("Einrichtung"), new QWidget, asked));
        QCOMPARE(window->windowTitle(), QStringLiteral("Einrichtung"));
        // Only the "small" row fits both ways; the others are checked for their position alone.
        if (widthPart <= 1 && heightPart <= 1)
            QCOMPARE(window->size(), asked);
        // An allowance for the window manager's frame, which the widget's own height does not
        // include.
        const int titleBar = 32;
        // bottom() is the last row inside, hence the + 1: with free rows 0 to 999, a window at y 0
        // may be at most 968 high.
        QVERIFY2(window->y() >= room.top() && window->y() + titleBar + window->height() <= room.bottom() + 1,
                 qPrintable(QStringLiteral("%1 hoch ab %2").arg(window->height()).arg(window->y())));
        QVERIFY(window->x() >= room.left() && window->x() + window->width() <= room.right() + 1);
    }

    void focusShowsOnlyWhenItCameFromTheKeyboard_data()
    {
        QTest::addColumn<bool>("primary");
        QTest::newRow("secondary") << false;
        QTest::newRow("primary") << true;
    }
    void focusShowsOnlyWhenItCameFromTheKeyboard()
    {
        QFETCH(bool, primary);
        // Made before the window, so it is still there when the window deletes its buttons.
        BrandProxyStyle style;
        QWidget window;
        auto* before = new QPushButton("Vorher");
        QPushButton* button = primary ? new BrandPrimaryButton("Neue Sitzung starten") : new QPushButton("Einrichten");
        for (QPushButton* each : {before, button})
            each->setStyle(&style);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(button);
        window.show();
        window.activateWindow();
        // A widget has the keyboard focus only in an active window, so the hasFocus checks below
        // depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before->setFocus(Qt::OtherFocusReason);
        // The reference picture, taken while the other button holds the focus.
        const QImage unfocused = shot(*button);

        button->setFocus(Qt::MouseFocusReason);
        QVERIFY(button->hasFocus());
        // The focus is there but must leave no trace: the whole image has to match, pixel for
        // pixel.
        QCOMPARE(shot(*button), unfocused);

        // Takes the focus away again, so the Tab key can bring it back from the button before.
        before->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(before, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        // Any difference counts; how the focus mark looks is left open.
        QVERIFY(shot(*button) != unfocused);
    }

    void cardOutlineFollowsHighlight()
    {
        BrandCard card;
        QCOMPARE(card.outline(), Brand::border);
        card.setHighlight(true);
        // rgb() ignores transparency, so the hue is compared here and the 0.7 opacity on its own
        // below.
        QCOMPARE(card.outline().rgb(), Brand::lime.rgb());
        QVERIFY(qAbs(card.outline().alphaF() - 0.7) < 0.01);
        // An 80 by 40 card has its centre at (40, 20), the point sampled for the fill.
        card.resize(80, 40);
        const QImage image = shot(card);
        QCOMPARE(image.pixelColor(40, 20).rgb(), Brand::card.rgb());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0); // rounded corner left open
    }

    void wordmarkLinesAndName()
    {
        BrandWordmark both(20, true);
        BrandWordmark markOnly(20, false);
        QCOMPARE(both.accessibleName(), QStringLiteral("NUBRIK 2 by KALMORA"));
        QCOMPARE(markOnly.accessibleName(), QStringLiteral("NUBRIK 2 by KALMORA"));
        // The second line shows in the height alone, as the accessible name is the same with and
        // without it.
        QVERIFY(both.sizeHint().height() > markOnly.sizeHint().height());
        // The first letters are lime, the rest of the name light.
        markOnly.resize(markOnly.sizeHint());
        const QImage image = shot(markOnly);
        // Both flags only ever turn true, so one matching pixel anywhere in the image settles
        // each.
        bool lime = false;
        bool light = false;
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                // Ranges instead of exact colours, because smoothed letter edges blend with what
                // lies behind. Lime is strong in green and weak in blue; the light colour is
                // strong in red and blue.
                lime = lime || (c.green() > 240 && c.blue() < 90 && c.red() > 180);
                light = light || (c.red() > 235 && c.blue() > 235);
            }
        QVERIFY(lime);
        QVERIFY(light);
    }
};

// Defines a static whose initialiser registers the class before main runs, so no list of tests
// needs editing.
NUBRIK_TEST(BrandTests);
#include "BrandTests.moc"
