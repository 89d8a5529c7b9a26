/*
 * Passes the command line to morva_main, whose result becomes the exit status.
 */
#include "morva.h"

int main(int argc, char** argv) {
    return morva_main(argc, argv);
}
