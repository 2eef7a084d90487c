#pragma once
#include "PromptTemplate.h"
#include "agents/AgentRun.h"

#include <functional>

class Store;
class TemplateStore;

// The rules of the templates page and its editor: starting a template in a folder, the
// editor's title and which of its buttons are offered.
namespace TemplatesModel {
using Starter = std::function<bool(Agent, const QString& folder, const AgentRun::Options&)>;

// What "Neu" edits: a fresh id, no name or prompt, the icon "bolt".
PromptTemplate fresh();
// "Neue Vorlage" while the name is empty, else "Vorlage bearbeiten".
QString editorTitle(const PromptTemplate& item);
// Name and prompt must not be empty (blanks count as text).
bool canSave(const PromptTemplate& item);
// "Löschen" is offered while the store holds the template's id.
bool offersDelete(const PromptTemplate& item, const TemplateStore& templates);

// Starts the default agent on the template's prompt in the folder.
void start(const PromptTemplate& item, const QString& folder, const Starter& starter = &AgentRun::start);
// The same for a chosen folder, which first joins the favourites at the front unless known.
void startInChosen(const PromptTemplate& item, const QString& folder, Store& store,
                   const Starter& starter = &AgentRun::start);
}
