// The print destinations on Linux. All three are written through a file
// descriptor; a printer device and a command's pipe are written without
// blocking, so that a printer that stops taking bytes never freezes the
// editor: between waits of a tenth of a second the window is kept drawn and a
// press of Escape ends the print.
#include "print/destination.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/platform.h"

extern char** environ;

namespace {

constexpr int WAIT_MS = 100;
constexpr unsigned LP_MAJOR = 6;  // parallel printer devices

enum class Kind { none, file, device, command };

Kind kind = Kind::none;
int output = -1;
pid_t child = -1;
int last_error = 0;
struct sigaction saved_sigpipe = {};
// A print file that existed keeps what it holds until the print sends its
// first bytes, so that a print cancelled at a question before then leaves it
// as it was; one that the print created goes away again if nothing was sent.
bool empty_at_first_write = false;
std::string created_file;

void set_nonblocking(int file) {
    int flags = ::fcntl(file, F_GETFL);
    if (flags >= 0)
        ::fcntl(file, F_SETFL, flags | O_NONBLOCK);
}

// Starts `command` with its standard input reading the pipe we write.
bool start_command(const std::string& command) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], 0);
    const char* arguments[] = {"sh", "-c", command.c_str(), nullptr};
    pid_t started = -1;
    int error = ::posix_spawn(&started, "/bin/sh", &actions, nullptr,
                              const_cast<char* const*>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (error != 0) {
        ::close(ends[1]);
        errno = error;
        return false;
    }
    // A command that has ended makes a write fail instead of ending the editor.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &saved_sigpipe);
    set_nonblocking(ends[1]);
    output = ends[1];
    child = started;
    kind = Kind::command;
    return true;
}

// Waits until the destination takes bytes again; false when Escape was
// pressed first.
bool wait_until_writable() {
    for (;;) {
        pollfd waiting = {output, POLLOUT, 0};
        if (::poll(&waiting, 1, WAIT_MS) > 0)
            return true;  // writable, or an error the next write reports
        if (escape_waiting())
            return false;
    }
}

// Waits for the command to end; Escape ends it. True when it ended with 0
// or was ended by the user.
bool wait_for_command() {
    bool ended_by_user = false;
    for (;;) {
        int wait_status = 0;
        pid_t ended = ::waitpid(child, &wait_status, WNOHANG);
        if (ended == child)
            return ended_by_user || (WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0);
        if (ended < 0 && errno != EINTR)
            return false;
        if (ended == 0) {
            // Escape asks the command to end; a further Escape ends it for sure.
            if (escape_waiting()) {
                ::kill(child, ended_by_user ? SIGKILL : SIGTERM);
                ended_by_user = true;
            }
            ::poll(nullptr, 0, WAIT_MS / 2);
        }
    }
}

}  // namespace

bool escape_waiting() {
    bool escape = false;
    while (kbhit()) {
        if (getch() == 27)
            escape = true;
    }
    return escape;
}

bool destination_open_file(const char* path) {
    destination_close();
    output = ::open(path, O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (output >= 0) {
        struct stat about = {};
        empty_at_first_write = ::fstat(output, &about) == 0 && S_ISREG(about.st_mode);
    } else if (errno == ENOENT) {
        output = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (output >= 0)
            created_file = path;
    }
    if (output < 0)
        return false;
    kind = Kind::file;
    last_error = 0;
    return true;
}

bool destination_open_port(short port) {
    destination_close();
    last_error = 0;
    std::string path = port_device_path(static_cast<unsigned>(port));
    if (!path.empty() && path[0] == '|')
        return start_command(path.substr(1));
    // A device, or an existing file that takes the bytes at its end.
    output = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (output < 0)
        return false;
    kind = Kind::device;
    return true;
}

bool destination_is_open() {
    return kind != Kind::none;
}

bool destination_is_file() {
    return kind == Kind::file;
}

int destination_error() {
    return last_error;
}

WriteResult destination_write(const unsigned char* bytes, std::size_t size) {
    if (size > 0 && kind == Kind::file) {
        created_file.clear();  // sent to, it stays
        if (empty_at_first_write) {
            empty_at_first_write = false;
            if (::ftruncate(output, 0) != 0) {
                last_error = errno;
                return WriteResult::failed;
            }
        }
    }
    while (size > 0) {
        ssize_t written = ::write(output, bytes, size);
        if (written > 0) {
            bytes += written;
            size -= static_cast<std::size_t>(written);
            continue;
        }
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!wait_until_writable())
                return WriteResult::stopped;
            continue;
        }
        last_error = written < 0 ? errno : EIO;
        return WriteResult::failed;
    }
    return WriteResult::written;
}

bool destination_close() {
    if (kind == Kind::none)
        return true;
    bool closed = ::close(output) == 0;
    if (!closed)
        last_error = errno;
    output = -1;
    if (!created_file.empty()) {
        ::unlink(created_file.c_str());
        created_file.clear();
    }
    empty_at_first_write = false;
    if (kind == Kind::command) {
        closed = wait_for_command() && closed;
        ::sigaction(SIGPIPE, &saved_sigpipe, nullptr);
        child = -1;
    }
    kind = Kind::none;
    return closed;
}

unsigned destination_port_status(short port) {
    std::string path = port_device_path(static_cast<unsigned>(port));
    if (!path.empty() && path[0] == '|')
        return PORT_NOT_BUSY | PORT_SELECTED;
    int device = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device < 0)
        return 0;
    unsigned bits = PORT_NOT_BUSY | PORT_SELECTED;
    struct stat about = {};
    int printer_status = 0;
    if (::fstat(device, &about) == 0 && S_ISCHR(about.st_mode) &&
        ::major(about.st_rdev) == LP_MAJOR && ::ioctl(device, LPGETSTATUS, &printer_status) == 0)
        bits = static_cast<unsigned>(printer_status) & (PORT_NOT_BUSY | PORT_SELECTED);
    ::close(device);
    return bits;
}
