/*
 * Checks how brand choices change a FunnelDraft and how the FunnelStepBrand widget follows that
 * draft. Some slots call the Model functions on a draft or on plain values and compare the stored
 * brand. The widget slots build a step on a draft, show it, act through its controls or through
 * Model, and read the result on the other side, so the draft is the state both share. Slots ending
 * in _data supply the rows for the slot of the same name. Where a slot changes the default locale
 * or the installed fonts, it restores them before comparing, because a failed QCOMPARE leaves the
 * function at once.
 */
#include "DraftTest.h"
#include "TestEnv.h"
#include "TestRegistry.h"
#include "ui/views/SegmentedControl.h"
#include "funnel/model/FunnelDraft.h"
#include "projects/FunnelPresets.h"
#include "funnel/wizard/FunnelStepBrandModel.h"
#include "funnel/wizard/ImageCache.h"
#include "funnel/wizard/PreviewFont.h"
#include "funnel/wizard/views/FBChoice.h"
#include "ui/views/FBSection.h"
#include "funnel/wizard/views/FileField.h"
#include "funnel/wizard/views/FunnelStepBrand.h"
#include "funnel/wizard/views/LogoGeneratorPanel.h"

#include <QApplication>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>

#include <QTest>

namespace Model = FunnelStepBrandModel;
using Colors = FunnelConfig::Colors;

// Lets Colors travel in a QVariant, as the "expected" column of suggestionSetsOneColourAndCustom
// does. The macro specializes a global Qt template, so it stands outside the namespaces.
Q_DECLARE_METATYPE(FunnelConfig::Colors)

namespace {
// Returns a reference into the list behind FunnelPresets::palettes(), not a copy, so that list has
// to outlive the use of the result.
const Palette& preset(const QString& id)
{
    for (const Palette& palette : FunnelPresets::palettes())
        if (palette.id == id)
            return palette;
    // qFatal ends the process, so a mistyped id stops the whole run rather than one test, and no
    // return value is needed after it.
    qFatal("no palette %s", qPrintable(id));
}

// Writes id, colours and mode straight into the config, past applyPalette and the Model functions.
// That allows combinations those might not produce, such as the id "salbei" with foreign colours;
// the rest of the config is copied back unchanged.
void setBrand(FunnelDraft& draft, const QString& paletteId, const Colors& colors, const QString& mode = "light")
{
    FunnelConfig config = draft.config();
    config.brand.paletteId = paletteId;
    config.brand.colors = colors;
    config.brand.mode = mode;
    draft.setConfig(config);
}

// Readable light colours, text too pale for 4.5:1.
const Colors kPaleText{"#1f3fbf", "#ffffff", "#e9a23b", "#ffffff", "#f7f7f7", "#aaaaaa", "#555555"};

// Serves as the second constructor argument of FunnelStepBrand in these tests. Whatever string it
// is asked with, it yields no value.
std::optional<QString> noTool(const QString&)
{
    return std::nullopt;
}
}

// Qt Test runs a data-driven slot once per row, and a slot that needs a draft creates it locally,
// so each row begins with a new FunnelDraft.
class BrandStepTests : public DraftTest {
    Q_OBJECT

private slots:
    // A preset survives the switch only if its ground already suits the requested mode.
    // "kalmora-dunkel" set to dark keeps its id and its own #0a0a0a, while "salbei" set to dark
    // turns into "custom" on the neutral ground #0b0c0e.
    void modeSwitchKeepsOnlyAFittingPreset_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("paletteId");
        QTest::addColumn<QString>("background");
        QTest::addColumn<QString>("text");
        QTest::newRow("light on dark preset") << "kalmora-dunkel" << "light" << "custom" << "#fafaf8" << "#141414";
        QTest::newRow("dark on dark preset") << "kalmora-dunkel" << "dark" << "kalmora-dunkel" << "#0a0a0a" << "#f2f3f4";
        QTest::newRow("dark on light preset") << "salbei" << "dark" << "custom" << "#0b0c0e" << "#f2f3f4";
        // This row starts from the dark preset's colours stored under "custom", so light is a real
        // change of ground here.
        QTest::newRow("own colours always") << "custom" << "light" << "custom" << "#fafaf8" << "#141414";
    }
    void modeSwitchKeepsOnlyAFittingPreset()
    {
        QFETCH(QString, palette);
        QFETCH(QString, mode);
        FunnelDraft draft;
        const Palette& dark = preset("kalmora-dunkel");
        if (palette == "custom")
            setBrand(draft, "custom", dark.colors, "dark");
        else
            draft.applyPalette(preset(palette));
        // Has to be a copy: setMode changes the draft, and primary and accent are compared with
        // their old values below.
        const Colors before = draft.config().brand.colors;
        Model::setMode(draft, mode);
        const Colors& after = draft.config().brand.colors;
        QCOMPARE(draft.config().brand.mode, mode);
        QTEST(draft.config().brand.paletteId, "paletteId");
        QTEST(after.background, "background");
        QTEST(after.text, "text");
        QCOMPARE(after.primary, before.primary);
        QCOMPARE(after.accent, before.accent);
        // Two outcomes are possible. A kept preset leaves every colour as it was; otherwise all
        // colours must equal what derived() makes from the new ground and the old primary and
        // accent.
        if (draft.config().brand.paletteId != "custom")
            QCOMPARE(after, before);
        else
            QCOMPARE(after, Model::derived(after.background, before.primary, before.accent));
    }

    // derived() takes ground, primary and accent in that order and works out the other colours
    // from them.
    void derivedColoursFollowTheGround()
    {
        const Colors light = Model::derived("#ffffff", "#1f3fbf", "#abc");
        QCOMPARE(light.text, "#141414");
        QCOMPARE(light.onPrimary, ColorMath::onColor("#1f3fbf"));
        QCOMPARE(light.surface, ColorMath::mix("#ffffff", "#141414", 0.06));
        // The accent comes back as given: three digits are not expanded to six.
        QCOMPARE(light.accent, "#abc");
        // The muted colour is held to a limit, not to an exact value: at least 4.5:1 against the
        // ground.
        QVERIFY(ColorMath::ratio(light.muted, "#ffffff") >= 4.5);
        QCOMPARE(Model::derived("#0b0c0e", "#c8ff3d", "#fff").text, "#f2f3f4");
    }

    // Channels are limited to 0..1, scaled to 255 and rounded. In the wide gamut row 1.5 becomes
    // ff, -0.2 becomes 00, and 0.25 * 255 = 63.75 rounds to 64, which is 40 in hex. In the half
    // row 127.5 rounds up to 128, hex 80. An invalid QColor gives black.
    void hexStringClampsAndRounds_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("hex");
        QTest::newRow("white") << QColor(Qt::white) << "#ffffff";
        QTest::newRow("half rounds up") << QColor::fromRgbF(0.5f, 0.5f, 0.5f) << "#808080";
        QTest::newRow("hsv converted") << QColor::fromHsv(0, 255, 255) << "#ff0000";
        QTest::newRow("wide gamut clamped") << QColor::fromRgbF(1.5f, -0.2f, 0.25f) << "#ff0040";
        QTest::newRow("invalid") << QColor() << "#000000";
    }
    void hexStringClampsAndRounds()
    {
        QFETCH(QColor, color);
        QTEST(Model::hexString(color), "hex");
    }

    // Setting the background also decides the mode. White on a dark preset turns the brand light,
    // replaces the text colour with the dark one and gives up the preset id.
    void wellPickOfWhiteMakesALightBrand()
    {
        FunnelDraft draft;
        draft.applyPalette(preset("kalmora-dunkel"));
        Model::setColor(draft, &Colors::background, Model::hexString(Qt::white));
        QCOMPARE(draft.config().brand.colors.background, "#ffffff");
        QCOMPARE(draft.config().brand.mode, "light");
        QCOMPARE(draft.config().brand.colors.text, "#141414");
        QCOMPARE(draft.config().brand.paletteId, "custom");
    }

    // An empty "stored" marks input that must be refused. Accepted input is stored in lower case
    // and otherwise as typed, so "#ABC" becomes "#abc" and stays at three digits; a leading blank
    // is not trimmed away but leads to refusal.
    void typedColourNeedsAHashAndAColour_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("upper case") << "primary" << "#1F3FBF" << "#1f3fbf";
        QTest::newRow("no hash") << "primary" << "1f3fbf" << QString();
        QTest::newRow("too short") << "primary" << "#12" << QString();
        QTest::newRow("blank before hash") << "primary" << " #1f3fbf" << QString();
        QTest::newRow("three digits stay") << "accent" << "#ABC" << "#abc";
    }
    void typedColourNeedsAHashAndAColour()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        FunnelDraft draft;
        draft.applyPalette(preset("papier-tinte"));
        const FunnelConfig before = draft.config();
        // A pointer to member lets the same checks run for either colour; a field name other than
        // "accent" means primary.
        const Model::ColorField member = field == "accent" ? &Colors::accent : &Colors::primary;
        QCOMPARE(Model::typeColor(draft, member, typed), !stored.isEmpty());
        // Refused input must leave the whole config untouched, including the palette id, and not
        // just the one colour.
        if (stored.isEmpty()) {
            QCOMPARE(draft.config(), before);
            return;
        }
        const Colors& after = draft.config().brand.colors;
        QCOMPARE(after.*member, stored);
        QCOMPARE(draft.config().brand.paletteId, "custom");
        QCOMPARE(draft.config().brand.mode, "light");
        // The ground stays that of the preset; the other colours are recomputed from it together
        // with the newly typed one.
        QCOMPARE(after, Model::derived(before.brand.colors.background, after.primary, after.accent));
        // A hash and six digits, also in the row whose accent has only three.
        QCOMPARE(int(after.surface.size()), 7);
    }

    // With a German default locale a localized number would read 3,1. The label has to show 3.14
    // as "3.1" with a point.
    void contrastNumbersUseAPointInGerman()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        const QString label = Model::issueLabel({"text", "Text auf Hintergrund", 3.14, 4.5, "#000000"});
        // Restored before the comparison, so that a failure does not leave German as the default
        // for the tests that follow.
        QLocale::setDefault(saved);
        QCOMPARE(label, "Text auf Hintergrund: 3.1:1, nötig 4.5:1");
    }

    // Each expected value is kPaleText with the suggested colour put in one place. The id "button"
    // stands for onPrimary.
    void suggestionSetsOneColourAndCustom_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<Colors>("expected");
        const QString s = "#222222";
        Colors text = kPaleText;
        text.text = s;
        Colors muted = kPaleText;
        muted.muted = s;
        Colors button = kPaleText;
        button.onPrimary = s;
        Colors primary = kPaleText;
        primary.primary = s;
        // A new primary is the one case that moves a second colour, since the text on it has to be
        // chosen again.
        primary.onPrimary = ColorMath::onColor(s);
        QTest::newRow("text") << "text" << text;
        QTest::newRow("muted") << "muted" << muted;
        QTest::newRow("button") << "button" << button;
        QTest::newRow("primary with its text colour") << "primary" << primary;
        // An unknown id changes no colour, yet the test below still expects the palette id
        // "custom" for this row too.
        QTest::newRow("unknown") << "other" << kPaleText;
    }
    void suggestionSetsOneColourAndCustom()
    {
        QFETCH(QString, id);
        FunnelDraft draft;
        // Starts with a preset id so that the change to "custom" can be seen.
        setBrand(draft, "salbei", kPaleText);
        Model::apply(draft, id, "#222222");
        QTEST(draft.config().brand.colors, "expected");
        QCOMPARE(draft.config().brand.paletteId, "custom");
    }

    // chooseExistingBrand acts only on "auto": the id becomes "custom" and the colours stay.
    // Called again with a preset chosen, it must not overwrite that preset. chooseOwnLook leads
    // back to "auto" and likewise leaves the colours alone.
    void existingBrandLeavesAutoOnce()
    {
        FunnelDraft draft;
        setBrand(draft, "auto", kPaleText);
        Model::chooseExistingBrand(draft);
        QCOMPARE(draft.config().brand.paletteId, "custom");
        QCOMPARE(draft.config().brand.colors, kPaleText);
        draft.applyPalette(preset("salbei"));
        Model::chooseExistingBrand(draft);
        QCOMPARE(draft.config().brand.paletteId, "salbei");
        Model::chooseOwnLook(draft);
        QCOMPARE(draft.config().brand.paletteId, "auto");
        QCOMPARE(draft.config().brand.colors, preset("salbei").colors);
    }

    // Directions need the palette "auto" and a base that is either absent or "frei". In the
    // "prompt" row neither directions nor colours nor fonts are visible.
    void directionsShowForAutoWithTheFreeBase_data()
    {
        QTest::addColumn<QString>("palette");
        QTest::addColumn<QString>("basis");
        QTest::addColumn<bool>("shows");
        QTest::newRow("auto, no base") << "auto" << QString() << true;
        QTest::newRow("auto, free base") << "auto" << "frei" << true;
        QTest::newRow("auto, prompt base") << "auto" << "prompt" << false;
        QTest::newRow("own colours") << "custom" << QString() << false;
    }
    void directionsShowForAutoWithTheFreeBase()
    {
        QFETCH(QString, palette);
        QFETCH(QString, basis);
        QFETCH(bool, shows);
        FunnelDraft draft;
        FunnelConfig config = draft.config();
        config.brand.paletteId = palette;
        // An empty basis removes the depth map altogether, so showsDirections also has to cope
        // with an empty optional.
        config.depth = basis.isEmpty() ? std::nullopt : std::optional(QMap<QString, QString>{{"basis", basis}});
        draft.setConfig(config);
        QCOMPARE(Model::showsDirections(draft.config()), shows);
        FunnelStepBrand step(draft, noTool);
        // isVisible() is true only when the parents are shown too, so the step must be shown
        // before its sections are checked.
        step.show();
        QCOMPARE(step.directionSection()->isVisible(), shows);
        QCOMPARE(step.colorSection()->isVisible(), palette != "auto");
        QCOMPARE(step.fontSection()->isVisible(), palette != "auto");
    }

    // The step follows changes from both sides. A click on card 0 stores its id, toggleDirection
    // on the second direction replaces it and clears the mark on card 0, and a click on the card
    // now chosen takes the choice back.
    void tappingTheChosenDirectionRemovesIt()
    {
        FunnelDraft draft;
        setBrand(draft, "auto", kPaleText);
        // The step goes on working with the draft after construction, so the draft is declared
        // first and thereby destroyed last.
        FunnelStepBrand step(draft, noTool);
        step.show();
        const ArtDirection& first = ArtDirection::all().at(0);
        const ArtDirection& second = ArtDirection::all().at(1);
        step.directionCards().at(0)->click();
        QCOMPARE(draft.config().depth->value("richtung"), first.id);
        QVERIFY(step.directionCards().at(0)->isSelected());
        Model::toggleDirection(draft, second);
        QCOMPARE(draft.config().depth->value("richtung"), second.id);
        QVERIFY(!step.directionCards().at(0)->isSelected());
        step.directionCards().at(1)->click();
        // The key itself must be gone; an empty value under "richtung" would not pass.
        QVERIFY(!draft.config().depth->contains("richtung"));
    }

    void contrastRowOffersItsSuggestion()
    {
        FunnelDraft draft;
        setBrand(draft, "custom", kPaleText);
        FunnelStepBrand step(draft, noTool);
        step.show();
        const QList<ColorMath::Issue> issues = ColorMath::check(kPaleText);
        // Exactly one issue is required, since button 0 and the single expected line below rely on
        // it.
        QCOMPARE(issues.size(), 1);
        QCOMPARE(step.contrastLines(), QStringList{Model::issueLabel(issues.first())});
        QCOMPARE(step.suggestionButton(0)->text(), "Vorschlag " + *issues.first().suggestion + " übernehmen");
        step.suggestionButton(0)->click();
        QCOMPARE(draft.config().brand.colors.text, *issues.first().suggestion);
        // After the suggestion is taken, the issue line gives way to one line saying that the
        // contrast is fine.
        QCOMPARE(step.contrastLines(), QStringList{"Kontrast in Ordnung (WCAG AA)"});
    }

    // While the field has focus it keeps the typed text, even where that differs from the draft;
    // leaving it brings the stored value back.
    void colourFieldKeepsTypingAndShowsTheStoredValueAfter()
    {
        FunnelDraft draft;
        setBrand(draft, "custom", kPaleText);
        FunnelStepBrand step(draft, noTool);
        step.show();
        step.activateWindow();
        // Without an active window the field cannot gain keyboard focus, and the focus checks
        // below would fail.
        QVERIFY(QTest::qWaitForWindowActive(&step));
        QLineEdit* primary = step.colorField(0);
        primary->setFocus();
        QTRY_VERIFY(primary->hasFocus());
        primary->clear();
        QTest::keyClicks(primary, "#12");
        QCOMPARE(primary->text(), "#12");
        // Neither clearing the field nor the steps "#", "#1" and "#12" may reach the draft. The
        // third digit makes "#123" a colour, which is stored at once.
        QCOMPARE(draft.config().brand.colors.primary, kPaleText.primary);
        QTest::keyClicks(primary, "3");
        QCOMPARE(draft.config().brand.colors.primary, "#123");
        QTest::keyClicks(primary, "4");
        QCOMPARE(primary->text(), "#1234");
        // Moving the focus away ends the editing: "#1234" was not stored, so the field falls back
        // to "#123". The QTRY macro gives the event loop time to deliver the focus change.
        step.colorField(1)->setFocus();
        QTRY_COMPARE(primary->text(), "#123");
        step.modePicker()->segment("dark")->click();
        // Field 2 shows the background, and it follows the mode switch without being touched.
        QCOMPARE(step.colorField(2)->text(), "#0b0c0e");
    }

    // Only the heading font, the first of the pair, decides about the note. JetBrains Mono is not
    // in the installed set either, but the first label stays plain; Playfair Display is absent as
    // a heading and gets the addition.
    void pairNamesMarkAStandInHeading()
    {
        const QSet<QString> installed = PreviewFont::installed();
        PreviewFont::setInstalled({"Inter Tight"});
        const QString own = Model::fontPairLabel(FunnelPresets::fontPairs().at(0));
        const QString similar = Model::fontPairLabel(FunnelPresets::fontPairs().at(1));
        // Both labels are built by now, so the font set shared by the process can go back before a
        // comparison may fail.
        PreviewFont::setInstalled(installed);
        QCOMPARE(own, "Inter Tight + JetBrains Mono");
        QCOMPARE(similar, "Playfair Display + Inter · Vorschau ähnlich");
    }

    // Upload and generator exclude each other, and an unknown mode behaves like "none" by hiding
    // both.
    void logoModeShowsItsPart_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("upload");
        QTest::addColumn<bool>("generator");
        QTest::newRow("generator") << "generator" << false << true;
        QTest::newRow("upload") << "upload" << true << false;
        QTest::newRow("none") << "none" << false << false;
        QTest::newRow("unknown") << "other" << false << false;
    }
    void logoModeShowsItsPart()
    {
        QFETCH(QString, mode);
        FunnelDraft draft;
        setBrand(draft, "custom", kPaleText);
        // Set before the step exists, so the visibility comes from its first display and not from
        // a later update.
        Model::setLogoMode(draft, mode);
        FunnelStepBrand step(draft, noTool);
        step.show();
        QTEST(step.logoFile()->isVisible(), "upload");
        QTEST(step.generator()->isVisible(), "generator");
    }

    // The tiles depend on whether the picture can be read, not on whether a path is set.
    void uploadedLogoShowsTilesOnlyWhenItLoads()
    {
        if (!QImageWriter::supportedImageFormats().contains("webp"))
            QSKIP("No webp image plugin (Debian: qt6-image-formats-plugins).");
        // The cache is shared across the process, so entries left by earlier tests are dropped
        // first.
        ImageCache::clear();
        const QString logo = TestEnv::home() + "/logo.webp";
        QImage image(120, 40, QImage::Format_ARGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(logo, "webp"));
        FunnelDraft draft;
        Model::setLogoMode(draft, "upload");
        FunnelStepBrand step(draft, noTool);
        step.show();
        QVERIFY(!step.logoTiles()->isVisible());
        Model::setLogoFile(draft, logo);
        QVERIFY(step.logoTiles()->isVisible());

        const QString damaged = TestEnv::home() + "/kaputt.png";
        TestEnv::writeFile(damaged, "not a picture");
        Model::setLogoFile(draft, damaged);
        QVERIFY(!step.logoTiles()->isVisible());
        // An unreadable file hides the tiles, but its path stays in the draft and in the field.
        // value_or turns an unset path into a failed comparison instead of a bad access.
        QCOMPARE(draft.config().brand.logo.uploadFile.value_or(QString()), damaged);
        QCOMPARE(step.logoFile()->path(), damaged);

        // A file replaced in place shows at the next refresh.
        QVERIFY(image.save(damaged, "png"));
        // The message has nothing to do with the logo; it merely changes the draft and so makes
        // the step refresh.
        draft.setMessage(QString("neu"));
        QVERIFY(step.logoTiles()->isVisible());
        // An empty path clears the optional instead of storing an empty string.
        Model::setLogoFile(draft, QString());
        QVERIFY(!draft.config().brand.logo.uploadFile.has_value());
    }
};

// The class is defined in a .cpp file, so the moc output for its Q_OBJECT has to be included at
// the end of this same file.
NUBRIK_TEST(BrandStepTests);
#include "BrandStepTests.moc"
