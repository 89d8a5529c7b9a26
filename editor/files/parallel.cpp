#include "files/parallel.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace {

constexpr unsigned MOST_THREADS = 16;  // stacks kept for the threads besides the caller
constexpr std::size_t STACK_SIZE = std::size_t{512} << 10;  // each; a load needs about 100 KB

// The stacks, each above a page that cannot be touched, so that a stack that
// ran over would stop the editor rather than write into the next one.
struct Stacks {
    unsigned char* base = nullptr;
    std::size_t guard = 0;  // bytes of the page below each stack

    unsigned char* stack(unsigned k) const { return base + k * (guard + STACK_SIZE) + guard; }
};

// Maps the stacks the first time; null when they cannot be had.
const Stacks* thread_stacks() {
    static Stacks stacks;
    static std::once_flag mapped;
    std::call_once(mapped, [] {
        const long page = sysconf(_SC_PAGE_SIZE);
        if (page <= 0)
            return;
        const auto guard = static_cast<std::size_t>(page);
        const std::size_t size = MOST_THREADS * (guard + STACK_SIZE);
        void* block =
            mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED)
            return;
        auto* base = static_cast<unsigned char*>(block);
        for (unsigned k = 0; k < MOST_THREADS; ++k)
            if (mprotect(base + k * (guard + STACK_SIZE) + guard, STACK_SIZE,
                         PROT_READ | PROT_WRITE) != 0) {
                munmap(block, size);
                return;
            }
        stacks.base = base;
        stacks.guard = guard;
    });
    return stacks.base != nullptr ? &stacks : nullptr;
}

struct Start {
    const std::function<void()>* work;
    std::atomic<bool>* go;
};

void* run(void* argument) {
    const auto* start = static_cast<const Start*>(argument);
    start->go->wait(false);
    (*start->work)();
    return nullptr;
}

// One load at a time uses the stacks.
std::mutex stacks_in_use;

}  // namespace

unsigned run_on_threads(unsigned count, const std::function<void()>& work) {
    const Stacks* stacks = count > 1 ? thread_stacks() : nullptr;
    if (stacks == nullptr) {
        work();
        return 1;
    }
    const std::lock_guard<std::mutex> lock(stacks_in_use);
    std::atomic<bool> go{false};
    Start start{&work, &go};
    std::vector<pthread_t> threads;
    const unsigned helpers = count - 1 < MOST_THREADS ? count - 1 : MOST_THREADS;
    for (unsigned k = 0; k < helpers; ++k) {
        pthread_attr_t attributes;
        if (pthread_attr_init(&attributes) != 0)
            break;
        pthread_t thread;
        const bool started =
            pthread_attr_setstack(&attributes, stacks->stack(k), STACK_SIZE) == 0 &&
            pthread_create(&thread, &attributes, run, &start) == 0;
        pthread_attr_destroy(&attributes);
        if (!started)
            break;
        threads.push_back(thread);
    }
    go = true;
    go.notify_all();
    work();
    for (const pthread_t thread : threads) pthread_join(thread, nullptr);
    return static_cast<unsigned>(threads.size()) + 1;
}
