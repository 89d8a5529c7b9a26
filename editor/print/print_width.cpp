// "Output set": the print quality and the number of squares in a strip.
#include <string>

#include "print/print.h"
#include "print/printer.h"
#include "ui/io.h"

short setprintwidth() {
    if (alert("Select print quality:", "High (slow)", "Low (fast)") != 0)
        Prn_Mode = Prn_Nice;  // double density
    else
        Prn_Mode = Prn_Norm;  // single density

    const std::string prompt = "Printer grid width [" + std::to_string(PWID) + "]";
    double value = 0;
    if (getnumber(&value, prompt.c_str()) == 0)
        return 0;
    if (value >= 1 && value < MAX_PWID) {
        PWID = static_cast<short>(value);
        return PWID;
    }
    return 0;
}
