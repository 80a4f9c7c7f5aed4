// Object templates: a named builder that makes a fresh copy of an object tree with its
// components, configured from the content data. References inside a copy point into that copy
// because the builder makes them. Copies are made with Scene::instantiate.
#pragma once

#include <functional>
#include <string>

namespace lh {

class GameObject;
class Scene;

class ObjectTemplate {
public:
    using Builder = std::function<GameObject*(Scene&)>;
    ObjectTemplate() = default;
    ObjectTemplate(std::string name, Builder build) : m_name(std::move(name)), m_build(std::move(build)) {}

    const std::string& name() const { return m_name; }
    explicit operator bool() const { return static_cast<bool>(m_build); }

    // Builds the tree; the root is named after the template. Use Scene::instantiate.
    GameObject* build(Scene& scene) const;

private:
    std::string m_name;
    Builder m_build;
};

}  // namespace lh
