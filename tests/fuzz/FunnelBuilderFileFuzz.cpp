// Any bytes as the "funnel-builder.json" of a folder the builder opens again: the reader
// refuses them with a German reason, or takes a document that is written back and read again
// unchanged and that the builder's page, the briefing, the documents and the logo files of a
// build are made from without fault.
#include "FuzzCheck.h"
#include "core/NubrikError.h"
#include "funnel/assist/BriefCheck.h"
#include "funnel/model/FunnelBriefing.h"
#include "funnel/model/FunnelDocuments.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/wizard/BuilderNav.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdint>

namespace {
QString folder;

void put(const QByteArray& bytes)
{
    QFile file(folder + QStringLiteral("/funnel-builder.json"));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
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
    FunnelWriter::logoFiles(written);
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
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
    FUZZ_CHECK(draft.c().step <= 6);
    buildFrom(draft.c());

    put(FunnelWriter::configJSON(config, false));
    try {
        FUZZ_CHECK(FunnelWriter::read(folder) == config);
    } catch (const NubrikError& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message));
        FUZZ_CHECK(!"accepted document does not read back");
    }
    return 0;
}
