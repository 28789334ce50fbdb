#include "heap.h"

#include "runtime.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

struct Block {
    size_t size;
};

// Blocks by their sequence number: a mark is the next number to be given out, so a release
// frees exactly the blocks obtained after it.
std::map<HeapMark, void *> &bySeq() {
    static std::map<HeapMark, void *> m;
    return m;
}
std::map<void *, std::pair<HeapMark, size_t>> &byPtr() {
    static std::map<void *, std::pair<HeapMark, size_t>> m;
    return m;
}
HeapMark nextSeq = 1;
size_t used = 0;

void freeSeq(std::map<HeapMark, void *>::iterator it) {
    auto p = byPtr().find(it->second);
    used -= p->second.second;
    std::free(it->second);
    byPtr().erase(p);
    bySeq().erase(it);
}

} // namespace

void *GETMEM(size_t size) {
    void *p = std::malloc(size ? size : 1);
    if (!p) {
        std::fprintf(stderr, "Runtime error 203: out of memory\n");
        HALT(203);
    }
    HeapMark s = nextSeq++;
    bySeq()[s] = p;
    byPtr()[p] = {s, size};
    used += size;
    return p;
}

void FREEMEM(void *block) {
    if (!block) return;
    auto p = byPtr().find(block);
    if (p == byPtr().end()) return;
    freeSeq(bySeq().find(p->second.first));
}

HeapMark MARK() {
    return nextSeq;
}

void RELEASE(HeapMark mark) {
    auto it = bySeq().lower_bound(mark);
    while (it != bySeq().end()) {
        auto next = std::next(it);
        freeSeq(it);
        it = next;
    }
}

size_t heapUsed() {
    return used;
}
size_t heapBlocks() {
    return bySeq().size();
}

void traceHeapNow() {
    if (tracing() && runtimeOptions().traceHeap)
        trace("heap " + std::to_string(heapUsed()) + " " + std::to_string(heapBlocks()));
}
