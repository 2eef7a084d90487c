#pragma once
#include <QStringList>
#include <QWidget>

class FBSection;
class FunnelDraft;
class QPushButton;
class QVBoxLayout;

// "Fotos und Unterlagen": the button that adds files through the file panel and one row per
// chosen file with its name and a remove button.
class MaterialField : public QWidget {
    Q_OBJECT
public:
    explicit MaterialField(FunnelDraft& draft, QWidget* parent = nullptr);

    QPushButton* addButton() const { return add; }
    // The rows' file names as shown.
    QStringList shownNames() const;
    // The remove button of the row of `path`; null when there is none.
    QPushButton* removeButton(const QString& path) const;

private:
    void refresh();

    FunnelDraft& draft;
    QPushButton* add;
    QVBoxLayout* rows;
    QWidget* rowBox;
    QStringList shown;
};
