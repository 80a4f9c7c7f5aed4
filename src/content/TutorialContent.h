// The lessons' hint window: a template of one group per hint (a caption on a dark plate, a
// hand that swipes along an arrow or taps a control with a ring), the animation controller that
// plays the group of the fired trigger in real time, and the placing of the tap hints on the
// control they ask for. Not a component: it owns the template and the controller and must
// outlive the scene's copies.
#pragma once

#include <memory>

#include "platform/Template.h"

namespace lh {

class AnimatorController;
class Scene;
class TutorialManager;

class TutorialContent {
public:
    // Registers the hint pictures and gives the manager its window template.
    void build(Scene& scene, TutorialManager& manager);

    const ObjectTemplate& windowTemplate() const { return m_window; }
    static std::shared_ptr<AnimatorController> makeController();

    static constexpr const char* kWindow = "TutorialWindow";
    static constexpr const char* kSheet = "Images/tutorial";  // hand, arrow, tap ring, plate

private:
    ObjectTemplate m_window;
    std::shared_ptr<AnimatorController> m_controller;
};

}  // namespace lh
