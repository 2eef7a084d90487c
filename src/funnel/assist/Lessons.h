#pragma once
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

struct Project;

// The client preferences learned from the user's feedback on web projects.
class Lessons : public QObject {
    Q_OBJECT
public:
    // One learned rule; `on` is false while it is only proposed.
    struct Rule {
        QUuid id;
        QString text;
        bool on = false;
        QString from;

        bool operator==(const Rule&) const = default;
    };

    static Lessons& shared();

    // The rules proposed but not yet confirmed, in stored order.
    QList<Rule> proposals() const;

    // The prompt section listing the active preferences; empty when none apply.
    QString block(const Project& project) const;

signals:
    void changed();

private:
    Lessons() = default;
};
