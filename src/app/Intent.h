#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <variant>

// One `nubrik --intent <name> …` call: what a script, a desktop action or a keyboard shortcut
// asks of the running app, and the answer it gets back over the single-instance channel.
struct Intent {
    enum class Kind { waiting, idea, inbox, project, funnel, projects, remember };

    // What the calling process prints and the status it exits with.
    struct Reply {
        enum Status { done = 0, refused = 1, usage = 2 };
        Status status = done;
        QString text;

        bool operator==(const Reply&) const = default;
        QByteArray encode() const;
        // Nothing when the bytes are not a reply (an app from before intents, say).
        static std::optional<Reply> decode(const QByteArray& bytes);
    };

    Kind kind = Kind::waiting;
    std::optional<QString> projectText; // --projekt, as given
    std::optional<QString> text;        // --text; for remember, else the selected text
    // The caller has no terminal to print to: the app also posts the answer as a notification.
    bool notify = false;

    bool operator==(const Intent&) const = default;

    static const QString kFlag;       // "--intent"
    static const QString kNotifyFlag; // added by a caller without a terminal
    static bool isIntent(const QStringList& arguments);
    // The intent of arguments that start with "--intent", else the usage reply.
    static std::variant<Intent, Reply> parse(const QStringList& arguments);
    static Reply usage();
};
