#pragma once
#include <QWidget>

class QLabel;
class QTabBar;
class QVBoxLayout;

// The framework page: name, tagline, installed version and the tab bar over the overview,
// the prompts, the knowledge chapters or the skills. Each tab's view is made anew when it
// is shown, so its choices last as long as the tab stays open.
class FrameworkView : public QWidget {
    Q_OBJECT
public:
    explicit FrameworkView(QWidget* parent = nullptr);

    QTabBar* tabs() const { return bar; }
    QLabel* versionLabel() const { return version; }
    // The view of the tab shown.
    QWidget* content() const { return current; }
    int tab() const { return shownTab; }
    void setTab(int tab);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showContent();

    QLabel* version;
    QTabBar* bar;
    QVBoxLayout* body;
    QWidget* current = nullptr;
    int chosenTab = 0;
    int shownTab = -1;
};
