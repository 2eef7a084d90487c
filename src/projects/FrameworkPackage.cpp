/*
 * Turns the files of a framework folder into lists and texts with plain line and marker searches,
 * not with a Markdown or YAML parser. The functions taking a root list a subfolder through
 * entries, read its files through readText and pass the text on to helpers that work on strings
 * alone. An unreadable file is skipped or replaced where it turns up, so it does not cost the rest
 * of the list.
 */
#include "FrameworkPackage.h"
#include "core/AtomicFile.h"
#include "core/Text.h"

#include <QDir>
#include <algorithm>

namespace {
std::optional<QString> readText(const QString& path)
{
    const auto bytes = AtomicFile::read(path);
    if (!bytes)
        return std::nullopt;
    // Decoding is lenient: bytes that are not UTF-8 become replacement characters and do not make
    // the read fail.
    return QString::fromUtf8(*bytes);
}

// Entry names in plain character order (upper case before lower case).
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::NoSort);
    std::sort(names.begin(), names.end());
    return names;
}

QStringList markdownFiles(const QString& folder)
{
    QStringList files;
    for (const QString& name : entries(folder))
        if (name.endsWith(QLatin1String(".md")) && name != QLatin1String("README.md"))
            files.append(name);
    return files;
}

std::optional<QString> firstLineStarting(const QString& text, QStringView prefix)
{
    // The prefix must stand in the first column with the same letter case; an indented label is
    // not found.
    for (const QStringView line : QStringView(text).split(u'\n'))
        if (line.startsWith(prefix))
            return line.toString();
    return std::nullopt;
}

// The first line holding `label` at its start, every `label` removed, trimmed of blanks.
QString labelled(const QString& text, const QString& label)
{
    const auto line = firstLineStarting(text, label);
    return line ? Text::trimBlanksAndTabs(QString(*line).remove(label)) : QString();
}

QString body(const QString& text)
{
    const QString open = QStringLiteral("```text\n");
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return {};
    const qsizetype from = start + open.size();
    // The first line beginning with a fence ends the body, and the newline before it is left out:
    // "```text\nHallo\n```" gives "Hallo". An unclosed fence gives an empty body.
    const qsizetype end = text.indexOf(QStringLiteral("\n```"), from);
    return end < 0 ? QString() : text.mid(from, end - from);
}

bool isNameChar(QChar c)
{
    // Lower-case letters and blanks are not name characters, so "{{Name}}" is no placeholder.
    return (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'Ä' || c == u'Ö' || c == u'Ü';
}

// The names in "{{NAME}}" marks, each once, sorted. A scan by hand: a prompt has hundreds of
// marks and a regular expression's match objects made reloading the page slow.
QStringList placeholders(const QString& body)
{
    QStringList names;
    const QStringView text(body);
    for (qsizetype open = text.indexOf(u"{{"); open >= 0; open = text.indexOf(u"{{", open + 1)) {
        qsizetype end = open + 2;
        while (end < text.size() && isNameChar(text[end]))
            ++end;
        // An empty or unclosed mark moves the search on by one character only, so "{{{A}}" still
        // yields "A" from its second brace.
        if (end == open + 2 || !text.mid(end).startsWith(u"}}"))
            continue;
        const QStringView name = text.mid(open + 2, end - open - 2);
        if (!names.contains(name))
            names.append(name.toString());
        // For "{{NAME}}" at 0, `end` is 6 and `open` becomes 7; the loop's own step then searches
        // from 8, just behind the mark.
        open = end + 1;
    }
    std::sort(names.begin(), names.end());
    return names;
}
}

std::optional<QString> FrameworkPackage::version(const QString& root)
{
    const auto text = readText(root + QStringLiteral("/VERSION"));
    if (!text)
        return std::nullopt;
    // Trimming matters to compareVersions: with its final newline, "1.6" would count as newer than
    // a plain "1.6".
    return text->trimmed();
}

QList<FrameworkSkill> FrameworkPackage::skills(const QString& root)
{
    QList<FrameworkSkill> skills;
    const QString folder = root + QStringLiteral("/skills/");
    for (const QString& name : entries(folder))
        if (const auto text = readText(folder + name + QStringLiteral("/SKILL.md")))
            skills.append({name, skillDescription(*text)});
    return skills;
}

QList<FrameworkPrompt> FrameworkPackage::prompts(const QString& root)
{
    QList<FrameworkPrompt> prompts;
    const QString folder = root + QStringLiteral("/prompts/");
    for (const QString& file : markdownFiles(folder))
        if (const auto text = readText(folder + file))
            prompts.append(parsePrompt(file, *text));
    return prompts;
}

QList<FrameworkDoc> FrameworkPackage::docs(const QString& root)
{
    QList<FrameworkDoc> docs;
    const QString folder = root + QStringLiteral("/docs/");
    for (const QString& file : markdownFiles(folder))
        docs.append({file, title(readText(folder + file).value_or(QString()), file)});
    return docs;
}

FrameworkPrompt FrameworkPackage::parsePrompt(const QString& file, const QString& text)
{
    FrameworkPrompt prompt;
    prompt.file = file;
    prompt.title = title(text, file);
    prompt.zweck = labelled(text, QStringLiteral("**Zweck:**"));
    prompt.wann = labelled(text, QStringLiteral("**Wann nutzen:**"));
    prompt.text = body(text);
    // Reads the body set just above, so marks outside the text fence are not listed.
    prompt.platzhalter = placeholders(prompt.text);
    return prompt;
}

QString FrameworkPackage::skillDescription(const QString& text)
{
    // Takes a single line: a description continued on further lines keeps only its first one.
    return labelled(text, QStringLiteral("description:"));
}

QString FrameworkPackage::title(const QString& text, const QString& fallback)
{
    // The blank belongs to the prefix, so "## Teil" is passed over while "# Teil" gives "Teil".
    const auto line = firstLineStarting(text, u"# ");
    return line ? line->mid(2) : fallback;
}
