// Directory search, file search, drives, devices and their failures on Linux.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "morva_test.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Each test gets its own directory and runs inside it, because the searches use relative names.
// The working directory belongs to the whole process, so TearDown has to put it back.
class Files : public ::testing::Test {
  protected:
    fs::path directory;
    fs::path saved;

    void SetUp() override {
        // Noted before anything can fail: TearDown also runs after a failed SetUp and needs it.
        saved = fs::current_path();
        directory = morva_test::make_temporary_directory(
            std::string("morva-dos-") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-");
        ASSERT_FALSE(directory.empty());
        fs::create_directories(directory / "sub");
        fs::create_directories(directory / "other");
        // The names cover both sides of the 12 character limit, both letter cases, a name with no
        // dot and a hidden one. The file in sub needs its directory made first.
        for (const char* name : {"a.pat", "B.PAT", "notes.txt", "noext", "twelve_chars",
                                 "thirteen_char", ".hidden", "sub/in.pat"}) {
            // Five bytes, the size SearchMatchesLikeDos expects. The temporary stream closes the
            // file at the end of the statement.
            std::ofstream(directory / name) << "12345";
        }
        fs::current_path(directory);
    }
    void TearDown() override {
        fs::current_path(saved);
        // The path is still empty if SetUp could not make the directory.
        if (!directory.empty())
            fs::remove_all(directory);
    }

    // Any result but 0 ends the loop, so a failed search and one without a match both give an
    // empty list.
    static std::vector<std::string> search(const char* pattern, unsigned attributes) {
        std::vector<std::string> names;
        find_t found;
        for (unsigned result = _dos_findfirst(pattern, attributes, &found); result == 0;
             result = _dos_findnext(&found)) {
            names.push_back(found.name);
            EXPECT_EQ(found.attrib == _A_SUBDIR,
                      fs::is_directory(names.back()) || names.back() == "..");
        }
        return names;
    }
};

using Names = std::vector<std::string>;

TEST_F(Files, SearchMatchesLikeDos) {
    // The order is by byte value, capitals first, so B.PAT comes before a.pat. The pattern *.*
    // also takes names without a dot.
    EXPECT_EQ(search("*.*", _A_NORMAL),
              (Names{"B.PAT", "a.pat", "noext", "notes.txt", "twelve_chars"}))
        << "names over 12 characters and hidden names are left out";
    EXPECT_EQ(search("*.pat", _A_NORMAL), (Names{"B.PAT", "a.pat"}));
    EXPECT_EQ(search("?.PAT", _A_NORMAL), (Names{"B.PAT", "a.pat"}));
    EXPECT_EQ(search("noext.*", _A_NORMAL), (Names{"noext"}));
    EXPECT_EQ(search("no*", _A_NORMAL), (Names{"noext", "notes.txt"}));
    // The attribute adds directories to the plain files; it does not replace them.
    EXPECT_EQ(search("*", _A_SUBDIR), (Names{".", "..", "B.PAT", "a.pat", "noext", "notes.txt",
                                             "other", "sub", "twelve_chars"}));
    // The name found comes without the directory part of the pattern.
    EXPECT_EQ(search("sub/*.pat", _A_NORMAL), (Names{"in.pat"}));
    EXPECT_TRUE(search("*.gif", _A_NORMAL).empty());
    find_t found;
    EXPECT_NE(_dos_findfirst("nowhere/*.*", _A_NORMAL, &found), 0u);
    ASSERT_EQ(_dos_findfirst("a.pat", _A_NORMAL, &found), 0u);
    EXPECT_EQ(found.size, 5);
}

TEST_F(Files, OnlyFilesOpenLikeOnDos) {
    int handle = -1;
    ASSERT_EQ(_dos_open("a.pat", _O_RDONLY, &handle), 0u);
    EXPECT_GE(handle, 0);
    EXPECT_EQ(_dos_close(handle), 0u);
    // DOS error codes: 5 is access denied, 2 is file not found.
    EXPECT_EQ(_dos_open("sub", _O_RDONLY, &handle), 5u) << "a directory is no file";
    EXPECT_EQ(_dos_open("missing", _O_RDONLY, &handle), 2u);
    // After the first open this held a real handle, so the -1 was stored by a failing open, and no
    // caller can close an old number by mistake.
    EXPECT_EQ(handle, -1);
}

TEST_F(Files, SearchEnvLooksHereThenAlongTheVariable) {
    fs::create_directories(directory / "first");
    std::ofstream(directory / "first/morva.cfg") << "x";
    std::ofstream(directory / "other/morva.cfg") << "y";
    // Entries are separated by colons, as in a Linux PATH. The first directory does not exist and
    // must be passed over.
    std::string list = (directory / "nothing").string() + ":" + (directory / "first").string() +
                       ":" + (directory / "other").string();
    ::setenv("MORVA_TEST_PATH", list.c_str(), 1);
    // Both first and other hold the file, so the order of the list decides.
    EXPECT_EQ(_searchenv("morva.cfg", "MORVA_TEST_PATH"), (directory / "first/morva.cfg").string());
    std::ofstream(directory / "morva.cfg") << "z";
    EXPECT_EQ(_searchenv("morva.cfg", "MORVA_TEST_PATH"), (directory / "morva.cfg").string());
    EXPECT_EQ(_searchenv("missing.cfg", "MORVA_TEST_PATH"), "");
    EXPECT_EQ(_searchenv("sub", "MORVA_TEST_PATH"), "") << "a directory is no file";
    EXPECT_EQ(_searchenv("missing.cfg", "MORVA_NO_SUCH_VARIABLE"), "");
}

TEST_F(Files, RemoveFileWithoutAShell) {
    // A shell would replace $$ with its process number and miss this file.
    std::ofstream("mv$$$.tmp") << "x";
    EXPECT_TRUE(remove_file("mv$$$.tmp"));
    EXPECT_FALSE(fs::exists("mv$$$.tmp"));
    // The result tells whether the name is free afterwards, so a missing file is a success.
    EXPECT_TRUE(remove_file("mv$$$.tmp")) << "already gone";
    EXPECT_FALSE(remove_file("sub")) << "a directory that is not empty stays";
}

TEST(Drives, OneDriveCForTheWholeTree) {
    EXPECT_EQ(_getdrive(), 3u);
    std::set<int> found;
    // Drives count from 1 for A, so 3 is C. All 26 letters are tried to show that no other is
    // accepted.
    for (int drive = 1; drive <= 26; ++drive) {
        if (_chdrive(drive) == 0) {
            found.insert(drive);
        }
    }
    EXPECT_EQ(found, (std::set<int>{3}));
    // This call counts from 0 instead, and bit 0x80 set means not ready.
    EXPECT_EQ(_bios_disk_verify(0) & 0x80, 0) << "the first entry of the drive list is ready";
    EXPECT_EQ(_bios_disk_verify(1) & 0x80, 0x80);
    EXPECT_EQ(_fullpath("."), fs::current_path().string());
}

TEST(DeviceErrors, LinuxFailuresMapToCriticalErrorCodes) {
    struct Case {
        int error;
        bool writing;
        int code;
    };
    // 0 is write protected, 2 not ready, 10 a write fault and 11 a read fault, so EIO needs the
    // direction to be told apart. -1 marks errors that are no device failure.
    const Case cases[] = {{ENOMEDIUM, false, 2}, {ENXIO, true, 2},   {ENODEV, true, 2},
                          {EROFS, true, 0},      {EIO, true, 10},    {EIO, false, 11},
                          {ENOENT, false, -1},   {EACCES, true, -1}, {EPERM, true, -1},
                          {ENOSPC, true, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(device_error_code(c.error, c.writing), c.code) << c.error;
    }
}

TEST(Printer, DevicePathFromTheEnvironment) {
    const fs::path directory = morva_test::make_temporary_directory("morva-printer-");
    ASSERT_FALSE(directory.empty());
    const fs::path file = directory / "printer.prn";
    std::ofstream(file).close();
    ::setenv("MORVA_LPT2", file.c_str(), 1);
    ::setenv("MORVA_LPT3", "/no/such/printer", 1);
    ::setenv("MORVA_COM1", file.c_str(), 1);
    // Ports count from 0, so port 1 is MORVA_LPT2. Bit 0x80 is not busy and 0x10 selected; in the
    // writes below 0x08 is an I/O error and 0x01 a time-out.
    EXPECT_EQ(_bios_printer(_PRINTER_STATUS, 1, 0) & 0x90, 0x90);
    EXPECT_EQ(_bios_printer(_PRINTER_WRITE, 1, 'A') & 0x09, 0);
    EXPECT_EQ(_bios_printer(_PRINTER_WRITE, 1, 0x1B) & 0x09, 0);
    // Bit 0x8000 is the serial time-out. This port writes to the same file as the printer.
    EXPECT_EQ(_bios_serialcom(_COM_SEND, 0, 'z') & 0x8000, 0);
    unsigned short absent = _bios_printer(_PRINTER_STATUS, 2, 0);
    EXPECT_EQ(absent & 0x10, 0) << "not selected";
    EXPECT_EQ(absent & 0x80, 0x80) << "no endless wait for a printer that is not there";
    EXPECT_NE(_bios_printer(_PRINTER_WRITE, 2, 'A') & 0x08, 0);
    platform_stop();  // closes the devices
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The bytes arrive unchanged and in call order. The hex escape ends before z because z is no
    // hex digit; a letter from a to f there would be swallowed.
    EXPECT_EQ(bytes, "A\x1bz");
    fs::remove_all(directory);
}

TEST(DateAndTime, DosTexts) {
    ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);  // 2023-11-14 22:13:20 UTC
    // Eight characters and the closing zero.
    char date[9], time[9];
    EXPECT_STREQ(_strdate(date), "11/14/23");
    EXPECT_STREQ(_strtime(time), "22:13:20");
    ::unsetenv("SOURCE_DATE_EPOCH");
}

}  // namespace
