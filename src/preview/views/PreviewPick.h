#pragma once
#include <QObject>

// The one thing the marking script may call in the app, exposed to it as "nbPick": the spot the
// user clicked while marking.
class PreviewPick : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

public slots:
    void pick(const QString& text);

signals:
    // The spot text, trimmed and cut to 160 characters.
    void picked(const QString& spot);
};
