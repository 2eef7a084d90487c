#pragma once
#include <QObject>
#include <QString>

struct Project;

// The client preferences learned from the user's feedback on web projects.
class Lessons : public QObject {
    Q_OBJECT
public:
    static Lessons& shared();

    // The prompt section listing the active preferences; empty when none apply.
    QString block(const Project& project) const;

signals:
    void changed();

private:
    Lessons() = default;
};
