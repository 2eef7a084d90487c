#pragma once

// Gives the memory that the C library's allocator keeps after large frees back to the system.
// glibc holds freed blocks in its arenas (the web engine's threads use many), so the hundreds
// of megabytes a closed preview window frees would otherwise stay resident. Main thread only.
namespace HeapTrim {
// Trims on a worker thread a moment after the last call, once the engine has let go of what it
// frees asynchronously. Calls within that moment make one trim.
void soon();

constexpr int kDelayMs = 3000;
}
