#pragma once
#include "records/BackgroundRunStep.h"

#include <QStyledItemDelegate>

class RunStepsModel;

// One step of a run by its kind: prose and the result on a soft card, tool calls and info lines
// in small monospace (at most 2 and 3 lines), errors in red; and the "<agent> arbeitet …" row.
class StepView : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StepView(const RunStepsModel& model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // How a step's kind is drawn.
    struct Look {
        QFont font;
        QColor color;
        QString symbol;     // empty for none
        int maxLines = 0;   // 0: no limit
        QColor card;        // invalid: no card
    };
    static Look look(BackgroundRunStep::Kind kind);
    // Vertical space between two rows.
    static constexpr int kSpacing = 8;

private:
    const RunStepsModel& model;
};
