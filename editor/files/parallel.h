// A piece of work run on several threads at once, for loading large drawings.
#pragma once

#include <functional>

// Runs `work` on up to `count` threads at once, the calling thread being one
// of them, and returns when every one of them has finished it: the number of
// threads it ran on (1 when no other thread could be started). All of them
// start it together, once every thread is there.
//
// The threads' stacks lie in one block mapped for them when first needed and
// kept for the next time: starting the threads then changes the memory map
// only the first time, and ending them not at all (a thread of its own
// stack would give back its pages as it ends, which makes the system flush
// the address translations of every core the editor runs on).
unsigned run_on_threads(unsigned count, const std::function<void()>& work);
