/*
 * Keeps the engine reference and makes pointer processing an empty step.
 */
#include "platform/UI.h"

namespace lh {

EventSystem::EventSystem(Engine& engine) : m_engine(engine) {}
void EventSystem::processPointer() {}

}  // namespace lh
