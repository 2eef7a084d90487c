/*
 * Turns a prompt template into finished text and hands it to the clipboard or to an agent. select
 * clears the entered values, setValue collects new ones, and fertig merges them with the install
 * folder and a project name before fill replaces the placeholders. preview and starten both go
 * through fertig, so the text shown and the text sent follow the same rules. The project is held
 * as an id and looked up when it is needed.
 */
#include "FrameworkPromptsModel.h"
#include "projects/FrameworkStore.h"
#include "agents/AgentRun.h"
#include "core/NubrikError.h"
#include "platform/Clipboard.h"
#include "projects/ProjectStore.h"

#include <algorithm>

namespace {
const QString kOpen = QStringLiteral("{{"), kClose = QStringLiteral("}}");

// An empty string counts as blank too, since all_of is true over no characters.
bool isBlank(const QString& value)
{
    return std::all_of(value.begin(), value.end(), [](QChar c) { return c == u' ' || c == u'\t'; });
}
}

QStringList FrameworkPromptsModel::openPlaceholders(const FrameworkPrompt& prompt)
{
    QStringList open;
    for (const QString& name : prompt.platzhalter)
        if (name != pathKey() && name != nameKey())
            open.append(name);
    return open;
}

bool FrameworkPromptsModel::isFolder(const QString& placeholder)
{
    // A case-sensitive substring test: "ZIELORDNER" matches through "ORDNER", "Zielordner" does
    // not.
    static const QStringList words{"PFAD", "ORDNER", "PATH", "VERZEICHNIS"};
    return std::any_of(words.begin(), words.end(), [&](const QString& word) { return placeholder.contains(word); });
}

QString FrameworkPromptsModel::label(const QString& placeholder)
{
    QStringList words = QString(placeholder).replace(u'_', u' ').split(u' ');
    // Two underscores in a row give an empty word; it is skipped here but keeps its blank in the
    // join.
    for (QString& word : words)
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    return words.join(u' ');
}

QString FrameworkPromptsModel::fill(const QString& text, const QMap<QString, QString>& values)
{
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = text.indexOf(kOpen, from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(kClose, open + kOpen.size());
        if (close < 0)
            break;
        // In "{{{NAME}}" the first lookup is for "{NAME" and fails; one brace is kept, and the
        // next round from index 1 finds "NAME".
        const auto value = values.constFind(text.mid(open + kOpen.size(), close - open - kOpen.size()));
        if (value == values.constEnd()) {
            // Not a known name: keep one brace and look again from the next character.
            out += text.mid(from, open + 1 - from);
            from = open + 1;
            continue;
        }
        out += text.mid(from, open - from) + *value;
        from = close + kClose.size();
    }
    // An opener without a closer ends the loop, and the rest is copied unchanged.
    return out + text.mid(from);
}

void FrameworkPromptsModel::select(const std::optional<FrameworkPrompt>& prompt)
{
    sel = prompt;
    // Values are keyed by placeholder name, so an old entry would otherwise fill the same
    // placeholder in the next prompt.
    werte.clear();
    info.reset();
}

QString FrameworkPromptsModel::fertig(const FrameworkPrompt& prompt, const QString& name) const
{
    QMap<QString, QString> values;
    // Blank entries are left out, so their placeholder stays visible instead of vanishing from the
    // text.
    for (auto it = werte.begin(); it != werte.end(); ++it)
        if (!isBlank(*it))
            values.insert(it.key(), *it);
    // Inserted last because insert replaces an existing key: these two win over an entered value
    // of the same name.
    values.insert(pathKey(), FrameworkStore::root());
    values.insert(nameKey(), name);
    return fill(prompt.text, values);
}

std::optional<Project> FrameworkPromptsModel::chosenProject() const
{
    return ProjectStore::shared().project(projekt);
}

QString FrameworkPromptsModel::preview() const
{
    if (!sel)
        return {};
    const std::optional<Project> project = chosenProject();
    return fertig(*sel, project ? project->name : kOpen + nameKey() + kClose);
}

void FrameworkPromptsModel::copy()
{
    Clipboard* clipboard = Clipboard::shared();
    if (!clipboard)
        return;
    clipboard->setText(preview());
    info = QStringLiteral("In der Zwischenablage.");
}

void FrameworkPromptsModel::starten()
{
    const std::optional<Project> project = chosenProject();
    // canStart checks the id alone; here the project must also still be found.
    if (!sel || !project)
        return;
    if (!FrameworkStore::isPrepared(project->path)) {
        try {
            FrameworkStore::shared().prepareProject(project->path);
        } catch (const NubrikError&) {
            // The agent starts all the same; it just works without the framework's rules.
        }
    }
    const Agent agent = project->agent.value_or(standardAgent());
    AgentRun::Options options;
    options.prompt = fertig(*sel, project->name);
    options.name = sel->title;
    options.allowNubrik = false;
    // The leading :: reaches the free function for agents, which the member label would otherwise
    // hide.
    if (AgentRun::start(agent, project->path, options))
        info = QStringLiteral("Gestartet in „%1“ mit %2.").arg(project->name, ::label(agent));
}
