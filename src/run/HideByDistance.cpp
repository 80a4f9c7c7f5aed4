/*
 * Compares the camera's distance with a limit every frame and starts or stops the particles
 * accordingly.
 */
#include "run/HideByDistance.h"

#include "platform/Camera.h"
#include "platform/GameObject.h"
#include "platform/Render.h"

namespace lh {

void HideByDistance::start() {
    if (Camera* c = Camera::main()) target = &c->gameObject();
    particles = gameObject().getComponent<ParticleSystem>();
    if (particles) particles->stop();
}

void HideByDistance::update() {
    // With no main camera found in start(), the effect stays stopped.
    if (!target || !particles) return;
    const float d = glm::length(transform().position() - target->transform().position());
    // The isPlaying() checks limit the calls to actual changes.
    if (d < distance) {
        if (!particles->isPlaying()) particles->play();
    } else if (particles->isPlaying()) {
        particles->stop();
    }
}

}  // namespace lh
