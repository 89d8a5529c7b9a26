// The BIOS printer and serial services on device paths. LPT1-LPT3 are
// /dev/lp0-2 and COM1-COM3 /dev/ttyS0-2 unless MORVA_LPT1..3 or MORVA_COM1..3
// name another path (a device or an existing file, which then receives the
// bytes at its end). A device is opened once, at its first use, and kept open
// until the program stops; one that cannot be opened is tried again at the
// next call.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

constexpr unsigned PORTS = 3;

// Printer status bits.
constexpr unsigned short PRINTER_TIME_OUT = 0x01;
constexpr unsigned short PRINTER_IO_ERROR = 0x08;
constexpr unsigned short PRINTER_SELECTED = 0x10;
constexpr unsigned short PRINTER_NOT_BUSY = 0x80;

// Serial line status (high byte of the result).
constexpr unsigned short SERIAL_SENT = 0x6000;  // transmitter empty
constexpr unsigned short SERIAL_TIME_OUT = 0x8000;

int printer_files[PORTS] = {-1, -1, -1};
int serial_files[PORTS] = {-1, -1, -1};

std::string device_path(const char* kind, const char* default_prefix, unsigned port) {
    std::string variable = std::string("MORVA_") + kind + std::to_string(port + 1);
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0') {
        return value;
    }
    return default_prefix + std::to_string(port);
}

// The open device, or -1 with errno telling why it cannot be opened. The
// device is opened without waiting for it, then written to with waits.
int open_device(int& file, const std::string& path) {
    if (file >= 0) {
        return file;
    }
    int opened = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (opened < 0) {
        return -1;
    }
    int flags = ::fcntl(opened, F_GETFL);
    if (flags >= 0) {
        ::fcntl(opened, F_SETFL, flags & ~O_NONBLOCK);
    }
    file = opened;
    return file;
}

// Writes one byte; on failure the device is closed (errno is kept) so that the
// next call opens it again.
bool send_byte(int& file, const std::string& path, unsigned data) {
    if (open_device(file, path) < 0) {
        return false;
    }
    unsigned char byte = static_cast<unsigned char>(data);
    ssize_t written;
    do {
        written = ::write(file, &byte, 1);
    } while (written < 0 && errno == EINTR);
    if (written == 1) {
        return true;
    }
    int saved = written < 0 ? errno : EIO;
    ::close(file);
    file = -1;
    errno = saved;
    return false;
}

}  // namespace

std::string port_device_path(unsigned port) {
    return port < PORTS ? device_path("LPT", "/dev/lp", port)
                        : device_path("COM", "/dev/ttyS", port - PORTS);
}

void close_ports() {
    for (unsigned port = 0; port < PORTS; ++port) {
        for (int* file : {&printer_files[port], &serial_files[port]}) {
            if (*file >= 0) {
                ::close(*file);
                *file = -1;
            }
        }
    }
}

// Status: not busy and selected while the device path opens for writing. A
// device that cannot be had reports an I/O error, and also "not busy" so that
// a caller waiting for a free printer does not wait for ever.
unsigned short _bios_printer(unsigned service, unsigned port, unsigned data) {
    if (port >= PORTS) {
        return PRINTER_IO_ERROR | PRINTER_TIME_OUT;
    }
    std::string path = device_path("LPT", "/dev/lp", port);
    if (service == _PRINTER_WRITE) {
        if (!send_byte(printer_files[port], path, data)) {
            return PRINTER_NOT_BUSY | PRINTER_IO_ERROR | PRINTER_TIME_OUT;
        }
        return PRINTER_NOT_BUSY | PRINTER_SELECTED;
    }
    if (service == _PRINTER_STATUS) {
        if (open_device(printer_files[port], path) < 0) {
            return PRINTER_NOT_BUSY | PRINTER_IO_ERROR;
        }
        return PRINTER_NOT_BUSY | PRINTER_SELECTED;
    }
    return PRINTER_NOT_BUSY | PRINTER_SELECTED;  // initialise: the system set the port up
}

unsigned short _bios_serialcom(unsigned service, unsigned port, unsigned data) {
    if (port >= PORTS || service != _COM_SEND) {
        return port >= PORTS ? SERIAL_TIME_OUT : SERIAL_SENT;
    }
    std::string path = device_path("COM", "/dev/ttyS", port);
    if (!send_byte(serial_files[port], path, data)) {
        return SERIAL_TIME_OUT;
    }
    return static_cast<unsigned short>(SERIAL_SENT | (data & 0xFF));
}
