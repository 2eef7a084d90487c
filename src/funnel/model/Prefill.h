#pragma once
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <optional>

enum class FunnelType;
class FunnelDraft;

// Fills the funnel briefing from the user's own material: free text, or the address of their
// website, whose home page and up to four telling subpages are read. One `claude` call carries
// what the material says into the briefing's fields; `apply` writes only into empty fields.
// Stateless; `site` and `ask` block and run off the main thread, `apply` runs on it.
namespace Prefill {
// A fixed briefing field offered to the agent.
struct Field {
    QString key;
    QString label;
};
// The nine fixed fields, in table order.
const QList<Field>& fixed();

// Field key or depth question id → answer.
using Answers = QMap<QString, QString>;

inline constexpr qint64 kMaxBytes = 4'000'000;
inline constexpr int kMaxRedirects = 5;
inline constexpr int kMaxSubpages = 4;
inline constexpr int kPageCharacters = 9'000;
inline constexpr int kMaterialCharacters = 40'000;
inline constexpr double kAskSeconds = 180;

// The web address the whole text is (http or https, "https://" put in front of a bare name);
// nothing for any other text.
std::optional<QUrl> url(const QString& material);
// Up to four addresses of the same host linked from the page whose path names an imprint,
// contact, offer, price, about or FAQ page; in order of appearance, each once, fragments cut off.
QList<QUrl> links(const QString& html, const QUrl& base);
// The page's readable text: scripts, styles, embedded graphics and comments dropped, line
// breaks where blocks end, tags gone, common entities decoded, blank runs joined, empty lines
// dropped. Linear in the page's length.
QString text(const QString& html);
// The home page and its telling subpages as text blocks "## <path>"; nothing when the home
// page cannot be loaded (any error, a status other than 200, 4,000,000 bytes or more, a
// redirect to another host or more than five, 18 s without an answer). Blocking.
std::optional<QString> site(const QUrl& home);
// The one question to the agent for the material and funnel type.
QString prompt(const QString& material, FunnelType type);
// The agent's non-blank text answers, trimmed; nothing without a JSON object. Blocking.
std::optional<Answers> ask(const QString& material, FunnelType type);
// The non-blank text answers of a reply, trimmed; nothing without one.
std::optional<Answers> answers(const std::optional<QJsonObject>& reply);
// Writes the answers into the draft's empty fields (the name only while the draft has none,
// depth answers only for its type's questions) and returns how many were taken. With an empty
// contact block the call-to-action channel follows the contact data found. Main thread.
int apply(const Answers& answers, FunnelDraft& draft);
}
