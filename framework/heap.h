// The heap for picture buffers: single blocks, and a mark with a release to it.
#pragma once

#include <cstddef>
#include <cstdint>

using HeapMark = uint64_t;

// A block of `size` bytes. Running out of memory ends the program with the run time's
// out-of-memory error (code 203).
void *GETMEM(size_t size);
// Gives one block back; null is ignored.
void FREEMEM(void *block);
// The current heap state: RELEASE to it gives back every block obtained after it.
HeapMark MARK();
void RELEASE(HeapMark mark);
// Bytes and blocks currently held.
size_t heapUsed();
size_t heapBlocks();
// With --trace-heap: a line `heap <bytes> <blocks>` with what the heap holds now. The programs
// write it each time their top menu is drawn, so that a run shows whether memory stays flat.
void traceHeapNow();
