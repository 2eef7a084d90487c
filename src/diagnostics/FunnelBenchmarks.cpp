/*
 * Runs three benchmarks of the funnel tools and prints their results as lines for a person to
 * judge. `baseTest` prepares each sample base under a root, `sparse` writes one sample and
 * prepares its base, and `live` writes a sample, asks for a prefill and then takes one of four
 * ways: question fit, stop, boost, or interview and critique. Failed steps are printed rather than
 * returned; the one non-zero result is the 1 that `live` gives for a refused folder. The argument
 * readers go by position behind the flag.
 */
#include "FunnelBenchmarks.h"
#include "BenchOutput.h"
#include "BenchSamples.h"
#include "SelfTest.h"
#include "TestRoot.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/RawValue.h"
#include "projects/BasePrep.h"
#include "funnel/assist/BriefCheck.h"
#include "projects/Critic.h"
#include "projects/DesignBase.h"
#include "funnel/assist/DesignDrafts.h"
#include "funnel/assist/DesignPrompts.h"
#include "funnel/assist/FunnelInterview.h"
#include "funnel/assist/HookIdeas.h"
#include "funnel/assist/QuestionFit.h"
#include "projects/Visitors.h"
#include "projects/FunnelType.h"
#include "funnel/model/FunnelWriter.h"
#include "funnel/model/Prefill.h"
#include "maker/MakerSite.h"
#include "records/Project.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

using BenchOutput::line;
using BenchOutput::list;

namespace {
const QString kNone = QStringLiteral("keine Antwort");
const QString kFit = QStringLiteral("--fit");
const QString kOnlyPrefill = QStringLiteral("--only-prefill");
const QString kBoost = QStringLiteral("--boost");
// Eight minutes, the longest `printBoost` waits for the drafts.
constexpr double kDraftWaitSeconds = 480;

// Only gaps marked as blocking are listed, so an empty list can stand beside a low score.
void printBrief(const FunnelConfig& config)
{
    QStringList blocking;
    for (const BriefCheck::Gap& gap : BriefCheck::gaps(config))
        if (gap.blocking)
            blocking.append(gap.id);
    line({QStringLiteral("Pflicht offen:"), list(blocking), QStringLiteral("Stärke:"), QString::number(BriefCheck::score(config))});
}

void prepareBase(const QString& root, const BenchSamples::BaseCase& sample)
{
    const FunnelConfig config = BenchSamples::baseSample(root, sample);
    const QString folder = config.project.folder;
    // Creates missing parent folders too and leaves an existing folder as it is.
    QDir().mkpath(folder);
    const std::optional<QString> warning = BasePrep::prepare(config, folder);
    const QStringList leftovers = BasePrep::leftovers(folder);
    // Prints the number of leftovers and just the last one as a sample; the empty case is split
    // off because `last()` needs an entry.
    line({rawValue(sample.base), rawValue(sample.type), warning.value_or(QStringLiteral("ok")), QStringLiteral("dist:"),
          BenchOutput::boolean(QFileInfo::exists(folder + QStringLiteral("/dist/index.html"))), QStringLiteral("Reste:"),
          QString::number(leftovers.size()), leftovers.isEmpty() ? QString() : leftovers.last()});
}

void printDesignPrompts()
{
    // No answer becomes an empty list and prints nothing.
    for (const DesignPrompts::Item& item : DesignPrompts::ask(BenchSamples::promptSample()).value_or(QList<DesignPrompts::Item>()))
        line({QStringLiteral("PROMPT"), item.name, QStringLiteral("|"), item.why, QStringLiteral("\n") + item.text});
}

// Turns a NubrikError into an empty result plus its message; other exceptions pass through.
// `error` must not be null and stays untouched on success.
std::optional<FunnelWriter::Result> write(const FunnelConfig& config, bool overwrite, QString* error)
{
    try {
        return FunnelWriter::write(config, overwrite, true);
    } catch (const NubrikError& failure) {
        *error = failure.message;
        return std::nullopt;
    }
}

bool printPrefill()
{
    // A site that gives no text is passed on as an empty string, so the question is asked all the
    // same.
    const QString material = Prefill::site(QUrl(MakerSite::address())).value_or(QString());
    const std::optional<Prefill::Answers> answers = Prefill::ask(material, FunnelType::website);
    if (!answers) {
        line({QStringLiteral("Vorausfüllen: keine Antwort")});
        return false;
    }
    QStringList fields = answers->keys();
    // Sorted so that the lines of two runs can be compared.
    fields.sort();
    line({QStringLiteral("Vorausgefüllt:"), list(fields)});
    return true;
}

// Prints the questions to drop and to add; the hint that comes with each added question is left
// out.
QString fitText(const std::optional<QuestionFit::Result>& fit)
{
    if (!fit)
        return kNone;
    QStringList questions;
    for (const auto& [question, hint] : fit->add)
        questions.append(question);
    return QStringLiteral("aus ") + list(fit->off) + QStringLiteral(" dazu ") + list(questions);
}

void printFit()
{
    for (const BenchSamples::FitCase& sample : BenchSamples::fitCases()) {
        bool buildable = true;
        // One blocking gap is enough to make the sample unbuildable; other gaps do not count.
        for (const BriefCheck::Gap& gap : BriefCheck::gaps(sample.config))
            buildable = buildable && !gap.blocking;
        line({sample.label, QStringLiteral("baubar:"), BenchOutput::boolean(buildable), fitText(QuestionFit::ask(sample.config))});
        line({QStringLiteral(" Vorschlag:"),
              QuestionFit::guess(BenchSamples::guessQuestion(), sample.config).value_or(QStringLiteral("keiner"))});
    }
}

QString draftStateText(const DesignDrafts::State& state)
{
    if (std::holds_alternative<DesignDrafts::Ready>(state))
        return QStringLiteral("bereit");
    if (const auto* failed = std::get_if<DesignDrafts::Failed>(&state))
        return QStringLiteral("fehlgeschlagen: ") + failed->message;
    if (const auto* writing = std::get_if<DesignDrafts::Writing>(&state))
        return QStringLiteral("schreibt (%1 von %2 fertig)").arg(writing->ended).arg(DesignDrafts::kCount);
    if (std::holds_alternative<DesignDrafts::Checking>(state))
        return QStringLiteral("prüft");
    // Reached by any state other than the four tested above.
    return QStringLiteral("keiner");
}

void printBoost(const FunnelConfig& config, const QString& folder)
{
    // Made up on the spot and stored nowhere here. Its id is the key for the draft state, so the
    // same object has to serve `generate` and each later lookup.
    Project project;
    project.name = QStringLiteral("Test");
    project.path = folder;
    QStringList titles;
    for (const HookIdeas::Idea& idea : HookIdeas::ask(config).value_or(QList<HookIdeas::Idea>()))
        titles.append(idea.titel);
    line({QStringLiteral("Einstiege:"), list(titles)});
    const std::optional<QList<Visitors::Voice>> voices = Visitors::ask(folder);
    line({QStringLiteral("Besucher:"), voices ? Visitors::summary(*voices) : kNone});

    DesignDrafts& drafts = DesignDrafts::shared();
    drafts.generate(project);
    // Ends early on either final state. If the time runs out first, the last line shows the state
    // reached by then, such as "prüft", with whatever drafts exist.
    SelfTest::spin(kDraftWaitSeconds, [&] {
        const DesignDrafts::State state = drafts.state(project.id);
        return std::holds_alternative<DesignDrafts::Ready>(state) || std::holds_alternative<DesignDrafts::Failed>(state);
    });
    QStringList numbers;
    for (int number : DesignDrafts::have(project))
        numbers.append(QString::number(number));
    line({QStringLiteral("Entwürfe:"), QLatin1Char('[') + numbers.join(QStringLiteral(", ")) + QLatin1Char(']'),
          draftStateText(drafts.state(project.id))});
}

void printInterviewAndCritique(const FunnelConfig& config, const std::optional<QString>& critique)
{
    line({QStringLiteral("Nachfragen:"), list(FunnelInterview::ask(config).value_or(QStringList{kNone}))});
    // Without a folder to judge, the critic is not asked at all, and no "Kritiker" line appears.
    if (!critique)
        return;
    const std::optional<Critic::Verdict> verdict = Critic::review(*critique, false, false);
    line({QStringLiteral("Kritiker:"), verdict ? Critic::summary(*verdict) : kNone});
}

// A missing or broken file yields an empty slug instead of an error, since each JSON step falls
// back to an empty object.
bool earlierLiveRun(const QString& folder)
{
    const QByteArray bytes = AtomicFile::read(folder + QStringLiteral("/funnel-builder.json")).value_or(QByteArray());
    const QJsonObject project = QJsonDocument::fromJson(bytes).object().value(QLatin1String("project")).toObject();
    return project.value(QLatin1String("slug")).toString() == BenchSamples::kLiveSlug;
}

// The live benchmark overwrites: only a new or empty folder or an earlier run of its own.
bool liveFolderUsable(const QString& folder)
{
    // Protection comes first: a protected folder is refused even when it is empty or holds an
    // earlier run.
    return !TestRoot::isProtected(folder) && (TestRoot::isNewOrEmpty(folder) || earlierLiveRun(folder));
}
}

// Looks at the first occurrence only and takes what follows as it stands, even another flag:
// `--boost --fit` gives "--fit".
std::optional<QString> FunnelBenchmarks::valueAfter(const QStringList& arguments, const QString& flag)
{
    const qsizetype at = arguments.indexOf(flag);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

// Reads the second argument behind the flag: `--funnel-sparse /tmp/a papier` gives "papier".
// Unlike `valueAfter`, it turns down anything that starts with "--", so a further flag is not
// taken for a base.
std::optional<QString> FunnelBenchmarks::sparseBase(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--funnel-sparse"));
    if (at < 0 || at + 2 >= arguments.size() || arguments.at(at + 2).startsWith(QLatin1String("--")))
        return std::nullopt;
    return arguments.at(at + 2);
}

std::optional<QString> FunnelBenchmarks::critiqueFolder(const QStringList& arguments)
{
    const qsizetype at = arguments.indexOf(QStringLiteral("--funnel-live"));
    if (at < 0 || at + 2 >= arguments.size())
        return std::nullopt;
    const QString next = arguments.at(at + 2);
    // `--funnel-live /tmp/a /tmp/b` gives "/tmp/b", while `--funnel-live /tmp/a --fit` gives
    // nothing, as these three words steer `live` and are not folders.
    const bool modifier = next == kFit || next == kOnlyPrefill || next == kBoost;
    // A folder named "--boost" makes the next argument the boost's project, not the critique's.
    if (modifier || arguments.at(at + 1) == kBoost)
        return std::nullopt;
    return next;
}

int FunnelBenchmarks::baseTest(const QStringList& arguments)
{
    const QString root = valueAfter(arguments, QStringLiteral("--base-test")).value_or(QString());
    for (const BenchSamples::BaseCase& sample : BenchSamples::baseCases())
        prepareBase(root, sample);
    if (arguments.contains(QStringLiteral("--prompt")))
        printDesignPrompts();
    return 0;
}

int FunnelBenchmarks::sparse(const QStringList& arguments)
{
    const QString folder = valueAfter(arguments, QStringLiteral("--funnel-sparse")).value_or(QString());
    const FunnelConfig config = BenchSamples::sparseSample(folder, sparseBase(arguments));
    printBrief(config);
    QString error;
    // Does not ask to overwrite, unlike `live`, which checks its folder beforehand.
    const std::optional<FunnelWriter::Result> result = write(config, false, &error);
    if (!result) {
        line({QStringLiteral("FEHLER"), error});
        return 0;
    }
    // Prepares the folder the writer reports, not the one from the command line.
    const std::optional<QString> warning = BasePrep::prepare(config, result->folder);
    line({QStringLiteral("Dateien:"), list(result->written), warning.value_or(QStringLiteral("Grundlage ok"))});
    return 0;
}

int FunnelBenchmarks::live(const QStringList& arguments)
{
    const QString folder = valueAfter(arguments, QStringLiteral("--funnel-live")).value_or(QString());
    // Has to come before the write, which is told to overwrite.
    if (!liveFolderUsable(folder)) {
        line({TestRoot::refusal(folder)});
        return 1;
    }
    const FunnelConfig config = BenchSamples::liveSample(folder);
    printBrief(config);
    QString error;
    const std::optional<FunnelWriter::Result> result = write(config, true, &error);
    // A failed write is printed and the run goes on, since the steps below take the config and not
    // the written result.
    line(result ? QStringList{QStringLiteral("Dateien:"), list(result->written)} : QStringList{QStringLiteral("FEHLER"), error});
    printPrefill();
    // The switches exclude each other in this order: `--fit` wins over `--only-prefill`, and that
    // over `--boost`. The prefill above has run in each case.
    if (arguments.contains(kFit)) {
        printFit();
        return 0;
    }
    if (arguments.contains(kOnlyPrefill))
        return 0;
    // A `--boost` at the very end has no value, so it is passed over and the interview runs.
    if (const std::optional<QString> boost = valueAfter(arguments, kBoost)) {
        printBoost(config, *boost);
        return 0;
    }
    printInterviewAndCritique(config, critiqueFolder(arguments));
    return 0;
}
