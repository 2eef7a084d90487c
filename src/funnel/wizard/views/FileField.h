#pragma once
#include <QStringList>
#include <QWidget>

class QPushButton;
class QToolButton;
class QUrl;

// One file of given types, chosen in the file panel or dropped on its box, and cleared with
// the button beside it. The box is dashed while no file is set and solid once one is.
class FileField : public QWidget {
    Q_OBJECT
public:
    // `types`: lower-case extensions without the dot.
    FileField(const QString& title, const QStringList& types, QWidget* parent = nullptr);

    QString path() const { return stored; }
    // A change from outside: no pathChanged.
    void setPath(const QString& path);

    QString boxText() const;
    bool isBoxDashed() const { return stored.isEmpty(); }
    bool isTargeted() const;
    QWidget* box() const { return dropBox; }
    QPushButton* chooseButton() const { return choose; }
    QToolButton* clearButton() const { return clear; }

signals:
    // Every change by the user: the panel, a drop, the clear button.
    void pathChanged(const QString& path);

private:
    void userSet(const QString& path);
    bool drop(const QList<QUrl>& urls);
    void showStored();

    QStringList types;
    QString stored;
    QWidget* dropBox;
    QPushButton* choose;
    QToolButton* clear;
};
