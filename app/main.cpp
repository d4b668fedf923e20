/*
 * Passes the arguments on unchanged; the result of run_command_line becomes the process's exit
 * code.
 */
#include "app/command_line.h"

int main(int argc, char** argv) {
    return lk::run_command_line(argc, argv);
}
