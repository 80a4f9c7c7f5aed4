// Marks a pooled copy (and its template). A copy is free while inactive and in use while
// active; every activation switches its direct children back on, so whatever a run turned off
// inside it (a collected coin, a broken wall) is back on its next use. Uses onEnable().
#pragma once

#include "platform/Component.h"

namespace lh {

class PoolObject : public Component {
public:
    // Hands the copy back: it only becomes inactive and keeps its parent and position.
    void returnToPool();

protected:
    void onEnable() override;
};

}  // namespace lh
