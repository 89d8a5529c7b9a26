// Where the bytes of a print go: a print file, a printer port's device, or a
// command that takes them on its standard input (a port set to "|command").
// One destination is open at a time, from the start of a print to its end.
#pragma once

#include <cstddef>

enum class WriteResult {
    written,  // every byte went out
    stopped,  // the user pressed Escape while the printer took no bytes
    failed,   // the write failed; destination_error() tells why
};

// Opens a print file, creating it if it is new; false with errno set. An
// existing file is emptied only when the first bytes are written to it, and a
// created one that no byte was written to is removed again on closing.
bool destination_open_file(const char* path);
// Opens port 0-5 (LPT1-LPT3, COM1-COM3); a "|command" port starts the command
// with /bin/sh -c. False with errno set.
bool destination_open_port(short port);
bool destination_is_open();
bool destination_is_file();
// Sends bytes; while the printer takes none the window is kept drawn and
// Escape is watched for.
WriteResult destination_write(const unsigned char* bytes, std::size_t size);
int destination_error();
// Closes it; for a command, waits for it to end (Escape stops the wait by
// ending the command). False when closing failed or the command ended with a
// non-zero status.
bool destination_close();

// The port's printer status bits: 0x80 not busy, 0x10 selected. A parallel
// printer answers the kernel's status request; anything else (a USB printer,
// a file, a command) is ready while it opens for writing.
inline constexpr unsigned PORT_NOT_BUSY = 0x80;
inline constexpr unsigned PORT_SELECTED = 0x10;
unsigned destination_port_status(short port);

// Reads the keys waiting; true when one of them was Escape.
bool escape_waiting();
