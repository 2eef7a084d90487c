#pragma once
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

class FunnelScanRun;

// The rules of the scan progress card over one `FunnelScanRun`: its title, buttons, bar, step
// line and closing row. Whether the scan's folder holds a readable result is found off the main
// thread once per finished scan; `changed()` follows every change of the run and that answer.
class ScanProgressModel : public QObject {
    Q_OBJECT
public:
    enum class Action { abort, showResult, newScan, loadChrome };

    struct Button {
        Action action;
        QString text;
        bool enabled = true;
        bool primary = false;

        bool operator==(const Button&) const = default;
    };

    explicit ScanProgressModel(FunnelScanRun& run, QObject* parent = nullptr);

    const FunnelScanRun& run() const { return scan; }
    QString title() const;
    bool highlighted() const;
    // The title row's buttons, left to right.
    QList<Button> buttons() const;
    int barValue() const;
    int barMaximum() const;
    QString stepLine() const;
    // The closing row: shown only once the scan has ended with a text.
    bool showsClosing() const;
    bool closingIsSuccess() const;
    QString closingSymbol() const;
    // "Chrome laden" below the closing text, after the browser was missing.
    std::optional<Button> closingButton() const;
    // What "Chrome laden" opens.
    static QUrl chromeDownload();

    // Runs an action of a button; "Ergebnis ansehen" is the page's to handle.
    void trigger(Action action);

signals:
    void changed();
    void showResultRequested();

private:
    void checkResult();

    FunnelScanRun& scan;
    QString checkedFolder; // the finished scan whose result was looked for
    bool resultReadable = false;
};
