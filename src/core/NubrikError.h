#pragma once
#include <QString>
#include <exception>

// The one error type of operations that can fail; `message` is German and shown to the user.
struct NubrikError : std::exception {
    QString domain;
    int code = 0;
    QString message;

    NubrikError(QString domain, int code, QString message);
    const char* what() const noexcept override;

private:
    QByteArray utf8;
};
