#include "platform/Camera.h"

namespace lh {

Camera::~Camera() = default;
void Camera::onEnable() {}
void Camera::onDisable() {}

}  // namespace lh
