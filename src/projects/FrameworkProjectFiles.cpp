/*
 * Brings the framework's text into a project's AGENTS.md and CLAUDE.md. prepare reads its inputs,
 * mergedAgents decides whether the project's AGENTS.md can be taken over or the text has to go
 * beside it, and withFrameworkBlock adds or renews the marked block in CLAUDE.md. CLAUDE.md is
 * written last, so a first preparation that fails earlier leaves no start marker for isPrepared to
 * find. Failures leave prepare as a NubrikError.
 */
#include "FrameworkProjectFiles.h"
#include "FrameworkStore.h"
#include "core/AtomicFile.h"
#include "core/NubrikError.h"
#include "core/Text.h"

#include <QFileInfo>
#include <algorithm>

namespace {
const QString kFrameworkAgents = QStringLiteral("AGENTS.md");
const QString kBesideAgents = QStringLiteral("AGENTS.nb-framework.md");
const QString kClaude = QStringLiteral("CLAUDE.md");

// The app's own blocks in a project's AGENTS.md: they stay when the framework's text takes
// the file over.
const std::pair<QString, QString> kAppBlocks[] = {
    {QStringLiteral("<!-- nubrik:projekt -->"), QStringLiteral("<!-- /nubrik:projekt -->")},
    {QStringLiteral("<!-- nubrik:funnelhack -->"), QStringLiteral("<!-- /nubrik:funnelhack -->")},
};

NubrikError fileError(const QString& message)
{
    return NubrikError(QStringLiteral("NBF"), 0, message);
}

// A project file's text; nothing when it is missing. A file that is there but cannot be read
// as UTF-8 stops the preparation, so nothing of the user's is written over.
std::optional<QString> projectText(const QString& path)
{
    // Existence is asked first because a failed read alone cannot tell a missing file from an
    // unreadable one.
    if (!AtomicFile::entryExists(path))
        return std::nullopt;
    const auto bytes = AtomicFile::read(path);
    const auto text = bytes ? Text::strictUtf8(*bytes) : std::nullopt;
    if (!text)
        throw fileError(QStringLiteral("%1 ließ sich nicht lesen. Prüfe die Datei, dann bereite das Projekt erneut vor.")
                            .arg(QFileInfo(path).fileName()));
    return text;
}

void writeProjectFile(const QString& folder, const QString& name, const QString& text)
{
    QString reason;
    // A failed write ends the preparation here; a file written before it keeps its new text.
    if (!AtomicFile::writeInside(folder, folder + u'/' + name, text.toUtf8(), &reason))
        throw fileError(reason);
}

// An AGENTS.md taken apart, so that mergedAgents can judge the remaining text alone and put the
// blocks back afterwards.
struct Split {
    QStringList blocks; // in file order
    QString rest;       // the text without them
};

Split splitAppBlocks(const QString& text)
{
    QList<std::pair<qsizetype, QString>> found;
    QString rest = text;
    for (const auto& [start, end] : kAppBlocks) {
        const qsizetype from = rest.indexOf(start);
        // The end mark is searched behind the start mark, so a stray one further up is not paired
        // with it. A block without an end stays in `rest` and counts as ordinary text.
        const qsizetype to = from < 0 ? -1 : rest.indexOf(end, from + start.size());
        if (to < 0)
            continue;
        // The position comes from the unchanged text because each removal shifts `rest`: with a
        // 40-character project block at 0, a second block at 42 would be found at 2.
        found.append({text.indexOf(start), rest.mid(from, to + end.size() - from)});
        rest.remove(from, to + end.size() - from);
    }
    // The loop finds blocks in the order of kAppBlocks; sorting by position restores the order of
    // the file.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    Split split;
    split.rest = rest;
    for (const auto& block : found)
        split.blocks.append(block.second);
    return split;
}

QString withBlocks(const QString& framework, const QStringList& blocks)
{
    // Without blocks the result is the framework's text exactly, with no newline added.
    if (blocks.isEmpty())
        return framework;
    return framework + QStringLiteral("\n\n") + blocks.join(QStringLiteral("\n\n")) + u'\n';
}

// The new AGENTS.md; nothing when the file holds text of the user's and must stay.
std::optional<QString> mergedAgents(const std::optional<QString>& current, const QString& framework)
{
    if (!current)
        return framework;
    const Split split = splitAppBlocks(*current);
    const QString rest = split.rest.trimmed();
    // The file is taken over when it carries the framework's start mark, holds nothing besides app
    // blocks, or already equals the framework's text apart from blanks at the edges. A file with
    // only a project block leaves an empty `rest`, so it becomes the framework's text, a blank
    // line and that block.
    if (current->contains(FrameworkStore::blockStart()) || rest.isEmpty() || rest == framework.trimmed())
        return withBlocks(framework, split.blocks);
    return std::nullopt;
}

QString frameworkBlock()
{
    const QString root = FrameworkStore::root();
    // No newline follows the end mark, so the block can replace an older one without shifting the
    // text behind it. The folder paths are written out as they are now and change only with
    // another preparation.
    return QStringList{FrameworkStore::blockStart(),
                       QStringLiteral("## NB PREMIUM TAKTWERK FRAMEWORK"),
                       QStringLiteral("Dieses Projekt wird nach dem NB PREMIUM TAKTWERK FRAMEWORK gebaut."),
                       QString(),
                       QStringLiteral("@AGENTS.md"),
                       QString(),
                       QStringLiteral("- Framework-Ordner: `%1`").arg(root),
                       QStringLiteral("- Master-Skill: `nb-premium-site` · Prompt-Vorlagen: `%1/prompts`").arg(root),
                       QStringLiteral("- Referenz-Code: `%1/reference/website` · Werkzeuge: `%1/tools`").arg(root),
                       FrameworkStore::blockEnd()}
        .join(u'\n');
}

QString withFrameworkBlock(const QString& claude)
{
    const QString block = frameworkBlock();
    const qsizetype start = claude.indexOf(FrameworkStore::blockStart());
    const qsizetype end = start < 0 ? -1 : claude.indexOf(FrameworkStore::blockEnd(), start);
    if (end < 0)
        return claude + QStringLiteral("\n\n") + block + u'\n';
    const qsizetype stop = end + FrameworkStore::blockEnd().size();
    // Swapping from mark to mark keeps the text on both sides, so preparing twice with the same
    // root gives the same file.
    return claude.left(start) + block + claude.mid(stop);
}
}

bool FrameworkProjectFiles::isPrepared(const QString& projectPath)
{
    const auto bytes = AtomicFile::read(projectPath + u'/' + kClaude);
    // Unlike prepare, this does not throw: a file that is missing, unreadable or not UTF-8 simply
    // counts as unprepared.
    const auto text = bytes ? Text::strictUtf8(*bytes) : std::nullopt;
    return text && text->contains(FrameworkStore::blockStart());
}

void FrameworkProjectFiles::prepare(const QString& projectPath)
{
    const auto frameworkBytes = AtomicFile::read(FrameworkStore::root() + u'/' + kFrameworkAgents);
    if (!frameworkBytes)
        throw fileError(QStringLiteral("Die AGENTS.md des Frameworks ließ sich nicht lesen. Installiere das Framework erneut."));
    const QString framework = QString::fromUtf8(*frameworkBytes);
    // Both files are read before either is written.
    const std::optional<QString> agents = projectText(projectPath + u'/' + kFrameworkAgents);
    // A missing CLAUDE.md starts from a bare heading, to which the block is then appended.
    const QString claude = projectText(projectPath + u'/' + kClaude).value_or(QStringLiteral("# CLAUDE.md\n"));
    if (const auto merged = mergedAgents(agents, framework))
        writeProjectFile(projectPath, kFrameworkAgents, *merged);
    else
        writeProjectFile(projectPath, kBesideAgents, framework);
    writeProjectFile(projectPath, kClaude, withFrameworkBlock(claude));
}
