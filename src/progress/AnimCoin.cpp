#include "progress/AnimCoin.h"

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "services/AudioManager.h"

namespace lh {

void AnimCoin::anim() {
    // The bend below and to the right of the spread point gives each icon its swoop.
    const Vec3 bend = startPos + Vec3(100, -200, 0);
    Weak<GameObject> icon(&gameObject());
    m_flying = true;
    tweens()
        .path(&gameObject(), {startPos, bend, endPos}, kFlightSeconds, PathType::CatmullRom)
        .setOwner(this)
        .onComplete([icon] {
            if (AudioManager* audio = AudioManager::instance()) audio->coin();
            if (GameObject* o = icon.get()) o->scene().destroy(o);
        });
}

void AnimCoin::onDisable() {
    // Switching the icon off ends its flight (the tween is this component's), so nothing would
    // ever remove it: a panel left while its coins were in the air kept them all.
    if (!m_flying) return;
    m_flying = false;
    if (!gameObject().destroyRequested()) scene().destroy(&gameObject());
}

}  // namespace lh
