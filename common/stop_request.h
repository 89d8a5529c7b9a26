// Ctrl-C or a termination request during long work in a tool: once caught,
// the work asks between its steps whether to stop, and leaves no part of a
// file behind.
#pragma once

namespace morva {

// From now on an interrupt or a termination request is noted rather than
// ending the program at once.
void catch_stop_requests();

// Whether such a request came since catch_stop_requests().
bool stop_requested();

}  // namespace morva
