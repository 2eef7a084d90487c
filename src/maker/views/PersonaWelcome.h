#pragma once
#include <QWidget>

// The notch's greeting while nothing runs and nothing waits. For now only its two lines;
// the persona's live events and news join it later.
class PersonaWelcome : public QWidget {
    Q_OBJECT
public:
    explicit PersonaWelcome(QWidget* parent = nullptr);
};
