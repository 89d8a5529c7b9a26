// The scripted mode: no window; the pages live in memory and the input comes
// from a script, one command a line:
//
//   move X Y            the pointer is at screen pixel (X, Y)
//   press left|right|both, release
//   click X Y, rclick X Y   move, press the left / right button, release
//   key K               one key: a printable character, or Enter, Escape,
//                       Backspace, Space, Tab, Up, Down, Left, Right, Home,
//                       End, PgUp, PgDn, or Ctrl+ and a letter (Ctrl+Z,
//                       Ctrl+Y, also Ctrl+Shift+Z)
//   type TEXT           every character of the rest of the line as one key
//   screenshot FILE     the visible page as a 640 x 480 PNG
//   dump FILE           the sheet, written by script_dump_handler
//   title FILE          the window title as it stands, and a line feed
//   wait SECONDS        time passes without input (a fraction allowed)
//   wheel up|down|left|right [shift|ctrl]   one notch of the mouse wheel,
//                       with Shift or Ctrl held
//   drop FILE           the file dropped on the window, as its whole path
//
// Blank lines and lines starting with '#' are skipped; any other line stops
// the run with its line number on the standard error stream and status 2.
//
// Delivery: the script advances only at the editor's input reads, one step a
// read (a click is three steps, `type` one step a character). A step is
// carried out at a read when the editor has seen the step before it and no
// key of the script is still waiting. A pointer step is seen by a mouse read
// or by a read that waits for a key; a step carried out at a mouse read is
// seen by that read. With no step left the read ends the program.
// A `dump` waits until the editor has its sheet (script_dump_handler set).
// The scripted mode sleeps only in a `wait` and while the next line has not
// come (a pipe or a terminal): the reads then pass no input and sleep until
// the wait is over, the line comes or the editor wants a read
// (input_wanted_by), a quarter of a second at most each, and a signal ends
// the sleep at once. A read for a line that has not come sleeps only while
// the editor plainly waits (nothing drawn and no work done since the read
// before), so that a command working between its reads is not slowed.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/backend.h"
#include "platform/platform.h"

namespace {

enum class StepKind { move, buttons, key, screenshot, dump, title, wait, desktop };

struct Step {
    StepKind kind;
    short x = 0, y = 0;  // move; x holds the buttons of a button step
    std::uint16_t key = 0;
    std::string path;                    // screenshot, dump, title
    std::chrono::milliseconds pause{0};  // wait
    DesktopEvent desktop;                // wheel, drop

    explicit Step(StepKind what, short first = 0) : kind(what), x(first) {}
};

// After this many reads in a row that cannot advance (the editor never takes
// the waiting key, or never reads the pointer) the run stops instead of hanging.
constexpr long STALL_LIMIT = 10'000'000;
// The longest `wait` (a day) and the longest sleep of one read during it.
constexpr double LONGEST_WAIT_SECONDS = 86400;
constexpr std::chrono::milliseconds LONGEST_SLEEP{250};

using Clock = std::chrono::steady_clock;

int script_input = -1;           // the script's file, or standard input
bool script_input_owned = false;  // opened here, closed at the end
std::string unread_input;         // read, and not yet a whole line
bool input_ended = false;
// The display and the sheet as a read that found no line left them.
std::uint64_t changes_at_empty_read = 0, work_at_empty_read = 0;
std::filesystem::path base_directory;  // relative output paths start here
long line_number = 0;
std::deque<Step> steps;       // the rest of the current line
long step_line = 0;           // the line of the step carried out last
bool pointer_unseen = false;  // a pointer step no read has seen yet
bool finished = false;
long stalled_reads = 0;
long reads_before_sheet = 0;  // a `dump` waits while the editor has no sheet
std::string window_title = "morva";                     // as the editor last set it
Clock::time_point wait_end = Clock::time_point::min();  // of the `wait` under way

[[noreturn]] void fail(long line, const std::string& text) {
    std::cout.flush();
    std::cerr << "morva: script line " << line << ": " << text << '\n';
    std::cerr.flush();
    std::exit(2);
}

bool read_number(std::istringstream& words, short low, short high, short& value) {
    long number;
    if (!(words >> number) || number < low || number > high) {
        return false;
    }
    value = static_cast<short>(number);
    return true;
}

bool at_end(std::istringstream& words) {
    std::string rest;
    return !(words >> rest);
}

struct KeyName {
    const char* name;
    std::uint16_t code;
};

constexpr KeyName KEY_NAMES[] = {
    {"Enter", 0x1C0D}, {"Escape", 0x011B}, {"Backspace", 0x0E08}, {"Space", 0x3920},
    {"Tab", 0x0F09},   {"Up", 0x4800},     {"Down", 0x5000},      {"Left", 0x4B00},
    {"Right", 0x4D00}, {"Home", 0x4700},   {"End", 0x4F00},       {"PgUp", 0x4900},
    {"PgDn", 0x5100},
};

// Ctrl and a letter, as the window delivers it: the letter's scan code and
// the control character (Ctrl+Shift+Z is Ctrl+Y).
bool control_key_code(const std::string& word, std::uint16_t& code) {
    std::string letter;
    if (word == "Ctrl+Shift+Z") {
        letter = "y";
    } else if (word.size() == 6 && word.compare(0, 5, "Ctrl+") == 0 &&
               std::isalpha(static_cast<unsigned char>(word[5]))) {
        letter = static_cast<char>(std::tolower(static_cast<unsigned char>(word[5])));
    } else {
        return false;
    }
    const std::uint16_t scan =
        key_code_for_character(static_cast<unsigned char>(letter[0])) & 0xFF00;
    code = static_cast<std::uint16_t>(scan | (letter[0] - 'a' + 1));
    return true;
}

bool key_code(const std::string& word, std::uint16_t& code) {
    if (word.size() == 1 && word[0] > 32 && word[0] < 127) {
        code = key_code_for_character(static_cast<unsigned char>(word[0]));
        return true;
    }
    if (control_key_code(word, code)) {
        return true;
    }
    for (const KeyName& key : KEY_NAMES) {
        if (word == key.name) {
            code = key.code;
            return true;
        }
    }
    return false;
}

std::string output_path(const std::string& text) {
    std::filesystem::path path = text;
    return (path.is_absolute() ? path : base_directory / path).string();
}

// The steps of one line; false when the line is not a command.
bool parse_line(const std::string& line, std::deque<Step>& out) {
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "move" || command == "click" || command == "rclick") {
        Step move(StepKind::move);
        if (!read_number(words, 0, SCREEN_WIDTH - 1, move.x) ||
            !read_number(words, 0, SCREEN_HEIGHT - 1, move.y) || !at_end(words)) {
            return false;
        }
        out.push_back(move);
        if (command != "move") {
            out.emplace_back(StepKind::buttons, static_cast<short>(command == "click" ? 1 : 2));
            out.emplace_back(StepKind::buttons, 0);
        }
        return true;
    }
    if (command == "press") {
        std::string which;
        words >> which;
        short bits = which == "left" ? 1 : which == "right" ? 2 : which == "both" ? 3 : 0;
        if (bits == 0 || !at_end(words)) {
            return false;
        }
        out.emplace_back(StepKind::buttons, bits);
        return true;
    }
    if (command == "release") {
        if (!at_end(words)) {
            return false;
        }
        out.emplace_back(StepKind::buttons, 0);
        return true;
    }
    if (command == "key") {
        std::string word;
        Step key(StepKind::key);
        if (!(words >> word) || !key_code(word, key.key) || !at_end(words)) {
            return false;
        }
        out.push_back(key);
        return true;
    }
    if (command == "type") {
        // The text is everything after the one blank that follows the command.
        std::string::size_type start = line.find("type") + 4;
        if (start >= line.size() || line[start] != ' ') {
            return start >= line.size();
        }
        for (char character : line.substr(start + 1)) {
            auto byte = static_cast<unsigned char>(character);
            if (byte < 32 || byte > 126) {
                return false;
            }
            Step key(StepKind::key);
            key.key = key_code_for_character(byte);
            out.push_back(key);
        }
        return true;
    }
    if (command == "wait") {
        std::string word;
        if (!(words >> word) || !at_end(words)) {
            return false;
        }
        char* end = nullptr;
        const double seconds = std::strtod(word.c_str(), &end);
        if (end == word.c_str() || *end != '\0' || !(seconds >= 0) ||
            seconds > LONGEST_WAIT_SECONDS) {
            return false;
        }
        out.emplace_back(StepKind::wait);
        out.back().pause = std::chrono::milliseconds(std::llround(seconds * 1000));
        return true;
    }
    if (command == "wheel") {
        std::string direction, held;
        words >> direction >> held;
        Step wheel(StepKind::desktop);
        DesktopEvent& notch = wheel.desktop;
        notch.up = direction == "up" ? 1 : direction == "down" ? -1 : 0;
        notch.across = direction == "right" ? 1 : direction == "left" ? -1 : 0;
        notch.shift = held == "shift";
        notch.control = held == "ctrl";
        if ((notch.up == 0 && notch.across == 0) || !(held.empty() || notch.shift || notch.control) ||
            !at_end(words)) {
            return false;
        }
        out.push_back(wheel);
        return true;
    }
    if (command == "screenshot" || command == "dump" || command == "title" || command == "drop") {
        std::string path;
        std::getline(words >> std::ws, path);
        while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) {
            path.pop_back();
        }
        if (path.empty()) {
            return false;
        }
        if (command == "drop") {
            out.emplace_back(StepKind::desktop);
            out.back().desktop.kind = DesktopEvent::Kind::drop;
            out.back().desktop.path = output_path(path);
            return true;
        }
        out.emplace_back(command == "dump"    ? StepKind::dump
                         : command == "title" ? StepKind::title
                                              : StepKind::screenshot);
        out.back().path = output_path(path);
        return true;
    }
    return false;
}

enum class LineRead { line, not_yet, end };

// The next line of the script, waiting for it until `until` at most.
LineRead read_line(std::string& line, Clock::time_point until) {
    for (;;) {
        const std::string::size_type end = unread_input.find('\n');
        if (end != std::string::npos) {
            line.assign(unread_input, 0, end);
            unread_input.erase(0, end + 1);
            return LineRead::line;
        }
        if (input_ended) {
            if (unread_input.empty()) {
                return LineRead::end;
            }
            line = std::move(unread_input);
            unread_input.clear();
            return LineRead::line;
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        pollfd ready{script_input, POLLIN, 0};
        const int count = ::poll(&ready, 1, static_cast<int>(std::max<long long>(0, left.count())));
        if (count <= 0) {
            return LineRead::not_yet;  // none came in time, or a signal came first
        }
        char buffer[4096];
        const ssize_t got = ::read(script_input, buffer, sizeof buffer);
        if (got > 0) {
            unread_input.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0) {
            input_ended = true;
        } else if (errno == EINTR || errno == EAGAIN) {
            return LineRead::not_yet;
        } else {
            fail(line_number + 1, std::string("cannot read the script: ") + std::strerror(errno));
        }
    }
}

// How long a read may wait for a line that has not come: only while the
// editor waits for input (nothing drawn and no work done since the read
// before found none).
Clock::time_point line_wait_end() {
    const Clock::time_point now = Clock::now();
    const bool idle = display_changes() == changes_at_empty_read &&
                      editor_work_done == work_at_empty_read;
    changes_at_empty_read = display_changes();
    work_at_empty_read = editor_work_done;
    return idle ? std::min(input_wanted_by, now + LONGEST_SLEEP) : now;
}

// Fills `steps` from the next command line: LineRead::line when it holds a
// step, not_yet when the next line has not come yet, end at the end.
LineRead next_line() {
    std::string line;
    for (;;) {
        const LineRead got = read_line(line, line_wait_end());
        if (got != LineRead::line) {
            return got;
        }
        ++line_number;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::string::size_type first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        if (!parse_line(line.substr(first), steps)) {
            fail(line_number, "not a command: " + line);
        }
        if (!steps.empty()) {
            return LineRead::line;
        }
    }
}

// Carries out one step: LineRead::line when one was carried out, not_yet
// when the next has not come or must wait, end when the script has none left.
LineRead carry_out_step(InputRead kind) {
    if (steps.empty()) {
        if (const LineRead got = next_line(); got != LineRead::line) {
            return got;
        }
    }
    if (steps.front().kind == StepKind::dump && !script_dump_handler) {
        // The editor has no sheet yet; one that never gets there stops the
        // run instead of hanging.
        if (++reads_before_sheet > STALL_LIMIT) {
            fail(line_number, "the sheet cannot be dumped");
        }
        return LineRead::not_yet;
    }
    Step step = steps.front();
    steps.pop_front();
    step_line = line_number;
    std::string error;
    switch (step.kind) {
        case StepKind::move:
        case StepKind::buttons:
            if (step.kind == StepKind::move) {
                pointer_x = step.x;
                pointer_y = step.y;
            } else {
                pointer_buttons = step.x;
            }
            pointer_unseen = kind == InputRead::key_test;
            break;
        case StepKind::key:
            deliver_key(step.key);
            break;
        case StepKind::desktop:
            deliver_desktop_event(step.desktop);
            break;
        case StepKind::screenshot:
            if (!write_screenshot(step.path, error)) {
                fail(step_line, "cannot write the screenshot " + step.path + ": " + error);
            }
            break;
        case StepKind::wait:
            wait_end = Clock::now() + step.pause;
            break;
        case StepKind::dump:
            if (!script_dump_handler(step.path)) {
                fail(step_line, "cannot write the dump " + step.path);
            }
            break;
        case StepKind::title: {
            std::ofstream out(step.path, std::ios::binary | std::ios::trunc);
            out << window_title << '\n';
            if (!out.flush()) {
                fail(step_line, "cannot write the title " + step.path);
            }
            break;
        }
    }
    return LineRead::line;
}

// During a `wait`: sleeps until it is over, the editor wants a read, or a
// quarter of a second has passed; true while the wait goes on.
bool waiting() {
    const Clock::time_point now = Clock::now();
    if (now >= wait_end) {
        return false;
    }
    const Clock::time_point until = std::min({wait_end, input_wanted_by, now + LONGEST_SLEEP});
    const auto pause = std::chrono::ceil<std::chrono::milliseconds>(until - now);
    if (pause.count() > 0) {
        ::poll(nullptr, 0, static_cast<int>(pause.count()));  // a signal ends it early
    }
    return Clock::now() < wait_end;
}

void script_read(InputRead kind) {
    if (finished) {
        throw EndProgram{};
    }
    if (waiting()) {
        return;
    }
    bool may_advance = !pointer_unseen && waiting_keys.empty() && desktop_events.empty();
    if (kind != InputRead::key_test) {
        pointer_unseen = false;  // this read sees the pointer
    }
    if (!may_advance) {
        if (++stalled_reads > STALL_LIMIT) {
            fail(step_line, pointer_unseen ? "the editor no longer reads the pointer"
                                           : "the editor does not take the key");
        }
        return;
    }
    stalled_reads = 0;
    if (carry_out_step(kind) == LineRead::end) {
        finished = true;
        throw EndProgram{};
    }
}

void script_stop() {
    if (script_input_owned && script_input >= 0) {
        ::close(script_input);
    }
    script_input = -1;
    script_input_owned = false;
    unread_input.clear();
    steps.clear();
}

void script_set_title(const std::string& text) {
    window_title = text;
}

const BackEnd SCRIPT_BACK_END = {script_read, nullptr, nullptr, script_set_title, script_stop};

}  // namespace

long script_line_steps(const std::string& line) {
    std::deque<Step> line_steps;
    return parse_line(line, line_steps) ? static_cast<long>(line_steps.size()) : -1;
}

bool script_back_end_start(const std::string& path, std::string& reason) {
    if (path == "-") {
        script_input = STDIN_FILENO;
        script_input_owned = false;
    } else {
        script_input = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (script_input < 0) {
            reason = "cannot read the script " + path + ": " + std::strerror(errno);
            return false;
        }
        script_input_owned = true;
    }
    unread_input.clear();
    input_ended = false;
    changes_at_empty_read = display_changes();
    work_at_empty_read = editor_work_done;
    std::error_code error;
    base_directory = std::filesystem::current_path(error);
    line_number = step_line = 0;
    steps.clear();
    pointer_unseen = finished = false;
    stalled_reads = reads_before_sheet = 0;
    wait_end = Clock::time_point::min();
    back_end = &SCRIPT_BACK_END;
    return true;
}
