#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class StatusPanel;
class Store;

// Opens and closes the status panel as a frameless popup beside the tray icon: a fresh panel
// for every opening, taking the keyboard at once, closed by Esc or a click elsewhere and dropped
// with everything typed into it. The voice app is watched only while the panel is open.
class StatusPopup : public QObject {
    Q_OBJECT
public:
    // The tray icon's place on screen, else a point at the cursor.
    using Anchor = std::function<QRect()>;

    StatusPopup(Store& store, Anchor anchor, QObject* parent = nullptr);
    ~StatusPopup() override;

    // The open popup, null while none is.
    static StatusPopup* shared();

    // A left click on the tray icon: opens the panel beside it, or closes the open one.
    void toggle();
    // Opens the panel at the cursor (for trays that report no left click).
    void showAtCursor();
    void close();
    bool isOpen() const;
    StatusPanel* panel() const;

    // The click on the icon that closed the panel (a click outside it) must not open it again.
    static constexpr int kReopenGuardMs = 300;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void open(const QRect& anchor);
    void place();
    void panelHidden();

    Store& store;
    Anchor anchor;
    QRect placedAt;
    QPointer<StatusPanel> current;
    QElapsedTimer sinceOutsideClose;
    bool closingItself = false;
};
