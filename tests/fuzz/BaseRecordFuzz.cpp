// Any bytes as a project's ".nb/basis.json": the record read from it is written and read back
// unchanged, and the design base's notes for every build step are made from it without fault.
#include "FuzzCheck.h"
#include "projects/BasePrep.h"
#include "records/BuildStep.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

namespace {
QString project;

void put(const QByteArray& bytes)
{
    QFile file(project + QStringLiteral("/.nb/basis.json"));
    FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_CHECK(file.write(bytes) == bytes.size());
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    project = home.path() + QStringLiteral("/projekt");
    QDir().mkpath(project + QStringLiteral("/.nb"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    put(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const auto record = BasePrep::info(project);
    BasePrep::hasTemplateBase(project);
    for (const BuildStep step : {BuildStep::structure, BuildStep::design, BuildStep::pages, BuildStep::polish})
        FUZZ_CHECK(BasePrep::notes(step, project).isEmpty() || record);
    if (!record)
        return 0;
    put(record->encode());
    FUZZ_CHECK(BasePrep::info(project) == record);
    return 0;
}
