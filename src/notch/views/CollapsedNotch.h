#pragma once
#include <QPointer>
#include <QTimer>
#include <QWidget>

class NotchModel;
class QLabel;
class StatusDot;
class Store;

// The pill around the notch: the left ear tells what works, the right ear what waits (else
// the fuller limit), and while peeking one line below the notch names the first waiting
// request. Redraws on the store's changes, merged into one per event-loop turn.
class CollapsedNotch : public QWidget {
    Q_OBJECT
public:
    CollapsedNotch(Store& store, NotchModel& model, QWidget* parent = nullptr);

    // Reads the store and the model anew; the panel calls it when the model changes.
    void refresh();

private:
    QWidget* leftEar();
    QWidget* rightEar();
    QWidget* peekRow();
    void refreshLeft();
    void refreshRight();
    void refreshPeek();

    QPointer<Store> store;
    NotchModel& model;
    QTimer soon;
    QWidget* ears = nullptr;
    QWidget* notchGap = nullptr;
    StatusDot* dot = nullptr;
    QLabel* working = nullptr;
    QLabel* sparkle = nullptr;
    QLabel* hand = nullptr;
    QLabel* right = nullptr;
    QWidget* peek = nullptr;
    QLabel* peekName = nullptr;
    QLabel* peekText = nullptr;
    QLabel* peekMore = nullptr;
};
