#pragma once
#include "preview/PreviewWindowModel.h"
#include "preview/views/PreviewWeb.h"

#include <QWidget>

class BrandPrimaryButton;
class PreviewNoteList;
class PreviewWebFrame;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The content of a project's preview window: the toolbar (page, width, marking, reload,
// accept), the site's page in a desktop and a phone web view, and the notes sidebar. Shows
// its PreviewWindowModel and calls it; the web views are made when the first page exists and
// freed while the window is closed (in the app: their engine's process ends), the model with
// its notes and settings stays.
class PreviewView : public QWidget {
    Q_OBJECT
public:
    explicit PreviewView(const QUuid& projectID, QWidget* parent = nullptr);

    PreviewWindowModel& model() { return m; }

    // The parts tests and the look pictures reach.
    QComboBox* pagePicker() const { return pageBox; }
    QAbstractButton* widthButton(PreviewWindowModel::Width width) const;
    QToolButton* markButton() const { return mark; }
    QToolButton* reloadButton() const { return reload; }
    BrandPrimaryButton* acceptButton() const { return accept; }
    QWidget* sidebar() const { return side; }
    QLabel* placeLabel() const { return placeText; }
    QPlainTextEdit* editor() const { return edit; }
    QPushButton* keepButton() const { return keep; }
    QListView* noteList() const { return notes; }
    BrandPrimaryButton* sendButton() const { return send; }
    QLabel* sendLaterLabel() const { return later; }
    // Null until the first page is found, and while the window is closed.
    PreviewWebFrame* desktopFrame() const { return desktop; }
    PreviewWebFrame* phoneFrame() const { return phone; }
    // The same where the engine runs in this process (programs that link the preview module in:
    // tests, look pictures); null in the app, whose engine runs in the preview process.
    PreviewWeb* desktopWeb() const { return qobject_cast<PreviewWeb*>(desktop); }
    PreviewWeb* phoneWeb() const { return qobject_cast<PreviewWeb*>(phone); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QWidget* makeToolbar();
    QWidget* makePlaceholder();
    QWidget* makeSidebar();
    void makeWebs();
    void dropWebs();
    void refresh();
    void refreshToolbar(const Project& project);
    void refreshSidebar();
    void refreshWebs();

    PreviewWindowModel m;
    PreviewNoteList* noteRows;
    QStackedWidget* pages;
    QComboBox* pageBox = nullptr;
    QButtonGroup* widths = nullptr;
    QToolButton* mark = nullptr;
    QProgressBar* busy = nullptr;
    QLabel* workingText = nullptr;
    QToolButton* reload = nullptr;
    BrandPrimaryButton* accept = nullptr;
    QStackedWidget* body = nullptr;
    QWidget* webArea = nullptr;
    QWidget* sideDivider = nullptr;
    QWidget* side = nullptr;
    QLabel* placeText = nullptr;
    QPlainTextEdit* edit = nullptr;
    QPushButton* keep = nullptr;
    QListView* notes = nullptr;
    BrandPrimaryButton* send = nullptr;
    QLabel* later = nullptr;
    QLabel* refusal = nullptr;
    QLabel* emptyText = nullptr;
    PreviewWebFrame* desktop = nullptr;
    PreviewWebFrame* phone = nullptr;
};
