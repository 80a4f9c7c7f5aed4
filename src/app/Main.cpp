#include "app/Main.h"

#include <cstdio>

namespace lh {
int runMain(int, char**) {
    std::puts("lanehound " LH_VERSION);
    return 0;
}
}  // namespace lh
