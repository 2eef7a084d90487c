#pragma once
#include "agents/Agent.h"

#include <QWidget>

class QPainter;

// A small capsule naming the agent, "Claude" or "Codex", in the monospaced brand font.
// `paint` draws the same capsule inside item delegates.
class AgentTag : public QWidget {
    Q_OBJECT
public:
    explicit AgentTag(Agent agent, bool large = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;

    static QFont font(bool large);
    static QSizeF size(Agent agent, bool large);
    // Draws the capsule with its left edge at `left`, centred on `centerY`; gives its width.
    static qreal paint(QPainter& painter, qreal left, qreal centerY, Agent agent, bool large);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Agent agent;
    bool large;
};
