#pragma once
#include <QAbstractButton>

// One category of the catalogue page as a capsule; lime when it is the chosen one.
class VorlageChip : public QAbstractButton {
    Q_OBJECT
public:
    VorlageChip(const QString& key, const QString& label, QWidget* parent = nullptr);

    const QString& key() const { return category; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString category;
};
