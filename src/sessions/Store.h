#pragma once
#include <QJsonObject>
#include <QObject>
#include <functional>

// The central live state: every request the hook server admits arrives here on the
// main thread and is answered through its reply function.
class Store : public QObject {
    Q_OBJECT
public:
    using Reply = std::function<void(const QString& body)>;

    static Store& shared();

    // Calls `reply` exactly once.
    void handle(const QJsonObject& request, const Reply& reply);

signals:
    void changed();

private:
    Store() = default;
};
