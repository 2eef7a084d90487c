#pragma once
#include <QWidget>

class QLineEdit;

// A folder input: a path typed in or picked with "Ordner wählen …".
class FolderField : public QWidget {
    Q_OBJECT
public:
    FolderField(const QString& placeholder, bool showStatus, QWidget* parent = nullptr);

    QString path() const;
    // Sets the shown path without emitting pathChanged.
    void setPath(const QString& path);
    void setAppendName(const QString& name);

signals:
    // Every change the user makes.
    void pathChanged(const QString& path);

private:
    void choose();

    QLineEdit* edit;
};
