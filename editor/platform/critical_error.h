// Device failures of file and printer operations, as the DOS critical-error
// handler reported them: the operation's command is abandoned by a throw that
// the editor's main loop catches (shell/errors.h shows the alert).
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
