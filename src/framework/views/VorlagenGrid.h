#pragma once
#include <QListView>

class VorlagenModel;

// The catalogue's cards in as many columns of at least 250 px as fit, all of one width.
class VorlagenGrid : public QListView {
    Q_OBJECT
public:
    explicit VorlagenGrid(VorlagenModel* model, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitColumns();
};
