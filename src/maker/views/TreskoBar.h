#pragma once
#include <QVariantAnimation>
#include <QWidget>
#include <QDateTime>
#include <functional>

class QLabel;
class QPushButton;
class TreskoBook;

// The banner of the maker's free guide: cover, title, pitch, "Kostenlos holen" and a close button that hides every banner for 14 days.
// It shows itself only while the setting allows; `compact` is the persona page's form.
class TreskoBar : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit TreskoBar(bool compact, QWidget* parent = nullptr);

    void setClock(Clock clock);
    // Shows or hides the banner by the setting; its page calls this whenever it shows.
    void recheck();
    TreskoBook* book() const { return cover; }
    QPushButton* closeButton() const { return close; }
    QPushButton* getButton() const { return get; }
    bool isHovered() const { return hovered; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setHovered(bool hover);

    bool compact;
    bool hovered = false;
    Clock clock;
    TreskoBook* cover;
    QPushButton* get;
    QPushButton* close;
    QVariantAnimation outline; // 0 border, 1 lime
};
