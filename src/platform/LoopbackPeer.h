#pragma once

// The other end of a TCP connection within this machine, as the kernel lists it. Finishing to
// send and closing look the same from this end until something is sent; only whether a process
// still holds the other end tells a client that waits for an answer from one that left.
namespace LoopbackPeer {
// Whether a process still holds the other end of the connected IPv4 socket `fd`: false once
// every process holding it closed it or ended, and when `fd` is no longer connected. True when
// the kernel's table cannot be read or does not show the connection: nothing is given up on a
// guess.
bool held(int fd);
}
