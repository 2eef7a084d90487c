#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QUrl;

// A target folder: typed, picked in the folder panel, chosen from the recent folders or
// dropped (a dropped file gives its folder), with an optional status line under it. The path
// is stored expanded ("~" resolved); the field shows it with "~". While the field has focus it
// never rewrites what the user types; it shows the stored form when focus leaves.
class FolderField : public QWidget {
    Q_OBJECT
public:
    FolderField(const QString& placeholder, bool showStatus, QWidget* parent = nullptr);

    QString path() const { return stored; }
    // A change from outside: no pathChanged. An editor with focus keeps its text.
    void setPath(const QString& path);
    // Added as one more component to a folder chosen in the panel, the menu or by a drop.
    void setAppendName(const QString& name);

    // Reads the disk again: the status line and whether the recent-folder menu shows.
    void refresh();

    QLineEdit* editor() const { return edit; }
    QPushButton* pickButton() const { return pick; }
    QToolButton* recentButton() const { return recent; }
    // Null without a status line.
    QLabel* statusLabel() const { return statusText; }
    bool isTargeted() const { return targeted; }

signals:
    // Every change by the user: typing, the panel, the recent menu, a drop.
    void pathChanged(const QString& path);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void typed(const QString& text);
    void choose(const QString& folder);
    void pickInPanel();
    void fillRecentMenu();
    bool drop(const QList<QUrl>& urls);
    void setTargeted(bool targeted);
    void showStored();

    QString stored;
    QString appendName;
    bool targeted = false;
    QLineEdit* edit;
    QWidget* ring;
    QPushButton* pick;
    QToolButton* recent;
    QLabel* statusIcon = nullptr;
    QLabel* statusText = nullptr;
};
