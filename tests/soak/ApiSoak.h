#pragma once
#include <QString>

// Proves that what the command line is told is kept survives a hard crash: a server process
// runs the project store and the hook server, clients add, move and comment tasks through
// "/api", and the server is killed with SIGKILL at a random moment, again and again. After
// every kill projects.json must decode whole and hold every change that was answered.
namespace ApiSoak {
// The server the soak starts and kills, in `home`; prints "port <n>" once it listens.
int serve(const QString& home);
// The soak in a fresh temporary home: `rounds` kills; 0 when nothing answered was lost.
int run(int rounds);
}
