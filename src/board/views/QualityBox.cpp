/*
 * Builds a widget that is hidden and fixed at height zero; both records stay unused.
 */
#include "QualityBox.h"

QualityBox::QualityBox(const PipelineTask&, const Project&, QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(0);
    hide();
}
