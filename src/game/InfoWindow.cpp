#include "game/InfoWindow.h"

#include <cstdio>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/Ui.h"

namespace lh {

namespace {

void setLabel(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

GameObject* objectOf(Component* c) { return c ? &c->gameObject() : nullptr; }

}  // namespace

void InfoWindow::show(const InfoWindowStruct& info) {
    // The copy arrives at its parent's origin; the window covers the whole canvas.
    if (auto* rt = gameObject().getComponent<RectTransform>()) rt->stretchToParent();
    setLabel(bodyText, info.text);
    setLabel(titleText, info.title);
    if (picture) picture->sprite = info.sprite;
    setLabel(redButtonText, info.redButtonCaption);
    setLabel(greenButtonText, info.greenButtonCaption);
    setLabel(okButtonText, info.okButtonCaption);
    // Formatted in place: GCC 12 at -O3 warns falsely (-Wrestrict) on "+" + std::to_string().
    char reward[16];
    std::snprintf(reward, sizeof reward, "+%d", info.rewardedValue);
    setLabel(coinValueText, reward);

    content = info;
    if (content.fontSize > 0 && bodyText) bodyText->fontSize = content.fontSize;
    if (panel) panel->transform().setLocalScale(Vec3(0.5f));

    TweenSystem& tw = engine().tweens();
    Sequence seq = tw.sequence();
    m_showSequence = seq;
    seq.append(tw.scale(panel, 1.0f, kShowSeconds));
    auto fadeIn = [&](Graphic* g) {
        if (g) seq.join(tw.fade(g, 1, kShowSeconds));
    };
    // Each element starts transparent and comes up with the panel.
    for (Graphic* g : {static_cast<Graphic*>(bodyText), static_cast<Graphic*>(titleText),
                       static_cast<Graphic*>(underlineImage), static_cast<Graphic*>(panelImage),
                       static_cast<Graphic*>(picture)}) {
        if (g) g->setAlpha(0);
        fadeIn(g);
    }
    if (content.type == InfoWindowStruct::Type::TwoButtons) {
        for (Graphic* g : {static_cast<Graphic*>(redButtonImage), static_cast<Graphic*>(greenButtonImage),
                           static_cast<Graphic*>(redButtonText), static_cast<Graphic*>(greenButtonText)}) {
            if (g) g->setAlpha(0);
            fadeIn(g);
        }
        if (GameObject* ok = objectOf(okButtonImage)) ok->setActive(false);
    } else {
        for (Graphic* g : {static_cast<Graphic*>(okButtonImage), static_cast<Graphic*>(okButtonText)}) {
            if (g) g->setAlpha(0);
            fadeIn(g);
        }
        if (GameObject* green = objectOf(greenButtonImage)) green->setActive(false);
        if (GameObject* red = objectOf(redButtonImage)) red->setActive(false);
    }
    if (content.rewardedType == InfoWindowStruct::RewardedType::None) {
        if (coinIcon) coinIcon->setActive(false);
        if (GameObject* value = objectOf(coinValueText)) value->setActive(false);
    }
}

void InfoWindow::redButtonPress() {
    // A closing window has given its answer: a second tap while it shrinks away (a quick
    // double tap) must not count or pay it twice.
    if (m_closing) return;
    // Called through a copy: the callback may close the window and so replace the record.
    if (content.redCallback) {
        Callback cb = content.redCallback;
        cb();
    }
}

void InfoWindow::greenButtonPress() {
    if (m_closing) return;
    if (content.greenCallback) {
        Callback cb = content.greenCallback;
        cb();
    }
}

void InfoWindow::closeWindow() {
    // A second close (a double press) would restart the shrink; the first one already ends it.
    if (m_closing) return;
    m_closing = true;
    // Closing during the opening: the shrink takes over from wherever the opening got to.
    m_showSequence.kill();
    TweenSystem& tw = engine().tweens();
    Sequence seq = tw.sequence();
    seq.append(tw.scale(panel, 1.5f, kCloseSeconds));
    for (Graphic* g : {static_cast<Graphic*>(picture), static_cast<Graphic*>(bodyText), static_cast<Graphic*>(titleText),
                       static_cast<Graphic*>(underlineImage), static_cast<Graphic*>(panelImage),
                       static_cast<Graphic*>(redButtonImage), static_cast<Graphic*>(greenButtonImage),
                       static_cast<Graphic*>(redButtonText), static_cast<Graphic*>(greenButtonText),
                       static_cast<Graphic*>(okButtonImage), static_cast<Graphic*>(okButtonText)}) {
        if (g) seq.join(tw.fade(g, 0, kCloseSeconds));
    }
    Weak<InfoWindow> self(this);
    seq.onComplete([self] {
        if (InfoWindow* w = self.get()) w->destroyWindow();
    });
}

void InfoWindow::destroyWindow() { scene().destroy(&gameObject()); }

void InfoWindow::setValues(const std::string& title, const std::string& text, SpriteRef sprite,
                           Callback callback, Callback rewardedCallback) {
    setLabel(bodyText, text);
    setLabel(titleText, title);
    if (picture) picture->sprite = std::move(sprite);
    content.redCallback = std::move(callback);
    content.greenCallback = std::move(rewardedCallback);
}

}  // namespace lh
