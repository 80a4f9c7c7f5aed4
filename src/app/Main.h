// Entry point of the lanehound executable: checks the command line and the input script, sets
// up the game session, then runs the window (through the frontend) or the headless runner.
// Nothing is opened or written before the command line and the script are known good.
#pragma once

namespace lh {

// Returns the process exit code (see exitcode in app/Options.h).
int runMain(int argc, char** argv);

}  // namespace lh
