#pragma once
#include <QList>
#include <QWidget>

class FBChoice;
class FunnelDraft;
class QCheckBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

// Step 2 "Ablauf": the seven kinds of funnel as cards and the kind's pages as rows, each with
// a checkbox for building it and, while it is built and no placeholder, its goal and button
// text. Rows stand for positions in the page list and follow the draft in place.
class FunnelStepType : public QWidget {
    Q_OBJECT
public:
    explicit FunnelStepType(FunnelDraft& draft, QWidget* parent = nullptr);

    // In the order of the kinds.
    const QList<FBChoice*>& kindCards() const { return kinds; }
    int rowCount() const { return int(rows.size()); }
    QWidget* row(int index) const { return rows.at(index).box; }
    QCheckBox* rowCheck(int index) const { return rows.at(index).check; }
    QLabel* rowNote(int index) const { return rows.at(index).note; }
    QLineEdit* goalField(int index) const { return rows.at(index).goal; }
    QLineEdit* ctaField(int index) const { return rows.at(index).cta; }
    // 1, or 0.55 while the row's page is switched off.
    qreal rowOpacity(int index) const;

private:
    struct PageRow {
        QWidget* box;
        QCheckBox* check;
        QLabel* title;
        QLabel* note;
        QWidget* fields;
        QLineEdit* goal;
        QLineEdit* cta;
    };

    QWidget* kindGrid();
    PageRow makeRow(int index);
    // The id of the page a row stands for now; empty when the list is shorter.
    QString idAt(int index) const;
    void showRow(const PageRow& row, int index);
    void refresh();

    FunnelDraft& draft;
    QList<FBChoice*> kinds;
    QVBoxLayout* pageColumn = nullptr;
    QList<PageRow> rows;
};
