#pragma once
#include "dashboard/TemplatesModel.h"

#include <QWidget>

class QListView;
class QMenu;
class Store;
class TemplateListModel;
class TemplateStore;

// The templates page: the list of prompt templates, reorderable by drag; each starts in a
// favourite or a chosen folder from its context menu ("Starten in"), opens its editor on a
// double click and goes with the Delete key or "Löschen".
class TemplatesView : public QWidget {
    Q_OBJECT
public:
    TemplatesView(TemplateStore& templates, Store& store, TemplatesModel::Starter starter = &AgentRun::start,
                  QWidget* parent = nullptr);

    QListView* listView() const { return list; }
    // The "Starten in" menu of a template, filled with the favourites as they are now.
    QMenu* startMenu(const PromptTemplate& item, QWidget* parent);
    // Opens the editor sheet on a copy of `item`.
    QWidget* edit(const PromptTemplate& item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showRowMenu(const QPoint& at);
    void chooseFolderFor(const PromptTemplate& item);
    void removeCurrent();

    TemplateStore& templates;
    Store& store;
    TemplatesModel::Starter starter;
    TemplateListModel* rows;
    QListView* list;
};
