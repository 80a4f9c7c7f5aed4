#include "content/DogContent.h"

#include <algorithm>
#include <cmath>

#include "content/DataFile.h"
#include "content/DogRigContent.h"
#include "devices/CustomDog.h"
#include "devices/DeviceController.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"

namespace lh {

// Which way the models face. The Bulldog is modelled looking along +z at angle 0; the
// Dachshund, Corgi and Huski along -z. The menu turns the Bulldog to 0° and the others to 180°,
// and a run turns them to 12.034° and 192.5° / 197.5°, so at every spot all four dogs end up
// looking the same way: along +z, down the road, with the run angles adding a slight turn of
// the head towards the camera's side.
//
// The rig, named so that the dog controller can find its parts:
//   <Breed>                 root, carries CustomDog (the dog controller joins it here)
//     movableTransform      the moving body; the menus turn and place it
//       RootBone            root bone; dust is attached here
//         MainBone          the bone every mesh is drawn at (our skinning is rigid); shields attach here
//       Body                the body's skinned renderer (CustomDog::dogSkin)
// Devices are built in the same space as the body, so once bound to MainBone they sit in place.

namespace {

using Dog = PlayerSettings::Dog;
using Device = PlayerSettings::Device;

constexpr const char* kSlotKeys[3] = {"helmets", "legs", "hands"};

// Merges primitives into one mesh with per-vertex colours.
class MeshBuilder {
public:
    MeshBuilder& add(const MeshRef& part, const Vec3& at, const Color& color, const Quat& rot = identityQuat(),
                     const Vec3& scale = Vec3(1)) {
        const auto base = static_cast<std::uint32_t>(m_pos.size());
        for (const Vec3& p : part->positions()) m_pos.push_back(at + rot * (p * scale));
        for (const Vec3& n : part->normals()) m_normals.push_back(glm::normalize(rot * (n / scale)));
        for (const Vec2& uv : part->uvs()) m_uv.push_back(uv);
        m_col.insert(m_col.end(), part->positions().size(), color);
        for (std::uint32_t i : part->indices()) m_indices.push_back(base + i);
        return *this;
    }
    // The same part on both sides of the body (x and -x).
    MeshBuilder& pair(const MeshRef& part, const Vec3& at, const Color& color, const Quat& rot = identityQuat()) {
        add(part, at, color, rot);
        Vec3 mirrored = at;
        mirrored.x = -mirrored.x;
        // Mirroring across x keeps w and x of the rotation and flips y and z.
        return add(part, mirrored, color, Quat(rot.w, rot.x, -rot.y, -rot.z));
    }
    MeshRef build(std::string name, bool faceBackwards) const {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        std::vector<Vec3> pos = m_pos, nrm = m_normals;
        if (faceBackwards) {
            // Half a turn about y: x and z change sign, the winding stays.
            for (Vec3& p : pos) p = Vec3(-p.x, p.y, -p.z);
            for (Vec3& n : nrm) n = Vec3(-n.x, n.y, -n.z);
        }
        mesh->setPositions(pos);
        mesh->setNormals(nrm);
        if (m_uv.size() == m_pos.size()) mesh->setUvs(m_uv);
        mesh->setColors(m_col);
        mesh->setIndices(m_indices);
        return mesh;
    }

private:
    std::vector<Vec3> m_pos, m_normals;
    std::vector<Vec2> m_uv;
    std::vector<Color> m_col;
    std::vector<std::uint32_t> m_indices;
};

// Proportions of a breed, in the rig's space looking along +z.
struct Build {
    Vec3 bodySize;      // box of the trunk
    float bodyY;        // centre height of the trunk
    Vec3 headSize;
    Vec3 headAt;
    Vec3 snoutSize;
    float legLength;
    float legRadius;
    float legInsetX;    // from the trunk's side
    float legInsetZ;    // from the trunk's ends
    Color coat;
    Color belly;
    Color face;
    Color nose{0.08f, 0.07f, 0.07f, 1};
};

Build breedBuild(Dog d) {
    switch (d) {
        case Dog::Bulldog:  // stocky: broad trunk, big square head, short thick legs
            return {Vec3(2.4f, 1.6f, 2.6f), 1.75f, Vec3(2.0f, 1.6f, 1.3f), Vec3(0, 2.35f, 1.9f),
                    Vec3(1.3f, 0.7f, 0.5f), 1.0f, 0.38f, 0.35f, 0.35f,
                    Color(0.72f, 0.52f, 0.32f), Color(0.95f, 0.92f, 0.86f), Color(0.95f, 0.92f, 0.86f)};
        case Dog::Dachshund:  // long and low, long muzzle
            return {Vec3(1.3f, 1.1f, 4.4f), 1.25f, Vec3(1.0f, 1.0f, 1.1f), Vec3(0, 1.95f, 2.6f),
                    Vec3(0.6f, 0.55f, 1.0f), 0.75f, 0.22f, 0.25f, 0.45f,
                    Color(0.55f, 0.25f, 0.12f), Color(0.62f, 0.34f, 0.18f), Color(0.55f, 0.25f, 0.12f)};
        case Dog::Corgi:  // short legs, fox face, big upright ears
            return {Vec3(1.6f, 1.3f, 2.9f), 1.15f, Vec3(1.3f, 1.2f, 1.1f), Vec3(0, 2.0f, 1.85f),
                    Vec3(0.7f, 0.5f, 0.7f), 0.55f, 0.25f, 0.3f, 0.35f,
                    Color(0.9f, 0.55f, 0.2f), Color(0.98f, 0.96f, 0.92f), Color(0.98f, 0.96f, 0.92f)};
        case Dog::Huski:  // tall, grey back, white belly and mask
            return {Vec3(1.7f, 1.5f, 3.2f), 2.2f, Vec3(1.4f, 1.3f, 1.3f), Vec3(0, 3.2f, 2.1f),
                    Vec3(0.75f, 0.55f, 0.8f), 1.5f, 0.28f, 0.3f, 0.4f,
                    Color(0.48f, 0.5f, 0.55f), Color(0.97f, 0.97f, 0.98f), Color(0.97f, 0.97f, 0.98f)};
    }
    return breedBuild(Dog::Bulldog);
}

bool facesBackwards(Dog d) { return d != Dog::Bulldog; }

// Where the four paws stand (x, z) for a build.
std::array<Vec3, 4> legTops(const Build& b) {
    const float x = b.bodySize.x * 0.5f - b.legInsetX;
    const float z = b.bodySize.z * 0.5f - b.legInsetZ;
    const float y = b.bodyY - b.bodySize.y * 0.5f;
    return {Vec3(x, y, z), Vec3(-x, y, z), Vec3(x, y, -z), Vec3(-x, y, -z)};
}

MeshRef dogMeshFor(Dog d, bool withLegs) {
    const Build b = breedBuild(d);
    MeshBuilder m;
    m.add(MeshFactory::box(b.bodySize), Vec3(0, b.bodyY, 0), b.coat);
    // Belly panel under the trunk.
    m.add(MeshFactory::box(Vec3(b.bodySize.x * 0.8f, 0.12f, b.bodySize.z * 0.8f)),
          Vec3(0, b.bodyY - b.bodySize.y * 0.5f, 0), b.belly);
    m.add(MeshFactory::box(b.headSize), b.headAt, b.coat);
    const Vec3 snoutAt = b.headAt + Vec3(0, -b.headSize.y * 0.2f, b.headSize.z * 0.5f + b.snoutSize.z * 0.5f);
    m.add(MeshFactory::box(b.snoutSize), snoutAt, b.face);
    m.add(MeshFactory::sphere(0.18f), snoutAt + Vec3(0, b.snoutSize.y * 0.4f, b.snoutSize.z * 0.5f), b.nose);
    // Eyes.
    m.pair(MeshFactory::sphere(0.12f), b.headAt + Vec3(b.headSize.x * 0.28f, b.headSize.y * 0.15f, b.headSize.z * 0.5f),
           b.nose);
    const Vec3 earAt = b.headAt + Vec3(b.headSize.x * 0.35f, b.headSize.y * 0.5f, -b.headSize.z * 0.1f);
    switch (d) {
        case Dog::Bulldog:  // small folded ears, wide jowls
            m.pair(MeshFactory::box(Vec3(0.45f, 0.3f, 0.35f)), earAt + Vec3(0.1f, 0.05f, 0), b.coat);
            m.pair(MeshFactory::sphere(0.4f), snoutAt + Vec3(0.45f, -0.25f, 0), b.face);
            m.add(MeshFactory::sphere(0.25f), Vec3(0, b.bodyY + 0.4f, -b.bodySize.z * 0.5f), b.coat);
            break;
        case Dog::Dachshund:  // long hanging ears, thin tail
            m.pair(MeshFactory::box(Vec3(0.2f, 0.9f, 0.5f)), earAt + Vec3(0.25f, -0.55f, 0), Color(b.coat.r * 0.8f, b.coat.g * 0.8f, b.coat.b * 0.8f));
            m.add(MeshFactory::cylinder(0.1f, 1.2f), Vec3(0, b.bodyY + 0.3f, -b.bodySize.z * 0.5f - 0.5f), b.coat,
                  eulerDeg(-60, 0, 0));
            break;
        case Dog::Corgi:  // big pointed ears, white chest, stub tail
            m.pair(MeshFactory::cone(0.3f, 0.8f), earAt + Vec3(0, 0.35f, 0), b.coat);
            m.add(MeshFactory::box(Vec3(b.bodySize.x * 0.7f, b.bodySize.y * 0.7f, 0.1f)),
                  Vec3(0, b.bodyY - 0.1f, b.bodySize.z * 0.5f), b.belly);
            m.add(MeshFactory::sphere(0.22f), Vec3(0, b.bodyY + 0.3f, -b.bodySize.z * 0.5f), b.coat);
            break;
        case Dog::Huski:  // pointed ears, white mask, curled tail
            m.pair(MeshFactory::cone(0.28f, 0.7f), earAt + Vec3(0, 0.3f, 0), b.coat);
            m.add(MeshFactory::box(Vec3(b.headSize.x * 0.7f, b.headSize.y * 0.45f, 0.08f)),
                  b.headAt + Vec3(0, -b.headSize.y * 0.15f, b.headSize.z * 0.5f), b.face);
            m.add(MeshFactory::torus(0.45f, 0.16f), Vec3(0, b.bodyY + b.bodySize.y * 0.55f, -b.bodySize.z * 0.45f),
                  b.belly, eulerDeg(90, 0, 0));
            break;
    }
    if (withLegs) {
        for (const Vec3& top : legTops(b)) {
            m.add(MeshFactory::cylinder(b.legRadius, b.legLength), top - Vec3(0, b.legLength * 0.5f, 0), b.coat);
            m.add(MeshFactory::box(Vec3(b.legRadius * 2.2f, 0.2f, b.legRadius * 2.6f)),
                  top - Vec3(0, b.legLength - 0.1f, -0.08f), b.belly);
        }
    }
    return m.build(std::string(PlayerSettings::dogName(d)) + (withLegs ? "Body" : "BodyWithoutLegs"),
                   facesBackwards(d));
}

// Device models: metal parts in the body's space, telling the three slots apart at a glance.
const Color kMetal(0.62f, 0.66f, 0.72f);
const Color kDark(0.2f, 0.22f, 0.26f);
const Color kTints[3] = {Color(0.2f, 0.75f, 0.95f), Color(0.95f, 0.75f, 0.15f), Color(0.95f, 0.25f, 0.3f)};

MeshRef deviceMeshFor(Dog d, Device slot, int index) {
    const Build b = breedBuild(d);
    const Color tint = kTints[index % 3];
    MeshBuilder m;
    switch (slot) {
        case Device::Helmet: {
            // A dome over the head with a visor; dearer ones add antennae and a cannon.
            const Vec3 top = b.headAt + Vec3(0, b.headSize.y * 0.45f, 0);
            m.add(MeshFactory::sphere(0.5f), top, kMetal, identityQuat(),
                  Vec3(b.headSize.x * 1.15f, b.headSize.y * 0.8f, b.headSize.z * 1.2f));
            m.add(MeshFactory::box(Vec3(b.headSize.x * 0.9f, 0.28f, 0.12f)),
                  b.headAt + Vec3(0, b.headSize.y * 0.2f, b.headSize.z * 0.55f), tint);
            if (index >= 1)
                m.pair(MeshFactory::cylinder(0.06f, 0.8f), top + Vec3(b.headSize.x * 0.35f, 0.55f, 0), kDark);
            if (index >= 2)
                m.add(MeshFactory::cylinder(0.18f, 1.2f), top + Vec3(0, 0.35f, 0.3f), tint, eulerDeg(90, 0, 0));
            break;
        }
        case Device::RoboLegs: {
            // Four metal legs where the real ones were: joint, shin and a foot per index.
            for (const Vec3& topAt : legTops(b)) {
                m.add(MeshFactory::sphere(b.legRadius * 1.3f), topAt, kDark);
                m.add(MeshFactory::cylinder(b.legRadius * 0.9f, b.legLength), topAt - Vec3(0, b.legLength * 0.5f, 0),
                      kMetal);
                const Vec3 foot = topAt - Vec3(0, b.legLength, 0);
                if (index == 0)
                    m.add(MeshFactory::torus(b.legRadius * 1.1f, 0.07f), foot + Vec3(0, 0.15f, 0), tint);
                else if (index == 1)
                    m.add(MeshFactory::box(Vec3(b.legRadius * 2.6f, 0.25f, b.legRadius * 3)), foot + Vec3(0, 0.12f, 0.1f),
                          tint);
                else
                    m.add(MeshFactory::cone(b.legRadius * 1.4f, 0.45f), foot + Vec3(0, 0.22f, 0), tint,
                          eulerDeg(180, 0, 0));
            }
            break;
        }
        case Device::RoboHands: {
            // Two arms on the shoulders reaching forward, ending in claws or blaster barrels.
            const Vec3 shoulder(b.bodySize.x * 0.5f + 0.2f, b.bodyY + b.bodySize.y * 0.25f, b.bodySize.z * 0.25f);
            m.pair(MeshFactory::sphere(0.3f), shoulder, kDark);
            m.pair(MeshFactory::cylinder(0.16f, 1.4f), shoulder + Vec3(0.05f, 0, 0.7f), kMetal, eulerDeg(90, 0, 0));
            const Vec3 hand = shoulder + Vec3(0.05f, 0, 1.45f);
            if (index % 2 == 0) {
                m.pair(MeshFactory::box(Vec3(0.12f, 0.12f, 0.5f)), hand + Vec3(0.12f, 0.1f, 0.1f), tint);
                m.pair(MeshFactory::box(Vec3(0.12f, 0.12f, 0.5f)), hand + Vec3(-0.12f, -0.1f, 0.1f), tint);
            } else {
                m.pair(MeshFactory::cylinder(0.22f, 0.7f), hand + Vec3(0, 0, 0.2f), tint, eulerDeg(90, 0, 0));
            }
            break;
        }
    }
    return m.build(std::string(PlayerSettings::dogName(d)) + PlayerSettings::deviceName(slot) + std::to_string(index),
                   facesBackwards(d));
}

MaterialRef bodyMaterial() {
    static MaterialRef m = std::make_shared<Material>("dogBody", Color(1, 1, 1, 1));
    return m;
}
MaterialRef deviceMaterial() {
    static MaterialRef m = [] {
        auto mat = std::make_shared<Material>("device", Color(1, 1, 1, 1));
        mat->emissionColor = Color(0.2f, 0.6f, 1, 1);
        mat->emissionStrength = 0.15f;
        return mat;
    }();
    return m;
}
MaterialRef neonMaterial() {
    static MaterialRef m = [] {
        auto mat = std::make_shared<Material>("neon", Color(0.3f, 1, 1, 1));
        mat->emissionColor = Color(0.3f, 1, 1, 1);
        mat->emissionStrength = 2;
        mat->unlit = true;
        return mat;
    }();
    return m;
}

}  // namespace

// Prices and card counts: far beyond any wallet the game fills, and far from int overflow when
// the store adds and compares them.
constexpr int kMaxPrice = 1'000'000'000;

bool DogContent::load(const std::string& path, const std::string& displayName, std::string& error) {
    DataFile file = DataFile::load(path, displayName);
    if (!file.ok()) {
        error = file.error();
        return false;
    }
    return parse(file, error);
}

namespace {

// The dog's run clips; every figure is needed, in the order of the clips' keys.
void readMoves(const DataFile& file, const DataFile::Node& n, DogRigContent::Moves& m) {
    const DataFile::Node j = n.field("jump");
    m.jumpSeconds = j.field("seconds").asFloat();
    m.jumpRiseTo = j.field("riseTo").asFloat();
    m.jumpFallFrom = j.field("fallFrom").asFloat();
    m.jumpLift = j.field("lift").asFloat();
    if (file.ok() && !(0 < m.jumpRiseTo && m.jumpRiseTo <= m.jumpFallFrom && m.jumpFallFrom < m.jumpSeconds))
        file.fail(j.path(), "expected 0 < riseTo <= fallFrom < seconds");
    if (file.ok() && !(m.jumpLift > 0)) file.fail(j.field("lift").path(), "must be above 0");
    const DataFile::Node d = n.field("duck");
    m.duckSeconds = d.field("seconds").asFloat();
    m.duckDownTo = d.field("downTo").asFloat();
    m.duckUpFrom = d.field("upFrom").asFloat();
    m.duckSquat = d.field("squat").asFloat();
    if (file.ok() && !(0 < m.duckDownTo && m.duckDownTo <= m.duckUpFrom && m.duckUpFrom < m.duckSeconds))
        file.fail(d.path(), "expected 0 < downTo <= upFrom < seconds");
    if (file.ok() && !(m.duckSquat > 0 && m.duckSquat < 1))
        file.fail(d.field("squat").path(), "expected a share of the height between 0 and 1");
    m.bob = n.field("bob").asFloat();
    if (file.ok() && !(m.bob >= 0)) file.fail(n.field("bob").path(), "must not be negative");
}

void readVolume(const DataFile& file, const DataFile::Node& n, DogRigContent::Volume& v) {
    v.width = n.field("width").asFloat(0, 100);
    v.height = n.field("height").asFloat(0, 100);
    v.length = n.field("length").asFloat(0, 100);
    v.z = n.field("z").asFloat(-100, 100);
    if (file.ok() && !(v.width > 0 && v.height > 0 && v.length > 0))
        file.fail(n.path(), "width, height and length must be above 0");
}

}  // namespace

bool DogContent::parse(const DataFile& file, std::string& error) {
    m_dogs.clear();
    const DataFile::Node root = file.root();
    root.expectObject();
    if (file.ok()) readMoves(file, root.field("moves"), m_moves);
    const DataFile::Node dogs = root.field("dogs");
    const std::size_t n = dogs.size();
    if (file.ok() && n < PlayerSettings::kDogCount)
        file.fail(dogs.path(), "expected 4 dogs (Bulldog, Dachshund, Corgi, Huski), found " + std::to_string(n));
    for (std::size_t i = 0; i < n && i < PlayerSettings::kDogCount && file.ok(); ++i) {
        const DataFile::Node dn = dogs.at(i);
        DogRecord r;
        r.nameId = dn.field("nameId").asString();
        const char* expected = PlayerSettings::dogName(static_cast<Dog>(i));
        if (file.ok() && r.nameId != expected)
            file.fail(dn.field("nameId").path(), std::string("expected \"") + expected + "\" (dogs are listed in order)");
        r.nickname = dn.field("nickname").asString();
        r.dogPrice = dn.field("dogPrice").asInt();
        if (file.ok() && r.dogPrice < 0) file.fail(dn.field("dogPrice").path(), "must not be negative");
        if (file.ok() && r.dogPrice > kMaxPrice) file.fail(dn.field("dogPrice").path(), "must be at most 1000000000");
        const std::string type = dn.field("dogPriceType").asString();
        if (type == "Coins")
            r.dogPriceType = PlayerSettings::MoneyType::Coins;
        else if (type == "Diamonds")
            r.dogPriceType = PlayerSettings::MoneyType::Diamonds;
        else if (file.ok())
            file.fail(dn.field("dogPriceType").path(), "expected \"Coins\" or \"Diamonds\"");
        r.presentTime = dn.field("presentTime").asFloat();
        if (file.ok() && !(r.presentTime >= 0)) file.fail(dn.field("presentTime").path(), "must not be negative");
        if (file.ok() && r.presentTime > 60) file.fail(dn.field("presentTime").path(), "must be at most 60 seconds");
        if (file.ok()) readVolume(file, dn.field("volume"), r.volume);
        for (int s = 0; s < PlayerSettings::kDeviceCount && file.ok(); ++s) {
            const DataFile::Node list = dn.field(kSlotKeys[s]);
            const std::size_t count = list.size();
            // Owned devices are bits of a 32-bit mask.
            if (file.ok() && count > 32) file.fail(list.path(), "at most 32 devices per slot");
            for (std::size_t k = 0; k < count && file.ok(); ++k) {
                const DataFile::Node dv = list.at(k);
                dv.expectObject();
                DeviceRecord d;
                d.nameId = dv.field("nameId").asString();
                struct {
                    const char* key;
                    int* out;
                } ints[] = {{"price", &d.price},   {"pliers", &d.pliers}, {"screwdriver", &d.screwdriver},
                            {"wrench", &d.wrench}, {"fire", &d.fire},     {"armor", &d.armor},
                            {"speed", &d.speed},   {"slowMo", &d.slowMo}};
                for (auto& f : ints) {
                    const DataFile::Node v = dv.field(f.key);
                    *f.out = v.asInt();
                    if (file.ok() && *f.out < 0) file.fail(v.path(), "must not be negative");
                    if (file.ok() && *f.out > kMaxPrice) file.fail(v.path(), "must be at most 1000000000");
                }
                r.devices[s].push_back(d);
            }
        }
        // The store's bars and the run's charge sliders are full at 6: the strongest device of
        // each slot together must stay within that.
        const char* stats[] = {"fire", "armor", "slowMo"};
        int DeviceRecord::*fields[] = {&DeviceRecord::fire, &DeviceRecord::armor, &DeviceRecord::slowMo};
        for (int st = 0; st < 3 && file.ok(); ++st) {
            int total = 0;
            for (const auto& list : r.devices) {
                int best = 0;
                for (const auto& d : list) best = std::max(best, d.*fields[st]);
                total += best;
            }
            if (total > 6)
                file.fail(dn.path(), std::string(stats[st]) + " of the strongest devices adds up to " +
                                         std::to_string(total) + ", more than the displays' 6");
        }
        m_dogs.push_back(std::move(r));
    }
    if (!file.ok()) {
        error = file.error();
        m_dogs.clear();
        return false;
    }
    return true;
}

void DogContent::buildTemplates() {
    m_dogTemplates.clear();
    for (std::size_t di = 0; di < m_dogs.size() && di < PlayerSettings::kDogCount; ++di) {
        const Dog dog = static_cast<Dog>(di);
        const DogRecord& rec = m_dogs[di];
        for (int s = 0; s < 3; ++s) {
            auto& out = m_deviceTemplates[di][s];
            out.clear();
            for (std::size_t k = 0; k < rec.devices[s].size(); ++k) {
                const DeviceRecord dr = rec.devices[s][k];
                MeshRef mesh = deviceMeshFor(dog, static_cast<Device>(s), static_cast<int>(k));
                std::string name = rec.nameId + PlayerSettings::deviceName(static_cast<Device>(s)) + std::to_string(k);
                out.push_back(std::make_unique<ObjectTemplate>(name, [dr, mesh](Scene& scene) {
                    GameObject* root = scene.createObject("Device");
                    auto* dc = root->addComponent<DeviceController>();
                    dc->nameId = dr.nameId;
                    dc->price = dr.price;
                    dc->pliers = dr.pliers;
                    dc->screwdriver = dr.screwdriver;
                    dc->wrench = dr.wrench;
                    dc->fire = dr.fire;
                    dc->armor = dr.armor;
                    dc->speed = dr.speed;
                    dc->slowMo = dr.slowMo;
                    GameObject* model = scene.createObject("Model", root);
                    dc->model = model;
                    GameObject* meshObj = scene.createObject("Mesh", model);
                    auto* skin = meshObj->addComponent<SkinnedMeshRenderer>();
                    skin->setSharedMesh(mesh);
                    skin->setSharedMaterial(deviceMaterial());
                    // The template's own armature; dropped once the device is bound to the dog.
                    scene.createObject("Armature", model);
                    return root;
                }));
            }
        }
        MeshRef full = dogMeshFor(dog, true);
        MeshRef noLegs = dogMeshFor(dog, false);
        auto* self = this;
        const DogRigContent::Rig rig = this->rig(dog);
        std::shared_ptr<const AnimatorController> dogCtrl = DogRigContent::makeDogController(rig);
        std::shared_ptr<const AnimatorController> volumeCtrl = DogRigContent::makeVolumeController(rig);
        m_dogTemplates.push_back(std::make_unique<ObjectTemplate>(
            rec.nameId, [self, di, full, noLegs, rig, dogCtrl, volumeCtrl](Scene& scene) {
            const DogRecord& r = self->m_dogs[di];
            GameObject* root = scene.createObject(r.nameId);
            GameObject* movable = scene.createObject(kMovable, root);
            GameObject* rootBone = scene.createObject(kRootBone, movable);
            GameObject* mainBone = scene.createObject(kMainBone, rootBone);
            GameObject* body = scene.createObject(kBody, movable);
            auto* skin = body->addComponent<SkinnedMeshRenderer>();
            skin->setSharedMesh(full);
            skin->setSharedMaterial(bodyMaterial());
            skin->setBones({Weak<GameObject>(rootBone), Weak<GameObject>(mainBone)});
            skin->setRootBone(mainBone);
            auto* cd = root->addComponent<CustomDog>();
            cd->nameId = r.nameId;
            cd->nickname = r.nickname;
            cd->dogPrice = r.dogPrice;
            cd->dogPriceType = r.dogPriceType;
            cd->presentTime = r.presentTime;
            cd->dogMesh = full;
            cd->dogWithoutLegsMesh = noLegs;
            cd->dogSkin = skin;
            cd->neonMaterial = neonMaterial();
            CustomDog::TemplateList* lists[3] = {&cd->helmetPrefabs, &cd->legPrefabs, &cd->handPrefabs};
            for (int s = 0; s < 3; ++s)
                for (const auto& t : self->m_deviceTemplates[di][s]) lists[s]->push_back(t.get());
            DogRigContent::addRunParts(scene, *root, rig, dogCtrl, volumeCtrl);
            return root;
        }));
    }
}

MeshRef DogContent::modelMesh(PlayerSettings::Dog d) { return dogMeshFor(d, true); }

DogRigContent::Rig DogContent::rig(PlayerSettings::Dog d) const {
    DogRigContent::Rig r;
    const std::size_t i = static_cast<std::size_t>(d);
    r.nameId = i < m_dogs.size() ? m_dogs[i].nameId : PlayerSettings::dogName(d);
    r.moves = m_moves;
    if (i < m_dogs.size()) r.volume = m_dogs[i].volume;
    // The model's footprint as a run turns the body: the run clips shift the model sideways
    // so that the middle of what the player sees is on the lane (the body itself stands one
    // unit left of it).
    const Quat turn = yawDeg(DogRigContent::runAngle(r.nameId));
    Vec3 lo(1e9f), hi(-1e9f);
    const MeshRef mesh = modelMesh(d);
    for (const Vec3& p : mesh->positions()) {
        const Vec3 seen = turn * p;
        lo = glm::min(lo, seen);
        hi = glm::max(hi, seen);
    }
    const Vec3 seenCentre((lo.x + hi.x) * 0.5f, 0, (lo.z + hi.z) * 0.5f);
    r.modelCentre = glm::conjugate(turn) * seenCentre;
    r.modelOffset = glm::conjugate(turn) * Vec3(-DogRigContent::kBodyX - seenCentre.x, 0, 0);
    return r;
}

const ObjectTemplate& DogContent::dogTemplate(PlayerSettings::Dog d) const {
    return *m_dogTemplates.at(static_cast<std::size_t>(d));
}

const std::vector<std::unique_ptr<ObjectTemplate>>& DogContent::deviceTemplates(PlayerSettings::Dog d,
                                                                               PlayerSettings::Device s) const {
    return m_deviceTemplates.at(static_cast<std::size_t>(d)).at(static_cast<std::size_t>(s));
}

}  // namespace lh
