// kosmodyn-batch: pictures, films, surveys and orbit set-ups of encounters
// without the menus. See src/batch/README.md.
#include "batch/command_line.h"

int main(int argc, char** argv) { return kd::batch::RunCommandLine(argc, argv); }
