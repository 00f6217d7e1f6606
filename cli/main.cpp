/*
 * Runs the converter on the command line and returns its exit status as the process status.
 */
#include "cli/converter.h"

int main(int argc, char** argv) { return static_cast<int>(runConverterCommand(argc, argv)); }
