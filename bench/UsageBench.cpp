// Day usage over a synthetic ~/.claude/projects tree of about 1 GB, side by side with ccusage.
//
//   bench_usage <folder> [<ccusage executable> ...]
//
// Makes <folder>/.claude/projects on first use (500 logs, the largest 300 MB, one line in ten
// with usage, some messages repeated across files), then runs the scan and each ccusage
// ("daily --json --offline") in a child process with HOME=<folder>, measuring wall time and
// peak memory, and compares the per-day token totals.

#include "sessions/UsageScanner.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

// The program plays two roles. As the parent it makes the log tree if there is none, then starts
// itself with --scan and each ccusage through measure(), which catches their standard output in a
// file. As the child it runs the scanner and prints one line of numbers per day. ours() and
// theirs() turn the two output formats into the same map from day to totals, so that a plain
// comparison shows whether the tools agree.
extern char** environ;

namespace {
constexpr int kDays = 7;
constexpr int kFiles = 500;
constexpr qint64 kTotalBytes = 1024LL << 20;
constexpr qint64 kLargestBytes = 300LL << 20;
constexpr int kRuns = 3;

// The order of the fields matters: ours() and theirs() fill them by position, and scanOnly()
// prints them in this order. The defaulted comparison is what lets two PerDay maps be compared as
// a whole.
struct Totals {
    qint64 input = 0, output = 0, cacheRead = 0, cacheWrite = 0;
    bool operator==(const Totals&) const = default;
};
using PerDay = QMap<QString, Totals>;

// ---- the synthetic tree -------------------------------------------------------------------

class Generator {
public:
    // The fixed seed makes the random sequence repeatable, but timestamps still depend on the
    // moment of the run. The window begins at local midnight six days ago, so with today it spans
    // kDays = 7 days.
    explicit Generator(const QString& root) : root(root), random(20240601)
    {
        const char* words[] = {"projekt", "seite", "build", "test", "fehler", "datei", "komponente", "layout",
                               "farbe", "schrift", "abschnitt", "bild", "link", "funktion", "wert", "liste",
                               "ordner", "kunde", "angebot", "text", "prüfung", "ergebnis", "aufgabe", "schritt"};
        // A megabyte of words, each followed by a space. text() cuts its pieces from here, which
        // is far cheaper than drawing every word anew for 1 GB of logs.
        while (vocabulary.size() < (1 << 20)) {
            vocabulary += words[random() % std::size(words)];
            vocabulary += ' ';
        }
        const QDate today = QDate::currentDate();
        windowStart = today.addDays(1 - kDays).startOfDay().toMSecsSinceEpoch();
        now = QDateTime::currentMSecsSinceEpoch();
    }

    void run()
    {
        // The first size is the 300 MB one, so session-0 becomes the largest log.
        std::vector<qint64> sizes = fileSizes();
        for (int i = 0; i < kFiles; ++i) {
            const QString folder = root + QStringLiteral("/-home-user-projekt-%1").arg(i % 23);
            // One file in seven lies two folders deeper, as subagent logs do, so a scan that does
            // not descend would miss its usage. File 3, for example, becomes
            // s3/subagents/agent-3.jsonl in the folder of project 3.
            const QString path = i % 7 == 3 ? folder + QStringLiteral("/s%1/subagents/agent-%2.jsonl").arg(i).arg(i)
                                            : folder + QStringLiteral("/session-%1.jsonl").arg(i);
            writeFile(path, sizes[size_t(i)]);
        }
    }

private:
    // Splits the remaining 724 MB among 499 files in proportion to random weights: many small logs
    // and a few large ones, about 1.5 MB on average. The added 0.05 keeps any share from shrinking
    // to almost nothing.
    std::vector<qint64> fileSizes()
    {
        std::vector<double> weights(kFiles - 1);
        double sum = 0;
        for (double& w : weights) {
            w = std::exponential_distribution<double>(1.0)(random) + 0.05;
            sum += w;
        }
        std::vector<qint64> sizes{kLargestBytes};
        for (double w : weights)
            sizes.push_back(qint64(double(kTotalBytes - kLargestBytes) * w / sum));
        return sizes;
    }

    // Whole words only, so the text stays valid UTF-8.
    std::string text(size_t length)
    {
        // Starts just after a space and ends before one, so the result is at most the asked
        // length. The 64 bytes held back leave room to find the next space, as the words are much
        // shorter than that. The length must stay well below the vocabulary's size, or the
        // unsigned subtraction wraps around.
        const size_t start = vocabulary.find(' ', random() % (vocabulary.size() - length - 64)) + 1;
        const size_t end = vocabulary.rfind(' ', start + length);
        return vocabulary.substr(start, end - start);
    }

    std::string timestamp()
    {
        // Mostly inside the window, some older days that the window leaves out.
        const bool old = random() % 20 == 0;
        // One timestamp in twenty falls into the three days before the window, ending before its
        // first millisecond. A scan that counts these gets wrong totals.
        const qint64 from = old ? windowStart - 3 * 86400000LL : windowStart;
        const qint64 to = old ? windowStart - 1 : now;
        const qint64 ms = from + qint64(random() % quint64(to - from));
        return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")).toStdString();
    }

    // A 64-bit random number, so two ids practically never coincide by chance. Repeated messages
    // come from the list of recent lines alone.
    std::string id(const char* prefix) { return prefix + std::to_string(random()); }

    // A user message without usage, which the scan has to get past. One in eight is a tool result
    // with 20,000 to 79,999 bytes of text; the others have 200 to 2,699.
    std::string plainLine()
    {
        const bool toolResult = random() % 8 == 0;
        const size_t length = toolResult ? 20000 + random() % 60000 : 200 + random() % 2500;
        return R"({"parentUuid":")" + id("u") + R"(","isSidechain":false,"userType":"external","cwd":"/home/user/projekt",)"
            R"("sessionId":")" + id("s") + R"(","version":"2.0.14","gitBranch":"main","type":"user","message":{"role":"user",)"
            R"("content":[{"type":")" + (toolResult ? "tool_result" : "text") + R"(","text":")" + text(length)
            + R"("}]},"uuid":")" + id("u") + R"(","timestamp":")" + timestamp() + R"("})";
    }

    std::string usageLine()
    {
        if (!recent.empty() && random() % 10 == 0)
            return recent[random() % recent.size()];  // the same message again, as resumed sessions log it
        const auto count = [this](int max) { return std::to_string(random() % max); };
        std::string line = R"({"parentUuid":")" + id("u") + R"(","isSidechain":false,"userType":"external",)"
            R"("cwd":"/home/user/projekt","sessionId":")" + id("s") + R"(","version":"2.0.14","type":"assistant",)"
            R"("message":{"id":")" + id("msg_") + R"(","type":"message","role":"assistant","model":"claude-sonnet-4-20250514",)"
            R"("content":[{"type":"text","text":")" + text(300 + random() % 1500) + R"("}],"stop_reason":null,)"
            R"("usage":{"input_tokens":)" + count(5000) + R"(,"cache_creation_input_tokens":)" + count(20000)
            + R"(,"cache_read_input_tokens":)" + count(200000) + R"(,"output_tokens":)" + count(4000)
            + R"(,"service_tier":"standard"}},"requestId":")" + id("req_") + R"(","uuid":")" + id("u")
            + R"(","timestamp":")" + timestamp() + R"("})";
        // Keeps up to 2,000 lines, then overwrites a random one, so memory stays bounded. The list
        // outlives each file, which is how a message comes to be repeated in another log. A
        // repeated line returns earlier and is not stored again.
        if (recent.size() < 2000)
            recent.push_back(line);
        else
            recent[random() % recent.size()] = line;
        return line;
    }

    void writeFile(const QString& path, qint64 size)
    {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(path));
        qint64 written = 0;
        int line = 0;
        // The last line is written whole, so a file exceeds its size by at most one line and the
        // tree ends slightly above 1 GB.
        while (written < size) {
            std::string text = ++line % 10 == 0 ? usageLine() : plainLine();
            text += '\n';
            file.write(text.data(), qint64(text.size()));
            written += qint64(text.size());
        }
    }

    QString root;
    std::mt19937_64 random;
    std::string vocabulary;
    std::vector<std::string> recent;
    qint64 windowStart = 0;
    qint64 now = 0;
};

// ---- measuring child processes ------------------------------------------------------------

struct Measured {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
    QByteArray output;
};

Measured measure(const QStringList& command, const QString& home)
{
    // The child writes to a file and not to a pipe, so the parent can simply wait for it: no
    // output, however long, can fill a pipe and block the child.
    QTemporaryFile out;
    out.open();
    std::vector<std::string> args;
    for (const QString& part : command)
        args.push_back(part.toStdString());
    // The pointers lead into the strings of args, so they are taken once that vector is complete;
    // growing it afterwards could move the strings. The same holds for env and envp below.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    // The child gets this environment instead of the parent's, so settings of the user's shell do
    // not leak into the run. HOME and CLAUDE_CONFIG_DIR point to the synthetic tree, and TZ is
    // passed on where set, since the zone decides which day a message belongs to.
    std::vector<std::string> env{"HOME=" + home.toStdString(), "CLAUDE_CONFIG_DIR=" + home.toStdString() + "/.claude",
                                 "PATH=" + qEnvironmentVariable("PATH").toStdString(), "NO_COLOR=1"};
    if (qEnvironmentVariableIsSet("TZ"))
        env.push_back("TZ=" + qEnvironmentVariable("TZ").toStdString());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out.handle(), 1);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    Measured result;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        return result;
    int status = 0;
    rusage usage {};
    // Waits for this very child and returns its own resource usage, which getrusage would give
    // only summed up over all children.
    wait4(pid, &status, 0, &usage);
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    // Linux gives the peak in kilobytes: 65,536 becomes 64 MB.
    result.peakMegabytes = double(usage.ru_maxrss) / 1024.0;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    // The child shared this file's offset and left it at the end of its output.
    out.seek(0);
    result.output = out.readAll();
    return result;
}

// Time, peak memory and output all come from the same run, the fastest. The first run is taken
// unconditionally, because the empty start value of 0 seconds would otherwise beat every real one.
Measured best(const QStringList& command, const QString& home, int runs)
{
    Measured fastest;
    for (int i = 0; i < runs; ++i) {
        Measured m = measure(command, home);
        if (i == 0 || m.seconds < fastest.seconds)
            fastest = m;
    }
    return fastest;
}

// ---- reading the two reports ----------------------------------------------------------------

PerDay ours(const QByteArray& output)
{
    PerDay days;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // Reads the lines scanOnly() prints: the day and four numbers. Anything else is passed
        // over, such as the empty piece after the last line feed.
        if (f.size() == 5)
            days[QString::fromUtf8(f[0])] = Totals{f[1].toLongLong(), f[2].toLongLong(), f[3].toLongLong(), f[4].toLongLong()};
    }
    return days;
}

PerDay theirs(const QByteArray& output)
{
    PerDay days;
    const QJsonObject report = QJsonDocument::fromJson(output).object();
    for (const QJsonValue day : report.value(QStringLiteral("daily")).toArray()) {
        const QJsonObject d = day.toObject();
        QString date = d.value(QStringLiteral("date")).toString();
        // The day stands under "date" or, failing that, under "period". Missing numbers count as
        // 0, and output that is not JSON gives an empty map.
        if (date.isEmpty())
            date = d.value(QStringLiteral("period")).toString();
        days[date] = Totals{d.value(QStringLiteral("inputTokens")).toInteger(), d.value(QStringLiteral("outputTokens")).toInteger(),
                            d.value(QStringLiteral("cacheReadTokens")).toInteger(),
                            d.value(QStringLiteral("cacheCreationTokens")).toInteger()};
    }
    return days;
}

int scanOnly()
{
    for (const DayUsage& day : UsageScanner::scan(kDays)) {
        // A day without messages is left out, because the comparison of the maps looks at their
        // keys too: a day of zeros differs from a missing one.
        if (day.messages > 0)
            std::printf("%s %lld %lld %lld %lld\n", qPrintable(day.day.date().toString(Qt::ISODate)),
                        (long long)day.input, (long long)day.output, (long long)day.cacheRead, (long long)day.cacheWrite);
    }
    return 0;
}

qint64 treeBytes(const QString& root)
{
    qint64 total = 0;
    QDirIterator walk(root, {QStringLiteral("*.jsonl")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        total += walk.fileInfo().size();
    }
    return total;
}
}

int main(int argc, char** argv)
{
    // Has to come before the folder is read, or the child would take --scan for a folder name.
    if (argc == 2 && QByteArray(argv[1]) == "--scan")
        return scanOnly();
    if (argc < 2) {
        std::fprintf(stderr, "bench_usage <folder> [<ccusage executable> ...]\n");
        return 2;
    }
    const QString home = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString root = home + QStringLiteral("/.claude/projects");
    // An existing tree is used as it is. After a change to the generator or its constants, delete
    // it to have it made anew. Its timestamps stay fixed while the window moves on with today, so
    // an old tree has ever fewer days with usage.
    if (!QFileInfo::exists(root)) {
        QElapsedTimer clock;
        clock.start();
        Generator(root).run();
        std::printf("made the tree in %.1f s\n", double(clock.elapsed()) / 1000);
    }
    std::printf("tree: %.0f MB of logs\n", double(treeBytes(root)) / (1 << 20));

    const Measured scan = best({QString::fromLocal8Bit(argv[0]), QStringLiteral("--scan")}, home, kRuns);
    const PerDay reference = ours(scan.output);
    std::printf("nubrik  %7.2f s  (%lld days with usage), peak memory %.1f MB (goal under 64 MB)\n", scan.seconds,
                (long long)reference.size(), scan.peakMegabytes);

    // Today less six days, so ccusage reports on the same seven days as the scan.
    const QString since = QDate::currentDate().addDays(1 - kDays).toString(QStringLiteral("yyyyMMdd"));
    for (int i = 2; i < argc; ++i) {
        const QStringList command{QString::fromLocal8Bit(argv[i]), QStringLiteral("daily"), QStringLiteral("--json"),
                                  QStringLiteral("--offline"), QStringLiteral("--since"), since};
        const Measured other = best(command, home, 1);
        const PerDay report = theirs(other.output);
        std::printf("ccusage %7.2f s  %7.1f MB peak  (%s, exit %d)\n", other.seconds, other.peakMegabytes, argv[i],
                    other.status);
        // The factor is the other time over ours: 10 s against 2 s gives 5.0 and just meets the
        // goal.
        std::printf("        per-day totals %s; nubrik faster by %.1f times (goal at least 5)\n",
                    report == reference ? "equal" : "DIFFER", other.seconds / scan.seconds);
        if (report != reference) {
            for (auto it = reference.begin(); it != reference.end(); ++it) {
                // A day that the other report lacks shows up as four zeros.
                const Totals t = report.value(it.key());
                std::printf("  %s ours %lld/%lld/%lld/%lld theirs %lld/%lld/%lld/%lld\n", qPrintable(it.key()),
                            (long long)it->input, (long long)it->output, (long long)it->cacheRead, (long long)it->cacheWrite,
                            (long long)t.input, (long long)t.output, (long long)t.cacheRead, (long long)t.cacheWrite);
            }
        }
    }
    return 0;
}
