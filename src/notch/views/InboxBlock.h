#pragma once
#include "notch/InboxViewModel.h"
#include "notch/views/KeyedColumn.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

// One project's results on the inbox page: the project's name (with the number of tasks among
// the older ones), the bulk button where it applies, and a result row per task.
class InboxBlock : public QWidget {
    Q_OBJECT
public:
    using Open = std::function<void(const PipelineTask&)>;
    using Bulk = std::function<void(const Project&)>;

    InboxBlock(bool older, Open open, Bulk bulk, QWidget* parent = nullptr);

    void setBlock(const InboxViewModel::Block& block);

private:
    bool older;
    Open open;
    std::optional<Project> project;
    QLabel* name;
    QPushButton* bulkButton;
    QVBoxLayout* rowColumn;
    KeyedColumn rows;
};
