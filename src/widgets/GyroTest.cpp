/*
 * Overwrites the parent's rotation with the gyroscope attitude each frame, and leaves it alone
 * while the gyroscope is off or the object has no parent.
 */
#include "widgets/GyroTest.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"

namespace lh {

void GyroTest::awake() {
    Input& in = engine().input();
    if (in.gyroSupported()) in.setGyroEnabled(true);
}

void GyroTest::update() {
    Input& in = engine().input();
    if (!in.gyroEnabled()) return;
    if (Transform* parent = transform().parent()) parent->setRotation(in.gyroAttitude());
}

}  // namespace lh
