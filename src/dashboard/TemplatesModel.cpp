/*
 * Holds the decisions behind the template editor and starts an agent with a template's prompt.
 * `startInChosen` updates the favourites and then goes through `start`, which calls the passed-in
 * starter, so both ways launch alike.
 */
#include "TemplatesModel.h"
#include "ui/Symbols.h"

#include "TemplateStore.h"
#include "sessions/Store.h"

PromptTemplate TemplatesModel::fresh()
{
    PromptTemplate item;
    item.icon = u"bolt"_symbol;
    return item;
}

QString TemplatesModel::editorTitle(const PromptTemplate& item)
{
    return item.name.isEmpty() ? QStringLiteral("Neue Vorlage") : QStringLiteral("Vorlage bearbeiten");
}

bool TemplatesModel::canSave(const PromptTemplate& item)
{
    return !item.name.isEmpty() && !item.prompt.isEmpty();
}

bool TemplatesModel::offersDelete(const PromptTemplate& item, const TemplateStore& templates)
{
    // A template from `fresh` is not in the store until it is saved, so its editor offers no
    // delete.
    return templates.find(item.id).has_value();
}

void TemplatesModel::start(const PromptTemplate& item, const QString& folder, const Starter& starter)
{
    AgentRun::Options options;
    options.prompt = item.prompt;
    starter(standardAgent(), folder, options);
}

void TemplatesModel::startInChosen(const PromptTemplate& item, const QString& folder, Store& store,
                                   const Starter& starter)
{
    // The comparison is exact text. With favourites b and c, choosing a gives a, b, c; choosing c
    // leaves the order alone.
    if (!store.favorites().contains(folder))
        store.setFavorites(QStringList{folder} + store.favorites());
    start(item, folder, starter);
}
