#pragma once
#include "records/RateLimits.h"

#include <QWidget>

// One agent's rate-limit use at a glance: a short name, a mini bar of the fuller window and its
// percentage; both windows in the tooltip. The host rebuilds it (setLimits) when limits change.
class AgentLimitChip : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    AgentLimitChip(const QString& shortName, const QString& name, const RateLimits& limits, QWidget* parent = nullptr);

    void setLimits(const RateLimits& limits);
    // The percentage as shown, "41%" or "–".
    QString text() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shortName;
    QString name;
    RateLimits limits;
};
