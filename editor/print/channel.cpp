// The output channel: bytes are gathered in a small buffer and handed to the
// destination (print file, printer device or print command) a buffer at a
// time. The first failure is reported at once and stops the print; bytes of a
// stopped print are dropped, and the print command sees print_going() false.
// A print that ends early (Escape, or the program ending) keeps what it sent.
#include "print/channel.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "print/destination.h"
#include "print/printer.h"
#include "ui/io.h"
#include "ui/status.h"

namespace {

constexpr std::size_t CHANNEL_BUFFER_SIZE = 4096;

enum class State { closed, open, stopped };

State state = State::closed;
bool reported = false;  // the failure of this print has been shown
bool escaped = false;   // Escape, read between rows, stopped the print
bool resumed = false;   // bytes go out again after that, to close the print
std::vector<unsigned char> waiting;

void report_failure() {
    if (reported)
        return;
    reported = true;
    clear_mes();
    if (destination_is_file())
        alert("Error writing printer file", "Continue", "Continue");
    else
        alert("Printer error", "Continue", "Continue");
}

void flush_channel() {
    if (state != State::open || waiting.empty()) {
        waiting.clear();
        return;
    }
    WriteResult result = destination_write(waiting.data(), waiting.size());
    waiting.clear();
    if (result == WriteResult::written)
        return;
    state = State::stopped;
    if (result == WriteResult::failed)
        report_failure();
}

void start_channel() {
    state = State::open;
    reported = escaped = resumed = false;
    waiting.clear();
    waiting.reserve(CHANNEL_BUFFER_SIZE);
}

}  // namespace

void p_out(int byte) {
    if (state != State::open)
        return;
    waiting.push_back(static_cast<unsigned char>(byte));
    if (waiting.size() >= CHANNEL_BUFFER_SIZE)
        flush_channel();
}

void str_prn(const char* string) {
    for (; *string != '\0'; ++string) p_out(static_cast<unsigned char>(*string));
}

void text_prn(const char* text) {
    const bool to_file = destination_is_file();
    for (; *text != '\0'; ++text) {
        if (*text == '\n' && !to_file)
            p_out('\r');
        p_out(static_cast<unsigned char>(*text));
    }
}

short status() {
    return (destination_port_status(port_no) & PORT_NOT_BUSY) != 0 ? 1 : 0;
}

short PrtReady() {
    return (destination_port_status(port_no) & PORT_SELECTED) != 0 ? 1 : 0;
}

void printer_not_ready() {
    alert("Printer not ready", "Continue", "Continue");
}

short ready_to_print() {
    if (diskprint || PrtReady())
        return 1;
    printer_not_ready();
    return 0;
}

short open_print_file() {
    char name[NAME_LIMIT + 1] = "";
    if (getstr("Enter the printer file name:", "File: ", name, NAME_LIMIT) == 0)
        return 0;
    std::error_code error;
    if (std::filesystem::exists(name, error) && alert("File already exists!", "ok", "cancel") == 0)
        return 0;
    if (!open_print_path(name)) {
        alert("Couldn't open printer file!", "Continue", "Continue");
        return 0;
    }
    return 1;
}

short open_print_path(const char* path) {
    if (!destination_open_file(path))
        return 0;
    start_channel();
    return 1;
}

short open_printer() {
    if (!destination_open_port(port_no)) {
        printer_not_ready();
        return 0;
    }
    start_channel();
    return 1;
}

short close_print() {
    if (state == State::closed)
        return 1;
    flush_channel();
    bool whole = state == State::open && !resumed;
    bool was_file = destination_is_file();
    if (!destination_close() && !reported) {
        reported = true;
        if (was_file)
            alert("Error writing printer file", "Continue", "Continue");
        else
            printer_not_ready();  // the print command failed
        whole = false;
    }
    state = State::closed;
    waiting.clear();
    return whole ? 1 : 0;
}

bool print_going() {
    return state == State::open;
}

bool escape_key() {
    if (!kbhit())
        return false;
    if (getch() != 27)
        return false;
    flush_channel();
    if (state == State::open) {
        state = State::stopped;
        escaped = true;
    }
    return true;
}

bool resume_after_escape() {
    if (state != State::stopped || !escaped)
        return false;
    state = State::open;
    escaped = false;
    resumed = true;
    return true;
}

PrintSession::~PrintSession() {
    if (state == State::closed)
        return;
    // The command was abandoned, or the program ends while it runs: what it
    // produced still goes out, as a stopped print keeps it, and the channel
    // closes without alerts.
    try {
        if (state == State::open && !waiting.empty())
            destination_write(waiting.data(), waiting.size());
    } catch (...) {
        // The program ends while a stalled printer waits: the rest is dropped.
    }
    state = State::closed;
    waiting.clear();
    try {
        destination_close();
    } catch (...) {
        // The program is ending while a print command still runs.
    }
}
