#pragma once
#include "records/Agent.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The rules of the funnel-hack page: the new-scan form, which card shows, the consent to the
// opt-in, starting a scan, importing a recording and the list of scanned projects. The form's
// state lives only as long as the page; the scan belongs to `FunnelScanRun::shared()` and goes
// on without it. Main thread; `changed()` follows every change of the state, the run and the
// project list.
class FunnelHackPageModel : public QObject {
    Q_OBJECT
public:
    enum class Card { result, progress, form };

    // One scanned project in the list.
    struct Row {
        QString name;
        QString scanFolder;
        std::optional<int> steps;
        Agent agent = Agent::claude;

        bool operator==(const Row&) const = default;
    };

    // The consent alert of the opt-in.
    struct Consent {
        QString message;
        QString informativeText;
        QStringList buttons;
    };

    static constexpr int kMinSteps = 1;
    static constexpr int kMaxSteps = 30;

    explicit FunnelHackPageModel(QObject* parent = nullptr);

    // Shows the consent alert modally; true only for "Ja, einmal für diesen Funnel". The view
    // sets it; without one the opt-in stays off.
    std::function<bool(const Consent&)> askConsent;

    const QString& url() const { return address; }
    void setUrl(const QString& url);
    int maxSteps() const { return steps; }
    // Held within 1 to 30.
    void setMaxSteps(int value);
    bool video() const { return withVideo; }
    void setVideo(bool on);
    bool optin() const { return withOptin; }
    // Turning it on asks for the consent first; a refusal leaves it off.
    void setOptin(bool on);
    Agent agent() const { return chosenAgent; }
    void setAgent(Agent agent);
    const std::optional<QString>& selected() const { return selectedFolder; }
    void select(const std::optional<QString>& scanFolder);
    const std::optional<QString>& error() const { return errorText; }
    bool importing() const { return importBusy; }

    static Consent consent();
    // "Max. Schritte: 12", as the stepper reads with its prefix.
    QString stepsLabel() const;
    static QString stepsPrefix();
    QString estimate() const;
    // "Fair modellieren: " and the first two modelling rules.
    static QString fairText();
    // Whether the text, exactly as typed, names an http(s) address.
    static bool startable(const QString& url);
    bool canStart() const;
    QString importLabel() const;

    Card card() const;
    // The list below the card: shown without a selection, while no scan runs and when not empty.
    bool showsList() const;
    QList<Row> rows() const;

    // Validates the trimmed address, creates the scan's project and starts the scan; the
    // consent counts for this one start. False with `error` set when nothing started.
    bool start();
    // "Ergebnis ansehen" on the finished progress card.
    void showResult();
    // Imports the recording `zip` off the main thread into a new project and selects its scan.
    void importZip(const QString& zip);

    // What the run calls when a scan of `address` into `scanFolder` ended with `code`: the
    // notification "Funnel-Hack fertig" for a readable scan ending 0, 1 or 130.
    static void finished(const QString& scanFolder, const QString& address, int code);
    // The name of an imported recording's project: its start address when that is a plain
    // http(s) address with a host, else "aufnahme".
    static QString importAddress(const std::optional<QString>& startUrl);

signals:
    void changed();

private:
    void setError(const std::optional<QString>& text);
    void importInto(const QString& probe, const QString& scan, const QString& startUrl);
    void endImport(const std::optional<QString>& selection, const std::optional<QString>& failure);

    QString address;
    int steps = 12;
    bool withVideo = true;
    bool withOptin = false;
    Agent chosenAgent;
    std::optional<QString> selectedFolder;
    std::optional<QString> errorText;
    bool importBusy = false;
};
