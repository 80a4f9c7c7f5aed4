// The lanehound executable with a file system for SQLite that answers every write with
// SQLITE_FULL while the file named by LH_FULL_DISK_FLAG exists (tests/FaultVfs.h): the fault
// table's full disk where the test cannot mount a small one (tests/app/FaultTableTest.cpp).
#include <cstdlib>

#include "FaultVfs.h"
#include "app/Main.h"

int main(int argc, char** argv) {
    if (const char* flag = std::getenv("LH_FULL_DISK_FLAG")) {
        lh::test::FaultVfs::fullWhileExists = flag;
        lh::test::FaultVfs::install();
    }
    return lh::runMain(argc, argv);
}
