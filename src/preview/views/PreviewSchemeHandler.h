#pragma once
#include <QWebEngineUrlSchemeHandler>

// Serves "nbvorschau" requests of one project's preview from its site folder on disk, with no
// server in between. Installed on the preview's own profile; called on the main thread.
class PreviewSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    PreviewSchemeHandler(const QString& project, QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

private:
    QString project;
};
