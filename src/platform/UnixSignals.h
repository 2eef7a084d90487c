#pragma once
#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so a quit by signal runs
// the same clean-up as any other quit.
class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject* parent = nullptr);
    ~UnixSignals() override;

signals:
    void quitRequested(int signalNumber);

private:
    void drain();
    QSocketNotifier* notifier = nullptr;
};
