#include "PublishLinks.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace {
// Each pattern is searched on its own, so a stray quote in a page's text hides no attribute.
// Values longer than 2048 characters are data, not a file name.
const QList<QRegularExpression>& patterns()
{
    static const QList<QRegularExpression> all{
        QRegularExpression(QStringLiteral(R"re(\b(?:href|src|srcset|poster|data|action|content)\s*=\s*)re"
                                          R"re((?:"([^"]{1,2048})"|'([^']{1,2048})'|([^\s"'`=<>]{1,2048})))re"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"re(url\(\s*(?:"([^"]{1,2048})"|'([^']{1,2048})'|([^\s"'()]{1,2048})))re"),
                           QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(QStringLiteral(R"re("([^"\r\n]{1,2048})"|'([^'\r\n]{1,2048})'|`([^`]{1,2048})`)re")),
    };
    return all;
}

// Everything a text quotes or names in an attribute or url(); a list of candidates
// ("a.jpg 1x, b.jpg 2x") also gives each of its entries.
QStringList references(const QString& text)
{
    QStringList found;
    for (const QRegularExpression& pattern : patterns())
        for (auto match = pattern.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch hit = match.next();
            for (int group = 1; group <= hit.lastCapturedIndex(); ++group)
                if (const QString value = hit.captured(group); !value.isEmpty())
                    found.append(value);
        }
    static const QRegularExpression space(QStringLiteral("\\s+"));
    for (const QString& value : QStringList(found))
        if (value.contains(QLatin1Char(',')))
            for (const QString& entry : value.split(QLatin1Char(',')))
                found.append(entry.trimmed().section(space, 0, 0));
    return found;
}

// `reference` as a path relative to the site folder, read from the site folder `folder`;
// nothing when it leaves the site or is no path of it.
std::optional<QString> inside(const QString& reference, const QString& folder)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    static const QRegularExpression queryOrFragment(QStringLiteral("[?#]"));
    QString path = reference.trimmed();
    if (const qsizetype end = path.indexOf(queryOrFragment); end >= 0)
        path.truncate(end);
    if (path.isEmpty() || path.startsWith(QLatin1String("//")) || scheme.match(path).hasMatch())
        return std::nullopt;
    path = QUrl::fromPercentEncoding(path.toUtf8());
    QStringList parts = path.startsWith(QLatin1Char('/')) ? QStringList() : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..") && parts.isEmpty())
            return std::nullopt;
        if (part == QLatin1String(".."))
            parts.removeLast();
        else if (part != QLatin1String("."))
            parts.append(part);
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}
}

QSet<QString> PublishLinks::in(const QString& text, const QString& file)
{
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : file.left(slash);
    // A script's names count from the page that runs it, most often one at the site's top.
    const bool script = file.endsWith(QLatin1String(".js"), Qt::CaseInsensitive)
        || file.endsWith(QLatin1String(".mjs"), Qt::CaseInsensitive);
    QSet<QString> paths;
    for (const QString& reference : references(text)) {
        if (const auto path = inside(reference, folder))
            paths.insert(*path);
        if (const auto fromTop = script ? inside(reference, QString()) : std::nullopt)
            paths.insert(*fromTop);
    }
    return paths;
}
