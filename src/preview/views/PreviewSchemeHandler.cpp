#include "PreviewSchemeHandler.h"
#include "preview/PreviewAnswer.h"

#include <QBuffer>
#include <QFile>
#include <QWebEngineUrlRequestJob>

PreviewSchemeHandler::PreviewSchemeHandler(const QString& project, QObject* parent)
    : QWebEngineUrlSchemeHandler(parent), project(project)
{
}

// The job reads the device on the engine's own thread and deletes it with itself. A reply has
// no status line here, so a miss is the not-found page with the page's type.
void PreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    const PreviewAnswer answer = PreviewAnswer::forRequest(job->requestUrl(), project);
    if (answer.file) {
        auto* file = new QFile(*answer.file, job);
        if (file->open(QIODevice::ReadOnly)) {
            job->reply(answer.type, file);
            return;
        }
    }
    auto* page = new QBuffer(job);
    page->setData(PreviewAnswer::notFoundPage);
    page->open(QIODevice::ReadOnly);
    job->reply(QByteArrayLiteral("text/html; charset=utf-8"), page);
}
