// Device failures of file and printer operations: an alert naming the failure,
// then the running command is abandoned and the main loop goes on.
#pragma once

// Thrown to abandon the running command; caught by the main loop.
struct CriticalError {
    int code;  // 0-15 of the message table; above 15 "Undefined error"
};

const char* critical_error_message(int code);
void intceinstall();
void intceremove();
// Called after a failed file or printer operation with its errno: throws
// CriticalError for a device failure, returns for an ordinary one.
void check_device_error(int errno_value, bool writing);
// The default handler: clears the message strip and shows the alert.
void report_critical_error(int code);
