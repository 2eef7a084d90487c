#pragma once
#include <QWidget>

class QLabel;
class QVBoxLayout;

// A titled section of a form: the title in upper case, an optional hint that wraps onto as
// many lines as it needs, then the caller's content, 8 apart, stretched to the full width.
class FBSection : public QWidget {
    Q_OBJECT
public:
    FBSection(const QString& title, const QString& hint = {}, QWidget* content = nullptr, QWidget* parent = nullptr);

    // Puts `content` under the title and hint, replacing an earlier one.
    void setContent(QWidget* content);
    QWidget* content() const { return body; }
    void setTitle(const QString& text);
    // The title as shown, in upper case.
    QString titleText() const;
    // Null without a hint.
    QLabel* hintLabel() const { return hint; }

    static constexpr int kSpacing = 8;

private:
    QVBoxLayout* column;
    QLabel* title;
    QLabel* hint = nullptr;
    QWidget* body = nullptr;
};
