#pragma once
#include "projects/FrameworkPackage.h"

#include <QWidget>

class FrameworkListSplit;
class MarkdownBlock;
class QListView;

// The framework page's knowledge tab: the chapters on the left, the chosen one's text on the
// right, or the hint while none is chosen.
class FrameworkDocs : public QWidget {
    Q_OBJECT
public:
    explicit FrameworkDocs(QWidget* parent = nullptr);

    QListView* list() const;
    MarkdownBlock* text() const { return block; }
    bool showsHint() const;
    void select(int row);

private:
    void fillList();
    void showChapter();

    MarkdownBlock* block;
    FrameworkListSplit* split;
    QList<FrameworkDoc> listed;
    int chosen = -1;
};
