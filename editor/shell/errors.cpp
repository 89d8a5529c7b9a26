// Device failures abandon the running command: the main loop catches the
// CriticalError (platform/critical_error.h), shows the message of its code
// with this alert and waits for the next event.
#include "shell/errors.h"

#include "ui/io.h"

void report_critical_error(int code) {
    clear_mes();  // the alert must not sit on top of a prompt
    alert(critical_error_message(code), "Continue", "Continue");
}
