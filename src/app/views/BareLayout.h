#pragma once

class QLayout;
class QVBoxLayout;
class QWidget;

// Small pieces for pages built of nested columns without margins of their own.
namespace BareLayout {
// A column with no margins and the given spacing.
QVBoxLayout* bareColumn(int spacing);
// A plain widget that holds `layout`.
QWidget* holding(QLayout* layout);
}
