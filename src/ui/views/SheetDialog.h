#pragma once
#include <QDialog>

class QHBoxLayout;
class QPushButton;

// A sheet: one content widget in a thin window-modal dialog over its caller's window, opened
// with open() so nothing waits for it, deleted once closed. Esc closes it. It takes its
// content's size, but never more than the window it covers, and its window title ("NUBRIK"
// when the content has none).
class SheetDialog : public QDialog {
    Q_OBJECT
public:
    // Opens `content` over `parent`'s window; the dialog owns the content.
    static SheetDialog* present(QWidget* content, QWidget* parent);
    // Sizes the sheet holding `content` to what the content asks for now, within the window it
    // covers; nothing when `content` is in no sheet.
    static void fit(QWidget* content);
    // A sheet's closing row at the right: `cancel`, then the default button `primary`.
    static QHBoxLayout* buttonRow(QPushButton* cancel, QPushButton* primary);

private:
    SheetDialog(QWidget* content, QWidget* parent);
};
