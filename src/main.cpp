/*
 * Passes the command line to runMain() and returns its result.
 */
#include "app/Main.h"

int main(int argc, char** argv) { return lh::runMain(argc, argv); }
