#pragma once
#include <QWidget>

// The content of "Über NUBRIK": the wordmark and the version. The persona joins it later.
class PersonaAboutView : public QWidget {
    Q_OBJECT
public:
    explicit PersonaAboutView(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
