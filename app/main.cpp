// The catalog program.
#include "app/startup.h"

int main(int argc, char** argv) { return RunProgram(argc, argv); }
