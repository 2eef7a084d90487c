// Parses a 100 MB claude stream (100,000 lines, some of 1 MB) into run steps and compares
// the cost with merely reading the file and splitting it at line feeds. Goal: at most 5 times.
#include "agents/AgentStreamParser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <functional>

namespace {

// Writes one synthetic stream to a temporary file and times two passes over it that differ only in
// the parser call: both read the whole file and cut it into lines with forEachLine. Each pass runs
// three times and the fastest counts. The ratio of the two times decides the exit status, 0 when
// it is at most 5. These constants fix the mix: 50 lines with a body of 1 MB make up half of the
// 100 MB, and 99,950 small ones share the rest.
constexpr int kLines = 100000;
constexpr int kBigLines = 50;
constexpr qint64 kBigLineBytes = 1024 * 1024;
constexpr qint64 kTargetBytes = 100LL * 1024 * 1024;

const QByteArray kSession = "5f0c2a9e-1b7d-4c3e-9a51-2f6b8d0e4c11";

// Repeats the sentence and cuts it to exactly this many bytes, which must be at least 1 because
// the first byte is then replaced by the seed. The sentence is plain ASCII without quotes or
// backslashes, so a cut never splits a character and the text goes into JSON unescaped.
QByteArray filler(qint64 bytes, char seed)
{
    static const QByteArray words = "Die Startseite zeigt jetzt den neuen Abschnitt mit Bildern und Preisen. ";
    QByteArray out;
    out.reserve(bytes);
    while (out.size() < bytes)
        out += words;
    out.truncate(bytes);
    out[0] = seed;
    return out;
}

QByteArray smallLine(int i, qint64 size)
{
    const QByteArray body = filler(size, char('A' + i % 26));
    switch (i % 4) {
    case 0:
        return R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"text","text":")" + body + R"("}]},"session_id":")" + kSession + "\"}";
    case 1:
        return R"({"type":"assistant","message":{"role":"assistant","content":[{"type":"tool_use","id":"t","name":"Bash","input":{"command":")" + body + R"("}}]},"session_id":")" + kSession + "\"}";
    case 2:
        return R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":")" + body + R"("}]},"session_id":")" + kSession + "\"}";
    default:
        return R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Edit","input":{"file_path":"/p/index.html","old_string":")" + body + R"(","new_string":"x"}}]},"session_id":")" + kSession + "\"}";
    }
}

QByteArray bigLine(int i)
{
    const QByteArray body = filler(kBigLineBytes, 'B');
    if (i % 2 == 0)
        return R"({"type":"user","message":{"role":"user","content":[{"type":"tool_result","tool_use_id":"t","content":")" + body + R"("}]},"session_id":")" + kSession + "\"}";
    return R"({"type":"assistant","message":{"content":[{"type":"text","text":")" + body + R"("}]},"session_id":")" + kSession + "\"}";
}

QString writeStream(const QString& folder)
{
    const QString path = folder + "/stream.jsonl";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // Gives 52,428,800 / 99,950 = 524, less 150, so bodies of 374 bytes.
    const qint64 smallBytes = (kTargetBytes - kBigLines * kBigLineBytes) / (kLines - kBigLines) - 150;
    // One line in 2,000 is big, at the middle of each stretch: 1000, 3000 and so on up to 99000,
    // which makes exactly 50.
    const int bigEvery = kLines / kBigLines;
    for (int i = 0; i < kLines; ++i) {
        file.write(i % bigEvery == bigEvery / 2 ? bigLine(i) : smallLine(i, smallBytes));
        file.write("\n");
    }
    file.write(R"({"type":"result","is_error":false,"result":"Fertig.","session_id":")" + kSession + "\"}\n");
    return path;
}

// Calls `onLine` for each line of the file, without its line feed.
void forEachLine(const QString& path, const std::function<void(const QByteArray&)>& onLine)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    const QByteArray data = file.readAll();
    qsizetype start = 0;
    // A file that ends in a line feed gives no empty last line, and a last line without one is
    // still delivered, since the end then falls back to the size of the data.
    while (start < data.size()) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        onLine(data.mid(start, end - start));
        start = end + 1;
    }
}

// The fastest run is the one least disturbed by other load, and it keeps a slow first read out of
// the ratio.
double bestOf(int runs, const std::function<void()>& work)
{
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    const QString path = writeStream(folder.path());
    QTextStream out(stdout);
    out << "stream: " << QFile(path).size() / (1024.0 * 1024.0) << " MB, " << kLines + 1 << " lines\n";

    qsizetype lines = 0;
    const double splitMs = bestOf(3, [&] {
        lines = 0;
        forEachLine(path, [&](const QByteArray& line) { lines += line.isEmpty() ? 0 : 1; });
    });
    qsizetype steps = 0;
    const double parseMs = bestOf(3, [&] {
        // Reset in each run, so that the printed count is that of one pass and not of three.
        steps = 0;
        forEachLine(path, [&](const QByteArray& line) { steps += AgentStreamParser::parse(line, Agent::claude).steps.size(); });
    });

    out << "read and split: " << splitMs << " ms (" << lines << " lines)\n";
    out << "read, split and parse: " << parseMs << " ms (" << steps << " steps)\n";
    out << "ratio: " << parseMs / splitMs << " (goal: at most 5)\n";
    return parseMs <= 5 * splitMs ? 0 : 1;
}
