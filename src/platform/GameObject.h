// Scene objects: a name, a tag, an active flag, a transform, components and children.
// The scene owns every object; children are destroyed with their parent. Lifecycle calls of
// the components (first activation, enable, disable, destroy) are driven from here and from
// the Scene; see Component.h for the order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"

namespace lh {

class Component;
class GameObject;
class Scene;
class ObjectTemplate;

// Position, rotation and scale of an object relative to its parent, with world-space views.
// World values are cached, each composed from the parent's cached value, and recomputed only
// after this transform or one of its ancestors changed.
class Transform {
public:
    explicit Transform(GameObject& owner) : m_owner(owner) {}

    GameObject& gameObject() const { return m_owner; }
    Transform* parent() const;

    const Vec3& localPosition() const { return m_localPosition; }
    void setLocalPosition(const Vec3& p) {
        if (sameBits(m_localPosition, p)) return;  // keeps the caches
        m_localPosition = p;
        moved();
    }
    const Quat& localRotation() const { return m_localRotation; }
    void setLocalRotation(const Quat& q) {
        if (sameBits(m_localRotation, q)) return;  // keeps the caches
        m_localRotation = q;
        turned();
    }
    const Vec3& localScale() const { return m_localScale; }
    void setLocalScale(const Vec3& s) {
        if (sameBits(m_localScale, s)) return;  // keeps the caches
        m_localScale = s;
        reshaped(kPosition | kWorldOrigin | kRotation);
    }
    Vec3 localEulerAngles() const { return toEulerDeg(m_localRotation); }
    void setLocalEulerAngles(const Vec3& e) {
        m_localRotation = eulerDeg(e);
        turned();
    }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return toEulerDeg(rotation()); }
    void setEulerAngles(const Vec3& e) { setRotation(eulerDeg(e)); }
    Vec3 lossyScale() const;

    Mat4 localMatrix() const;
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;
    Vec3 transformPoint(const Vec3& local) const;
    // Where the local origin lies in the world: localToWorldMatrix's translation (which a
    // turn of this transform alone leaves as it is), not position(), composed another way.
    Vec3 worldOrigin() const;
    Vec3 inverseTransformPoint(const Vec3& world) const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    // Moves by a world-space offset.
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns by `deg` degrees about an axis given in the object's own space.
    void rotateLocal(const Vec3& axis, float deg);

    // Re-parents. With worldPositionStays the world placement is kept; otherwise the local
    // values are kept and the world placement follows the new parent.
    void setParent(Transform* parent, bool worldPositionStays = true);

private:
    friend class GameObject;
    friend class Scene;
    enum : unsigned char {
        kLinear = 1,        // m_linear: the local rotation and scale (this transform's own values only)
        kPosition = 2,      // m_worldPosition
        kRotation = 4,      // m_worldRotation
        kScale = 8,         // m_lossyScale
        kWorldLinear = 16,  // m_world's first three columns
        kWorldOrigin = 32,  // m_world's last column
        kInverse = 64,      // m_inverse
        kWorld = kWorldLinear | kWorldOrigin,
    };
    // Caches that a move (a new position here or above, nothing turned or scaled) leaves valid:
    // an object carried along by a moving parent keeps its world rotation, scale and the turning
    // part of its matrix, and only the translation is worked out again.
    static constexpr unsigned char kPlacement = kPosition | kWorldOrigin | kInverse;
    // This transform's parent changed: its caches and those of its subtree go.
    void changed() {
        m_valid = 0;
        if (m_cachedBelow) forgetSubtree();
    }
    // This transform's own rotation or scale changed: the caches of its subtree go, and of its
    // own all but `keep` (where it stands does not depend on how it is turned).
    void reshaped(unsigned char keep) {
        m_valid &= keep;
        if (m_cachedBelow) forgetChildren();
    }
    void turned() { reshaped(kPosition | kWorldOrigin | kScale); }
    // Only this transform's position changed: the placement caches of its subtree go.
    void moved() {
        if (m_placedBelow) forgetPlacement();
    }
    void forgetSubtree();
    void forgetChildren();
    void forgetPlacement();
    // Some cache in this subtree that depends on the values above is valid now: later changes
    // above must reach it (markPlaced: one that a move above also changes).
    void markCached() const;
    void markPlaced() const;
    const Mat4& worldLinear() const;  // m_world with at least its first three columns valid
    const Vec3* localLinear() const;  // the three columns of rotation times scale

    GameObject& m_owner;
    Vec3 m_localPosition{0, 0, 0};
    Quat m_localRotation{1, 0, 0, 0};
    Vec3 m_localScale{1, 1, 1};
    mutable unsigned char m_valid = 0;      // which of the caches below hold
    mutable bool m_cachedBelow = false;     // this or some descendant holds a cache
    mutable bool m_placedBelow = false;     // ... a placement cache (implies m_cachedBelow)
    mutable Vec3 m_worldPosition{0.0f};
    mutable Quat m_worldRotation{1, 0, 0, 0};
    mutable Vec3 m_lossyScale{1.0f};
    mutable Vec3 m_linear[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
    mutable Mat4 m_world{1.0f};
    mutable Mat4 m_inverse{1.0f};
};

class GameObject final : public Object {
public:
    GameObject(Scene& scene, std::string_view name);
    ~GameObject() override;

    Scene& scene() const { return m_scene; }
    Transform& transform() { return m_transform; }
    const Transform& transform() const { return m_transform; }

    const std::string& name() const { return m_name; }
    void setName(std::string_view n);
    const std::string& tag() const { return m_tag; }
    void setTag(std::string t) { m_tag = std::move(t); }
    bool compareTag(std::string_view t) const { return m_tag == t; }

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    void setActive(bool active);

    // True once destruction has been requested (the object still exists until the frame ends).
    bool destroyRequested() const { return m_destroyRequested; }

    GameObject* parent() const { return m_parent; }
    const std::vector<GameObject*>& children() const { return m_children; }
    // Room for this many children, so an object that holds a changing crowd of copies (the
    // road's segments, the flying coin icons) never grows its list during a run.
    void reserveChildren(std::size_t n) { m_children.reserve(n); }
    GameObject* findChild(std::string_view name) const;          // direct child
    GameObject* findDescendant(std::string_view name) const;     // depth first, self excluded

    // The template this object was copied from, if any (pools grow from it).
    const ObjectTemplate* sourceTemplate() const { return m_template; }
    void setSourceTemplate(const ObjectTemplate* t) { m_template = t; }

    template <class T, class... A>
    T* addComponent(A&&... args) {
        auto owned = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = owned.get();
        attach(std::move(owned));
        return raw;
    }

    template <class T>
    T* getComponent() const {
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Self, then each parent in turn.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->m_parent)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // Self, then descendants depth first.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto* c : m_children)
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (auto& c : m_components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* c : m_children) c->getComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }

private:
    friend class Scene;
    friend class Transform;
    friend class Component;
    void attach(std::unique_ptr<Component> c);
    void refreshActiveInHierarchy(bool parentActive);

    Scene& m_scene;
    Transform m_transform;
    std::string m_name;
    std::string m_tag = "Untagged";
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyRequested = false;
    bool m_destroyed = false;
    bool m_built = false;  // lifecycle calls are held back until the object is fully built
    GameObject* m_parent = nullptr;
    std::vector<GameObject*> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    const ObjectTemplate* m_template = nullptr;
    std::int32_t m_index = -1;  // place in the scene's object list
};

}  // namespace lh
