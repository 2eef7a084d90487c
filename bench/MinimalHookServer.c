/* The smallest server that answers like the hook server: on 127.0.0.1:<port>, one request
 * per connection, reads the head and the announced body, answers {} and closes. The
 * baseline the wrk benchmark compares Nubrik with. Usage: minimal-hook-server <port> */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 2\r\n"
                             "Connection: close\r\n\r\n{}";

static void serve(int fd)
{
    char buffer[65536];
    size_t have = 0;
    long need = -1;
    while (have < sizeof buffer - 1) {
        ssize_t n = recv(fd, buffer + have, sizeof buffer - 1 - have, 0);
        if (n <= 0)
            return;
        have += (size_t)n;
        buffer[have] = 0;
        char* end = strstr(buffer, "\r\n\r\n");
        if (!end)
            continue;
        if (need < 0) {
            char* length = strcasestr(buffer, "content-length:");
            need = (end - buffer) + 4 + (length && length < end ? strtol(length + 15, NULL, 10) : 0);
        }
        if ((long)have >= need)
            break;
    }
    send(fd, answer, sizeof answer - 1, MSG_NOSIGNAL);
}

int main(int argc, char** argv)
{
    int one = 1;
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    struct sockaddr_in address = {0};
    address.sin_family = AF_INET;
    address.sin_port = htons((unsigned short)atoi(argc > 1 ? argv[1] : "48625"));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0 || listen(listener, 128) != 0) {
        perror("minimal-hook-server");
        return 1;
    }
    for (;;) {
        int fd = accept(listener, NULL, NULL);
        if (fd < 0)
            continue;
        serve(fd);
        close(fd);
    }
}
