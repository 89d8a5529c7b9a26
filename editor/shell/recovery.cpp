// The recovery copy of unsaved work.
//
// Each running editor has a slot of its own in the recovery directory, made
// when it first writes a copy: copy-TIME-PID.pat (the drawing, in the drawing
// format), copy-TIME-PID.info (the drawing's name, its directory and the time
// of the copy, a line each, then "chart SIZE" and the text of the chart
// carried beside the sheet, when there is one) and copy-TIME-PID.lock, which
// the editor holds locked (flock) as long as it runs. A copy whose lock can be taken belongs
// to no running editor and is offered at the next start.
//
// The copy is written at the editor's input reads, which go on while the
// user pauses: the back ends sleep at most until the time the copy is due
// (input_wanted_by). A signal only notes itself; the next read ends the
// editor, and its end writes the copy. A display that goes away ends the
// editor from inside the window system's call: the copy is written there
// (display_lost_hook).
//
// The drawing and its side file are written beside their places
// (copy-TIME-PID.pat.new and .info.new) at the input read; a thread of the
// copy's own then waits until both are on the disk, renames them into place,
// the drawing first, and waits until the names are on the disk too, so that
// even a power cut leaves the copy before or the whole new one, and the
// window never waits for the disk. No copy is started while one is on its
// way; a removal (a save) stops one that is not yet renamed, and the end of
// the editor waits for it.
#include "shell/recovery.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "colour/color.h"
#include "commands/file_commands.h"
#include "common/atomic_file.h"
#include "common/drawing_file.h"
#include "files/carried_chart.h"
#include "files/sheet_file.h"
#include "platform/platform.h"
#include "sheet/dbase.h"
#include "sheet/history.h"
#include "ui/file_picker.h"
#include "ui/io.h"
#include "view/screen.h"

namespace fs = std::filesystem;

namespace {

// The texts one after the other, built by appending: GCC 12 warns, wrongly,
// of overlapping copies where a text is put before a temporary one.
template <typename... Parts>
std::string joined(const Parts&... parts) {
    std::string text;
    (text.append(parts), ...);
    return text;
}

using Clock = std::chrono::steady_clock;

// A copy is written at most this long after any change, also while changes
// go on, so that no end of the editor loses more than this of its work ...
constexpr auto QUIET_TIME = std::chrono::seconds(2);
// ... and after a failed write tried again no sooner than this.
constexpr auto LONGEST_INTERVAL = std::chrono::seconds(30);
// The state of the work is looked at no more often than this.
constexpr auto LOOK_INTERVAL = std::chrono::milliseconds(100);
// The longest text an alert holds, and the part of it a drawing's name may take.
constexpr std::size_t ALERT_TEXT_LIMIT = 75;
constexpr std::size_t ALERT_NAME_LIMIT = 40;

constexpr int CAUGHT_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

volatile std::sig_atomic_t caught_signal = 0;
struct sigaction previous_actions[3];

extern "C" void note_signal(int number) {
    caught_signal = number;
}

// What a copy shows of the work: it is rewritten when any of it changes.
struct Signature {
    std::uint64_t squares_changed, undo_steps, redo_steps, colours;
    std::int32_t columns, rows;
    std::string name;
    const void* chart;  // the chart carried beside the sheet
    bool operator==(const Signature&) const = default;
};

// The palette, symbols and colour names as one number.
std::uint64_t colours_hash() {
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](const void* bytes, std::size_t size) {
        for (std::size_t k = 0; k < size; ++k) {
            hash ^= static_cast<const unsigned char*>(bytes)[k];
            hash *= 1099511628211ull;
        }
    };
    mix(cur_pal, sizeof cur_pal);
    mix(patno, sizeof patno);
    mix(colorname, sizeof colorname);
    return hash;
}

Signature signature() {
    return {
        editor_work_done, history_undo_steps(), history_redo_steps(), colours_hash(), AWID, ALEN,
        drawname, carried_chart().get()};
}

// ---------------------------------------------------------------------------
// The directory and the slots.
// ---------------------------------------------------------------------------

// A locked lock file, unlocked and closed when it goes.
class Lock {
  public:
    Lock() = default;
    explicit Lock(int descriptor) : descriptor_(descriptor) {}
    Lock(Lock&& other) noexcept : descriptor_(other.descriptor_) { other.descriptor_ = -1; }
    Lock& operator=(Lock&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    ~Lock() {
        if (descriptor_ >= 0)
            ::close(descriptor_);
    }
    bool held() const { return descriptor_ >= 0; }

  private:
    int descriptor_ = -1;
};

// Takes the lock of an existing slot without waiting; not held when another
// editor holds it.
Lock take_lock(const fs::path& lock_path) {
    const int descriptor = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return {};
    }
    return Lock(descriptor);
}

// No running editor holds the lock file (or there is none: an editor makes
// its lock file before anything else of its slot).
bool abandoned(const fs::path& lock_path) {
    const int descriptor = ::open(lock_path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT;
    const bool taken = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    ::close(descriptor);
    return taken;
}

// The three files of a slot, and the two a copy is written as before it
// takes their places.
struct Slot {
    fs::path stem;  // directory/copy-TIME-PID
    fs::path copy() const { return stem.string() + ".pat"; }
    fs::path info() const { return stem.string() + ".info"; }
    fs::path lock() const { return stem.string() + ".lock"; }
    fs::path new_copy() const { return stem.string() + ".pat.new"; }
    fs::path new_info() const { return stem.string() + ".info.new"; }
};

// Removes the copy and its side file (the lock file stays).
void remove_copy_files(const Slot& slot) {
    std::error_code error;
    fs::remove(slot.copy(), error);
    fs::remove(slot.info(), error);
}

// Makes a directory that is missing, readable by its owner alone; the
// directories that got a new one in them are added to `grown`.
bool make_private_directory(const fs::path& directory, std::vector<fs::path>& grown) {
    std::error_code error;
    if (fs::is_directory(directory, error))
        return true;
    if (!directory.has_parent_path() || directory.parent_path() == directory ||
        !make_private_directory(directory.parent_path(), grown))
        return false;
    if (::mkdir(directory.c_str(), 0700) == 0) {
        grown.push_back(directory.parent_path());
        return true;
    }
    if (errno != EEXIST)
        return false;
    if (fs::is_directory(directory, error))
        return true;
    errno = ENOTDIR;  // a file stands where the directory goes: say that, not "File exists"
    return false;
}

// Why the folder may not hold copies (empty when it may, or when it is not
// there yet): it must be the user's own and written by no one else, since
// another user who could put a copy there could have it offered, restored
// and saved over the user's drawing. A symbolic link is judged by its target.
std::string folder_refusal(const fs::path& directory) {
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return {};
    if (status.st_uid != ::geteuid())
        return "belongs to someone else";
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "can be written by others";
    return {};
}

// The user's own file, not a link: a copy or side file of another owner is
// never offered, read or removed.
bool owned_file(const fs::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           status.st_uid == ::geteuid();
}

// A copy on its way to the disk: its thread and the editor share it.
struct Sync {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;       // the thread has ended
    bool cancelled = false;  // the copy is no longer wanted: no rename
    int error = 0;           // why the copy is not in place (0: it is)
};

// Tests hold each copy this long before its renames, to end the editor or
// save while a copy is on its way (MORVA_RECOVERY_SYNC_DELAY, in seconds).
std::chrono::milliseconds sync_delay{0};

// The thread of a copy: the new drawing and side file onto the disk, into
// their places, and their names onto the disk; `directories` are synced
// after (those the editor made the recovery directory in, the first time).
void put_in_place(const std::shared_ptr<Sync>& sync, const Slot& slot,
                  const std::vector<fs::path>& directories) {
    int error = 0;
    if (!morva::sync_file(slot.new_copy().string()) || !morva::sync_file(slot.new_info().string()))
        error = errno;
    if (sync_delay.count() > 0)
        std::this_thread::sleep_for(sync_delay);
    bool renamed = false;
    {
        // A removal of the copy takes the lock too: it comes before the
        // renames, and then stops them, or after, and then removes them.
        const std::lock_guard<std::mutex> lock(sync->mutex);
        if (error == 0 && !sync->cancelled) {
            renamed = true;
            if (::rename(slot.new_copy().c_str(), slot.copy().c_str()) != 0 ||
                ::rename(slot.new_info().c_str(), slot.info().c_str()) != 0)
                error = errno;
        }
    }
    if (!renamed || error != 0) {
        std::error_code ignored;
        fs::remove(slot.new_copy(), ignored);
        fs::remove(slot.new_info(), ignored);
    }
    if (renamed && error == 0 && !morva::sync_directory(slot.stem.parent_path().string()))
        error = errno;
    for (const fs::path& directory : directories)
        if (renamed && error == 0 && !morva::sync_directory(directory.string()))
            error = errno;
    const std::lock_guard<std::mutex> lock(sync->mutex);
    sync->error = error;
    sync->done = true;
    sync->finished.notify_all();
}

// The state of this editor's own copy.
struct OwnCopy {
    Slot slot;
    Lock lock;                         // held from the first copy on
    bool on_disk = false;              // copy and side file may be there
    std::optional<Signature> written;  // the work as the copy holds it (or will)
    std::vector<fs::path> grown;       // directories to sync with the first copy
};

OwnCopy own;
bool started = false;

// The copy on its way to the disk, if any.
std::shared_ptr<Sync> in_flight;

// The slot of the copy that was restored, removed once this editor's own
// copy of the work is in place or the work is saved (its lock held
// meanwhile; an editor that ends before leaves it for the next start).
struct Replaced {
    Slot slot;
    Lock lock;
};
std::unique_ptr<Replaced> replaced;

void remove_replaced() {
    if (!replaced)
        return;
    remove_copy_files(replaced->slot);
    std::error_code error;
    fs::remove(replaced->slot.lock(), error);
    replaced.reset();
}

// The work as last looked at, and when it last changed.
std::optional<Signature> seen;
bool changes_unwritten = false;  // since the copy was last written
Clock::time_point last_change{}, first_unwritten_change{};
Clock::time_point next_look{}, last_failure{};
std::string refusal;        // why the folder is not used: no copies this run
bool refusal_told = false;  // the user has been told
bool failed = false;        // the last write failed
int failure_errno = 0;      // ... for this reason
bool failure_told = false;  // the user has been told

// Notes that the folder is not to be used, and why, when it is not: true then.
bool refuse_folder(const fs::path& directory) {
    if (refusal.empty())
        refusal = folder_refusal(directory);
    return !refusal.empty();
}

// Makes this editor's slot with its lock held: the lock file is made and
// locked under a hidden name and only then renamed into place, so that no
// other editor ever finds it unlocked.
bool open_own_slot() {
    if (own.lock.held())
        return true;
    const fs::path directory = recovery_directory();
    if (directory.empty()) {
        errno = ENOENT;
        return false;
    }
    if (!make_private_directory(directory, own.grown))
        return false;
    if (refuse_folder(directory)) {
        errno = EACCES;
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name =
            joined("copy-", std::to_string(std::time(nullptr)), "-", std::to_string(::getpid()));
        if (attempt > 0)
            name = joined(name, "-", std::to_string(attempt));
        const Slot slot{directory / name};
        std::error_code error;
        if (fs::exists(slot.lock(), error) || fs::exists(slot.copy(), error))
            continue;
        const fs::path hidden = directory / joined(".", name, ".lock");
        const int descriptor = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0) {
            if (errno == EEXIST)
                continue;
            return false;
        }
        Lock lock(descriptor);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0 ||
            ::rename(hidden.c_str(), slot.lock().c_str()) != 0) {
            const int reason = errno;
            ::unlink(hidden.c_str());
            errno = reason;
            return false;
        }
        own.slot = slot;
        own.lock = std::move(lock);
        return true;
    }
    errno = EEXIST;
    return false;
}

// The side file: the drawing's name, the directory its name is taken in and
// the time of the copy.
struct CopyInfo {
    std::string name;
    std::string directory;
    std::time_t time = 0;
    std::string chart;  // the chart carried beside the sheet, as text; empty: none
};

bool write_info(const fs::path& path, const CopyInfo& info) {
    std::string text = joined("name ", info.name, "\ndirectory ", info.directory, "\ntime ",
                              std::to_string(static_cast<long long>(info.time)), "\n");
    if (!info.chart.empty())
        text = joined(text, "chart ", std::to_string(info.chart.size()), "\n", info.chart);
    return morva::write_file_atomically(path.string(), text.data(), text.size());
}

CopyInfo read_info(const Slot& slot) {
    CopyInfo info;
    std::ifstream in;
    if (owned_file(slot.info()))
        in.open(slot.info());
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 5, "name ") == 0)
            info.name = line.substr(5);
        else if (line.compare(0, 10, "directory ") == 0)
            info.directory = line.substr(10);
        else if (line.compare(0, 5, "time ") == 0)
            info.time = static_cast<std::time_t>(std::atoll(line.c_str() + 5));
        else if (line.compare(0, 6, "chart ") == 0) {
            // The chart's bytes follow to the end; one cut short is none.
            const auto size = static_cast<std::size_t>(std::max(0LL, std::atoll(line.c_str() + 6)));
            info.chart.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (info.chart.size() != size)
                info.chart.clear();
        }
    }
    if (info.time == 0) {  // no side file: the time of the copy itself
        struct stat status {};
        if (::stat(slot.copy().c_str(), &status) == 0)
            info.time = status.st_mtime;
    }
    return info;
}

std::string current_directory() {
    std::error_code error;
    return fs::current_path(error).string();
}

// Writes the whole sheet, every colour whatever the colour filter, with its
// palette, symbols and names as a drawing: false, errno telling why, when it
// could not be written whole (the copy before is then as it was).
bool write_sheet_copy(const std::string& path) {
    const FileOutcome outcome = save_sheet(path, current_header(ALEN, AWID), whole_sheet());
    if (outcome.result == FileResult::done)
        return true;
    if (outcome.error != 0)
        errno = outcome.error;
    return false;
}

// A copy that could not be written or put in place: noted for the main
// wait to tell (once for a run of failures).
void note_failure(int reason, Clock::time_point now) {
    if (!failed)
        failure_told = false;
    failed = true;
    failure_errno = reason;
    last_failure = now;
    own.written.reset();
}

// Takes in how the copy on its way ended, waiting for it with `wait`:
// false when it is still on its way.
bool sync_settled(bool wait) {
    if (!in_flight)
        return true;
    const std::shared_ptr<Sync> sync = in_flight;
    std::unique_lock<std::mutex> lock(sync->mutex);
    if (wait)
        sync->finished.wait(lock, [&sync] { return sync->done; });
    if (!sync->done)
        return false;
    const bool cancelled = sync->cancelled;
    const int error = sync->error;
    lock.unlock();
    in_flight.reset();
    if (cancelled)
        return true;
    if (error != 0) {
        note_failure(error, Clock::now());
        return true;
    }
    failed = failure_told = false;
    remove_replaced();
    return true;
}

// Writes this editor's copy of the work as it is beside its place and sends
// it on its way: false (errno telling why) when it could not be written
// whole. None may be on its way.
bool start_own_copy(const Signature& work) {
    try {
        // Both files are the user's alone, as the folder is.
        if (!open_own_slot() || !write_sheet_copy(own.slot.new_copy().string()) ||
            ::chmod(own.slot.new_copy().c_str(), 0600) != 0)
            return false;
        if (!write_info(own.slot.new_info(), {drawname, current_directory(), std::time(nullptr),
                                              carried_chart_text()}) ||
            ::chmod(own.slot.new_info().c_str(), 0600) != 0) {
            const int reason = errno;
            std::error_code error;
            fs::remove(own.slot.new_copy(), error);
            errno = reason;
            return false;
        }
        in_flight = std::make_shared<Sync>();
        std::vector<fs::path> directories = std::move(own.grown);
        own.grown.clear();
        // The thread is born with the signals the editor ends on blocked,
        // so that they reach the window's thread and wake its wait.
        sigset_t caught, previous;
        sigemptyset(&caught);
        for (const int number : CAUGHT_SIGNALS) sigaddset(&caught, number);
        pthread_sigmask(SIG_BLOCK, &caught, &previous);
        bool threaded = true;
        try {
            std::thread(put_in_place, in_flight, own.slot, directories).detach();
        } catch (const std::system_error&) {
            threaded = false;
        }
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        if (!threaded)
            put_in_place(in_flight, own.slot, directories);  // no thread: the editor waits
    } catch (const std::exception&) {
        errno = ENOMEM;
        return false;
    }
    own.on_disk = true;
    own.written = work;
    return true;
}

// The copy goes, and one on its way stops short of its place.
void remove_own_copy() {
    if (in_flight) {
        const std::lock_guard<std::mutex> lock(in_flight->mutex);
        in_flight->cancelled = true;
    }
    if (own.on_disk)
        remove_copy_files(own.slot);
    own.on_disk = false;
    own.written.reset();
    remove_replaced();  // the restored work is saved
}

// A write at its time: a failure is noted for the main wait to tell. True
// when the copy is on its way.
bool write_copy_now(const Signature& work, Clock::time_point now) {
    if (!start_own_copy(work)) {
        note_failure(errno, now);
        return false;
    }
    changes_unwritten = false;
    return true;
}

// Looks at the work: removes the copy when nothing is unsaved, writes it
// when it is due, and says when the next look is wanted.
void look_at_work(Clock::time_point now) {
    input_wanted_by = Clock::time_point::max();
    if (!refusal.empty())
        return;
    const bool syncing = !sync_settled(false);
    if (syncing)
        input_wanted_by = next_look;  // back soon to take in how it ended
    if (!history_unsaved()) {
        if (own.on_disk)
            remove_own_copy();
        seen.reset();
        changes_unwritten = false;
        return;
    }
    const Signature work = signature();
    if (seen != work) {
        if (!changes_unwritten) {
            first_unwritten_change = now;
            changes_unwritten = true;
        }
        seen = work;
        last_change = now;
    }
    if (own.written == work) {
        changes_unwritten = false;
        return;
    }
    Clock::time_point due = first_unwritten_change + QUIET_TIME;
    if (failed)
        due = std::max(due, last_failure + LONGEST_INTERVAL);
    if (now >= due && !syncing) {
        // Once on its way, back soon to take in how it ended (a failure of
        // the copy before is still noted until then).
        if (write_copy_now(work, now)) {
            input_wanted_by = next_look;
            return;
        }
        due = now + LONGEST_INTERVAL;
    }
    input_wanted_by = std::min(input_wanted_by, std::max(due, next_look));
}

// The hook of every input read.
void at_input_read() {
    if (caught_signal != 0)
        throw EndProgram{};
    const Clock::time_point now = Clock::now();
    if (now < next_look)
        return;
    next_look = now + LOOK_INTERVAL;
    look_at_work(now);
}

// ---------------------------------------------------------------------------
// The copies of other editors.
// ---------------------------------------------------------------------------

struct LeftCopy {
    Slot slot;
    CopyInfo info;
};

// A hidden lock file this old belongs to an editor that ended while making
// its slot (making it takes a moment).
constexpr auto STALE_HIDDEN_LOCK = std::chrono::minutes(1);

// What an editor that no longer runs left besides its copy: a lock file or
// a side file without a copy, the hidden lock of a slot it was making, or a
// file it was writing when it ended (the copy's name and six characters more).
bool leftover(const fs::path& directory, const std::string& name) {
    std::error_code error;
    if (name.compare(0, 6, ".copy-") == 0) {
        const auto age =
            fs::file_time_type::clock::now() - fs::last_write_time(directory / name, error);
        return !error && age > STALE_HIDDEN_LOCK && abandoned(directory / name);
    }
    const std::string extension = fs::path(name).extension().string();
    if (extension == ".pat")
        return false;
    // A lock file or a side file goes with its copy; once the copy is gone
    // (a removal cut short), with the editor.
    const bool with_copy = extension == ".lock" || extension == ".info";
    const Slot slot{directory / name.substr(0, name.find('.'))};
    if (with_copy && fs::exists(slot.copy(), error))
        return false;
    return abandoned(slot.lock()) && !(with_copy && fs::exists(slot.copy(), error));
}

// The copies in the directory that no running editor holds, newest first;
// what such editors left besides their copies is removed.
std::vector<LeftCopy> left_copies() {
    std::vector<LeftCopy> copies;
    const fs::path directory = recovery_directory();
    std::error_code error;
    if (directory.empty() || !fs::is_directory(directory, error))
        return copies;
    std::vector<std::string> leftovers;
    for (fs::directory_iterator entry(directory, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if ((name.compare(0, 5, "copy-") != 0 && name.compare(0, 6, ".copy-") != 0) ||
            !owned_file(entry->path()))
            continue;
        if (entry->path().extension() == ".pat") {
            const Slot slot{directory / entry->path().stem()};
            copies.push_back({slot, read_info(slot)});
        } else if (leftover(directory, name)) {
            leftovers.push_back(name);
        }
    }
    for (const std::string& name : leftovers) fs::remove(directory / name, error);
    std::sort(copies.begin(), copies.end(),
              [](const LeftCopy& a, const LeftCopy& b) { return a.info.time > b.info.time; });
    return copies;
}

// A copy the editor can load: a drawing's header with a usable size, and
// whole records after it.
bool copy_readable(const fs::path& path) {
    morva::drawing::Reader reader;
    morva::drawing::Header header{};
    std::error_code error;
    const auto size = fs::file_size(path, error);
    return !error && reader.open(path.string()) && reader.read_header(header) &&
           morva::drawing::tag_ok(header.tag) &&
           sheet_dimensions_usable(header.columns, header.rows) &&
           (size - morva::drawing::kHeaderSize) % morva::drawing::kRecordSize == 0;
}

// A name short enough for an alert (the end of a long one), bytes the
// font has no glyph for shown as "?".
std::string name_for_alert(const std::string& name) {
    std::string shown = name.empty() ? "untitled.pat" : name;
    if (shown.size() > ALERT_NAME_LIMIT)
        shown = joined("...", shown.substr(shown.size() - (ALERT_NAME_LIMIT - 3)));
    return shown_name(shown, ALERT_NAME_LIMIT);
}

// The time of a copy, or "an unknown time" when neither its side file nor
// the copy itself tells one.
std::string time_for_alert(std::time_t time) {
    char text[32] = "";
    std::tm local{};
    if (time <= 0 || localtime_r(&time, &local) == nullptr ||
        std::strftime(text, sizeof text, "%m/%d/%y %H:%M", &local) == 0)
        return "an unknown time";
    return text;
}

void inform(const std::string& text) {
    const std::string shown = text.substr(0, ALERT_TEXT_LIMIT);
    alert(shown.c_str(), "Continue", "Continue");
}

// The damaged copy and its side file go aside, under names that are never
// offered (damaged-TIME-PID.pat and .info), and the user is told.
void keep_aside(const LeftCopy& copy) {
    const fs::path directory = copy.slot.stem.parent_path();
    const std::string stem = copy.slot.stem.filename().string();
    const std::string aside = joined("damaged-", stem.substr(5));
    std::error_code error;
    fs::rename(copy.slot.copy(), directory / (aside + ".pat"), error);
    fs::rename(copy.slot.info(), directory / (aside + ".info"), error);
    fs::remove(copy.slot.lock(), error);
    inform(joined("Can't read the copy of ", name_for_alert(copy.info.name), " (kept aside)"));
}

// The name the restored work is saved under: the drawing's name as it was,
// taken in the directory the copy names.
std::string restored_name(const CopyInfo& info) {
    if (info.name.empty())
        return "untitled.pat";
    const fs::path name = info.name;
    if (name.is_absolute() || info.directory.empty() || info.directory == current_directory())
        return info.name;
    return (fs::path(info.directory) / name).lexically_normal().string();
}

// Brings the copy back as the sheet, unsaved, under the drawing's name; the
// old slot goes once this editor's own copy holds the work.
bool restore(const LeftCopy& copy, Lock& lock) {
    if (load_drawing(copy.slot.copy().string()) == 0)
        return false;  // the load has said why; the copy stays
    set_carried_chart(copy.info.chart.empty() ? nullptr : carried_from_text(copy.info.chart));
    if (!copy.info.chart.empty() && carried_chart() == nullptr)
        inform("Can't read the copy's back stitches and the rest of its chart");
    history_clear();
    drawname = restored_name(copy.info);
    history_mark_file_differs();
    display_name();
    const Signature work = signature();
    sync_settled(true);
    write_copy_now(work, Clock::now());
    replaced.reset(new Replaced{copy.slot, std::move(lock)});
    seen = work;
    return true;
}

}  // namespace

namespace {

// The copy of the work as it is, on the disk and in place before this
// returns (the copy on its way first); none when nothing is unsaved.
void write_last_copy() {
    sync_settled(true);
    if (!refusal.empty() || !history_unsaved())
        return;  // the folder is not used, or there is nothing to keep
    const Signature work = signature();
    if (own.written != work && start_own_copy(work))
        sync_settled(true);
}

// The display went away and the program ends at once.
void at_display_lost() {
    if (started)
        write_last_copy();
}

}  // namespace

std::string recovery_directory() {
    const char* state = std::getenv("XDG_STATE_HOME");
    fs::path base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/')
            return {};
        base = fs::path(home) / ".local" / "state";
    }
    return (base / "morva" / "recovery").string();
}

void recovery_start(bool keep_copies) {
    caught_signal = 0;
    started = false;
    if (!keep_copies)
        return;
    struct sigaction action {};
    action.sa_handler = note_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t k = 0; k < std::size(CAUGHT_SIGNALS); ++k)
        sigaction(CAUGHT_SIGNALS[k], &action, &previous_actions[k]);
    own = OwnCopy{};
    in_flight.reset();
    replaced.reset();
    const char* delay = std::getenv("MORVA_RECOVERY_SYNC_DELAY");
    sync_delay = std::chrono::milliseconds(
        delay == nullptr ? 0 : static_cast<long long>(std::max(0.0, std::atof(delay)) * 1000));
    seen.reset();
    changes_unwritten = failed = failure_told = refusal_told = false;
    refusal.clear();
    next_look = Clock::now();
    input_read_hook = at_input_read;
    display_lost_hook = at_display_lost;
    started = true;
}

bool recovery_offer_copies() {
    if (!started)
        return false;
    if (refuse_folder(recovery_directory())) {
        recovery_report();
        return false;
    }
    for (const LeftCopy& copy : left_copies()) {
        Lock lock = take_lock(copy.slot.lock());
        std::error_code error;
        if (!lock.held() || !fs::exists(copy.slot.copy(), error))
            continue;  // another editor has it, or has dealt with it
        if (!copy_readable(copy.slot.copy())) {
            keep_aside(copy);
            continue;
        }
        const std::string question = joined("Unsaved ", name_for_alert(copy.info.name), " of ",
                                            time_for_alert(copy.info.time));
        // Only Discard itself removes the copy: Escape or the right button,
        // pressed to be rid of a box at start, keep it for the next start.
        const short answer = alert_or_dismiss(question.c_str(), "Restore", "Discard");
        if (answer < 0)
            continue;
        if (answer != 0) {
            if (restore(copy, lock))
                return true;
            continue;
        }
        remove_copy_files(copy.slot);
        fs::remove(copy.slot.lock(), error);
    }
    return false;
}

void recovery_report() {
    if (!refusal.empty()) {
        if (refusal_told)
            return;
        refusal_told = true;
        const std::string text =
            joined("The recovery folder ", recovery_directory(), " ", refusal,
                   ": no recovery copy is kept");
        std::fprintf(stderr, "morva: %s\n", text.c_str());
        // The folder is left out of the alert when it makes the text too long.
        inform(text.size() <= ALERT_TEXT_LIMIT
                   ? text
                   : joined("The recovery folder ", refusal, ": no recovery copy is kept"));
        return;
    }
    if (!failed || failure_told)
        return;
    failure_told = true;
    inform(std::string("Can't write the recovery copy: ") + std::strerror(failure_errno));
}

bool recovery_copy_missing() {
    return started && history_unsaved() && (!refusal.empty() || failed);
}

int recovery_finish() {
    if (!started)
        return 0;
    started = false;
    input_read_hook = nullptr;
    display_lost_hook = nullptr;
    input_wanted_by = Clock::time_point::max();
    write_last_copy();
    if (refusal.empty() && !history_unsaved())
        remove_own_copy();
    replaced.reset();
    if (own.lock.held() && !own.on_disk) {
        std::error_code error;
        fs::remove(own.slot.lock(), error);
    }
    own = OwnCopy{};
    for (std::size_t k = 0; k < std::size(CAUGHT_SIGNALS); ++k)
        sigaction(CAUGHT_SIGNALS[k], &previous_actions[k], nullptr);
    return caught_signal;
}
