// Device failures of file and printer operations: an alert naming the failure,
// then the running command is abandoned and the main loop goes on.
#pragma once

#include "platform/critical_error.h"

// The default handler: clears the message strip and shows the alert.
void report_critical_error(int code);
