#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Asks claude one question in print mode, without a session, and returns the JSON object in
// its answer. Never opens a window and never reports an error: any failure is no answer.
// Blocks for up to the time limit, so callers run it off the main thread.
namespace OneShot {

// The agent's whole answer (standard output and error); the empty text when `claude` is missing
// or cannot run. With no folder the agent runs in a private temporary folder (0700) made for
// this call and removed after it.
QString output(const QString& prompt, const std::optional<QString>& folder, bool read, double timeoutSeconds);

// The JSON object in `output`'s answer.
std::optional<QJsonObject> json(const QString& prompt, const std::optional<QString>& folder, bool read, double timeoutSeconds);

// The text from its first "{" through its last "}" when that parses as one JSON object.
std::optional<QJsonObject> object(const QString& text);

// The list under `key` in an answer, when it is a list of objects only.
std::optional<QJsonArray> objects(const QJsonObject& answer, const QString& key);

}
