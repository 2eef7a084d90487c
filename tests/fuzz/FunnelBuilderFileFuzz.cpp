// Any bytes as the "funnel-builder.json" of a folder the builder opens again: the reader
// refuses them with a German reason, or takes a document that is written back and read again
// unchanged and that the builder's page, the briefing, the documents and the logo files of a
// build are made from without fault.
#include "FuzzCheck.h"
#include "core/NubrikError.h"
#include "core/Text.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/model/FunnelBriefing.h"
#include "funnel/model/FunnelDocuments.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/LogoMaker.h"
#include "funnel/wizard/BuilderNav.h"
#include "ui/Brand.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <sanitizer/lsan_interface.h>

namespace {
QString folder;

void put(const QByteArray& bytes)
{
    QFile file(folder + QStringLiteral("/funnel-builder.json"));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}

// A mark narrower than it is high gets a bitmap taller than 512 px (32768 px at a width of one
// unit), as its geometry says; painting that takes seconds under the sanitizers, so such a mark
// is made as SVG only.
void drawLogo(const FunnelConfig& written)
{
    FunnelConfig::LogoGenerator mark = written.brand.logo.generator;
    if (Text::trimBlanksAndTabs(mark.text).isEmpty())
        mark.text = written.project.name;
    const auto& colors = written.brand.colors;
    if (written.brand.logo.mode == QLatin1String("generator") && LogoMaker::width(mark) < 64)
        LogoMaker::svg(mark, colors.text, colors.primary, colors.onPrimary, written.brand.fonts.heading.fallback);
    else
        FunnelWriter::logoFiles(written);
}

void buildFrom(const FunnelConfig& config)
{
    BriefCheck::score(config);
    BuilderNav::chips(config);
    BuilderNav::footer(config, false);
    const FunnelConfig written =
        FunnelWriter::writtenDocument(config, QDateTime::fromMSecsSinceEpoch(1781000000000, Qt::UTC));
    FunnelWriter::plannedFiles(written);
    FunnelBriefing::briefing(written);
    FunnelDocuments::funnelMD(written);
    FunnelDocuments::startPrompt(written);
    FunnelDocuments::agentsMD(written);
    FunnelDocuments::brandJSON(written);
    FunnelDocuments::tokensCSS(written);
    drawLogo(written);
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    // The fonts as the app registers them at start. Fontconfig leaks part of the configuration
    // it reads once per process: that setup is left out of the leak checks.
    __lsan_disable();
    Brand::registerFonts();
    QFontDatabase::families();
    __lsan_enable();
    FunnelDraft::persist = false;
    folder = home.path() + QStringLiteral("/projekt");
    QDir().mkpath(folder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    put(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    static FunnelDraft draft;
    FunnelConfig config;
    try {
        config = FunnelWriter::read(folder);
    } catch (const NubrikError& error) {
        FUZZ_CHECK(!error.message.isEmpty());
        FUZZ_CHECK(!draft.open(folder));
        return 0;
    }
    FUZZ_CHECK(draft.open(folder));
    FUZZ_CHECK(draft.config().step <= 6);
    buildFrom(draft.config());

    put(FunnelWriter::configJSON(config, false));
    try {
        FUZZ_CHECK(FunnelWriter::read(folder) == config);
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        FUZZ_CHECK(!"accepted document does not read back");
    }
    return 0;
}
