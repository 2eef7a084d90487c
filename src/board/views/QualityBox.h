#pragma once
#include "projects/PipelineTask.h"
#include "projects/Project.h"

#include <QWidget>

// The automatic quality box of a handed-in task. Not built into this version yet: it shows
// nothing and takes no room.
class QualityBox : public QWidget {
    Q_OBJECT
public:
    QualityBox(const PipelineTask& task, const Project& project, QWidget* parent = nullptr);
};
