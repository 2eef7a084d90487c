#pragma once
#include "projects/FrameworkPackage.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

struct Project;

// The rules of the framework's prompt page: which placeholders the user fills and how,
// the finished prompt, copying it and starting the project's agent with it. Main thread only.
class FrameworkPromptsModel {
public:
    // The two placeholders the page fills itself.
    static QString pathKey() { return QStringLiteral("FRAMEWORK_PFAD"); }
    static QString nameKey() { return QStringLiteral("PROJEKTNAME"); }

    // The prompt's placeholders in their order without the two automatic ones.
    static QStringList openPlaceholders(const FrameworkPrompt& prompt);
    // Whether the placeholder names a folder ("PFAD", "ORDNER", "PATH", "VERZEICHNIS").
    static bool isFolder(const QString& placeholder);
    // "ZIEL_GRUPPE" → "Ziel Gruppe".
    static QString label(const QString& placeholder);
    // One pass from left to right: each "{{NAME}}" with a value becomes that value; inserted
    // text is not looked at again, and a placeholder without a value stays as it is.
    static QString fill(const QString& text, const QMap<QString, QString>& values);

    const std::optional<FrameworkPrompt>& selected() const { return sel; }
    // Choosing a prompt empties the values and the message; the project stays.
    void select(const std::optional<FrameworkPrompt>& prompt);

    QString value(const QString& placeholder) const { return werte.value(placeholder); }
    void setValue(const QString& placeholder, const QString& value) { werte.insert(placeholder, value); }

    // The finished text of `prompt` for a project name with the entered, non-blank values.
    QString fertig(const FrameworkPrompt& prompt, const QString& name) const;
    // The selected prompt finished for the chosen project, "{{PROJEKTNAME}}" kept without one.
    QString preview() const;
    bool canStart() const { return projekt.has_value(); }

    // "Kopieren": the shown text onto the clipboard.
    void copy();
    // "Im Agenten starten": prepares the project when it is not, then starts its agent.
    void starten();

    std::optional<QUuid> projekt;
    std::optional<QString> info;

private:
    std::optional<Project> chosenProject() const;

    std::optional<FrameworkPrompt> sel;
    QMap<QString, QString> werte;
};
