#include "game/InfoWindow.h"

#include <cstdio>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/UI.h"

namespace lh {

namespace {

void setLabel(Text* t, const std::string& s) {
    if (t) t->setText(s);
}

GameObject* objectOf(Component* c) { return c ? &c->gameObject() : nullptr; }

}  // namespace

void InfoWindow::show(const InfoWindowStruct& iws) {
    // The copy arrives at its parent's origin; the window covers the whole canvas.
    if (auto* rt = gameObject().getComponent<RectTransform>()) rt->stretchToParent();
    setLabel(m_text, iws.m_textStr);
    setLabel(m_titleText, iws.m_titleStr);
    if (m_img) m_img->sprite = iws.m_sprite;
    setLabel(m_redBtnText, iws.m_redBtnStr);
    setLabel(m_greenBtnText, iws.m_greenBtnStr);
    setLabel(m_okBtnText, iws.m_okBtnStr);
    // Formatted in place: GCC 12 at -O3 warns falsely (-Wrestrict) on "+" + std::to_string().
    char reward[16];
    std::snprintf(reward, sizeof reward, "+%d", iws.m_rewardedValue);
    setLabel(m_coinValueText, reward);

    m_iws = iws;
    if (m_iws.m_fontSize > 0 && m_text) m_text->fontSize = m_iws.m_fontSize;
    if (m_panel) m_panel->transform().setLocalScale(Vec3(0.5f));

    TweenSystem& tw = engine().tweens();
    Sequence seq = tw.sequence();
    m_showSequence = seq;
    seq.append(tw.scale(m_panel, 1.0f, kShowSeconds));
    auto fadeIn = [&](Graphic* g) {
        if (g) seq.join(tw.fade(g, 1, kShowSeconds));
    };
    // Each element starts transparent and comes up with the panel.
    for (Graphic* g : {static_cast<Graphic*>(m_text), static_cast<Graphic*>(m_titleText),
                       static_cast<Graphic*>(m_underlineImage), static_cast<Graphic*>(m_panelImage),
                       static_cast<Graphic*>(m_img)}) {
        if (g) g->setAlpha(0);
        fadeIn(g);
    }
    if (m_iws.m_type == InfoWindowStruct::Type::TwoBtns) {
        for (Graphic* g : {static_cast<Graphic*>(m_redBtnImage), static_cast<Graphic*>(m_greenBtnImage),
                           static_cast<Graphic*>(m_redBtnText), static_cast<Graphic*>(m_greenBtnText)}) {
            if (g) g->setAlpha(0);
            fadeIn(g);
        }
        if (GameObject* ok = objectOf(m_okBtnImage)) ok->setActive(false);
    } else {
        for (Graphic* g : {static_cast<Graphic*>(m_okBtnImage), static_cast<Graphic*>(m_okBtnText)}) {
            if (g) g->setAlpha(0);
            fadeIn(g);
        }
        if (GameObject* green = objectOf(m_greenBtnImage)) green->setActive(false);
        if (GameObject* red = objectOf(m_redBtnImage)) red->setActive(false);
    }
    if (m_iws.m_rewardedType == InfoWindowStruct::RewardedType::None) {
        if (m_coinIcon) m_coinIcon->setActive(false);
        if (GameObject* value = objectOf(m_coinValueText)) value->setActive(false);
    }
}

void InfoWindow::redBtnPress() {
    // A closing window has given its answer: a second tap while it shrinks away (a quick
    // double tap) must not count or pay it twice.
    if (m_closing) return;
    // Called through a copy: the callback may close the window and so replace the record.
    if (m_iws.m_redCallback) {
        Callback cb = m_iws.m_redCallback;
        cb();
    }
}

void InfoWindow::greenBtnPress() {
    if (m_closing) return;
    if (m_iws.m_greenCallback) {
        Callback cb = m_iws.m_greenCallback;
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
    seq.append(tw.scale(m_panel, 1.5f, kCloseSeconds));
    for (Graphic* g : {static_cast<Graphic*>(m_img), static_cast<Graphic*>(m_text), static_cast<Graphic*>(m_titleText),
                       static_cast<Graphic*>(m_underlineImage), static_cast<Graphic*>(m_panelImage),
                       static_cast<Graphic*>(m_redBtnImage), static_cast<Graphic*>(m_greenBtnImage),
                       static_cast<Graphic*>(m_redBtnText), static_cast<Graphic*>(m_greenBtnText),
                       static_cast<Graphic*>(m_okBtnImage), static_cast<Graphic*>(m_okBtnText)}) {
        if (g) seq.join(tw.fade(g, 0, kCloseSeconds));
    }
    Weak<InfoWindow> self(this);
    seq.onComplete([self] {
        if (InfoWindow* w = self.get()) w->destroyWindow();
    });
}

void InfoWindow::destroyWindow() { scene().destroy(&gameObject()); }

void InfoWindow::setValues(const std::string& titleText, const std::string& text, SpriteRef sprite,
                           Callback callback, Callback rewardedCallback) {
    setLabel(m_text, text);
    setLabel(m_titleText, titleText);
    if (m_img) m_img->sprite = std::move(sprite);
    m_iws.m_redCallback = std::move(callback);
    m_iws.m_greenCallback = std::move(rewardedCallback);
}

}  // namespace lh
