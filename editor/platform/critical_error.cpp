// The DOS critical-error handler's part: a device failure (no medium, a
// read-only file system, an I/O error) met by a file or printer operation
// throws CriticalError, which the editor's main loop catches.
#include "platform/critical_error.h"

#include "platform/platform.h"

static constexpr int CRITICAL_MESSAGES = 16;
static const char* const critical_messages[CRITICAL_MESSAGES] = {
    "Write protected diskette!",
    "Unknown unit...",
    "The device isn't ready...",
    "Unknown command...",
    "Data error (CRC)...",
    "Bad request structure length...",
    "Seek error...",
    "Unknown media type...",
    "Sector not found...",
    "Please put paper in the printer...",
    "Error writing to the device...",
    "Error reading from the disk...",
    "General failure...",
    "Undefined error",
    "Undefined error",
    "Invalid disk change",
};

// Before the handler is installed (while the setting files are read at
// start) device failures are ordinary failures of the operation that met them.
static bool handler_installed = false;

const char* critical_error_message(int code) {
    if (code < 0 || code >= CRITICAL_MESSAGES)
        return "Undefined error";
    return critical_messages[code];
}

void intceinstall() {
    handler_installed = true;
}

void intceremove() {
    handler_installed = false;
}

void check_device_error(int errno_value, bool writing) {
    if (!handler_installed)
        return;
    const int code = device_error_code(errno_value, writing);
    if (code >= 0)
        throw CriticalError{code};
}
