// The output channel: every printed byte goes through p_out, to the print
// file when Disk print is on, else to the printer port of the set-up. A print
// command opens the channel, sends its bytes and closes it; a write that
// fails, or Escape while the printer takes no bytes, stops the print.
#pragma once

// Sends one byte, or the bytes of a terminated string.
void p_out(int byte);
void str_prn(const char* string);

// Sends text: a printer gets each new line as a carriage return and a line
// feed, a print file as the line feed of a Linux text file.
void text_prn(const char* text);

// Non-zero when the printer is not busy.
short status();
// Non-zero when the printer is selected (on line).
short PrtReady();

// Opening a print file: asks its name, warns when it exists and opens it (an
// existing file is emptied when the print sends its first bytes).
// 0 when the user cancelled or it cannot be created (after an alert).
short open_print_file();
// Opens the print file of that name and the channel to it; 0 when it
// cannot be created.
short open_print_path(const char* path);
// Opens the printer port (starts a print command); 0 after the alert
// "Printer not ready".
short open_printer();
// Sends what is waiting and closes the print file or the printer, reporting a
// failure; 0 when the print did not go out whole.
short close_print();
// True while bytes still go out: false once Escape or a failed write stopped
// the print.
bool print_going();
// Reads a waiting key: Escape stops the print.
bool escape_key();
// After Escape read by escape_key stopped the print, while the printer still
// takes bytes: lets bytes go out again, so that the print can say at its end
// that it was stopped; false when the print was not stopped that way. The
// print is still not one that went out whole (close_print gives 0).
bool resume_after_escape();

// Closes the channel if a command ends early (its file stays as written).
struct PrintSession {
    PrintSession() = default;
    PrintSession(const PrintSession&) = delete;
    PrintSession& operator=(const PrintSession&) = delete;
    ~PrintSession();
};

// "Printer not ready" with "Continue", "Continue".
void printer_not_ready();
// With Disk print on, 1; else PrtReady, after the alert when it gives 0.
short ready_to_print();
