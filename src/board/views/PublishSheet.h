#pragma once
#include "board/PublishSheetModel.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

// The sheet "Online stellen: <name>": checks the built site when it opens, shows what blocks,
// saves the site as a ZIP archive or, after a confirmation, publishes it with Vercel and shows
// the address. Window-modal over its parent; shows only what its model says.
class PublishSheet : public QDialog {
    Q_OBJECT
public:
    // Asks for the archive's path, starting from a proposed file name; nothing when cancelled.
    using ArchiveChooser = std::function<std::optional<QString>(QWidget* sheet, const QString& proposed)>;
    // Asks whether to publish (title, text); true to go on.
    using Confirmation = std::function<bool(QWidget* sheet, const QString& title, const QString& text)>;

    PublishSheet(const Project& project, QWidget* parent = nullptr);

    // Opens a new sheet over `parent` that starts its check and goes when closed.
    static PublishSheet* open(const Project& project, QWidget* parent);

    PublishSheetModel& model() { return m; }
    // Tests answer the save panel and the confirmation without a window.
    void setArchiveChooser(ArchiveChooser chooser) { chooseArchive = std::move(chooser); }
    void setConfirmation(Confirmation confirmation) { confirm = std::move(confirmation); }

    QPushButton* zipButton() const { return zip; }
    QPushButton* vercelButton() const { return vercel; }
    QLabel* statusLabel() const { return statusText; }
    QLabel* messageLabel() const { return messageText; }
    QPushButton* linkButton() const { return link; }
    QList<QLabel*> bulletLabels() const { return bullets; }
    QLabel* leftOutLabel() const { return leftOutText; }

    // The ZIP export: the save panel, then the export in the background.
    void save();
    // The confirmation, then the deployment in the background.
    void publish();

private:
    void refresh();
    void showStatus();
    void showBullets();

    PublishSheetModel m;
    ArchiveChooser chooseArchive;
    Confirmation confirm;
    QLabel* statusIcon;
    QLabel* statusText;
    QProgressBar* checkingIndicator;
    QVBoxLayout* bulletColumn;
    QLabel* leftOutText;
    QList<QLabel*> bullets;
    QStringList shownBullets;
    QWidget* actions;
    QPushButton* zip;
    QPushButton* vercel;
    QProgressBar* busyIndicator;
    QPushButton* link;
    QLabel* messageText;
};
