// Entry point of the lanehound executable: parses the command line and starts the windowed
// game or the headless runner.
#pragma once

namespace lh {
int runMain(int argc, char** argv);
}
