#include "getarg.h"

#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Blanks, control characters and (compared as signed bytes) every byte of
// 128 or more end a token of the control string; so does its terminator.
bool is_separator(char c) {
    return static_cast<signed char>(c) <= ' ';
}

bool is_marker(char c) {
    return c == '%' || c == '!';
}

// Addresses taken by the control string before `end`: one per % or !, two
// when it is followed by * (a list's count and array).
int addresses_before(const char* control, std::size_t end) {
    int count = 0;
    for (std::size_t i = 0; i < end && control[i] != '\0'; ++i) {
        if (is_marker(control[i])) {
            count += control[i + 1] == '*' ? 2 : 1;
        }
    }
    return count;
}

// Bytes of one list cell for a conversion letter; 0 for a letter that never
// converts (and for s, whose values are the arguments themselves).
std::size_t cell_size(char letter) {
    switch (letter) {
        case 'd':
        case 'u':
        case 'x':
        case 'o':
            return 2;
        case 'D':
        case 'U':
        case 'X':
        case 'O':
        case 'f':
            return 4;
        case 'F':
            return 8;
        default:
            return 0;
    }
}

// Converts one argument with the conversion of `letter` into `out`; false,
// leaving `out` alone, when it does not convert. Integers are read wide and
// kept to the size of the variable.
bool convert(char letter, const char* text, void* out) {
    long long wide = 0;
    unsigned long long unsigned_wide = 0;
    switch (letter) {
        case 'd':
        case 'D':
            if (std::sscanf(text, "%lld", &wide) != 1)
                return false;
            if (letter == 'd')
                *static_cast<std::int16_t*>(out) = static_cast<std::int16_t>(wide);
            else
                *static_cast<std::int32_t*>(out) = static_cast<std::int32_t>(wide);
            return true;
        case 'u':
        case 'x':
        case 'o':
        case 'U':
        case 'X':
        case 'O': {
            const char lower = static_cast<char>(letter | 0x20);
            const char* format = lower == 'u' ? "%llu" : lower == 'x' ? "%llx" : "%llo";
            if (std::sscanf(text, format, &unsigned_wide) != 1)
                return false;
            if (letter == lower) {
                *static_cast<std::uint16_t*>(out) = static_cast<std::uint16_t>(unsigned_wide);
            } else {
                *static_cast<std::uint32_t*>(out) = static_cast<std::uint32_t>(unsigned_wide);
            }
            return true;
        }
        case 'f': {
            float value;
            if (std::sscanf(text, "%f", &value) != 1)
                return false;
            *static_cast<float*>(out) = value;
            return true;
        }
        case 'F': {
            double value;
            if (std::sscanf(text, "%lf", &value) != 1)
                return false;
            *static_cast<double*>(out) = value;
            return true;
        }
        case 's':
            *static_cast<const char**>(out) = text;
            return true;
        default:
            return false;
    }
}

// One call's state: the private copy of the control string, the addresses,
// and the arguments not yet taken.
struct Parse {
    const char* control;
    std::array<char, ga_max_control_length> copy;
    std::array<void*, ga_max_items> addresses;
    int address_count;
    int index;  // next address
    char** argv;
    int next;       // next argument
    int remaining;  // arguments left from `next` on

    void store_int(int value) {
        if (index < address_count)
            *static_cast<int*>(addresses[index]) = value;
        ++index;
    }
    void* next_address() { return index < address_count ? addresses[index++] : (++index, nullptr); }

    bool option_ahead() const {
        for (int i = next; i < next + remaining; ++i) {
            if (argv[i][0] == '-')
                return true;
        }
        return false;
    }
    const char* take_argument() {
        --remaining;
        return argv[next++];
    }

    int update_from_option();
    int read_list(const char* option, char letter, bool mandatory);
    void finish_free_arguments();
};

// The missing-option token: "-" and the option letter.
char missing_option_token[3] = "-?";

int Parse::update_from_option() {
    const char* option = take_argument();
    const int flag = (option[0] != '\0' && option[1] != '\0' && option[2] == '-') ? 0 : 1;
    if (option[0] != '-') {
        GAErrorToken = option;
        return ga_not_an_option;
    }
    const char letter = option[1];

    // Find "<letter>%-" or "<letter>!-"; an option seen before is blanked.
    std::size_t length = std::strlen(copy.data());
    std::size_t at = 0;
    bool found = false;
    for (; letter != '\0' && at + 2 < length; ++at) {
        if (copy[at] == letter && is_marker(copy[at + 1]) && copy[at + 2] == '-') {
            found = true;
            break;
        }
    }
    if (!found) {
        GAErrorToken = option;
        return ga_unknown_option;
    }
    copy[at] = copy[at + 1] = copy[at + 2] = ' ';
    index = addresses_before(control, at);
    store_int(flag);

    // Skip the display names, then read one parameter for each conversion
    // code (`!d`, `%f`, `!*s`, ...) that follows them.
    std::size_t code = at + 3;
    while (!is_separator(copy[code]) && !is_marker(copy[code])) ++code;
    while (is_marker(copy[code])) {
        const bool mandatory = copy[code] == '!';
        if (copy[code + 1] == '*') {
            const char list_letter = copy[code + 2];
            int error = read_list(option, list_letter, mandatory);
            if (error != ga_ok)
                return error;
            code += list_letter == '\0' ? 2 : 3;
            continue;
        }
        const char single_letter = copy[code + 1];
        void* address = next_address();
        bool converted = false;
        if (remaining > 0) {
            const char* text = take_argument();
            converted = address != nullptr && convert(single_letter, text, address);
        }
        if (!converted && mandatory) {
            GAErrorToken = option;
            return ga_no_conversion;
        }
        code += single_letter == '\0' ? 1 : 2;
    }
    return ga_ok;
}

int Parse::read_list(const char* option, char letter, bool mandatory) {
    std::vector<void*> values;
    const std::size_t size = cell_size(letter);
    while (remaining > 0) {
        const char* text = argv[next];
        void* value = nullptr;
        if (letter == 's') {
            if (text[0] == '-')
                break;
            value = const_cast<char*>(text);
        } else {
            if (size == 0)
                break;
            value = MyMalloc(size);
            if (!convert(letter, text, value)) {
                std::free(value);
                break;
            }
        }
        if (static_cast<int>(values.size()) == ga_max_items) {
            if (letter != 's')
                std::free(value);
            for (void* cell : values) {
                if (letter != 's')
                    std::free(cell);
            }
            GAErrorToken = option;
            return ga_too_many_values;
        }
        values.push_back(value);
        take_argument();
    }
    auto** array = static_cast<void**>(MyMalloc((values.size() + 1) * sizeof(void*)));
    std::copy(values.begin(), values.end(), array);
    array[values.size()] = nullptr;

    void* count_address = next_address();
    void* array_address = next_address();
    if (count_address != nullptr)
        *static_cast<int*>(count_address) = static_cast<int>(values.size());
    if (array_address != nullptr) {
        *static_cast<void***>(array_address) = array;
    } else {
        std::free(array);
    }
    if (values.empty() && mandatory) {
        GAErrorToken = option;
        return ga_empty_list;
    }
    return ga_ok;
}

// The trailing free arguments, when the control string ends with their token.
void Parse::finish_free_arguments() {
    std::size_t end = std::strlen(control);
    while (end > 0 && is_separator(control[end - 1])) --end;
    std::size_t start = end;
    while (start > 0 && !is_separator(control[start - 1])) --start;
    std::size_t first_end = 0;
    while (control[first_end] != '\0' && is_separator(control[first_end])) ++first_end;
    while (!is_separator(control[first_end])) ++first_end;
    if (end == start || start < first_end)
        return;  // only the program name
    if (end - start >= 2 && is_marker(control[start + 1]))
        return;  // an option
    index = addresses_before(control, start);
    store_int(remaining);
    void* position = next_address();
    if (position != nullptr)
        *static_cast<char***>(position) = argv + next;
}

}  // namespace

int GAGetArgs(int argc, char** argv, const char* control, ...) {
    Parse parse;
    parse.control = control;
    if (std::strlen(control) >= ga_max_control_length) {
        return ga_control_too_long;
    }
    std::strcpy(parse.copy.data(), control);
    parse.address_count = addresses_before(control, std::strlen(control));
    if (parse.address_count > ga_max_items) {
        return ga_too_many_addresses;
    }
    // Exactly the addresses the control string declares.
    va_list list;
    va_start(list, control);
    for (int i = 0; i < parse.address_count; ++i) {
        parse.addresses[i] = va_arg(list, void*);
    }
    va_end(list);

    parse.index = 0;
    parse.argv = argv;
    parse.next = argc > 0 ? 1 : 0;  // the program's own name is skipped
    parse.remaining = argc > 0 ? argc - 1 : 0;

    // Options first: as long as any later argument is an option, this one
    // must be one too.
    while (parse.remaining > 0 && parse.option_ahead()) {
        int error = parse.update_from_option();
        if (error != ga_ok)
            return error;
    }

    parse.finish_free_arguments();

    // A mandatory option still in the copy was never given.
    const char* copy = parse.copy.data();
    const std::size_t length = std::strlen(copy);  // nothing past the terminator was set
    for (std::size_t i = 1; i + 1 < length; ++i) {
        if (copy[i] == '!' && copy[i + 1] == '-') {
            missing_option_token[1] = copy[i - 1];
            GAErrorToken = missing_option_token;
            return ga_missing_option;
        }
    }
    return ga_ok;
}

void GAPrintErrMsg(int /*error*/) {
    std::fputs("\nThere is an error in the command line...\n", stderr);
}

void GAPrintHowTo(const char* control) {
    std::fputs("Usage: ", stderr);
    const char* p = control;
    while (*p != '\0' && is_separator(*p)) ++p;
    while (!is_separator(*p)) std::fputc(*p++, stderr);

    while (true) {
        while (*p != '\0' && is_separator(*p)) ++p;
        if (*p == '\0')
            break;
        const char* token = p;
        while (!is_separator(*p)) ++p;
        const char* token_end = p;

        if (token + 1 < token_end && is_marker(token[1])) {
            const bool optional = token[1] == '%';
            std::fprintf(stderr, optional ? " [-%c" : " -%c", token[0]);
            const char* q = token + 2;
            if (q < token_end && *q == '-')
                ++q;
            if (q < token_end && !is_marker(*q)) {
                std::fputc(' ', stderr);
                for (; q < token_end && !is_marker(*q); ++q) {
                    std::fputc(*q == '|' ? ' ' : *q, stderr);
                }
            }
            for (; q < token_end; ++q) {
                if (*q == '*')
                    std::fputs("...", stderr);
            }
            if (optional)
                std::fputc(']', stderr);
        } else {
            std::fputc(' ', stderr);
            for (const char* q = token; q < token_end && !is_marker(*q); ++q) {
                std::fputc(*q, stderr);
            }
            std::fputc('\n', stderr);
            return;
        }
    }
    std::fputc('\n', stderr);
}

void* MyMalloc(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        std::fputs("Not enough memory, exit.\n", stderr);
        std::exit(2);
    }
    return block;
}

StandardOption standard_option(int argc, char** argv, const char* program, const char* version) {
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0)
            return StandardOption::help;
        if (std::strcmp(argv[k], "--version") == 0) {
            std::printf("%s (morva) %s\n", program, version);
            return StandardOption::version;
        }
    }
    return StandardOption::none;
}
