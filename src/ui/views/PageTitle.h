#pragma once
#include <QWidget>

// The head of a page of the main window: its title and under it a line on what the page is
// for, wrapping where the page is narrow. Regular on the working pages (22 black over 12 in the
// subtle grey), welcoming on the pages one arrives at (26 extra bold over 13.5, dimmed).
class PageTitle : public QWidget {
public:
    enum class Look { regular, welcoming };

    PageTitle(const QString& title, const QString& subtitle, Look look = Look::regular, QWidget* parent = nullptr);
};
