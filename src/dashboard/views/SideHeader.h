#pragma once
#include <QAbstractButton>
#include <optional>

class QVariantAnimation;

// The header of a sidebar section: its title in upper case and, for a collapsible section, a
// chevron that turns down while open and the entry count while collapsed. A fixed section's
// header is disabled. The sidebar binds `open` to the section's setting through `toggledOpen`.
class SideHeader : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QString text READ visibleText)
public:
    // `open` absent: a fixed section.
    SideHeader(const QString& title, std::optional<bool> open = std::nullopt, std::optional<int> count = std::nullopt,
               QWidget* parent = nullptr);

    std::optional<bool> isOpen() const { return open; }
    void setOpen(bool open);
    void setCount(std::optional<int> count);
    // The title, followed by the count when it shows.
    QString visibleText() const;
    bool hasChevron() const { return open.has_value(); }

    QSize sizeHint() const override;

signals:
    void toggledOpen(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void turnChevron();

    QString title;
    std::optional<bool> open;
    std::optional<int> count;
    qreal angle = 0;
    QVariantAnimation* turn;
};
