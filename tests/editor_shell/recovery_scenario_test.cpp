// The recovery copy of unsaved work, as a user meets it through
// `morva --script`: the editor is killed or signalled from outside during a
// `wait`, and the next start offers what it left in the state directory.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/drawing_file.h"
#include "morva_test.h"
#include "screen_text.h"
#include "stitched_chart.h"

using namespace morva_test;
namespace fs = std::filesystem;
namespace drawing = morva::drawing;

namespace {

const std::string REST = settle(50, 300);  // over the menu panel, away from any alert
const std::string START = "move 320 240\n" + REST;

std::string shot(const std::string& name) {
    return REST + "screenshot " + name + "\n";
}
std::string paint_at(int x, int y) {
    return settle(x, y) + click(x, y) + REST;
}

// The state directory the runs of one test share.
struct State {
    fs::path home = make_temporary_directory("morva-recovery-");
    ~State() {
        std::error_code error;
        fs::remove_all(home, error);
    }
    fs::path recovery() const { return home / "morva" / "recovery"; }
    RunOptions options() const {
        RunOptions options;
        options.environment = {{"XDG_STATE_HOME", home.string()}, {"MORVA_RECOVERY", "1"}};
        options.time_limit_seconds = 60;
        return options;
    }
    // The names in the recovery directory that start with `prefix` and end with `extension`.
    std::vector<std::string> files(const std::string& prefix, const std::string& extension) const {
        std::vector<std::string> names;
        std::error_code error;
        for (fs::directory_iterator entry(recovery(), error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.rfind(prefix, 0) == 0 && entry->path().extension() == extension)
                names.push_back(name);
        }
        return names;
    }
    // A copy with its side file is there.
    bool copy_written() const { return !files("copy-", ".info").empty(); }
};

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// The squares of a sheet as a dump holds them, without the list marks: one
// byte a square, row by row from the bottom, colour and occupied flag.
using Cells = std::vector<std::uint8_t>;

Cells cells_of(const Dump& sheet) {
    Cells cells = sheet.cells;
    for (std::uint8_t& cell : cells) cell &= 0x2F;
    return cells;
}

std::size_t occupied(const Cells& cells) {
    return static_cast<std::size_t>(
        std::count_if(cells.begin(), cells.end(), [](std::uint8_t cell) { return cell & 0x20; }));
}

// A drawing's header and its squares laid out as those of a dump.
struct Drawing {
    drawing::Header header{};
    Cells cells;
};

Drawing read_drawing(const fs::path& path) {
    Drawing result;
    drawing::Reader reader;
    if (!reader.open(path.string()) || !reader.read_header(result.header))
        return result;
    const auto columns = static_cast<std::size_t>(result.header.columns);
    result.cells.assign(columns * static_cast<std::size_t>(result.header.rows), 0);
    drawing::Record record{};
    while (reader.read_record(record))
        result.cells.at(record.y * columns + record.x) = 0x20 | (record.color & 0x0F);
    return result;
}

std::string drawing_bytes(const drawing::Header& header,
                          const std::vector<drawing::Record>& records) {
    std::string bytes(drawing::kHeaderSize, '\0');
    drawing::encode_header(header, reinterpret_cast<unsigned char*>(bytes.data()));
    for (const drawing::Record& record : records) {
        unsigned char laid_out[drawing::kRecordSize];
        drawing::encode_record(record, laid_out);
        bytes.append(reinterpret_cast<const char*>(laid_out), sizeof laid_out);
    }
    return bytes;
}

// A header unlike the editor's default: 30 rows, 40 columns, other colours,
// symbols backwards, names "tone N".
drawing::Header other_header() {
    drawing::Header header = drawing::editor_default_header();
    for (int c = 0; c < drawing::kColourCount; ++c) {
        header.palette[c] = drawing::rgb(c * 4, 63 - c * 4, 21);
        header.patno[c] = static_cast<std::int16_t>(15 - c);
        drawing::set_name(header, c, "tone " + std::to_string(c));
    }
    header.rows = 30;
    header.columns = 40;
    return header;
}

// The question the editor asks for a copy: the drawing's name and the time
// of the copy (as its side file keeps it), in local time.
std::string offer_text(const std::string& name, std::time_t time) {
    char text[32] = "";
    std::tm local{};
    localtime_r(&time, &local);
    std::strftime(text, sizeof text, "%m/%d/%y %H:%M", &local);
    return "Unsaved " + name + " of " + text;
}

std::time_t copy_time(const State& state) {
    const std::vector<std::string> infos = state.files("copy-", ".info");
    if (infos.empty())
        return 0;
    const std::string text = read_file(state.recovery() / infos.front());
    const auto at = text.find("time ");
    return at == std::string::npos ? 0
                                   : static_cast<std::time_t>(std::atoll(text.c_str() + at + 5));
}

// Opens `file` from the command line in `directory`, runs `script`, dumps
// the sheet to killed.dump and waits; killed with SIGKILL once the dump and
// the copy are written.
RunResult run_until_copied(const State& state, const fs::path& directory,
                           const std::pair<std::string, std::string>& file,
                           const std::string& script) {
    RunOptions killed = state.options();
    killed.files = {file, {"script.txt", script + "dump killed.dump\nwait 60\n"}};
    killed.arguments = {"--script", "script.txt", file.first};
    killed.directory = directory;
    killed.while_running = [&](int process) {
        if (!state.copy_written() || !fs::exists(directory / "killed.dump"))
            return false;
        ::kill(process, SIGKILL);
        return true;
    };
    return run_morva("", killed);
}

// SIGKILL once the copy is written: the next start offers it, Restore brings
// the sheet, its size, palette, symbols and names back unsaved (an end
// without a save keeps a copy again), and a save puts it into the drawing's
// own file, in the directory it came from.
TEST(Recovery, AKilledEditorsWorkComesBackWithItsColoursAndItsFile) {
    State state;
    const drawing::Header header = other_header();
    const std::vector<drawing::Record> start_squares = {{1, 1, 5}, {30, 20, 9}};

    const fs::path first_directory = make_temporary_directory("morva-recovery-run-");
    const RunResult first = run_until_copied(state, first_directory,
                                             {"chart.pat", drawing_bytes(header, start_squares)},
                                             START + paint_at(370, 250));
    ASSERT_EQ(first.status, 128 + SIGKILL) << first.err;
    const Dump before = read_dump(first.file("killed.dump"));
    ASSERT_TRUE(before.valid);
    ASSERT_EQ(occupied(cells_of(before)), start_squares.size() + 1);
    const std::time_t time = copy_time(state);
    const std::vector<std::string> left_by_first = state.files("copy-", ".pat");
    ASSERT_EQ(left_by_first.size(), 1u);

    // Restored, then ended without a save: the work is unsaved, so a copy
    // stays (this editor's own; the first one's is gone).
    RunOptions restoring = state.options();
    const RunResult second = run_morva(
        START + shot("offer.png") + "key r\n" + REST + "dump restored.dump\ntitle title.txt\n",
        restoring);
    ASSERT_EQ(second.status, 0) << second.err;
    expect_alert(read_png(second.file("offer.png")), offer_text("chart.pat", time), "Restore",
                 "Discard");
    const Dump restored = read_dump(second.file("restored.dump"));
    EXPECT_EQ(restored.awid, 40);
    EXPECT_EQ(restored.alen, 30);
    EXPECT_EQ(cells_of(restored), cells_of(before));
    // Unsaved, under the drawing's name, which leads to where it came from.
    EXPECT_EQ(read_file(second.file("title.txt")),
              "morva - " + (first_directory / "chart.pat").string() + "*\n");
    const std::vector<std::string> left_by_second = state.files("copy-", ".pat");
    ASSERT_EQ(left_by_second.size(), 1u);
    EXPECT_NE(left_by_second, left_by_first);

    // Restored again and saved ("File already exists!" answered Ok): the
    // drawing's own file holds the work with its colours, and no copy stays.
    const RunResult third = run_morva(
        START + "key r\n" + REST + "key f\nkey s\n" + REST + "key Enter\n" + REST, state.options());
    ASSERT_EQ(third.status, 0) << third.err;
    const Drawing saved = read_drawing(first_directory / "chart.pat");
    EXPECT_EQ(saved.header.rows, 30);
    EXPECT_EQ(saved.header.columns, 40);
    for (int c = 0; c < drawing::kColourCount; ++c) {
        EXPECT_EQ(saved.header.palette[c], header.palette[c]) << c;
        EXPECT_EQ(saved.header.patno[c], header.patno[c]) << c;
        EXPECT_EQ(drawing::name_of(saved.header, c), drawing::name_of(header, c)) << c;
    }
    EXPECT_EQ(saved.cells, cells_of(before));
    EXPECT_TRUE(state.files("copy-", ".pat").empty());
    EXPECT_TRUE(state.files("copy-", ".lock").empty());
    std::error_code error;
    fs::remove_all(first_directory, error);
}

// The copy of a chart opened from another chart program carries what the
// sheet cannot show: restored and saved, the chart file has every thread,
// part and back stitch, the knot and the rest again, with the painted square.
TEST(Recovery, TheCopyOfAChartKeepsItsBackStitchesAndTheRest) {
    State state;
    const std::string original = stitched_chart();
    const fs::path first_directory = make_temporary_directory("morva-recovery-run-");
    const RunResult first = run_until_copied(state, first_directory, {"pigs.oxs", original},
                                             START + "key Enter\n" + paint_at(370, 250));
    ASSERT_EQ(first.status, 128 + SIGKILL) << first.err;

    const RunResult second = run_morva(
        START + "key r\n" + REST + "key f\nkey s\n" + REST + "key Enter\n" + REST, state.options());
    ASSERT_EQ(second.status, 0) << second.err;
    const morva::model::Chart saved = read_chart_text(read_file(first_directory / "pigs.oxs"));
    morva::model::Chart expected = read_chart_text(original);
    ASSERT_EQ(saved.crosses.size(), expected.crosses.size() + 1);
    expected.crosses = saved.crosses;
    EXPECT_EQ(saved, expected);
    std::error_code error;
    fs::remove_all(first_directory, error);
}

// SIGTERM, SIGHUP and SIGINT right after a change, long before the copy
// would be due: the editor writes it, ends, and the copy holds the change.
TEST(Recovery, ASignalWritesTheCopyAndEndsTheEditor) {
    for (const int signal_number : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal_number);
        State state;
        const fs::path directory = make_temporary_directory("morva-recovery-run-");
        RunOptions options = state.options();
        options.directory = directory;
        options.while_running = [&](int process) {
            if (!fs::exists(directory / "painted.dump"))
                return false;
            ::kill(process, signal_number);
            return true;
        };
        const RunResult run =
            run_morva(START + paint_at(300, 200) + "dump painted.dump\nwait 60\n", options);
        EXPECT_EQ(run.status, 128 + signal_number) << run.err;
        const Dump painted = read_dump(directory / "painted.dump");
        const std::vector<std::string> copies = state.files("copy-", ".pat");
        ASSERT_EQ(copies.size(), 1u);
        const Drawing copy = read_drawing(state.recovery() / copies.front());
        EXPECT_EQ(copy.header.columns, painted.awid);
        EXPECT_EQ(copy.header.rows, painted.alen);
        EXPECT_EQ(copy.cells, cells_of(painted));
        EXPECT_EQ(occupied(copy.cells), 1u);
        EXPECT_EQ(read_file(state.recovery() /
                            (copies.front().substr(0, copies.front().size() - 4) + ".info"))
                      .rfind("name untitled.pat\n", 0),
                  0u);
        struct stat status {};
        ASSERT_EQ(::stat(state.recovery().c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u);
        std::error_code error;
        fs::remove_all(directory, error);
    }
}

// The copy is there a few seconds after a change; a save removes it while
// the editor goes on.
TEST(Recovery, ASaveRemovesTheCopy) {
    State state;
    const fs::path directory = make_temporary_directory("morva-recovery-run-");
    RunOptions options = state.options();
    options.directory = directory;
    bool looked = false, before_save = false, after_save = true;
    options.while_running = [&](int process) {
        if (!looked && fs::exists(directory / "before.dump")) {
            before_save = state.copy_written();
            looked = true;
        }
        if (!fs::exists(directory / "after.dump"))
            return false;
        after_save = !state.files("copy-", ".pat").empty();
        ::kill(process, SIGKILL);  // an end of its own would remove it too
        return true;
    };
    const RunResult run =
        run_morva(START + paint_at(300, 200) + "wait 3\ndump before.dump\nwait 1\nkey f\nkey s\n" +
                      REST + "wait 1\ndump after.dump\nwait 60\n",
                  options);
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
    EXPECT_TRUE(before_save);
    EXPECT_FALSE(after_save);
    EXPECT_TRUE(fs::exists(directory / "untitled.pat"));
    std::error_code error;
    fs::remove_all(directory, error);
}

// Each copy held 2 seconds between its write and its renames, so that a
// script can save or a test signal while one is on its way to the disk.
RunOptions slow_copies(const State& state, const fs::path& directory) {
    RunOptions options = state.options();
    options.directory = directory;
    options.environment.emplace_back("MORVA_RECOVERY_SYNC_DELAY", "2");
    return options;
}

// A save while the copy is still on its way: the copy does not come back
// once the save has removed it.
TEST(Recovery, ASaveWhileTheCopyIsOnItsWayLeavesNoCopy) {
    State state;
    const fs::path directory = make_temporary_directory("morva-recovery-run-");
    RunOptions options = slow_copies(state, directory);
    bool looked = false, on_its_way = false;
    std::vector<std::string> left;
    options.while_running = [&](int process) {
        if (!looked && fs::exists(directory / "before.dump")) {
            on_its_way = !state.files("copy-", ".new").empty() && !state.copy_written();
            looked = true;
        }
        if (!fs::exists(directory / "after.dump"))
            return false;
        for (const char* extension : {".pat", ".info", ".new"})
            for (const std::string& name : state.files("copy-", extension)) left.push_back(name);
        ::kill(process, SIGKILL);
        return true;
    };
    const RunResult run =
        run_morva(START + paint_at(300, 200) + "wait 2.5\ndump before.dump\nkey f\nkey s\n" + REST +
                      "wait 3\ndump after.dump\nwait 60\n",
                  options);
    EXPECT_EQ(run.status, 128 + SIGKILL) << run.err;
    EXPECT_TRUE(on_its_way);
    EXPECT_EQ(left, std::vector<std::string>{});
    EXPECT_TRUE(fs::exists(directory / "untitled.pat"));
    std::error_code error;
    fs::remove_all(directory, error);
}

// SIGTERM while a copy is on its way, with or without a change after it:
// the editor waits for it (and then puts the last work in place), and
// leaves nothing half done beside it.
TEST(Recovery, ASignalWhileTheCopyIsOnItsWayKeepsTheLastWork) {
    for (const bool changed_after : {false, true}) {
        SCOPED_TRACE(changed_after);
        State state;
        const fs::path directory = make_temporary_directory("morva-recovery-run-");
        RunOptions options = slow_copies(state, directory);
        options.while_running = [&](int process) {
            if (!fs::exists(directory / "painted.dump"))
                return false;
            ::kill(process, SIGTERM);
            return true;
        };
        const RunResult run = run_morva(START + paint_at(300, 200) + "wait 2.5\n" +
                                            (changed_after ? paint_at(350, 250) : "") +
                                            "dump painted.dump\nwait 60\n",
                                        options);
        EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
        const std::vector<std::string> copies = state.files("copy-", ".pat");
        ASSERT_EQ(copies.size(), 1u);
        const Drawing copy = read_drawing(state.recovery() / copies.front());
        EXPECT_EQ(copy.cells, cells_of(read_dump(directory / "painted.dump")));
        EXPECT_EQ(occupied(copy.cells), changed_after ? 2u : 1u);
        EXPECT_EQ(state.files("copy-", ".new"), std::vector<std::string>{});
        EXPECT_TRUE(state.copy_written());
        std::error_code error;
        fs::remove_all(directory, error);
    }
}

// An editor that still runs keeps its copy to itself: a second editor
// started meanwhile is not offered it. Once the first is gone, the next
// start offers it, Escape keeps it, and Discard removes it.
TEST(Recovery, ARunningEditorsCopyIsNotOfferedAndDiscardRemovesALeftOne) {
    State state;
    RunOptions first = state.options();
    RunResult second;
    std::size_t copies_after_second = 0;
    first.while_running = [&](int process) {
        if (!state.copy_written())
            return false;
        second = run_morva(START + "key r\n" + REST + "dump second.dump\n", state.options());
        copies_after_second = state.files("copy-", ".pat").size();
        ::kill(process, SIGKILL);
        return true;
    };
    const RunResult run = run_morva(START + paint_at(300, 200) + "wait 60\n", first);
    ASSERT_EQ(run.status, 128 + SIGKILL) << run.err;
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(occupied(cells_of(read_dump(second.file("second.dump")))), 0u);
    EXPECT_EQ(copies_after_second, 1u);
    const std::time_t time = copy_time(state);

    // Escape puts the alert away and keeps the copy for the next start.
    const RunResult dismissed =
        run_morva(START + "key Escape\n" + REST + "dump dismissed.dump\n", state.options());
    ASSERT_EQ(dismissed.status, 0) << dismissed.err;
    EXPECT_EQ(occupied(cells_of(read_dump(dismissed.file("dismissed.dump")))), 0u);
    EXPECT_EQ(state.files("copy-", ".pat").size(), 1u);

    const RunResult third = run_morva(
        START + shot("offer.png") + "key d\n" + REST + "dump third.dump\n", state.options());
    ASSERT_EQ(third.status, 0) << third.err;
    expect_alert(read_png(third.file("offer.png")), offer_text("untitled.pat", time), "Restore",
                 "Discard");
    EXPECT_EQ(occupied(cells_of(read_dump(third.file("third.dump")))), 0u);
    std::error_code error;
    EXPECT_TRUE(fs::is_empty(state.recovery(), error));
}

// Three copies left: the newest cannot be read and is reported and kept
// aside, the other two are offered newest first. What editors that ended
// left besides copies goes: a file a write was cut short in, a side file or
// a lock file without a copy, the hidden lock of a slot being made.
TEST(Recovery, CopiesComeNewestFirstAndADamagedOneIsKeptAside) {
    State state;
    drawing::Header header = drawing::editor_default_header();
    header.rows = 10;
    header.columns = 12;
    const auto info = [](const char* name, long long time) {
        return std::string("name ") + name + "\ndirectory /nowhere\ntime " + std::to_string(time) +
               "\n";
    };
    const std::string garbage = "MV1.4 but nothing after it";
    write_file(state.recovery() / "copy-100-1.pat", drawing_bytes(header, {{1, 1, 2}}));
    write_file(state.recovery() / "copy-100-1.info", info("old.pat", 1000000000));
    write_file(state.recovery() / "copy-200-2.pat", drawing_bytes(header, {{2, 2, 3}}));
    write_file(state.recovery() / "copy-200-2.info", info("new.pat", 1100000000));
    write_file(state.recovery() / "copy-300-3.pat", garbage);
    write_file(state.recovery() / "copy-300-3.info", info("broken.pat", 1200000000));
    const char* leftovers[] = {"copy-400-4.pat.Xy12zW", "copy-500-5.info", "copy-600-6.lock",
                               ".copy-700-7.lock"};
    for (const char* name : leftovers) write_file(state.recovery() / name, "");
    fs::last_write_time(state.recovery() / ".copy-700-7.lock",
                        fs::file_time_type::clock::now() - std::chrono::hours(1));

    const RunResult run =
        run_morva(START + shot("damaged.png") + "key Enter\n" + shot("newer.png") + "key d\n" +
                      shot("older.png") + "key r\n" + REST + "dump sheet.dump\n",
                  state.options());
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("damaged.png")),
                 "Can't read the copy of broken.pat (kept aside)", "Continue", "Continue");
    expect_alert(read_png(run.file("newer.png")), offer_text("new.pat", 1100000000), "Restore",
                 "Discard");
    expect_alert(read_png(run.file("older.png")), offer_text("old.pat", 1000000000), "Restore",
                 "Discard");
    const Dump sheet = read_dump(run.file("sheet.dump"));
    EXPECT_EQ(sheet.awid, 12);
    EXPECT_EQ(occupied(cells_of(sheet)), 1u);
    EXPECT_EQ(sheet.cell(1, 1) & 0x2F, 0x22);
    EXPECT_EQ(read_file(state.recovery() / "damaged-300-3.pat"), garbage);
    EXPECT_TRUE(fs::exists(state.recovery() / "damaged-300-3.info"));
    for (const char* gone : {"copy-100-1.pat", "copy-200-2.pat", "copy-200-2.info",
                             "copy-300-3.pat", "copy-300-3.info"})
        EXPECT_FALSE(fs::exists(state.recovery() / gone)) << gone;
    for (const char* gone : leftovers) EXPECT_FALSE(fs::exists(state.recovery() / gone)) << gone;
    // Only the copy of the restored work, this run's own, is left of them.
    EXPECT_EQ(state.files("copy-", ".lock").size(), 1u);
    EXPECT_EQ(state.files("copy-", ".pat").size(), 1u);
}

// The copy cannot be written (a full file system, a small tmpfs of a user
// and mount namespace of its own): the user is told once, and the editor
// goes on working.
TEST(Recovery, ACopyThatCannotBeWrittenIsToldOnceAndTheEditorGoesOn) {
    if (std::system("unshare -r -m true >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no user and mount namespaces here";
    const fs::path directory = make_temporary_directory("morva-recovery-run-");
    fs::create_directories(directory / "state");
    RunOptions options;
    options.directory = directory;
    options.environment = {{"XDG_STATE_HOME", (directory / "state").string()},
                           {"MORVA_RECOVERY", "1"}};
    options.launcher = {"/usr/bin/unshare",
                        "-r",
                        "-m",
                        "/bin/sh",
                        "-c",
                        "mount -t tmpfs -o size=4k tmpfs state && head -c 4096 /dev/zero > "
                        "state/fill || exit 99; exec \"$0\" \"$@\""};
    const std::string told = "Can't write the recovery copy: No space left on device";
    const RunResult run =
        run_morva(START + paint_at(300, 200) + "wait 3\n" + shot("told.png") + "key Enter\n" +
                      paint_at(350, 250) + "wait 3\n" + shot("quiet.png") + "dump sheet.dump\n",
                  options);
    if (run.status == 99)
        GTEST_SKIP() << "no tmpfs could be mounted: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("told.png")), told, "Continue", "Continue");
    const AlertLayout box = alert_layout(told.c_str(), "Continue", "Continue");
    EXPECT_GT(text_mismatches(read_png(run.file("quiet.png")), box.left + 20, 220, told, 1), 0);
    EXPECT_EQ(occupied(cells_of(read_dump(run.file("sheet.dump")))), 2u);
    std::error_code error;
    fs::remove_all(directory, error);
}

// A file where the recovery directory goes: the message names that, not the
// "File exists" of the directory that could not be made.
TEST(Recovery, AFileInPlaceOfTheDirectoryIsToldAsSuch) {
    State state;
    write_file(state.recovery(), "not a directory");
    const std::string told = "Can't write the recovery copy: Not a directory";
    const RunResult run =
        run_morva(START + paint_at(300, 200) + "wait 3\n" + shot("told.png"), state.options());
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("told.png")), told, "Continue", "Continue");
    EXPECT_EQ(read_file(state.recovery()), "not a directory");
}

// A scripted run not asked to keep copies takes no part in recovery: a copy
// left in the folder is not offered (the script's keys reach the editor: its
// save As is written), and unsaved work at its end leaves no copy behind.
TEST(Recovery, AScriptedRunKeepsNoCopyAndIsOfferedNone) {
    State state;
    drawing::Header header = drawing::editor_default_header();
    header.rows = 10;
    header.columns = 12;
    write_file(state.recovery() / "copy-100-1.pat", drawing_bytes(header, {{1, 1, 2}}));
    write_file(state.recovery() / "copy-100-1.info",
               "name left.pat\ndirectory /nowhere\ntime 1000000000\n");
    RunOptions options;
    options.environment = {{"XDG_STATE_HOME", state.home.string()}};
    const RunResult run =
        run_morva(START + "key f\nkey a\n" + REST + "type saved.pat\nkey Enter\n" + REST +
                      paint_at(300, 200) + "wait 3\ndump sheet.dump\n",
                  options);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(run.file("saved.pat")));
    EXPECT_EQ(occupied(cells_of(read_dump(run.file("sheet.dump")))), 1u);
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::directory_iterator(state.recovery()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"copy-100-1.info", "copy-100-1.pat"}));
}

// A script read from a pipe that sends nothing more: the copy still falls
// due while the editor waits for the next line, and SIGTERM ends the editor
// at once, long before the pipe would close, its copy private to the user.
TEST(Recovery, ARunWaitingOnAPipeKeepsItsCopyAndEndsOnSigterm) {
    State state;
    RunOptions options = state.options();
    options.files = {{"script.txt", START + paint_at(300, 200) + "dump painted.dump\n"}};
    options.arguments = {"--script", "-"};
    options.launcher = {"/bin/bash", "-c",
                        "exec \"$0\" \"$@\" < <({ cat script.txt; exec sleep 30; } 2>/dev/null)"};
    options.directory = make_temporary_directory("morva-recovery-run-");
    using Clock = std::chrono::steady_clock;
    Clock::time_point signalled{};
    bool copy_before_signal = false;
    options.while_running = [&](int process) {
        if (!fs::exists(options.directory / "painted.dump") || !state.copy_written())
            return false;
        copy_before_signal = true;
        signalled = Clock::now();
        ::kill(process, SIGTERM);
        return true;
    };
    const RunResult run = run_morva("", options);
    const auto after_signal = Clock::now() - signalled;
    EXPECT_EQ(run.status, 128 + SIGTERM) << run.err;
    EXPECT_TRUE(copy_before_signal);
    // The pipe stays open for 30 s: the signal, not its end, ended the run.
    EXPECT_LT(after_signal, std::chrono::seconds(15));
    struct stat status {};
    ASSERT_EQ(::stat(state.recovery().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    const std::vector<std::string> copies = state.files("copy-", ".pat");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(occupied(read_drawing(state.recovery() / copies.front()).cells), 1u);
    for (const char* extension : {".pat", ".info", ".lock"})
        for (const std::string& name : state.files("copy-", extension)) {
            ASSERT_EQ(::stat((state.recovery() / name).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
        }
    std::error_code error;
    fs::remove_all(options.directory, error);
}

// A copy whose time neither its side file nor the copy tells.
TEST(Recovery, ACopyOfAnUnknownTimeSaysSo) {
    State state;
    drawing::Header header = drawing::editor_default_header();
    write_file(state.recovery() / "copy-100-1.pat", drawing_bytes(header, {{1, 1, 2}}));
    write_file(state.recovery() / "copy-100-1.info", "name lost.pat\ndirectory /nowhere\n");
    fs::last_write_time(state.recovery() / "copy-100-1.pat",
                        fs::file_time_type::clock::from_sys(std::chrono::system_clock::from_time_t(0)));
    const RunResult run = run_morva(START + shot("offer.png") + "key Escape\n", state.options());
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("offer.png")), "Unsaved lost.pat of an unknown time", "Restore",
                 "Discard");
}

// Other users, by number only (no account needed).
constexpr uid_t OTHER_USER = 12345, THIRD_USER = 12346;

// A copy with its side file planted in the folder by `owner`.
void plant_copy(const fs::path& folder, const std::string& stem, const std::string& name,
                long long time, uid_t owner) {
    drawing::Header header = drawing::editor_default_header();
    write_file(folder / (stem + ".pat"), drawing_bytes(header, {{1, 1, 2}}));
    write_file(folder / (stem + ".info"),
               "name " + name + "\ndirectory /nowhere\ntime " + std::to_string(time) + "\n");
    for (const char* extension : {".pat", ".info"})
        EXPECT_EQ(::chown((folder / (stem + extension)).c_str(), owner, owner), 0);
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A recovery folder that others can write, or that is not the user's, is
// not used: the editor says so once at its start, offers nothing of it,
// writes nothing into it, and Quit warns that unsaved work will be lost.
TEST(Recovery, AFolderOthersCouldFillIsRefusedOnce) {
    struct Case {
        const char* what;
        mode_t mode;
        bool other_owner;
    };
    for (const Case& c : {Case{"written by others", 0777, false},
                          Case{"written by its group", 0770, false},
                          Case{"someone else's", 0700, true}}) {
        SCOPED_TRACE(c.what);
        if (c.other_owner && ::geteuid() != 0)
            continue;  // only root can give a folder away
        State state;
        fs::create_directories(state.recovery());
        plant_copy(state.recovery(), "copy-100-1", "notes.pat", 1000000000, ::geteuid());
        ASSERT_EQ(::chmod(state.recovery().c_str(), c.mode), 0);
        if (c.other_owner) {
            ASSERT_EQ(::chown(state.recovery().c_str(), OTHER_USER, OTHER_USER), 0);
        }
        const std::string reason =
            c.other_owner ? "belongs to someone else" : "can be written by others";
        const RunResult run =
            run_morva(START + shot("told.png") + "key Enter\n" + paint_at(300, 200) +
                          "wait 3\n" + shot("quiet.png") + "key q\n" + shot("quit.png") +
                          "key o\n" + REST + "dump sheet.dump\n",
                      state.options());
        ASSERT_EQ(run.status, 0) << run.err;
        expect_alert(read_png(run.file("told.png")),
                     "The recovery folder " + reason + ": no recovery copy is kept", "Continue",
                     "Continue");
        EXPECT_NE(run.err.find("morva: The recovery folder " + state.recovery().string() + " " +
                               reason + ": no recovery copy is kept\n"),
                  std::string::npos)
            << run.err;
        expect_alert(read_png(run.file("quit.png")),
                     "Unsaved work will be lost: the recovery copy could not be written", "Quit!",
                     "OOPS...");
        EXPECT_EQ(occupied(cells_of(read_dump(run.file("sheet.dump")))), 1u);
        EXPECT_EQ(names_in(state.recovery()),
                  (std::vector<std::string>{"copy-100-1.info", "copy-100-1.pat"}));
    }
}

// Two users: a copy and side file that another user put into this user's
// folder (naming the user's notes.pat) are never offered nor removed; the
// user's own copy beside them is offered, and the user's new copies are the
// user's alone.
TEST(Recovery, ACopyOfAnotherOwnerIsNeverOffered) {
    RunOptions options;
    options.time_limit_seconds = 60;
    if (!run_as_user(options, OTHER_USER))
        GTEST_SKIP() << "needs root and setpriv to run as two users";
    State state;
    ASSERT_EQ(::chmod(state.home.c_str(), 0755), 0);
    fs::create_directories(state.recovery());
    for (const fs::path& folder : {state.home / "morva", state.recovery()}) {
        ASSERT_EQ(::chown(folder.c_str(), OTHER_USER, OTHER_USER), 0);
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    }
    plant_copy(state.recovery(), "copy-100-1", "mine.pat", 1000000000, OTHER_USER);
    plant_copy(state.recovery(), "copy-200-2", "notes.pat", 1100000000, THIRD_USER);
    options.environment = state.options().environment;
    options.directory = make_temporary_directory("morva-recovery-run-");
    ASSERT_EQ(::chmod(options.directory.c_str(), 0777), 0);
    const RunResult run =
        run_morva(START + shot("offer.png") + "key d\n" + REST + shot("after.png") +
                      paint_at(300, 200) + "dump sheet.dump\n",
                  options);
    ASSERT_EQ(run.status, 0) << run.err;
    expect_alert(read_png(run.file("offer.png")), offer_text("mine.pat", 1000000000), "Restore",
                 "Discard");
    // Discarded, nothing more is offered: the other user's copy stays as it was.
    const std::string other = offer_text("notes.pat", 1100000000);
    const AlertLayout box = alert_layout(other.c_str(), "Restore", "Discard");
    EXPECT_GT(text_mismatches(read_png(run.file("after.png")), box.left + 20, 220, other, 1), 0);
    const std::vector<std::string> left = names_in(state.recovery());
    EXPECT_NE(std::find(left.begin(), left.end(), "copy-200-2.pat"), left.end());
    EXPECT_NE(std::find(left.begin(), left.end(), "copy-200-2.info"), left.end());
    EXPECT_EQ(std::find(left.begin(), left.end(), "copy-100-1.pat"), left.end());
    // The run ended with a painted square: its own copy, the user's alone.
    for (const std::string& name : left) {
        if (name.rfind("copy-200-2", 0) == 0)
            continue;
        struct stat status {};
        ASSERT_EQ(::stat((state.recovery() / name).c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, OTHER_USER) << name;
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name;
    }
    EXPECT_EQ(state.files("copy-", ".pat").size(), 2u);
    std::error_code error;
    fs::remove_all(options.directory, error);
}

}  // namespace
