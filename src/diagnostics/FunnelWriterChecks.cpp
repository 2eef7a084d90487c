/*
 * Writes sample funnels to folders below a root, then reads the files back from disk and reports
 * each expectation as one line of the self test. The folders are the state the steps share: the
 * loop over the types leaves its output in place, and the rebuild step works on the webinar folder
 * it left, so it has to run afterwards with the same root. Errors of type NubrikError from writing
 * or reading become an empty result or false, so a failure appears as a failed line and the run
 * goes on. The contrast and preset steps compute in memory and need no folder.
 */
#include "FunnelWriterChecks.h"
#include "SampleFunnel.h"
#include "SelfTest.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/RawValue.h"
#include "funnel/model/ColorMath.h"
#include "funnel/model/FunnelFamily.h"
#include "projects/FunnelPresets.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/LogoMaker.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

namespace {
const QStringList kLogoSvgs{QStringLiteral("brand/logo.svg"), QStringLiteral("brand/logo-hell.svg"),
                            QStringLiteral("brand/logo-dunkel.svg"), QStringLiteral("brand/favicon.svg")};

QString joined(const QString& root, const QString& name)
{
    return root + QLatin1Char('/') + name;
}

// A file that cannot be read gives empty text, so the searches made on it fail and no caller needs
// an error path of its own.
QString textOf(const QString& path)
{
    return QString::fromUtf8(AtomicFile::read(path).value_or(QByteArray()));
}

// A failed write shows as the failed check that needs the file.
void writeText(const QString& path, const QString& text)
{
    AtomicFile::write(path, text.toUtf8());
}

// Turns a NubrikError into an empty result; other exceptions pass through. rebuild expects a write
// with both flags off to leave an existing BRIEFING.md alone and to list it as skipped.
std::optional<FunnelWriter::Result> tryWrite(const FunnelConfig& config)
{
    try {
        return FunnelWriter::write(config, false, false);
    } catch (const NubrikError&) {
        return std::nullopt;
    }
}

// Sets make the file lists comparable whatever their order; repeated entries collapse into one.
QSet<QString> setOf(const QStringList& list)
{
    return QSet<QString>(list.cbegin(), list.cend());
}

FunnelConfig::Colors darkColors()
{
    return {QStringLiteral("#c8ff3d"), QStringLiteral("#0a0a0a"), QStringLiteral("#d9dde1"), QStringLiteral("#0a0a0a"),
            QStringLiteral("#141517"), QStringLiteral("#f2f3f4"), QStringLiteral("#c7cacd")};
}

// Varies two types so that the loop also covers a dark palette (biolink) and a funnel without a
// logo (sales). For sales, checkWrittenType leaves out its two logo lines.
FunnelConfig loopSample(const QString& folder, FunnelType type)
{
    FunnelConfig config = SelfTest::sampleFunnel(folder, type);
    if (type == FunnelType::biolink) {
        config.brand.mode = QStringLiteral("dark");
        config.brand.paletteId = QStringLiteral("kalmora-dunkel");
        // The colours are set together with the palette id, because tokensComplete and readsBack
        // compare the colours themselves and not the id.
        config.brand.colors = darkColors();
    } else if (type == FunnelType::sales) {
        config.brand.logo.mode = QStringLiteral("none");
    }
    return config;
}

// Asks for two things: each planned file is on disk, and the writer reports exactly the planned
// set. The second part also catches a reported file that was not planned, which a look at the disk
// alone would miss.
bool allWritten(const QString& folder, const QStringList& planned, const FunnelWriter::Result& result)
{
    for (const QString& path : planned)
        if (!QFileInfo::exists(joined(folder, path)))
            return false;
    return setOf(result.written) == setOf(planned);
}

bool logoSvgsValid(const QString& folder)
{
    for (const QString& name : kLogoSvgs)
        if (!FunnelWriterChecks::validSVG(joined(folder, name)))
            return false;
    return true;
}

// The brace count is a cheap sign of a cut-off file, not a CSS parse. It cannot stand alone: an
// unreadable file gives empty text, where 0 opening and 0 closing braces match, so the searches
// before it have to fail first.
bool tokensComplete(const QString& folder, const FunnelConfig& config)
{
    const QString css = textOf(joined(folder, QStringLiteral("brand/tokens.css")));
    return css.contains(QLatin1String(":root {"))
           && css.contains(QStringLiteral("--color-primary: %1;").arg(config.brand.colors.primary))
           && css.contains(QStringLiteral("--font-heading: \"%1\"").arg(config.brand.fonts.heading.family))
           && css.count(QLatin1Char('{')) == css.count(QLatin1Char('}'));
}

// Compares a few fields that stand for the whole: type, project name, colours and the step, which
// is expected to be 6 after reading whatever the sample held. A NubrikError while reading counts
// as a failed check.
bool readsBack(const QString& folder, const FunnelConfig& config)
{
    try {
        const FunnelConfig read = FunnelWriter::read(folder);
        return read.funnel.type == config.funnel.type && read.project.name == config.project.name
               && read.brand.colors == config.brand.colors && read.step == 6;
    } catch (const NubrikError&) {
        return false;
    }
}

bool funnelDocumentComplete(const QString& folder, const FunnelConfig& config)
{
    const QString text = textOf(joined(folder, QStringLiteral("FUNNEL.md")));
    return text.contains(QLatin1String("Impressum")) && text.contains(QLatin1String("## Bauplan"))
           && text.contains(QLatin1String("Vor dem Livegang")) && text.contains(config.content.whatsappText);
}

// Expects a folder that was empty before the write; otherwise files left from an earlier run could
// be skipped and the written set would fall short of the plan.
void checkWrittenType(const QString& folder, const FunnelConfig& config, const FunnelWriter::Result& result)
{
    const QString raw = config.funnel.type;
    const QStringList planned = FunnelWriter::plannedFiles(config);
    SelfTest::check(allWritten(folder, planned, result), raw + QStringLiteral(": alle %1 Dateien geschrieben").arg(planned.size()));
    SelfTest::check(FunnelWriterChecks::validJSON(joined(folder, QStringLiteral("funnel-builder.json")))
                        && FunnelWriterChecks::validJSON(joined(folder, QStringLiteral("brand/brand.json"))),
                    raw + QStringLiteral(": funnel-builder.json und brand.json gültig"));
    if (config.brand.logo.mode == QLatin1String("generator")) {
        SelfTest::check(logoSvgsValid(folder), raw + QStringLiteral(": 4 SVGs gültig (XML)"));
        // The reader takes the size without the whole picture being decoded. A missing or
        // unreadable file gives an invalid size with width -1, so the comparison fails by itself.
        SelfTest::check(QImageReader(joined(folder, QStringLiteral("brand/logo.png"))).size().width() == 512,
                        raw + QStringLiteral(": logo.png 512 px breit"));
    }
    SelfTest::check(tokensComplete(folder, config), raw + QStringLiteral(": tokens.css mit Farb- und Schrift-Variablen"));
    SelfTest::check(readsBack(folder, config), raw + QStringLiteral(": „Erneut öffnen“ liest funnel-builder.json zurück"));
    SelfTest::check(funnelDocumentComplete(folder, config), raw + QStringLiteral(": FUNNEL.md mit Rechtlichem, Checkliste, WhatsApp-Text"));
}

// The WCAG contrast ratio, the lighter colour over the darker, so the order of the arguments does
// not matter. It runs from 1 for equal colours to 21: white on black is (1 + 0.05) / (0 + 0.05) =
// 21.
double contrast(const QString& a, const QString& b)
{
    const double la = ColorMath::luminance(a);
    const double lb = ColorMath::luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Measures each suggestion again with the formula above instead of relying on the check that
// proposed it. An empty list passes, so the caller has to test the number of issues as well.
bool suggestionsPass(const QList<ColorMath::Issue>& issues, const FunnelConfig::Colors& colors)
{
    for (const ColorMath::Issue& issue : issues) {
        if (!issue.suggestion)
            return false;
        // The button issue is about text on the primary colour, so its suggestion is measured
        // against that; the other issues are measured against the background.
        const QString& reference = issue.id == QLatin1String("button") ? colors.primary : colors.background;
        if (contrast(*issue.suggestion, reference) < issue.need)
            return false;
    }
    return true;
}

// A palette passes when the colour check finds no issue in it. The size is tested too, because
// all_of holds for an empty list.
bool palettesReadable()
{
    const QList<Palette>& palettes = FunnelPresets::palettes();
    return palettes.size() == 8 && std::all_of(palettes.cbegin(), palettes.cend(), [](const Palette& palette) {
               return ColorMath::check(palette.colors).isEmpty();
           });
}
}

bool FunnelWriterChecks::validJSON(const QString& path)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return false;
    QJsonParseError error;
    QJsonDocument::fromJson(*bytes, &error);
    return error.error == QJsonParseError::NoError;
}

bool FunnelWriterChecks::validSVG(const QString& path)
{
    const std::optional<QByteArray> bytes = AtomicFile::read(path);
    if (!bytes)
        return false;
    QXmlStreamReader reader(*bytes);
    // The reader finds errors only as far as it has read, so the file is read to its end. An error
    // also makes atEnd true, so the loop stops on broken XML.
    while (!reader.atEnd())
        reader.readNext();
    if (reader.hasError())
        return false;
    // Decoded a second time on purpose of the encoding: an XML declaration may name another one,
    // and the reader would then accept bytes that are not UTF-8. hasError tells something only
    // after decode has run, hence the order.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(*bytes);
    return !decoder.hasError() && text.contains(QLatin1String("<svg"));
}

void FunnelWriterChecks::writeEveryType(const QString& root)
{
    for (FunnelType type : allCases<FunnelType>()) {
        const QString folder = joined(root, rawValue(type));
        // Cleared first because the write keeps existing files; leftovers would be skipped and
        // then be absent from the written set.
        QDir(folder).removeRecursively();
        const FunnelConfig config = loopSample(folder, type);
        const std::optional<FunnelWriter::Result> result = tryWrite(config);
        // A failed write gives one failed line for this type, and the loop goes on with the next,
        // since there are no files worth checking.
        if (!result) {
            SelfTest::check(false, rawValue(type) + QStringLiteral(": schreiben"));
            continue;
        }
        checkWrittenType(folder, config, *result);
    }
}

// Needs the webinar folder as writeEveryType left it, with the files still in place.
void FunnelWriterChecks::rebuild(const QString& root)
{
    const QString webinar = joined(root, QStringLiteral("webinar"));
    const FunnelConfig config = SelfTest::sampleFunnel(webinar, FunnelType::webinar);
    QSet<QString> expected = setOf(FunnelWriter::plannedFiles(config));
    // The builder's own file is planned and exists, yet it is expected not to be named as a
    // conflict.
    expected.remove(QStringLiteral("funnel-builder.json"));
    SelfTest::check(setOf(FunnelWriter::conflicts(config)) == expected,
                    QStringLiteral("zweites Bauen erkennt alle vorhandenen Dateien"));

    // The text differs from anything the writer would produce, so finding it afterwards shows that
    // the file was kept and not written again with the same name.
    writeText(joined(webinar, QStringLiteral("BRIEFING.md")), QStringLiteral("eigene Notiz"));
    const std::optional<FunnelWriter::Result> second = tryWrite(config);
    SelfTest::check(second && textOf(joined(webinar, QStringLiteral("BRIEFING.md"))) == QLatin1String("eigene Notiz")
                        && second->skipped.contains(QStringLiteral("BRIEFING.md")),
                    QStringLiteral("„Vorhandene behalten“ lässt BRIEFING.md unberührt"));

    const QString own = joined(root, QStringLiteral("eigenes-logo"));
    QDir(own).removeRecursively();
    FunnelConfig upload = SelfTest::sampleFunnel(own, FunnelType::freebie);
    // The logo generated for the webinar funnel serves as both the uploaded logo and the portrait,
    // so this part also depends on the earlier loop.
    const QString logo = joined(webinar, QStringLiteral("brand/logo.png"));
    upload.brand.logo.mode = QStringLiteral("upload");
    upload.brand.logo.uploadFile = logo;
    upload.brand.portraitFile = logo;
    // The result is not looked at: the target folder was cleared just before, so a failed write
    // shows as missing files in the next check.
    tryWrite(upload);
    SelfTest::check(QFileInfo::exists(joined(own, QStringLiteral("brand/logo.png")))
                        && validSVG(joined(own, QStringLiteral("brand/favicon.svg")))
                        && QFileInfo::exists(joined(own, QStringLiteral("brand/portrait.png"))),
                    QStringLiteral("eigenes Logo und Foto werden nach brand/ kopiert"));
}

void FunnelWriterChecks::contrast()
{
    // Pale colours that are meant to fail. By the WCAG formula #cccccc against #ffffff reaches
    // only about 1.6 to 1, while AA asks for 4.5 for normal text.
    const FunnelConfig::Colors colors{QStringLiteral("#ffff66"), QStringLiteral("#ffffff"), QStringLiteral("#d9dde1"),
                                      QStringLiteral("#ffffff"), QStringLiteral("#141517"), QStringLiteral("#cccccc"),
                                      QStringLiteral("#dddddd")};
    const QList<ColorMath::Issue> issues = ColorMath::check(colors);
    // The count comes first because suggestionsPass accepts an empty list. All colours in an
    // issue's suggestion are judged against the unchanged palette, one issue at a time.
    SelfTest::check(issues.size() == 4 && suggestionsPass(issues, colors),
                    QStringLiteral("Kontrastprüfung findet 4 Probleme, jeder Vorschlag erfüllt WCAG AA"));
    SelfTest::check(palettesReadable(), QStringLiteral("alle 8 Paletten bestehen WCAG AA"));
}

void FunnelWriterChecks::variantDesign(const QString& root)
{
    const QString a = joined(root, QStringLiteral("fam-a"));
    const QString b = joined(root, QStringLiteral("fam-b"));
    // Creating the subfolder also creates the family folder above it, so both are there before the
    // files are written.
    QDir().mkpath(joined(a, QStringLiteral("stil")));
    QDir().mkpath(b);
    for (const QString& name : {QStringLiteral("DESIGN.md"), QStringLiteral("tokens.css"), QStringLiteral("stil/muster.html")})
        writeText(joined(a, name), QStringLiteral("x"));
    FunnelFamily::copyDesign(a, b);
    SelfTest::check(FunnelFamily::hasDesign(b), QStringLiteral("Variante übernimmt das Design"));
    QDir(b).removeRecursively();
}

// The expected counts stand in the conditions and again in the labels, so adding a type, a font
// pair or a logo variant means changing both.
void FunnelWriterChecks::presets()
{
    SelfTest::check(FunnelPresets::fontPairs().size() == 6 && allCases<FunnelType>().size() == 7,
                    QStringLiteral("6 Schrift-Paare, 7 Funnel-Typen"));
    SelfTest::check(LogoMaker::variants(QStringLiteral("Anna Berg"), QStringLiteral("Sora"), QStringLiteral("Manrope")).size() == 6
                        && LogoMaker::initials(QStringLiteral("Anna Berg")) == QLatin1String("AB"),
                    QStringLiteral("6 Logo-Varianten, Initialen"));
}
