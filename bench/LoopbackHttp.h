#pragma once
// Plain blocking loopback HTTP for the hook-server benchmarks: no Qt event loop in the way of
// what is measured.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace LoopbackHttp {
inline int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

inline bool sendAll(int fd, const std::string& data)
{
    size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += size_t(n);
    }
    return true;
}

// One request on a fresh connection; the whole answer, empty when none came.
inline std::string answer(int port, const std::string& raw)
{
    const int fd = connectTo(port);
    if (fd < 0)
        return {};
    std::string answer;
    if (sendAll(fd, raw)) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, size_t(n));
    }
    ::close(fd);
    return answer;
}

// One request on a fresh connection; true when the answer was 200.
inline bool exchange(int port, const std::string& raw)
{
    return answer(port, raw).rfind("HTTP/1.1 200 ", 0) == 0;
}
}
