#include "run/PoolSetup.h"

namespace lh {

void PoolSetup::awake() {
    PoolManager::Initialize(pools);
}

}  // namespace lh
