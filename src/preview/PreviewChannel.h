#pragma once
#include <QByteArray>
#include <QObject>

class QLocalSocket;

// One end of the private line between the app and its preview process: a connected Unix
// socket that neither side ever named, inherited by the preview process. Carries lines; a line
// longer than the limit, or the other end going, closes it. Main thread.
class PreviewChannel : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kLineLimit = 64 * 1024;

    // Takes over the connected socket `fd`; it is closed with the channel.
    explicit PreviewChannel(int fd, QObject* parent = nullptr);
    ~PreviewChannel() override;

    bool isOpen() const;
    // Sends `line` with its line end; nothing once closed.
    void send(const QByteArray& line);
    // Closes this end: the other side reads the end of its input.
    void close();

signals:
    void received(const QByteArray& line);
    // Once, when the channel closed (the other end went, or it sent too long a line).
    void closed();

private:
    void read();
    void end();

    QLocalSocket* socket;
    QByteArray pending;
    bool open = true;
};
