#pragma once
#include "preview/PreviewChannel.h"
#include "preview/PreviewWire.h"

#include <map>
#include <memory>

class PreviewWeb;

// The preview process (`nubrik --vorschau-prozess <fd>`, started by PreviewProcess): makes the
// web views the app asks for over the channel it inherited, each a window of its own that the
// app shows inside its preview window, and reports their loads and marked spots. A press in a
// view takes the keyboard to it. Ends when the app closes the channel or goes, every view gone
// before the engine shuts down.
class PreviewProcessHost : public QObject {
    Q_OBJECT
public:
    // Serves the channel on descriptor `fd` until it closes; the exit status (2 when `fd` is no
    // socket).
    static int run(int fd);

    ~PreviewProcessHost() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit PreviewProcessHost(int fd);

    void take(const QByteArray& line);
    void open(const PreviewWire::Open& asked);
    void end();

    PreviewChannel channel;
    std::map<int, std::unique_ptr<PreviewWeb>> webs;
};
