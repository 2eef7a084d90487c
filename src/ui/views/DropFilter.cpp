/*
 * Watches a widget's drag and drop events and leaves each decision to three callbacks. All three
 * have to be set, because they are called without a test.
 */
#include "DropFilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QWidget>

DropFilter::DropFilter(QWidget* target, Handlers handlers)
    : QObject(target), handlers(std::move(handlers))
{
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool DropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves both.
        auto* drag = static_cast<QDropEvent*>(event);
        const bool usable = handlers.usable(*drag->mimeData());
        handlers.mark(usable);
        if (usable)
            drag->acceptProposedAction();
        else
            drag->ignore();
        // True ends the handling here, so the target's own drop behaviour does not run as well.
        return true;
    }
    case QEvent::DragLeave:
        handlers.mark(false);
        return true;
    case QEvent::Drop: {
        auto* dropped = static_cast<QDropEvent*>(event);
        // A drop is not followed by a DragLeave, so the mark is cleared here.
        handlers.mark(false);
        if (handlers.take(dropped->mimeData()->urls()))
            dropped->acceptProposedAction();
        else
            dropped->ignore();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
