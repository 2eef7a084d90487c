/*
 * Opens URLs, files and folders through other desktop programs, with open() as the common exit. It
 * asks the scheme table first and launches xdg-open only when no handler matches; reveal() and
 * openInBrowser() try a more specific route and come back to it when that fails. openInBrowser()
 * does its lookup on the wait pool, turning xdg-mime's answer into a desktop entry, its Exec value
 * and finally an argument list. Fallbacks from there are posted to the application object's
 * thread, because the scheme table is shared and has no lock.
 */
#include "DesktopOpener.h"
#include "core/WaitPool.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {
const QString kService = QStringLiteral("org.freedesktop.FileManager1");
const QString kObject = QStringLiteral("/org/freedesktop/FileManager1");
// The file manager may have to start first (bus activation); a little patience, no hang.
constexpr int kShowTimeoutMs = 5000;

QHash<QString, std::function<void(const QUrl&)>>& ownSchemes()
{
    static QHash<QString, std::function<void(const QUrl&)>> handlers;
    return handlers;
}

// The folder itself, or the folder that holds a file.
QString folderOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}
}

void DesktopOpener::handleScheme(const QString& scheme, std::function<void(const QUrl&)> handler)
{
    if (handler)
        ownSchemes().insert(scheme, std::move(handler));
    else
        ownSchemes().remove(scheme);
}

bool DesktopOpener::open(const QUrl& url)
{
    // The lookup comes before the check for xdg-open, so a handled scheme works without it. QUrl
    // stores schemes in lower case and the hash compares exactly, so only handlers registered in
    // lower case match.
    if (const auto own = ownSchemes().constFind(url.scheme()); own != ownSchemes().cend()) {
        (*own)(url);
        return true;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty() || !url.isValid() || url.scheme().isEmpty())
        return false;
    return startDetached(opener, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

bool DesktopOpener::startDetached(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    return process.startDetached();
}

void DesktopOpener::reveal(const QString& path, const QDBusConnection& bus)
{
    const QString fallback = folderOf(path);
    if (!bus.isConnected()) {
        open(QUrl::fromLocalFile(fallback));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kObject, kService, QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString()} << QString();
    // The watcher has no parent and must live until the reply, an error or the timeout arrives; it
    // then frees itself with deleteLater() because it is still emitting the signal. The fallback
    // is captured by value since reveal() has returned by then.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kShowTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallback](QDBusPendingCallWatcher* done) {
        if (done->isError())
            open(QUrl::fromLocalFile(fallback));
        done->deleteLater();
    });
}

namespace {
// The string-level escapes of a desktop entry value.
QString unescapeValue(const QString& value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A lone backslash at the end stays; one before an unlisted character is dropped. This
        // layer runs before splitExec(), so four backslashes in the file become two here and one
        // inside quotes there.
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        out += next == u's' ? QChar(u' ') : next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t')
             : next == u'r' ? QChar(u'\r') : next;
    }
    return out;
}

// The Exec value split by its quoting rules; nothing for an unclosed quote.
std::optional<QStringList> splitExec(const QString& exec)
{
    QStringList words;
    QString word;
    // Tracks a started word apart from its text, so that a bare pair of quotes yields an empty
    // word while a run of blanks yields none.
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else if (c == u'\\' && i + 1 < exec.size() && QStringLiteral("\"`$\\").contains(exec[i + 1]))
                word += exec[++i];
            else
                word += c;
        } else if (c == u' ' || c == u'\t') {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            inWord = true;
            if (c == u'"')
                quoted = true;
            else
                word += c;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words.append(word);
    return words;
}

// The Exec value of the [Desktop Entry] group of a desktop file.
std::optional<QString> execOf(const QString& desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inEntry = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Each group header sets the flag anew, so an Exec line in a later action group is
        // ignored.
        if (line.startsWith(u'['))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return unescapeValue(line.mid(5));
    }
    return std::nullopt;
}

// The argument list of the default browser for `file`; nothing without a usable one.
std::optional<QStringList> browserCommand(const QString& file)
{
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return std::nullopt;
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(query, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/https")});
    // Blocks this pool thread for up to five seconds; a failed start also lands here.
    if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        process.kill();
        return std::nullopt;
    }
    const QString id = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    // Allows no slash, so the name given to locate() cannot lead out of the application folders;
    // empty output fails the match too.
    static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_.-]+\\.desktop$"));
    if (!plainId.match(id).hasMatch())
        return std::nullopt;
    const QString entry = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
    const auto exec = entry.isEmpty() ? std::nullopt : execOf(entry);
    if (!exec)
        return std::nullopt;
    const QStringList arguments = DesktopOpener::execArguments(*exec, file);
    if (arguments.isEmpty())
        return std::nullopt;
    return arguments;
}
}

QStringList DesktopOpener::execArguments(const QString& exec, const QString& file)
{
    // Splitting comes before the codes are filled in, so a path with spaces stays one argument:
    // "browser --new %u" with "/tmp/a b" gives three.
    const auto words = splitExec(exec);
    if (!words || words->isEmpty())
        return {};
    QStringList out;
    bool placed = false;
    for (const QString& word : *words) {
        QString argument;
        // Stays true when a word holds nothing but dropped codes: "%i" vanishes, while "--icon=%i"
        // leaves "--icon=".
        bool onlyCodes = true;
        for (qsizetype i = 0; i < word.size(); ++i) {
            if (word[i] != u'%' || i + 1 == word.size()) {
                argument += word[i];
                onlyCodes = false;
                continue;
            }
            const QChar code = word[++i];
            if (code == u'%') {
                argument += u'%';
                onlyCodes = false;
            } else if (QStringLiteral("uUfF").contains(code)) {
                argument += file;
                placed = true;
                onlyCodes = false;
            }
        }
        if (!onlyCodes)
            out.append(argument);
    }
    // Without this return the file would be appended as the first element, which openInBrowser()
    // runs as the program.
    if (out.isEmpty())
        return {};
    if (!placed)
        out.append(file);
    return out;
}

void DesktopOpener::openInBrowser(const QString& file)
{
    WaitPool::shared().start([file] {
        const auto command = browserCommand(file);
        if (!command) {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [file] { open(QUrl::fromLocalFile(file)); });
            return;
        }
        // browserCommand() returns no empty list, so first() is valid. A name with a slash is
        // taken as a path, a bare one is searched for in PATH.
        const QString program = command->first().contains(u'/') ? command->first()
                                                                 : QStandardPaths::findExecutable(command->first());
        if (program.isEmpty() || !startDetached(program, command->mid(1)))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [file] { open(QUrl::fromLocalFile(file)); });
    });
}
