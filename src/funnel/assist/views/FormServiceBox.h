#pragma once
#include <QWidget>

class FormSender;
class FormServiceBoxModel;
class FunnelDraft;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the funnel's sign-up form sends its data: the service, its address with a warning
// when the service would not take it, and a test sign-up with its outcome.
class FormServiceBox : public QWidget {
    Q_OBJECT
public:
    explicit FormServiceBox(FunnelDraft& draft, FormSender& sender, QWidget* parent = nullptr);
    explicit FormServiceBox(FunnelDraft& draft, QWidget* parent = nullptr);

    FormServiceBoxModel& model() const { return *m; }

private:
    void refresh();

    FormServiceBoxModel* m;
    QComboBox* picker;
    QLabel* hint;
    QWidget* details;
    QLineEdit* address;
    QLabel* warning;
    QLineEdit* mail;
    QPushButton* send;
    QLabel* note;
};
