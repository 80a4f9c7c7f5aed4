// The interface model: canvases (screen space, laid out in reference pixels of a 720 x 1280
// portrait screen, y up, origin bottom-left; or world space, boards in the scene in world
// units), rectangle transforms, text labels, images, buttons, sliders, and the EventSystem that
// hit-tests the primary pointer and dispatches clicks. Nothing here draws; the frontend reads
// these components. Canvas and Selectable keep their live lists through onEnable / onDisable;
// the engine calls EventSystem::processPointer() right after input is latched (frame step 1).
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Function.h"
#include "platform/Graphic.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Render.h"
#include "platform/Resources.h"

namespace lh {

class Engine;
class Focus;
class GameObject;
class Scene;
class Canvas;

// Axis-aligned rectangle: x, y is the bottom-left corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    // Edges included; false for anything involving NaN.
    bool contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

// Placement of an interface element inside its parent's rectangle. The anchors are fractions
// of the parent rectangle; the size is the parent size times (anchorMax - anchorMin) plus
// sizeDelta; anchoredPosition is the pivot's offset from the anchor reference point. The
// transform's local position stays the truth (tweens move it): anchoredPosition is a view of it.
// Changing anchors, pivot or size keeps the anchored position of the element and of the
// elements inside it (a resized panel carries its anchored children along).
class RectTransform final : public Component {
public:
    Vec2 anchorMin() const { return m_anchorMin; }
    Vec2 anchorMax() const { return m_anchorMax; }
    Vec2 pivot() const { return m_pivot; }
    Vec2 sizeDelta() const { return m_sizeDelta; }
    void setAnchorMin(const Vec2& a);
    void setAnchorMax(const Vec2& a);
    void setAnchors(const Vec2& min, const Vec2& max);
    void setPivot(const Vec2& p);
    void setSizeDelta(const Vec2& s);
    // Sets the size of the rectangle itself (sizeDelta follows from the anchors).
    void setSize(const Vec2& size);
    // Stretches over the whole parent rectangle (anchors 0..1, no size delta, centred).
    void stretchToParent();

    Vec2 anchoredPosition() const;
    void setAnchoredPosition(const Vec2& p);

    // The rectangle in this object's local space (relative to the pivot).
    Rect rect() const;
    Vec2 size() const;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> worldCorners() const;
    // Axis-aligned bounds of the world corners; on a screen canvas, world units are
    // reference pixels.
    Rect worldRect() const;

    // The rectangle transform of the parent object, if it has one.
    RectTransform* parentRect() const;
    // The nearest canvas on this object or its parents.
    Canvas* canvas() const;

private:
    Vec2 anchorReference() const;  // in the parent's local space
    template <class F>
    void changeLayout(F&& change);
    Vec2 m_anchorMin{0.5f, 0.5f};
    Vec2 m_anchorMax{0.5f, 0.5f};
    Vec2 m_pivot{0.5f, 0.5f};
    Vec2 m_sizeDelta{100, 100};
};

// Root of an interface tree. A screen canvas covers the reference rectangle (0,0)-(720,1280)
// and is drawn over the 3D scene in sortOrder (higher on top); its object stays at the world
// origin so world positions of its elements are reference pixels. A world canvas is drawn in
// the scene at its transform, its elements in world units. The canvas needs a RectTransform
// on its object (Canvas::create makes both).
class Canvas final : public Component {
public:
    enum class RenderMode { ScreenSpace, WorldSpace };
    static constexpr float kReferenceWidth = 720;
    static constexpr float kReferenceHeight = 1280;

    explicit Canvas(RenderMode mode = RenderMode::ScreenSpace) : m_mode(mode) {}
    ~Canvas() override;

    RenderMode renderMode() const { return m_mode; }
    void setRenderMode(RenderMode m);
    bool isScreenSpace() const { return m_mode == RenderMode::ScreenSpace; }
    int sortOrder = 0;

    RectTransform* rectTransform() const;
    // Puts a screen canvas's object back on the reference rectangle.
    void applyScreenLayout();
    // Not nested in another canvas.
    bool isRoot() const;
    // Reference pixels of this (root screen) canvas to world points and back.
    Vec3 canvasToWorld(const Vec2& canvasPoint) const;
    Vec2 worldToCanvas(const Vec3& world) const;
    // The outermost canvas above an object (itself included), or null.
    static Canvas* rootOf(const GameObject& obj);

    // A new object with a RectTransform and a Canvas.
    static Canvas* create(Scene& scene, std::string name, RenderMode mode = RenderMode::ScreenSpace,
                          GameObject* parent = nullptr);
    // Live canvases (active and enabled), in the order they became live.
    static const std::vector<Canvas*>& live();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    RenderMode m_mode = RenderMode::ScreenSpace;
};

// A new interface object under `parent` with a RectTransform: anchored at the parent's centre,
// of the given size, at the given anchored position.
RectTransform* createElement(Scene& scene, std::string name, GameObject* parent, const Vec2& size,
                             const Vec2& anchoredPosition = Vec2(0, 0));

class Text final : public Graphic {
public:
    enum class Alignment {
        UpperLeft, UpperCenter, UpperRight,
        MiddleLeft, MiddleCenter, MiddleRight,
        LowerLeft, LowerCenter, LowerRight
    };

    const std::string& text() const { return m_text; }
    // Reuses the string's storage, so relabelling a counter each frame allocates nothing.
    void setText(std::string_view t) { m_text.assign(t.data(), t.size()); }

    Color color() const override { return m_color; }
    void setColor(const Color& c) override { m_color = c; }

    int fontSize = 32;  // reference pixels
    Alignment alignment = Alignment::MiddleCenter;
    bool bold = false;
    bool wrap = true;  // wrap at the rectangle's width; else one line that may overflow

private:
    std::string m_text;
    Color m_color{1, 1, 1, 1};
};

class Image final : public Graphic {
public:
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };

    Color color() const override { return m_color; }
    void setColor(const Color& c) override { m_color = c; }

    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float f);  // clamped to 0..1; NaN reads as 0

    // The colour to draw: the image's own colour times the tint of a button or slider that
    // targets it (its interactable and pressed state).
    Color drawColor() const;

    SpriteRef sprite;              // null: a plain rectangle of the colour
    FillMethod fillMethod = FillMethod::None;
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from
    // the top. Radial360: the start at 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;     // Radial360
    MaterialRef material;          // null: the default interface material
    bool raycastTarget = true;     // takes the pointer (see EventSystem)
    bool preserveAspect = false;
    Color tint{1, 1, 1, 1};        // set by the Selectable that targets this image

private:
    Color m_color{1, 1, 1, 1};
    float m_fillAmount = 1;
};

// Base of the elements the pointer operates: interactable state and the tint of the image it
// targets (normal, pressed, disabled).
class Selectable : public Component {
public:
    ~Selectable() override;

    bool interactable() const { return m_interactable; }
    void setInteractable(bool on);

    // The image it tints: the one given, else the image on its own object.
    Image* targetGraphic() const;
    void setTargetGraphic(Image* image);

    // The tint its target shows now.
    Color currentTint() const;
    bool isPressed() const { return m_pressed; }

    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The keyboard focus lands here first when it has nowhere better to go (see Focus).
    bool focusFirst = false;

    static const std::vector<Selectable*>& live();

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

    friend class EventSystem;
    // Pointer positions arrive as world points on the element's canvas plane.
    virtual void pointerDown(const Vec3& /*worldPoint*/) {}
    virtual void pointerDrag(const Vec3& /*worldPoint*/) {}
    virtual void pointerUp(const Vec3& /*worldPoint*/, bool /*releasedOverSelf*/) {}
    void setPressed(bool p);
    void refreshTint();

private:
    Weak<Image> m_target;
    bool m_targetSet = false;  // an explicit target; otherwise the image on its own object
    bool m_interactable = true;
    bool m_pressed = false;
};

// Runs its actions when a press and a release land on it while it is interactable.
class Button final : public Selectable {
public:
    std::vector<Callback> onClick;
    void addListener(Callback cb) { onClick.push_back(std::move(cb)); }
    void removeAllListeners() { onClick.clear(); }
    // Runs the actions as a click would (when active, enabled and interactable). Actions added
    // or removed by an action take effect from the next click. True when it ran.
    bool click();

protected:
    void pointerUp(const Vec3& worldPoint, bool releasedOverSelf) override;
};

// A value between minValue and maxValue, dragged along its rectangle's width from the left;
// its fill image shows the normalised value as a horizontal fill.
class Slider final : public Selectable {
public:
    float minValue = 0;
    float maxValue = 1;
    std::vector<Function<void(float)>> onValueChanged;
    void addListener(Function<void(float)> cb) { onValueChanged.push_back(std::move(cb)); }

    float value() const { return m_value; }
    // Clamped; the listeners run when the value changes.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float t) { setValue(minValue + (maxValue - minValue) * t); }

    Image* fillImage() const { return m_fill.get(); }
    void setFillImage(Image* image);

protected:
    void pointerDown(const Vec3& worldPoint) override;
    void pointerDrag(const Vec3& worldPoint) override;

private:
    void valueFromPointer(const Vec3& worldPoint);
    void refreshFill();
    float m_value = 0;
    Weak<Image> m_fill;
};

// Hit-tests the primary pointer against the screen canvases and carries presses and releases
// to buttons and sliders. A press that starts over an element belongs to the interface: the
// gameplay recogniser asks isPointerOverElement() and leaves it alone. World canvases are
// drawn but take no pointer input.
class EventSystem {
public:
    explicit EventSystem(Engine& engine);
    ~EventSystem();

    // Frame step 1, after Input::beginFrame().
    void processPointer();
    // Frame step 1, after the pointer: the keyboard and gamepad focus (platform/Focus.h).
    void processFocus();
    Focus& focus() { return *m_focus; }

    // The primary pointer is over an active element that takes input (a button, a slider, an
    // image with raycastTarget) on a live screen canvas, as of this frame's pointer.
    bool isPointerOverElement() const {
        if (m_hitPending) resolveHit();
        return m_overElement;
    }
    // The topmost such element under the pointer this frame, or null.
    GameObject* elementUnderPointer() const {
        if (m_hitPending) resolveHit();
        return m_underPointer.get();
    }
    // A press that began over an element is held (or was released this frame).
    bool pointerCaptured() const { return m_captured; }

    // The topmost element taking input at a point in reference pixels, or null.
    GameObject* hitTest(const Vec2& canvasPoint) const;

    // The canvas scales uniformly to fit the window and is centred in it.
    static float canvasScale(const Vec2& windowSize);
    static Vec2 screenToCanvas(const Vec2& screenPixels, const Vec2& windowSize);
    static Vec2 canvasToScreen(const Vec2& canvasPoint, const Vec2& windowSize);
    // The same for the engine's current screen size.
    Vec2 screenToCanvas(const Vec2& screenPixels) const;
    Vec2 canvasToScreen(const Vec2& canvasPoint) const;

    // The first active object of that name with a RectTransform on a live screen canvas.
    GameObject* findElement(std::string_view name) const;
    // Centre of an element's rectangle in screen pixels (y up), if it is on a screen canvas.
    std::optional<Vec2> elementScreenCentre(const GameObject& element) const;

    // Live root screen canvases in drawing order (lowest sortOrder first, then first live
    // first). The returned list is reused by the next call.
    const std::vector<Canvas*>& screenCanvases() const;

    // The active selectable on an object or its nearest parent, or null.
    static Selectable* selectableFor(GameObject* obj);

private:
    struct Hit {
        GameObject* object = nullptr;
        Vec3 world{0};
    };
    Hit hitTestWorld(const Vec2& canvasPoint) const;
    static GameObject* hitTree(GameObject& obj, const Vec3& world);
    // The hit test of a frame in which the pointer neither went down, nor was held, nor went
    // up: nothing acts on it, so it waits until someone asks.
    void resolveHit() const;

    Engine& m_engine;
    mutable std::vector<Canvas*> m_sorted;
    mutable Weak<GameObject> m_underPointer;
    Weak<Selectable> m_pressTarget;
    mutable Vec2 m_pendingPoint{0};
    mutable bool m_hitPending = false;
    mutable bool m_overElement = false;
    bool m_captured = false;
    std::unique_ptr<Focus> m_focus;
};

}  // namespace lh
