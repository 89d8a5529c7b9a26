// "mvprint.cfg", nine text lines: the initialisation string, the graphics
// commands for high and low quality, a finishing string, the line-spacing
// command and the one that puts it in force (each at most 3 bytes, written
// raw), the port, the printer type and the vertical ratio.
#include <strings.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "print/channel.h"
#include "print/printer.h"

namespace {

void copy_string(char* target, const char* source) {
    std::strncpy(target, source, PRN_STRING_SIZE - 1);
    target[PRN_STRING_SIZE - 1] = '\0';
}

// A bounded line read: at most `limit` characters, up to and including a
// newline; false at the end of the file. The file is read as text: a CR LF
// line end (a set-up written on DOS) counts as one newline character.
bool read_line(std::FILE* file, char* buffer, int limit) {
    return dos_fgets(buffer, limit + 1, file) != nullptr;
}

// An escape-string line: the last character read (normally the newline) goes.
void read_escape_line(std::FILE* file, char* target) {
    char line[PRN_STRING_SIZE] = "";
    if (!read_line(file, line, PRN_STRING_SIZE - 1))
        return;
    std::size_t length = std::strlen(line);
    if (length > 0)
        line[length - 1] = '\0';
    copy_string(target, line);
}

void select_port() {
    static const char* const PORT_NAMES[] = {"lpt1", "lpt2", "lpt3", "com1", "com2", "com3"};
    for (short port = 0; port < 6; ++port) {
        if (strncasecmp(Prn_Port, PORT_NAMES[port], 4) == 0) {
            port_no = port;
            return;
        }
    }
}

void select_type() {
    if (Prn_Type[0] == '8')
        print_type = PRINTER_EIGHT_PIN;
    else if (Prn_Type[0] == '2' && Prn_Type[1] == '4')
        print_type = PRINTER_24_PIN;
    else if (Prn_Type[0] == 'l' || Prn_Type[0] == 'L')
        print_type = PRINTER_LASER;
    else if (Prn_Type[0] == 'p' || Prn_Type[0] == 'P')
        print_type = PRINTER_PDF;
}

// The set-up file read last, as it was then: a print reads it again when it
// is another file now, or the same file changed.
struct SetupFile {
    std::string path;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified = {};

    bool operator==(const SetupFile& other) const {
        return path == other.path && device == other.device && inode == other.inode &&
               size == other.size && modified.tv_sec == other.modified.tv_sec &&
               modified.tv_nsec == other.modified.tv_nsec;
    }
};

SetupFile read_setup;

SetupFile setup_file_at(const std::string& path) {
    SetupFile file;
    file.path = path;
    struct stat about = {};
    if (::stat(path.c_str(), &about) == 0) {
        file.device = about.st_dev;
        file.inode = about.st_ino;
        file.size = about.st_size;
        file.modified = about.st_mtim;
    }
    return file;
}

// "mvprint.cfg" in the current directory, else along PATH (or path), else in
// the user's settings directory.
std::string find_setup_file() {
    return find_settings_file(PRINTER_FILE_NAME);
}

}  // namespace

void set_printer_defaults() {
    Prn_Init[0] = '\0';
    copy_string(Prn_Nice, "\x1bL");
    copy_string(Prn_Norm, "\x1bK");
    Prn_Finish[0] = '\0';
    copy_string(Prn_Vert_NL,
                "\x1b"
                "A");
    copy_string(Prn_Vert_Enable,
                "\x1b"
                "2");
    copy_string(Prn_NL, "\r\n");
    Prn_Port[0] = Prn_Type[0] = Prn_cres[0] = '\0';
    prn_res = DEFAULT_PRN_RES;
    port_no = 0;
    print_type = PRINTER_EIGHT_PIN;
    Prn_Mode = Prn_Norm;
}

void read_printer_setup(std::FILE* file) {
    char* const escape_lines[] = {Prn_Init,   Prn_Nice,    Prn_Norm,
                                  Prn_Finish, Prn_Vert_NL, Prn_Vert_Enable};
    for (char* target : escape_lines) read_escape_line(file, target);

    char port[10] = "";
    if (read_line(file, port, 9)) {
        port[4] = '\0';
        std::memcpy(Prn_Port, port, PRN_STRING_SIZE);
    }
    read_line(file, Prn_Type, PRN_STRING_SIZE - 1);
    if (read_line(file, Prn_cres, PRN_CRES_SIZE - 1)) {
        prn_res = std::atof(Prn_cres);  // a text that is no number gives 0
        if (std::isnan(prn_res))
            prn_res = 0;  // and so does "nan"
    }
    select_port();
    select_type();
}

short set_up_printer() {
    set_printer_defaults();
    read_setup = SetupFile{};
    const std::string path = find_setup_file();
    if (path.empty())
        return 0;
    std::FILE* file = std::fopen(path.c_str(), "r");
    if (file == nullptr)
        return 0;
    read_setup = setup_file_at(path);
    read_printer_setup(file);
    std::fclose(file);
    return 1;
}

short refresh_printer_setup() {
    const std::string path = find_setup_file();
    if (path.empty() || setup_file_at(path) == read_setup)
        return 0;
    // The quality chosen in "Output set" is not the file's: it stays.
    const bool nice = Prn_Mode == Prn_Nice;
    set_up_printer();
    Prn_Mode = nice ? Prn_Nice : Prn_Norm;
    return 1;
}

void prn_reset() {
    str_prn(Prn_Init);
}

void hp_setup() {
    static const char* const COMMANDS[] = {"&k2G", "&l0P", "&l0O", "&l6D", "&k4S", "&l1L", "*p0X"};
    for (const char* command : COMMANDS) {
        p_out(ESC);
        str_prn(command);
    }
}
