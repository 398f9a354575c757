// SPDX-License-Identifier: MIT
// Takes memory for the end-to-end tests: "memory_hog MIB" allocates that
// many MiB and writes to every page, so that the kernel charges them, then
// prints "held" and waits. SIGUSR1 frees the memory (and prints "freed"),
// SIGUSR2 takes it again (and prints "held"); SIGTERM ends it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

namespace {
volatile sig_atomic_t want = 0; // 1 free, 2 take

void OnSignal(int signal)
{
    want = signal == SIGUSR1 ? 1 : 2;
}

void* Take(size_t bytes)
{
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) {
        std::perror("memory_hog: mmap");
        std::exit(1);
    }
    const long page = sysconf(_SC_PAGESIZE);
    for (size_t at = 0; at < bytes; at += static_cast<size_t>(page))
        static_cast<volatile char*>(block)[at] = 1;
    std::printf("held\n");
    std::fflush(stdout);
    return block;
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2 || std::atol(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: memory_hog MIB\n");
        return 2;
    }
    const size_t bytes = static_cast<size_t>(std::atol(argv[1])) << 20;
    sigset_t signals, old;
    sigemptyset(&signals);
    sigaddset(&signals, SIGUSR1);
    sigaddset(&signals, SIGUSR2);
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGUSR1, &action, nullptr);
    sigaction(SIGUSR2, &action, nullptr);
    sigprocmask(SIG_BLOCK, &signals, &old);
    void* block = Take(bytes);
    for (;;) {
        // Waits with the two signals let through only here, so none is lost.
        while (want == 0)
            sigsuspend(&old);
        if (want == 1 && block) {
            munmap(block, bytes);
            block = nullptr;
            std::printf("freed\n");
            std::fflush(stdout);
        } else if (want == 2 && !block) {
            block = Take(bytes);
        }
        want = 0;
    }
}
