// The printer set-up: which printer, on which port, with which escape
// strings; read at start from "mvprint.cfg", else the built-in eight-pin
// defaults, and again before a print when the file has changed.
#pragma once

#include <cstdio>

inline constexpr const char* PRINTER_FILE_NAME = "mvprint.cfg";

inline constexpr char ESC = 27;
inline constexpr int PRN_STRING_SIZE = 5;  // 4 bytes and the terminator
inline constexpr int PRN_CRES_SIZE = 10;   // 9 characters and the terminator

// Printer strings: plain byte strings, sent as they stand.
inline char Prn_Init[PRN_STRING_SIZE] = "";                    // before every chart
inline char Prn_Nice[PRN_STRING_SIZE] = {ESC, 'L', 0};         // graphics, double density
inline char Prn_Norm[PRN_STRING_SIZE] = {ESC, 'K', 0};         // graphics, single density
inline char Prn_Finish[PRN_STRING_SIZE] = "";                  // read, never sent
inline char Prn_Vert_NL[PRN_STRING_SIZE] = {ESC, 'A', 0};      // line spacing, then one byte n
inline char Prn_Vert_Enable[PRN_STRING_SIZE] = {ESC, '2', 0};  // puts that spacing in force
inline char Prn_NL[PRN_STRING_SIZE] = "\r\n";                  // new line
inline char Prn_Port[PRN_STRING_SIZE] = "";                    // the port name as read
inline char Prn_Type[PRN_STRING_SIZE] = "";                    // the printer type as read
inline char Prn_cres[PRN_CRES_SIZE] = "";                      // the vertical ratio as text

// An eight-pin printer has 72 dots per inch down against 60 across at single
// density, so squares print square at this ratio of vertical to horizontal
// dot density when the set-up file gives none.
inline constexpr double DEFAULT_PRN_RES = 1.2;
inline double prn_res = DEFAULT_PRN_RES;

// Port: 0-2 LPT1-LPT3, 3-5 COM1-COM3.
inline short port_no = 0;
inline constexpr short FIRST_SERIAL_PORT = 3;

// Printer type: only the laser printer behaves differently.
inline constexpr short PRINTER_EIGHT_PIN = 0;
inline constexpr short PRINTER_24_PIN = 1;
inline constexpr short PRINTER_LASER = 2;
inline constexpr short PRINTER_PDF = 3;  // takes the charts as PDF documents
inline short print_type = PRINTER_EIGHT_PIN;

// The graphics command in force: Prn_Norm (low quality) or Prn_Nice (high).
inline char* Prn_Mode = Prn_Norm;

// Sets the defaults, then reads the set-up file found in the current
// directory or along PATH.
short set_up_printer();
// Before a print: reads the set-up again when the file found now is another
// one or has changed since it was read (a set-up written while the editor
// runs); the print quality chosen stays. No file found keeps the set-up in
// force. Non-zero when it was read again.
short refresh_printer_setup();
// The defaults, then the nine lines of an open set-up file.
void set_printer_defaults();
void read_printer_setup(std::FILE* file);

// Sends Prn_Init.
void prn_reset();
// The laser printer's page set-up.
void hp_setup();
