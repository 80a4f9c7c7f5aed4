/*
 * Animates one card object that is reused for every deal. startAnimation() undoes what the last
 * exit left behind (transparency, position, scale) and starts the entry; either exit ends in
 * fadeOut(), which hands control back to the caller through the callback.
 */
#include "cyberbox/CyberBoxCanvasController.h"

#include "platform/Ease.h"
#include "platform/GameObject.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace lh {

namespace {

Graphic* graphicOf(GameObject* obj) {
    if (!obj) return nullptr;
    if (Image* img = obj->getComponent<Image>()) return img;
    return obj->getComponent<Text>();
}

// White at full alpha both clears the tint and undoes the alpha of 0 that fadeOut() leaves.
void setOpaque(GameObject* obj) {
    if (Graphic* g = graphicOf(obj)) g->setColor(Color{1, 1, 1, 1});
}

}  // namespace

void CyberBoxCanvasController::startAnimation() {
    setOpaque(cardText);
    setOpaque(card);
    if (card) {
        // Whatever the previous card was still doing is over: it starts afresh.
        tweens().killTweensOf(card);
        Transform& t = card->transform();
        if (!wayPoints.empty() && wayPoints.front()) t.setPosition(wayPoints.front()->position());
        t.setLocalScale(Vec3(0));
        m_path.clear();
        for (Transform* p : wayPoints)
            if (p) m_path.push_back(p->position());
        // A path needs two points; with a single way point the card just grows where it was
        // placed.
        if (m_path.size() > 1)
            tweens()
                .path(card, m_path, kEnterSeconds, PathType::Linear)
                .setEase(Ease::OutCubic)
                .setOwner(this);
        tweens().scale(card, 1.0f, kEnterSeconds).setOwner(this);
    }
    if (claimButton) claimButton->setActive(true);
}

void CyberBoxCanvasController::fadeOut(Callback callback) {
    if (Graphic* text = graphicOf(cardText)) tweens().fade(text, 0, kLeaveSeconds).setOwner(this);
    Graphic* picture = graphicOf(card);
    if (picture) {
        // The callback hangs on the picture's fade alone, not on the label's, so it runs once.
        tweens().fade(picture, 0, kLeaveSeconds).setOwner(this).onComplete(std::move(callback));
    } else if (callback) {
        callback();  // nothing to fade: the box must still go on
    }
}

void CyberBoxCanvasController::finishAnimation(Callback callback) {
    fadeOut(std::move(callback));
    if (claimButton) claimButton->setActive(false);
}

void CyberBoxCanvasController::finishAnimationLeft(Callback callback) {
    if (card) {
        // A claim can come before the 0.6 s entry is over; its move and growth would otherwise
        // pull against the exit.
        tweens().killTweensOf(card);
        if (cardLeftPoint) tweens().move(card, cardLeftPoint->position(), kLeaveSeconds).setOwner(this);
        tweens().scale(card, 0.0f, kLeaveSeconds).setOwner(this);
    }
    fadeOut(std::move(callback));
    if (claimButton) claimButton->setActive(false);
}

}  // namespace lh
