// SPDX-License-Identifier: MIT
// Moves the machine's free memory by a few megabytes four times a second, as
// the programs of a desktop in use do, so that a program showing free memory
// has a new figure to draw at nearly every reading. Small allocations would
// not do: freed pages wait in the kernel's per-CPU lists, which MemFree does
// not count, so its figure can stay put for minutes on an idle machine.
#include <cstddef>
#include <ctime>
#include <sys/mman.h>

int main()
{
    const timespec quarter{0, 250 * 1000 * 1000};
    for (unsigned n = 0;; ++n) {
        const size_t length = static_cast<size_t>(4 + n * 7 % 33) << 20; // 4-36 MiB, a new size each time
        auto* block = static_cast<char*>(
            mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (block != MAP_FAILED)
            for (size_t i = 0; i < length; i += 4096)
                block[i] = 1;
        nanosleep(&quarter, nullptr);
        if (block != MAP_FAILED)
            munmap(block, length);
    }
}
