#pragma once
#include "records/Agent.h"

#include <QWidget>

class QPainter;

// The small outlined badge naming the agent, "Claude" or "Codex", in the monospaced brand
// font; Codex drawn brighter. `paint` draws the same badge inside item delegates.
class AgentTag : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    explicit AgentTag(Agent agent, bool large = false, QWidget* parent = nullptr);

    QString text() const;
    QSize sizeHint() const override;

    static QFont font(bool large);
    static QSizeF size(Agent agent, bool large);
    // Draws the badge with its left edge at `left`, centred on `centerY`; gives its width.
    static qreal paint(QPainter& painter, qreal left, qreal centerY, Agent agent, bool large);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Agent agent;
    bool large;
};
