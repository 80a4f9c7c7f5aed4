#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Component.h"
#include "platform/Scene.h"
#include "platform/Template.h"

namespace lh {

// ---- Transform -------------------------------------------------------------------------

Transform* Transform::parent() const {
    return m_owner.parent() ? &m_owner.parent()->transform() : nullptr;
}

void Transform::forgetSubtree() {
    m_valid &= kLinear;  // that one depends on this transform's own values only
    m_cachedBelow = false;
    m_placedBelow = false;
    forgetChildren();
}

// This transform's flags stay up: it may keep caches that changes above must still reach.
void Transform::forgetChildren() {
    for (GameObject* c : m_owner.m_children)
        if (c->m_transform.m_cachedBelow) c->m_transform.forgetSubtree();
}

void Transform::forgetPlacement() {
    m_valid &= static_cast<unsigned char>(~kPlacement);
    m_placedBelow = false;
    for (GameObject* c : m_owner.m_children)
        if (c->m_transform.m_placedBelow) c->m_transform.forgetPlacement();
}

void Transform::markCached() const {
    for (const Transform* t = this; t && !t->m_cachedBelow; t = t->parent()) t->m_cachedBelow = true;
}

void Transform::markPlaced() const {
    for (const Transform* t = this; t && !t->m_placedBelow; t = t->parent()) {
        t->m_placedBelow = true;
        t->m_cachedBelow = true;
    }
}

namespace {

// The matrices of transforms are affine (last row 0, 0, 0, 1), so their products leave out the
// terms of that row, which could only add zeros. The terms left are summed in the order of the
// full 4x4 products, so every result is the same to the bit, the sign of a zero aside.

// A point through a matrix, summed as a matrix times a vector sums: in pairs.
Vec3 affinePoint(const Mat4& m, const Vec3& p) {
    return (Vec3(m[0]) * p.x + Vec3(m[1]) * p.y) + (Vec3(m[2]) * p.z + Vec3(m[3]));
}

}  // namespace

const Vec3* Transform::localLinear() const {
    if (!(m_valid & kLinear)) {
        const glm::mat3 r = glm::mat3_cast(m_localRotation);
        for (int c = 0; c < 3; ++c) m_linear[c] = r[c] * m_localScale[c];
        m_valid |= kLinear;
    }
    return m_linear;
}

Mat4 Transform::localMatrix() const {
    const Vec3* l = localLinear();
    return Mat4(Vec4(l[0], 0), Vec4(l[1], 0), Vec4(l[2], 0), Vec4(m_localPosition, 1));
}

const Mat4& Transform::worldLinear() const {
    if (!(m_valid & kWorldLinear)) {
        const Vec3* l = localLinear();
        if (const Transform* p = parent()) {
            // Summed left to right, as a matrix product sums each column.
            const Mat4& pw = p->worldLinear();
            const Vec3 a0(pw[0]), a1(pw[1]), a2(pw[2]);
            for (int c = 0; c < 3; ++c) m_world[c] = Vec4(a0 * l[c].x + a1 * l[c].y + a2 * l[c].z, 0);
        } else {
            for (int c = 0; c < 3; ++c) m_world[c] = Vec4(l[c], 0);
        }
        m_valid |= kWorldLinear;
        markCached();
    }
    return m_world;
}

Vec3 Transform::worldOrigin() const {
    if (!(m_valid & kWorldOrigin)) {
        if (const Transform* p = parent()) {
            // Summed left to right, as a matrix product sums its last column.
            const Mat4& pw = p->localToWorldMatrix();
            const Vec3& t = m_localPosition;
            m_world[3] = Vec4(Vec3(pw[0]) * t.x + Vec3(pw[1]) * t.y + Vec3(pw[2]) * t.z + Vec3(pw[3]), 1);
        } else {
            m_world[3] = Vec4(m_localPosition, 1);
        }
        m_valid |= kWorldOrigin;
        markPlaced();
    }
    return Vec3(m_world[3]);
}

const Mat4& Transform::localToWorldMatrix() const {
    if ((m_valid & kWorld) != kWorld) {
        worldLinear();
        worldOrigin();
    }
    return m_world;
}

Mat4 Transform::worldToLocalMatrix() const {
    if (!(m_valid & kInverse)) {
        m_inverse = glm::inverse(localToWorldMatrix());
        m_valid |= kInverse;
        markPlaced();
    }
    return m_inverse;
}

namespace {
bool uniform(const Vec3& s) { return s.x == s.y && s.y == s.z; }
// A parent turned by nothing and scaled by one (most holders of moving things): turning and
// scaling an offset by it gives the offset back (the sign of a zero aside), so it is skipped.
bool plain(const Vec3& s, const Quat& r) {
    return s.x == 1 && s.y == 1 && s.z == 1 && r.w == 1 && r.x == 0 && r.y == 0 && r.z == 0;
}
}  // namespace

// With uniform scales all the way up, positions are composed from rotation, scale and offset
// directly: no matrix inverse, so values put in come back out without rounding noise.
Vec3 Transform::position() const {
    if (!(m_valid & kPosition)) {
        const Transform* p = parent();
        if (!p) {
            m_worldPosition = m_localPosition;
        } else {
            const Vec3 ps = p->lossyScale();
            if (plain(ps, p->rotation()))
                m_worldPosition = p->position() + m_localPosition;
            else if (uniform(ps))
                m_worldPosition = p->position() + p->rotation() * (ps * m_localPosition);
            else
                m_worldPosition = affinePoint(p->localToWorldMatrix(), m_localPosition);
        }
        m_valid |= kPosition;
        markPlaced();
    }
    return m_worldPosition;
}

void Transform::setPosition(const Vec3& world) {
    const Transform* p = parent();
    if (!p) {
        m_localPosition = world;
        moved();
        return;
    }
    const Vec3 ps = p->lossyScale();
    if (plain(ps, p->rotation())) {
        m_localPosition = world - p->position();
    } else if (uniform(ps) && ps.x != 0.0f) {
        m_localPosition = glm::inverse(p->rotation()) * (world - p->position()) / ps.x;
    } else {
        m_localPosition = Vec3(p->worldToLocalMatrix() * Vec4(world, 1.0f));
    }
    moved();
}

Quat Transform::rotation() const {
    if (!(m_valid & kRotation)) {
        const Transform* p = parent();
        m_worldRotation = p ? p->rotation() * m_localRotation : m_localRotation;
        m_valid |= kRotation;
        markCached();
    }
    return m_worldRotation;
}

void Transform::setRotation(const Quat& world) {
    const Transform* p = parent();
    m_localRotation = p ? glm::normalize(glm::inverse(p->rotation()) * world) : world;
    turned();
}

Vec3 Transform::lossyScale() const {
    if (!(m_valid & kScale)) {
        const Transform* p = parent();
        m_lossyScale = p ? m_localScale * p->lossyScale() : m_localScale;
        m_valid |= kScale;
        markCached();
    }
    return m_lossyScale;
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return affinePoint(localToWorldMatrix(), local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::rotateLocal(const Vec3& axis, float deg) {
    m_localRotation = glm::normalize(m_localRotation * glm::angleAxis(deg * kDeg2Rad, glm::normalize(axis)));
    turned();
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->gameObject() : nullptr;
    GameObject* op = m_owner.m_parent;
    if (np == op) return;
    for (GameObject* a = np; a; a = a->m_parent)
        if (a == &m_owner) return;  // would make a cycle

    Vec3 wp(0.0f);
    Quat wr = identityQuat();
    Vec3 ws(1.0f);
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (op) {
        auto& ch = op->m_children;
        ch.erase(std::remove(ch.begin(), ch.end(), &m_owner), ch.end());
    }
    m_owner.m_parent = np;
    if (np) np->m_children.push_back(&m_owner);
    changed();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = np ? np->transform().lossyScale() : Vec3(1.0f);
        m_localScale = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                            ps.z != 0 ? ws.z / ps.z : ws.z);
        changed();
    }
    m_owner.refreshActiveInHierarchy(np ? np->activeInHierarchy() : true);
}

// ---- GameObject ------------------------------------------------------------------------

namespace {

// Emptied lists of destroyed objects, capacity kept, for the next objects made: with the
// objects' own memory recycled too (Object::operator new), making and destroying copies all
// through a run allocates nothing once the run has warmed up.
struct SpareLists {
    static constexpr std::size_t kKeep = 4096;
    static constexpr std::size_t kRoom = 8;
    std::vector<std::vector<GameObject*>> children;
    std::vector<std::vector<std::unique_ptr<Component>>> components;
    std::vector<std::string> names;
    SpareLists() {
        children.reserve(kKeep);
        components.reserve(kKeep);
        names.reserve(kKeep);
    }
};

SpareLists& spares() {
    static SpareLists s;
    return s;
}

template <class T>
void takeSpare(std::vector<T>& from, T& into) {
    if (from.empty()) return;
    into.swap(from.back());
    from.pop_back();
}

template <class T>
void keepSpare(std::vector<T>& into, T& from) {
    if (into.size() < into.capacity()) into.push_back(std::move(from));
}

}  // namespace

GameObject::GameObject(Scene& scene, std::string_view name) : m_scene(scene), m_transform(*this) {
    SpareLists& sp = spares();
    takeSpare(sp.children, m_children);
    takeSpare(sp.components, m_components);
    // Room for what a spawned object has, so a kept list always fits the next one.
    m_children.reserve(SpareLists::kRoom);
    m_components.reserve(SpareLists::kRoom);
    setName(name);
}

void GameObject::setName(std::string_view n) {
    // A long name goes into a kept buffer rather than a new allocation.
    if (n.size() > m_name.capacity()) {
        SpareLists& sp = spares();
        for (std::size_t i = sp.names.size(); i-- > 0;) {
            if (sp.names[i].capacity() < n.size()) continue;
            m_name.swap(sp.names[i]);
            sp.names[i].swap(sp.names.back());
            sp.names.pop_back();
            break;
        }
    }
    m_name.assign(n);
}

GameObject::~GameObject() {
    // The components go first (in order), while everything of their object is in place.
    m_components.clear();
    m_children.clear();
    SpareLists& sp = spares();
    if (m_children.capacity() > 0) keepSpare(sp.children, m_children);
    if (m_components.capacity() > 0) keepSpare(sp.components, m_components);
    if (m_name.capacity() > std::string().capacity()) {
        m_name.clear();
        keepSpare(sp.names, m_name);
    }
}

void GameObject::setActive(bool active) {
    if (m_destroyed || active == m_activeSelf) return;
    m_activeSelf = active;
    refreshActiveInHierarchy(m_parent ? m_parent->m_activeInHierarchy : true);
}

void GameObject::refreshActiveInHierarchy(bool parentActive) {
    const bool now = m_activeSelf && parentActive;
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    if (m_built) {
        if (now)
            m_scene.onActivated(*this);
        else
            m_scene.onDeactivated(*this);
    }
    // Callbacks may have changed the flags again; children follow what holds now.
    for (std::size_t i = 0; i < m_children.size(); ++i) m_children[i]->refreshActiveInHierarchy(m_activeInHierarchy);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto* c : m_children)
        if (c->m_name == name) return c;
    return nullptr;
}

GameObject* GameObject::findDescendant(std::string_view name) const {
    for (auto* c : m_children) {
        if (c->m_name == name) return c;
        if (auto* d = c->findDescendant(name)) return d;
    }
    return nullptr;
}

void GameObject::attach(std::unique_ptr<Component> c) {
    Component& comp = *c;
    comp.m_gameObject = this;
    m_components.push_back(std::move(c));
    m_scene.registerComponent(comp);
    if (m_built && m_activeInHierarchy) {
        if (!comp.m_awoken) {
            comp.m_awoken = true;
            comp.awake();
        }
        if (comp.m_enabled && m_activeInHierarchy && !comp.m_live) m_scene.enableComponent(comp);
    }
}

// ---- Template --------------------------------------------------------------------------

GameObject* ObjectTemplate::build(Scene& scene) const {
    GameObject* root = m_build(scene);
    if (root) {
        root->setName(m_name);
        root->setSourceTemplate(this);
    }
    return root;
}

}  // namespace lh
