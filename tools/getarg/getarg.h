// The command-line parser of both tools. A tool describes its whole command
// line in one control string, e.g.
//
//     "Chartscale s%-Scale!d x%-XScale!d y%-YScale!d u%- d%- h%- GifFile!*s"
//
// and passes the addresses of its variables in the order of that string:
// for each option an `int` flag and then one address per parameter (a
// variable of the converted type, or for a list an `int` count and a
// `void**` array, null-terminated); for the trailing free arguments an `int`
// count and a `char**` position in the argument vector.
//
// Conversion letters: d u x o store 16-bit integers (int16_t, uint16_t),
// D U X O 32-bit integers, f a float, F a double, s a `char*` to the argument.
#pragma once

#include <cstddef>

// Error numbers of GAGetArgs.
enum {
    ga_ok = 0,
    ga_not_an_option = 1,   // a plain argument stands before an option
    ga_unknown_option = 2,  // undeclared option, or an option given twice
    ga_empty_list = 3,      // a mandatory list received no value
    ga_no_conversion = 4,   // a mandatory parameter did not convert (or is missing)
    ga_missing_option = 5,  // a mandatory option was not given
    // The parser's fixed tables: nothing is ever written past them.
    ga_control_too_long = 6,    // control string of ga_max_control_length bytes or more
    ga_too_many_addresses = 7,  // the control string declares more than ga_max_items addresses
    ga_too_many_values = 8,     // a list would hold more than ga_max_items values
};

inline constexpr std::size_t ga_max_control_length = 1024;  // bytes, terminator included
inline constexpr int ga_max_items = 100;                    // addresses; values in one list

// After an error: the offending argument, or "-x" for a missing mandatory
// option x.
inline const char* GAErrorToken = nullptr;

// Parses argv against the control string, storing through the addresses that
// follow it. Returns one of the error numbers above.
int GAGetArgs(int argc, char** argv, const char* control, ...);

// "There is an error in the command line..." on the standard error stream.
void GAPrintErrMsg(int error);

// A usage line built from the control string, on the standard error stream.
void GAPrintHowTo(const char* control);

// The long options every tool takes beside its control string: "--help"
// (the text of -h) and "--version". The first of them among the arguments;
// for --version, "PROGRAM (morva) VERSION" is printed on standard output.
enum class StandardOption { none, help, version };
StandardOption standard_option(int argc, char** argv, const char* program, const char* version);

// A new block of `size` bytes; when memory is exhausted the program ends with
// "Not enough memory, exit." and status 2.
void* MyMalloc(std::size_t size);
