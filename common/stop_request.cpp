/*
 * The handler only sets a flag, and work polls it; once set, it stays set for the run.
 */
#include "common/stop_request.h"

#include <csignal>

namespace morva {

namespace {

volatile std::sig_atomic_t requested = 0;

void on_signal(int) {
    requested = 1;
}

}  // namespace

void catch_stop_requests() {
    std::signal(SIGINT, on_signal);
    std::signal(SIGTERM, on_signal);
}

bool stop_requested() {
    return requested != 0;
}

}  // namespace morva
