#pragma once
#include "notch/TextsBoxModel.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QVBoxLayout;

// A project's TEXTE.md in the review sheet: headings bold, body lines with their inline
// Markdown, or an amber line when the file is missing. Reads the file anew whenever it is
// shown or refreshed, so an edit shows at once.
class TextsBox : public QWidget {
    Q_OBJECT
public:
    explicit TextsBox(const QString& path, QWidget* parent = nullptr);

    void refresh();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* row(const TextsBoxModel::Line& line);

    QString path;
    std::optional<QString> shownText;
    bool filled = false;
    QWidget* missing;
    QGroupBox* box;
    QVBoxLayout* rows;
};
