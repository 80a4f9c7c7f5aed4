/*
 * Hands PoolManager a copy of its part list on waking.
 */
#include "run/PoolSetup.h"

namespace lh {

void PoolSetup::awake() {
    PoolManager::initialize(pools);
}

}  // namespace lh
