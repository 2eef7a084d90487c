// Any text as an agent's answer to the funnel builder's questions: every reader takes from it
// no more than it asks for and nothing blank, and the quick start and the question fit take no
// more into the draft than the reply holds.
#include "FuzzCheck.h"
#include "agents/OneShot.h"
#include "funnel/assist/DesignDrafts.h"
#include "funnel/assist/DesignPrompts.h"
#include "funnel/assist/FunnelDepth.h"
#include "funnel/assist/FunnelInterview.h"
#include "funnel/assist/HookIdeas.h"
#include "funnel/assist/QuestionFit.h"
#include "funnel/model/FunnelDraft.h"
#include "funnel/model/Prefill.h"
#include "projects/FunnelType.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>

namespace {
// Both are filled once in LLVMFuzzerInitialize and shared by all inputs. A check that changes the
// draft first sets its config back to `start`, so each reply is applied to the same config.
FunnelDraft* draft = nullptr;
FunnelConfig start;

void checkIdeas(const std::optional<QJsonObject>& reply)
{
    const auto ideas = HookIdeas::parse(reply);
    FUZZ_CHECK(ideas.size() <= 6);
    for (const HookIdeas::Idea& idea : ideas)
        FUZZ_CHECK(!idea.titel.isEmpty() && idea.titel == idea.titel.trimmed());
    const auto prompts = DesignPrompts::parse(reply);
    FUZZ_CHECK(prompts.size() <= 3);
    // Names and texts may keep blanks at their ends, unlike the idea titles above; only an
    // entirely blank one breaks the check.
    for (const DesignPrompts::Item& item : prompts)
        FUZZ_CHECK(!item.name.trimmed().isEmpty() && !item.text.trimmed().isEmpty());
    if (const auto questions = FunnelInterview::parse(reply))
        FUZZ_CHECK(questions->size() <= 5);
}

void checkFit(const std::optional<QJsonObject>& reply)
{
    // The ids come from the funnel type of `start`, the config the draft is given below, so an id
    // in `off` outside this set is one the reply made up.
    QSet<QString> known;
    for (const DepthQuestion& question : FunnelDepth::all(start.funnelType()))
        known.insert(question.id);
    const auto fit = QuestionFit::parse(reply, known);
    if (!fit)
        return;
    FUZZ_CHECK(fit->add.size() <= 5);
    for (const QString& id : fit->off)
        FUZZ_CHECK(known.contains(id));
    draft->setConfig(start);
    const QuestionFit::Counts counts = QuestionFit::apply(*fit, *draft);
    // Upper bounds, not equalities: with three ids in `off`, `hidden` may be anything up to 3.
    FUZZ_CHECK(counts.hidden <= fit->off.size() && counts.added <= fit->add.size());
}

void checkPrefill(const std::optional<QJsonObject>& reply)
{
    const auto answers = Prefill::answers(reply);
    if (!answers)
        return;
    for (const QString& answer : *answers)
        FUZZ_CHECK(!answer.isEmpty() && answer == answer.trimmed());
    draft->setConfig(start);
    FUZZ_CHECK(Prefill::apply(*answers, *draft) <= answers->size());
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Static, because QTemporaryDir deletes its folder when destroyed and HOME has to stay valid
    // for every input.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    new QCoreApplication(*argc, *argv);
    // Set before the draft below is made, so that it never exists with persistence on.
    FunnelDraft::persist = false;
    draft = new FunnelDraft;
    draft->setType(FunnelType::sales);
    // Taken after setType, so `start` carries the sales type whose questions checkFit looks up.
    start = draft->config();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto html = DesignDrafts::html(text)) {
        FUZZ_CHECK(html->startsWith(QStringLiteral("<!doctype html"), Qt::CaseInsensitive));
        // The page must be one unbroken piece of the reply: text around it may be dropped, nothing
        // inside it rewritten.
        FUZZ_CHECK(html->endsWith(QStringLiteral("</html>"), Qt::CaseInsensitive) && text.contains(*html));
    }
    // May hold no object; the three checks run regardless, so the parsers must cope with an empty
    // optional too.
    const auto reply = OneShot::object(text);
    checkIdeas(reply);
    checkFit(reply);
    checkPrefill(reply);
    return 0;
}
