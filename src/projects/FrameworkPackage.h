#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One skill of the framework: its folder name under "skills/" and the description its
// SKILL.md gives.
struct FrameworkSkill {
    QString name;
    QString description;
    bool operator==(const FrameworkSkill&) const = default;
};

// One prompt template of "prompts/": title, purpose ("Zweck"), when to use it ("Wann
// nutzen"), the body between its text fences and the placeholders the body names.
struct FrameworkPrompt {
    QString file;
    QString title;
    QString zweck;
    QString wann;
    QString text;
    QStringList platzhalter;
    bool operator==(const FrameworkPrompt&) const = default;
};

// One knowledge chapter of "docs/": its file name and title; the text is read on demand.
struct FrameworkDoc {
    QString file;
    QString title;
    bool operator==(const FrameworkDoc&) const = default;
};

// Reads the parts of an installed framework folder. Nothing here fails: what cannot be read
// is left out or falls back as each function says.
namespace FrameworkPackage {
// The trimmed VERSION file; nothing when it cannot be read.
std::optional<QString> version(const QString& root);
// Skills in name order; folders without a readable SKILL.md are left out.
QList<FrameworkSkill> skills(const QString& root);
// The Markdown files of "prompts/" but "README.md", in name order, unreadable ones left out.
QList<FrameworkPrompt> prompts(const QString& root);
// The Markdown files of "docs/" but "README.md"; an unreadable one keeps its file name as title.
QList<FrameworkDoc> docs(const QString& root);

// A prompt template's parts from its text.
FrameworkPrompt parsePrompt(const QString& file, const QString& text);
// The text after the first "description:" line of a SKILL.md; empty without one.
QString skillDescription(const QString& text);
// The rest of the first line beginning with "# "; `fallback` without one.
QString title(const QString& text, const QString& fallback);
}
