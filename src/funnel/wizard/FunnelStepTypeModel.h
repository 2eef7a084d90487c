#pragma once
#include "projects/FunnelConfig.h"
#include "projects/FunnelType.h"

#include <QString>

class FunnelDraft;

// The rules of the type step: the kind cards and the page rows. A row's checkbox finds its
// page by position, its two fields by `id` (the first page of that id), so rows that share an
// id edit one page. Writes that no longer find their page are dropped. Main thread.
namespace FunnelStepTypeModel {
using PageText = QString FunnelConfig::Page::*;

// The symbol of a kind's card.
QString symbol(FunnelType type);
bool isChosen(const FunnelConfig& config, FunnelType type);

// The page at `row` is built; a row outside the list reads as off.
bool isEnabled(const FunnelConfig& config, int row);
// Every row but the first can be switched.
bool canSwitch(int row);
// Switches the page at `row`; ignored for the first row and rows outside the list.
void setEnabled(FunnelDraft& draft, int row, bool enabled);

// Goal and button text are edited only on built pages that are not placeholders.
bool showsFields(const FunnelConfig::Page& page);
// 1 for a built page, 0.55 for one switched off.
double opacity(const FunnelConfig::Page& page);

// The text of the first page with `id`; empty when there is none.
QString pageText(const FunnelConfig& config, const QString& id, PageText field);
// Writes the text to the first page with `id`; dropped when there is none.
void setPageText(FunnelDraft& draft, const QString& id, PageText field, const QString& text);
}
