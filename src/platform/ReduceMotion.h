#pragma once
#include <QDBusConnection>
#include <QObject>

// Whether the desktop asks for less motion. Qt has no switch for it on Linux, so this asks the
// settings portal once: GNOME's "enable-animations" off or KDE's animation factor 0 mean
// reduced. Until an answer arrives (or when none comes within 200 ms) motion is allowed.
// Main thread only; the question never blocks it.
class ReduceMotion : public QObject {
    Q_OBJECT
public:
    static ReduceMotion& shared();
    explicit ReduceMotion(const QDBusConnection& bus);

    bool reduced() const { return isReduced; }
    // Tests and the look pictures set the answer.
    void setReduced(bool reduced);

signals:
    void changed();

private:
    void ask(const QString& group, const QString& key);

    QDBusConnection bus;
    bool isReduced = false;
};
