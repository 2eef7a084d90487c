#pragma once
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class QMimeData;
class QWidget;

// Takes what is dropped on a widget: while a drag `usable` accepts hovers, `mark` shows the
// widget as the target; a drop goes to `take`, which says whether it was used. Other events
// pass on. A child of the widget it watches.
class DropFilter : public QObject {
public:
    struct Handlers {
        std::function<bool(const QMimeData& data)> usable;
        std::function<void(bool targeted)> mark;
        std::function<bool(const QList<QUrl>& urls)> take;
    };

    DropFilter(QWidget* target, Handlers handlers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handlers handlers;
};
