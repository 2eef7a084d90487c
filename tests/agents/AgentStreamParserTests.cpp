/*
 * Feeds single lines of agent output to AgentStreamParser and compares the steps and session id it
 * returns with expected text. Tables cover both event formats, plain text, broken input, length
 * limits, tool labels and error hints; recorded streams then run whole conversations through the
 * same parse() call. The helpers at the top turn steps and optional sessions into plain strings,
 * so that rows stay readable and step ids do not disturb the comparison.
 */
#include "TestEnv.h"
#include "TestRegistry.h"
#include "agents/AgentStreamParser.h"

#include <QFile>
#include <QJsonDocument>
#include <QTest>

// The agent column of missingAgentErrors_data() stores Agent in a QVariant, which needs this
// registration.
Q_DECLARE_METATYPE(Agent)

namespace {

QString kindName(BackgroundRunStep::Kind kind)
{
    // There is no default branch, so compilers that warn about unhandled enum values can point at
    // a newly added kind.
    switch (kind) {
    case BackgroundRunStep::Kind::text: return "text";
    case BackgroundRunStep::Kind::tool: return "tool";
    case BackgroundRunStep::Kind::result: return "result";
    case BackgroundRunStep::Kind::error: return "error";
    case BackgroundRunStep::Kind::info: return "info";
    }
    // Reached only by a value outside the listed kinds; it keeps the function from ending without
    // a result.
    return {};
}

// Steps written as "kind: text", so a table row reads like the run window.
QStringList described(const QList<BackgroundRunStep>& steps)
{
    // Ids are left out on purpose of the comparison: each parse gives new ones, so comparing the
    // steps themselves would fail even for equal content.
    QStringList out;
    for (const BackgroundRunStep& step : steps)
        out.append(kindName(step.kind) + ": " + step.text);
    return out;
}

// Marks an absent session in a table column of type QString. An empty string would not do, as it
// could not be told from a session id that is present but empty.
const QString kNone = "<keine>";

QString sessionText(const std::optional<QString>& session)
{
    return session.value_or(kNone);
}

// These hints repeat the parser's wording exactly, since the tests compare whole strings. A change
// of wording there has to be made here too.
const QString kLoginHint = QString::fromUtf8(
    "Nicht angemeldet. Öffne einmal das Terminal, starte den Agenten und melde dich an "
    "(Einstellungen → Einrichtungs-Assistent).");
const QString kOfflineHint = QString::fromUtf8("Keine Verbindung zur KI. Internet prüfen.");
const QString kMissingHint = QString::fromUtf8("Agent nicht gefunden. Einrichtungs-Assistent öffnen und installieren.");
const QString kLimitHint = QString::fromUtf8("Limit erreicht. Später erneut starten oder den anderen Agenten nehmen.");

}

// For a test with a partner ending in _data, Qt Test runs the partner first to fill the table,
// then the test once for each row.
class AgentStreamParserTests : public QObject {
    Q_OBJECT
private slots:
    // Each row gives one raw line, the steps it must produce in order, and its session or kNone. A
    // line may yield a session without steps and steps without a session, so both are stated every
    // time.
    void lines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("session");

        const QString long200 = QString(200, 'x');
        // moc misreads raw strings holding blanks before the closing quote, "//", "*/" or an apostrophe.
        const QByteArray bash200 = QByteArray(R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Bash","input":{"command":"LONG"}}]}})")
                                       .replace("LONG", "  " + long200.toUtf8() + "  ");
        const QByteArray codex200 = QByteArray(R"({"type":"item.started","item":{"type":"command_execution","command":"LONG"}})")
                                        .replace("LONG", long200.toUtf8());
        // Both long commands end in the same label: the blanks around the Bash one are trimmed
        // before counting, then 120 of the 200 characters stay. The limit covers the command only,
        // so the prefix "Befehl: " comes on top.
        const QStringList clipped{"tool: Befehl: " + QString(120, 'x') + QString::fromUtf8(" …")};

        // One event can give several steps, in the order of its content blocks. Of the file path
        // only the last part is shown.
        QTest::newRow("tool then text, no session")
            << QByteArray(R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Edit","input":{"file_path":"/x/index.html"}},{"type":"text","text":"Fertig."}]}})")
            << QStringList{QString::fromUtf8("tool: Ändert index.html"), "text: Fertig."} << kNone;
        // Unusable blocks are skipped one by one: a blank text, an unhandled type, a missing type
        // and an entry that is no object. The session id is still read.
        QTest::newRow("blank text block and other blocks add nothing")
            << QByteArray(R"({"type":"assistant","session_id":"s1","message":{"content":[{"type":"text","text":" \n "},{"type":"thinking","thinking":"x"},{"text":"ohne Typ"},"kein Objekt"]}})")
            << QStringList{} << "s1";
        QTest::newRow("text block trimmed")
            << QByteArray(R"({"type":"assistant","message":{"content":[{"type":"text","text":"\n Hallo \n"}]}})")
            << QStringList{"text: Hallo"} << kNone;
        // A tool call is reported even when nothing is known about it, so the step exists with an
        // empty label.
        QTest::newRow("tool_use without name or input")
            << QByteArray(R"({"type":"assistant","message":{"content":[{"type":"tool_use","input":"kaputt"}]}})")
            << QStringList{"tool: "} << kNone;
        // The session is read apart from the message, so a malformed message does not lose it.
        QTest::newRow("message not an object") << QByteArray(R"({"type":"assistant","message":"x","session_id":"s2"})")
                                               << QStringList{} << "s2";
        QTest::newRow("result") << QByteArray(R"({"type":"result","is_error":false,"result":"OK","session_id":"s9"})")
                                << QStringList{"result: OK"} << "s9";
        QTest::newRow("blank result") << QByteArray(R"({"type":"result","is_error":false,"result":"  \n"})")
                                      << QStringList{} << kNone;
        // A result that is no text counts as absent. Without an error flag that gives no step,
        // while the next row shows that a flagged error falls back to "Fehler".
        QTest::newRow("result not a text") << QByteArray(R"({"type":"result","result":42})") << QStringList{} << kNone;
        QTest::newRow("error result without text") << QByteArray(R"({"type":"result","is_error":true})")
                                                   << QStringList{"error: Fehler"} << kNone;
        // Error texts of results pass through the same mapping to hints that friendlyErrors()
        // tests directly.
        QTest::newRow("error result mapped")
            << QByteArray("{\"type\":\"result\",\"is_error\":true,\"result\":\"API Error: Can't reach the API server\"}")
            << QStringList{"error: " + kOfflineHint} << kNone;
        // Only the JSON boolean true marks an error; the text "true" does not.
        QTest::newRow("is_error as text is no error") << QByteArray(R"({"type":"result","is_error":"true","result":"OK"})")
                                                      << QStringList{"result: OK"} << kNone;
        // Codex messages keep their outer blanks and line breaks, unlike the text blocks of an
        // assistant event, which are trimmed.
        QTest::newRow("codex message kept unchanged")
            << QByteArray(R"({"type":"item.completed","item":{"type":"agent_message","text":" Erledigt\n"}})")
            << QStringList{"text:  Erledigt\n"} << kNone;
        QTest::newRow("codex message") << QByteArray(R"({"type":"item.completed","item":{"type":"agent_message","text":"Erledigt"}})")
                                       << QStringList{"text: Erledigt"} << kNone;
        QTest::newRow("thread started") << QByteArray(R"({"type":"thread.started","thread_id":"th1"})")
                                        << QStringList{} << "th1";
        // For thread.started only thread_id counts. Here it is a number, so there is no session,
        // even though session_id holds a usable text.
        QTest::newRow("thread id replaces session id")
            << QByteArray(R"({"type":"thread.started","thread_id":7,"session_id":"s3"})") << QStringList{} << kNone;
        QTest::newRow("command started") << QByteArray(R"({"type":"item.started","item":{"type":"command_execution","command":"ls -la"}})")
                                         << QStringList{"tool: Befehl: ls -la"} << kNone;
        // A command is reported when it starts. A second step on completion would show the same
        // command twice.
        QTest::newRow("command completed adds nothing")
            << QByteArray(R"({"type":"item.completed","item":{"type":"command_execution","command":"ls"}})") << QStringList{} << kNone;
        // Unlike a tool_use block without a name, a command event without its command gives no
        // step at all.
        QTest::newRow("command without command keeps session")
            << QByteArray(R"({"type":"item.started","session_id":"s4","item":{"type":"command_execution"}})") << QStringList{} << "s4";
        QTest::newRow("item not an object keeps session")
            << QByteArray(R"({"type":"item.completed","session_id":"s5","item":[1]})") << QStringList{} << "s5";
        QTest::newRow("bash clipped") << bash200 << clipped << kNone;
        QTest::newRow("codex command clipped") << codex200 << clipped << kNone;
        // The entry without a path is passed over and does not use up one of the four places: 1,
        // 2, 3 and 4 are listed, 5 and 6 are dropped. Directories are stripped as for single
        // files.
        QTest::newRow("six changes list four")
            << QByteArray(R"({"type":"item.completed","item":{"type":"file_change","changes":[{"path":"/a/1.html"},{"path":"2.css"},{"kind":"add"},{"path":"/c/3.js"},{"path":"/d/4.md"},{"path":"/e/5.txt"},{"path":"/f/6.txt"}]}})")
            << QStringList{QString::fromUtf8("tool: Ändert 1.html, 2.css, 3.js, 4.md")} << kNone;
        // With no path left, the step remains and its label ends after the blank.
        QTest::newRow("changes without path")
            << QByteArray(R"({"type":"item.completed","item":{"type":"file_change","changes":[{"kind":"add"}]}})")
            << QStringList{QString::fromUtf8("tool: Ändert ")} << kNone;
        // The message is taken from inside the error object here and then mapped to a hint.
        QTest::newRow("turn failed") << QByteArray(R"({"type":"turn.failed","error":{"message":"usage limit reached"},"session_id":"s6"})")
                                     << QStringList{"error: " + kLimitHint} << "s6";
        // When error is not an object, the top-level message is used. "boom" matches no hint and
        // so stays as it is.
        QTest::newRow("error with top-level message") << QByteArray(R"({"type":"error","error":"x","message":"boom"})")
                                                      << QStringList{"error: boom"} << kNone;
        QTest::newRow("error without message") << QByteArray(R"({"type":"error"})") << QStringList{"error: Fehler"} << kNone;
        QTest::newRow("other type keeps session") << QByteArray(R"({"type":"system","subtype":"init","session_id":"s7"})")
                                                  << QStringList{} << "s7";
        QTest::newRow("no type") << QByteArray(R"({"session_id":8})") << QStringList{} << kNone;
        QTest::newRow("plain text trimmed") << QByteArray("  \tWort \t") << QStringList{"info: Wort"} << kNone;
        // Spaces and tabs are trimmed from plain lines, but a carriage return is not.
        QTest::newRow("carriage return kept") << QByteArray("Wort\r") << QStringList{"info: Wort\r"} << kNone;
        QTest::newRow("empty line") << QByteArray("") << QStringList{} << kNone;
        QTest::newRow("blank line") << QByteArray(" \t ") << QStringList{} << kNone;
        // A line that is not valid UTF-8 is dropped whole, including its readable start "ab".
        QTest::newRow("invalid UTF-8") << QByteArray("ab\xff\xfe") << QStringList{} << kNone;
        // Valid JSON that is not an object is no event, so it is shown as plain text, quotes and
        // brackets included.
        QTest::newRow("JSON array") << QByteArray("[1,2]") << QStringList{"info: [1,2]"} << kNone;
        QTest::newRow("JSON fragment") << QByteArray("\"nur Text\"") << QStringList{"info: \"nur Text\""} << kNone;
        // Lines a quick one-pass reading could read otherwise than Qt's parser.
        QTest::newRow("escapes in a text")
            << QByteArray("{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"a\\n\\\"b\\\" \\u00e4\\ud83d\\ude00\"}]}}")
            << QStringList{QString::fromUtf8("text: a\n\"b\" ä😀")} << kNone;
        QTest::newRow("escaped name") << QByteArray("{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"\\u0074ext\":\"Hallo\"}]}}")
                                      << QStringList{"text: Hallo"} << kNone;
        // The later type wins, so this is an assistant event and not a result.
        QTest::newRow("repeated name: the last")
            << QByteArray("{\"type\":\"result\",\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"A\"}]}}")
            << QStringList{"text: A"} << kNone;
        // Qt's parser accepts an unknown escape and keeps the character after the backslash, where
        // strict JSON would reject the line.
        QTest::newRow("lenient escape") << QByteArray("{\"type\":\"result\",\"result\":\"\\x\"}") << QStringList{"result: x"}
                                        << kNone;
        QTest::newRow("escaped command")
            << QByteArray("{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"tool_use\",\"name\":\"Bash\",\"input\":{\"command\":\"echo \\\"hi\\\"\",\"x\":[1.5,-2e10,null]}}]}}")
            << QStringList{"tool: Befehl: echo \"hi\""} << kNone;
        // The two bytes are Latin-1 letters and not valid UTF-8, so the complete event is dropped,
        // not just the text.
        QTest::newRow("not UTF-8 in a text")
            << QByteArray("{\"type\":\"assistant\",\"message\":{\"content\":[{\"type\":\"text\",\"text\":\"Gr\xfc\xdf\"}]}}")
            << QStringList{} << kNone;
        // 1e999 is beyond the range of a double. Qt's parser rejects the document for it, and the
        // line falls back to plain text although its result is readable.
        QTest::newRow("number out of range") << QByteArray("{\"type\":\"result\",\"result\":\"OK\",\"n\":1e999}")
                                             << QStringList{"info: {\"type\":\"result\",\"result\":\"OK\",\"n\":1e999}"} << kNone;
        // A hundred nested arrays in a field the parser does not use must not stop the result from
        // being read.
        QTest::newRow("deeply nested") << "{\"type\":\"result\",\"result\":\"OK\",\"n\":" + QByteArray(100, '[') + QByteArray(100, ']') + "}"
                                       << QStringList{"result: OK"} << kNone;
        // The three bytes before the brace are a UTF-8 byte order mark and must not turn the event
        // into plain text.
        QTest::newRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"type\":\"result\",\"result\":\"OK\"}")
                                         << QStringList{"result: OK"} << kNone;
        QTest::newRow("tool result adds nothing")
            << QByteArray("{\"type\":\"user\",\"message\":{\"content\":[{\"type\":\"tool_result\",\"content\":\"viel\"}]},\"session_id\":\"s7\"}")
            << QStringList{} << "s7";
        QTest::newRow("session not a text") << QByteArray("{\"type\":\"user\",\"session_id\":[\"s\"]}") << QStringList{} << kNone;
    }
    void lines()
    {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, steps);
        QFETCH(QString, session);
        // The expected values are the same for each agent: the content of the line selects the
        // format, not the agent passed in.
        for (Agent agent : allCases<Agent>()) {
            const auto parsed = AgentStreamParser::parse(line, agent);
            QCOMPARE(described(parsed.steps), steps);
            QCOMPARE(sessionText(parsed.session), session);
        }
    }

    // However much text an event carries, a step keeps its first characters and says it was cut.
    void longTextsAreCut_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("step");
        // At most 20,000 characters and four UTF-16 units a character.
        const int limit = 20000;
        // The second bound matters because combining marks add code units without adding
        // characters, so a limit on characters alone would let a step grow without end.
        const int units = 80000;
        const QString mark = QString::fromUtf8(" … (gekürzt)");
        const QString cut = QString(limit, 'x') + mark;
        const QByteArray claude = R"({"type":"assistant","message":{"content":[{"type":"text","text":"TEXT"}]}})";
        const QByteArray codex = R"({"type":"item.completed","item":{"type":"agent_message","text":"TEXT"}})";
        QTest::newRow("claude text") << claude << QString(3 * limit, 'x') << "text: " + cut;
        // One character too many is the smallest input that is cut.
        QTest::newRow("codex text") << codex << QString(limit + 1, 'x') << "text: " + cut;
        QTest::newRow("result") << QByteArray(R"({"type":"result","result":"TEXT"})") << QString(3 * limit, 'x')
                                << "result: " + cut;
        // The cut applies to the finished label. "Sucht " takes 6 of the 20,000 characters, so
        // 19,994 of the pattern remain.
        QTest::newRow("tool label") << QByteArray(R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Grep","input":{"pattern":"TEXT"}}]}})")
                                    << QString(limit, 'x') << "tool: Sucht " + QString(limit - 6, 'x') + mark;
        QTest::newRow("plain line") << QByteArray("TEXT") << QString(3 * limit, 'x') << "info: " + cut;
        // A text of exactly 20,000 characters stays whole and gets no mark.
        QTest::newRow("at the limit") << codex << QString(limit, 'x') << "text: " + QString(limit, 'x');
        const QString smiles = QString::fromUtf8("😀").repeated(limit);
        // Each of these characters takes two UTF-16 units, so 20,000 of them are 40,000 units,
        // still under the second bound. Counting units as characters would cut the text in half.
        QTest::newRow("characters, not code units") << codex << smiles << "text: " + smiles;
        QTest::newRow("characters cut") << codex << smiles + "x"
                                        << "text: " + smiles + mark;
        const QString marked = "a" + QString(5 * limit, QChar(0x0301));
        // An a with 100,000 accents is a single character of 100,001 units, so only the bound on
        // units applies. It leaves the a and 79,999 accents.
        QTest::newRow("marks stacked on one character")
            << codex << marked << "text: " + marked.left(units) + mark;
        // No half of a surrogate pair stays behind where the units run out.
        const QString stems = "a" + QString::fromUcs4(U"\U0001D165").repeated(limit * 5 / 2);
        // Each sign here is a surrogate pair. After the a, 39,999 pairs reach 79,999 units, and
        // unit 80,000 would be the first half of the next pair. The cut therefore falls one unit
        // earlier.
        QTest::newRow("marks beyond the basic plane")
            << codex << stems << "text: " + stems.left(units - 1) + mark;
    }
    void longTextsAreCut()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QFETCH(QString, step);
        // replace() changes the array in place, so it works on a copy of the line. The texts hold
        // no quotes, backslashes or control characters and can go into the JSON without escaping.
        QCOMPARE(described(AgentStreamParser::parse(QByteArray(line).replace("TEXT", text.toUtf8()), Agent::claude).steps),
                 QStringList{step});
    }

    // Ids must differ between equal blocks of one event and between two parses of the same line.
    // They are therefore not derived from the content, and a caller cannot use them to recognise a
    // repeated line.
    void everyStepGetsItsOwnId()
    {
        const QByteArray line = R"({"type":"assistant","message":{"content":[{"type":"text","text":"a"},{"type":"text","text":"a"}]}})";
        const auto first = AgentStreamParser::parse(line, Agent::claude).steps;
        const auto again = AgentStreamParser::parse(line, Agent::claude).steps;
        QCOMPARE(first.size(), 2);
        QVERIFY(first[0].id != first[1].id);
        QVERIFY(first[0].id != again[0].id);
        // Equal kind and text are not enough for two steps to be equal, as the comparison of the
        // described forms below shows.
        QVERIFY(first[0] != again[0]);
        QCOMPARE(described(first), described(again));
    }

    void toolLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("label");
        QTest::newRow("Read") << "Read" << QByteArray(R"({"file_path":"/a/b/c.txt"})") << "Liest c.txt";
        QTest::newRow("Read without path") << "Read" << QByteArray("{}") << "Liest ";
        // A path made only of slashes has no last part, so the label ends after the verb, as it
        // does for a missing path.
        QTest::newRow("Read path of slashes") << "Read" << QByteArray("{\"file_path\":\"//\"}") << "Liest ";
        QTest::newRow("Read path not text") << "Read" << QByteArray(R"({"file_path":3})") << "Liest ";
        // A trailing slash is ignored when the last part is taken, so a folder still shows its
        // name.
        QTest::newRow("Write trailing slash") << "Write" << QByteArray(R"({"file_path":"/a/dir/"})") << "Schreibt dir";
        QTest::newRow("Edit") << "Edit" << QByteArray(R"({"file_path":"x.css"})") << QString::fromUtf8("Ändert x.css");
        QTest::newRow("MultiEdit") << "MultiEdit" << QByteArray(R"({"file_path":"/y.js"})") << QString::fromUtf8("Ändert y.js");
        // Line breaks around a command are trimmed along with the blanks.
        QTest::newRow("Bash") << "Bash" << QByteArray(R"({"command":"\n npm test \n"})") << "Befehl: npm test";
        QTest::newRow("Glob") << "Glob" << QByteArray("{\"pattern\":\"**/*.ts\"}") << "Sucht **/*.ts";
        QTest::newRow("Grep") << "Grep" << QByteArray(R"({"pattern":"TODO"})") << "Sucht TODO";
        QTest::newRow("WebFetch") << "WebFetch" << QByteArray("{\"url\":\"https://a.de\"}") << QString::fromUtf8("Lädt https://a.de");
        QTest::newRow("WebSearch") << "WebSearch" << QByteArray(R"({"query":"Qt"})") << "Sucht im Web: Qt";
        QTest::newRow("TodoWrite") << "TodoWrite" << QByteArray(R"({"todos":[1]})") << "Aktualisiert die Aufgabenliste";
        QTest::newRow("Task") << "Task" << QByteArray(R"({"description":"Tests"})") << "Startet Hilfs-Agent: Tests";
        QTest::newRow("Agent") << "Agent" << QByteArray("{}") << "Startet Hilfs-Agent: ";
        // A tool without a label of its own appears under its raw name. Names are compared
        // exactly, so "read" in the next row is such a tool too, and its path is not shown.
        QTest::newRow("unknown") << "mcp__x__y" << QByteArray("{}") << "mcp__x__y";
        QTest::newRow("case matters") << "read" << QByteArray(R"({"file_path":"a"})") << "read";
    }
    void toolLabels()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, input);
        QFETCH(QString, label);
        // object() gives an empty object when the input does not parse, so a typing error in a row
        // would look like missing fields.
        QCOMPARE(AgentStreamParser::toolLabel(name, QJsonDocument::fromJson(input).object()), label);
    }

    void friendlyErrors_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("hint");
        QTest::newRow("invalid key") << QString::fromUtf8("Error: Invalid API key · Please run /login") << kLoginHint;
        // The code is searched for as a plain substring, so 4017 matches because it begins with
        // 401.
        QTest::newRow("401 anywhere") << "Fehlercode 4017" << kLoginHint;
        QTest::newRow("not logged in") << "Not Logged In" << kLoginHint;
        // This text fits two hints. The connection is tested before the limit, so the first one
        // wins, wherever the words stand in the text.
        QTest::newRow("order decides") << "ECONNREFUSED and rate limit" << kOfflineHint;
        QTest::newRow("ENOTFOUND") << "getaddrinfo ENOTFOUND api.anthropic.com" << kOfflineHint;
        // Connection codes such as ECONNREFUSED match in capitals only, while "Not Logged In" and
        // "Rate Limit exceeded" are matched despite their capitals.
        QTest::newRow("rule 1 is case-sensitive") << "econnrefused" << "econnrefused";
        QTest::newRow("command not found") << "sh: claude: command not found" << kMissingHint;
        QTest::newRow("no such file") << "No such file or directory" << kMissingHint;
        QTest::newRow("rate limit") << "Rate Limit exceeded" << kLimitHint;
        QTest::newRow("usage limit") << "Claude usage limit reached" << kLimitHint;
        QTest::newRow("unmatched trimmed") << "\n  etwas anderes \n" << "etwas anderes";
        QTest::newRow("exactly 400") << QString(400, 'e') << QString(400, 'e');
        // Texts without a hint keep 400 characters: 500 become 400 plus a blank and an ellipsis,
        // while exactly 400 stay unmarked. This is a separate limit with a shorter mark than the
        // one for long steps.
        QTest::newRow("500 cut") << QString(500, 'e') << QString(400, 'e') + QString::fromUtf8(" …");
    }
    void friendlyErrors()
    {
        QFETCH(QString, raw);
        QFETCH(QString, hint);
        QCOMPARE(AgentStreamParser::friendlyError(raw), hint);
    }

    // A message appears only if the status is 127, the shell's code for a command it could not
    // run, and the errors name the agent itself as what is missing. An empty step column means
    // that no message is expected.
    void missingAgentErrors_data()
    {
        QTest::addColumn<Agent>("agent");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errors");
        QTest::addColumn<QString>("step");
        const QString claudeGone = QString::fromUtf8("Claude Code wurde auf diesem Rechner nicht gefunden.");
        const QString codexGone = QString::fromUtf8("Codex wurde auf diesem Rechner nicht gefunden.");
        QTest::newRow("dash") << Agent::codex << 127 << "/bin/sh: 1: /home/u/.local/bin/codex: not found\n"
                              << codexGone;
        // Shells word the failure differently, so "No such file or directory" counts as well as
        // "not found", with or without a path before the name.
        QTest::newRow("bash path") << Agent::claude << 127 << "bash: line 1: /opt/claude: No such file or directory"
                                   << claudeGone;
        QTest::newRow("bare name") << Agent::claude << 127 << "sh: 1: claude: not found" << claudeGone;
        QTest::newRow("other status") << Agent::codex << 1 << "/bin/sh: 1: /x/codex: not found" << QString();
        // The agent was found and started here, but the interpreter it needs is missing. Status
        // 127 alone would wrongly report the agent as absent.
        QTest::newRow("the agent lacks node") << Agent::codex << 127
                                              << "/usr/bin/env: 'node': No such file or directory" << QString();
        QTest::newRow("other agent named") << Agent::claude << 127 << "sh: 1: codex: not found" << QString();
    }
    void missingAgentErrors()
    {
        QFETCH(Agent, agent);
        QFETCH(int, status);
        QFETCH(QString, errors);
        QFETCH(QString, step);
        // value_or() turns an absent message into an empty string, to match the empty step column.
        QCOMPARE(AgentStreamParser::missingAgentError(agent, status, errors).value_or(QString()), step);
    }

    void recordedStreams_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("sessions");
        const QString claudeId = "5f0c2a9e-1b7d-4c3e-9a51-2f6b8d0e4c11";
        // The closing sentence is expected twice in the run below, once as the last text and once
        // as the result, since the parser does not merge repeats.
        const QString done = QString::fromUtf8("Fertig: die Startseite begrüßt jetzt mit „Willkommen“.");
        QTest::newRow("claude run") << "claude-run.jsonl"
                                    << QStringList{"text: Ich sehe mir zuerst die Startseite an.",
                                                   "tool: Liest index.html",
                                                   QString::fromUtf8("tool: Ändert index.html"),
                                                   "tool: Befehl: npm run build",
                                                   "tool: Aktualisiert die Aufgabenliste",
                                                   "tool: Sucht TODO",
                                                   "tool: mcp__browser__open",
                                                   "text: " + done,
                                                   "result: " + done}
                                    << QStringList(8, claudeId);
        // Two lines of this recording carry the session id, but only one of them leads to a step.
        QTest::newRow("claude error") << "claude-error.jsonl" << QStringList{"error: " + kLoginHint}
                                      << QStringList(2, "0b6f1d2e-3c4a-4e5f-8a9b-1c2d3e4f5a6b");
        QTest::newRow("codex run") << "codex-run.jsonl"
                                   << QStringList{"tool: Befehl: bash -lc ls",
                                                  QString::fromUtf8("tool: Ändert index.html, style.css"),
                                                  "text: Startseite angepasst."}
                                   << QStringList{"0199a8c2-7d41-7f30-b6e5-3c1a2b9d4e77"};
        // Two failures in one stream give two steps, each mapped to a hint by itself.
        QTest::newRow("codex error") << "codex-error.jsonl" << QStringList{"error: " + kLimitHint, "error: " + kLoginHint}
                                     << QStringList{"0199a8c2-0000-7000-8000-000000000001"};
    }
    void recordedStreams()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, sessions);
        QFile stream(TestEnv::fixture("streams/" + file));
        // QVERIFY leaves the test here if the recording cannot be opened; otherwise an empty
        // stream would show up only as missing steps.
        QVERIFY(stream.open(QIODevice::ReadOnly));
        QList<BackgroundRunStep> all;
        QStringList seen;
        // A final line break leaves an empty last piece after the split. The parser returns
        // nothing for it, so it needs no special case.
        for (const QByteArray& line : stream.readAll().split('\n')) {
            // The Codex recordings are also parsed as Agent::claude, which works because the
            // events themselves decide how they are read.
            const auto parsed = AgentStreamParser::parse(line, Agent::claude);
            all += parsed.steps;
            // Adds one entry for each line with a session id, repeats included. That is why the
            // Claude run expects the same id eight times.
            if (parsed.session)
                seen.append(*parsed.session);
        }
        QCOMPARE(described(all), steps);
        QCOMPARE(seen, sessions);
    }
};

NUBRIK_TEST(AgentStreamParserTests);
#include "AgentStreamParserTests.moc"
