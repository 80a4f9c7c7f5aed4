#include "devices/CustomDog.h"

#include "devices/DeviceController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/Scene.h"
#include "services/AnalyticsManager.h"

namespace lh {

namespace {
const Input::KeyName kSkinKey{"t"};  // debug: the plain dog mesh back

constexpr float kNeonSeconds = 0.4f;  // game time

// Puts a renderer's own material back after the neon flash, unless the renderer is gone.
Routine restoreMaterial(Weak<SkinnedMeshRenderer> renderer, MaterialRef material) {
    co_await WaitGameSeconds{kNeonSeconds};
    if (SkinnedMeshRenderer* r = renderer.get()) r->setSharedMaterial(std::move(material));
}
}  // namespace

void CustomDog::awake() {
    devicePrefabs = {helmetPrefabs, legPrefabs, handPrefabs};
    setBoughtDevices(true);
}

void CustomDog::onEnable() {
    for (auto& p : m_pendingRestores) startRoutine(restoreMaterial(p.renderer, std::move(p.material)));
    m_pendingRestores.clear();
}

void CustomDog::update() {
    if (engine().input().keyUp(kSkinKey) && dogSkin) dogSkin->setSharedMesh(dogMesh);
}

void CustomDog::onDestroy() {
    // The template copies stay at the origin outside the dog; the models go with the dog.
    removeDeviceObject(Device::Helmet);
    removeDeviceObject(Device::RoboLegs);
    removeDeviceObject(Device::RoboHands);
}

DeviceController* CustomDog::record(Device d) const {
    GameObject* copy = deviceObject[idx(d)].get();
    return copy ? copy->getComponent<DeviceController>() : nullptr;
}

bool CustomDog::hasDevice(Device d, int deviceIndex) const {
    if (deviceIndex == -1) return true;
    PlayerSettings* ps = PlayerSettings::instance();
    return ps && ps->hasDevice(nameId, d, deviceIndex);
}

void CustomDog::removeDeviceObject(Device d) {
    if (GameObject* copy = deviceObject[idx(d)].get()) {
        DeviceController* rec = copy->getComponent<DeviceController>();
        if (rec && rec->model) scene().destroy(rec->model);
        scene().destroy(copy);
        deviceObject[idx(d)].reset();
        if (d == Device::RoboLegs && dogSkin) dogSkin->setSharedMesh(dogMesh);
    }
}

bool CustomDog::setDevice(Device d, int i, bool anim) {
    removeDeviceObject(d);
    currentDeviceIndices[idx(d)] = i;
    const bool owned = hasDevice(d, i);
    if (owned)
        if (PlayerSettings* ps = PlayerSettings::instance()) ps->setDevice(nameId, d, i);
    if (i < 0) return owned;
    const TemplateList& list = devicePrefabs[idx(d)];
    // A saved index beyond a shortened catalogue shows nothing rather than reading past the list.
    if (static_cast<std::size_t>(i) < list.size() && list[i]) deviceObject[idx(d)] = instanceObject(*list[i], anim);
    if (d == Device::RoboLegs && deviceObject[idx(d)] && dogSkin) dogSkin->setSharedMesh(dogWithoutLegsMesh);
    return owned;
}

bool CustomDog::nextDevice(Device d, bool anim) {
    const int n = static_cast<int>(devicePrefabs[idx(d)].size());
    const int i = currentDeviceIndices[idx(d)];
    const int next = (n == 0 || i + 1 >= n) ? -1 : i + 1;
    return setDevice(d, next, anim);
}

bool CustomDog::prevDevice(Device d, bool anim) {
    const int n = static_cast<int>(devicePrefabs[idx(d)].size());
    int i = currentDeviceIndices[idx(d)];
    if (n == 0) return setDevice(d, -1, anim);
    if (i == -1) i = n;
    return setDevice(d, i - 1, anim);
}

bool CustomDog::curDevice(Device d, bool anim) {
    return setDevice(d, currentDeviceIndices[idx(d)], anim);
}

void CustomDog::setBoughtDevices(bool anim) {
    PlayerSettings* ps = PlayerSettings::instance();
    for (Device d : {Device::Helmet, Device::RoboLegs}) setDevice(d, ps ? ps->device(nameId, d) : -1, anim);
    // Bought hands come back like the other slots, and a hands preview goes: otherwise hands
    // paid for vanish with the next dog copy, and unowned ones previewed in the store would run
    // with the dog. The slot has no first-start default and its missing key reads 0, so only an
    // owned index counts as worn; nothing is written while the slot stays empty.
    const int worn = ps ? ps->device(nameId, Device::RoboHands) : -1;
    const int hands = worn >= 0 && hasDevice(Device::RoboHands, worn) ? worn : -1;
    const int h = idx(Device::RoboHands);
    if (hands != currentDeviceIndices[h] || (hands >= 0 && !deviceObject[h]))
        setDevice(Device::RoboHands, hands, anim);
}

void CustomDog::buyCurrentDevice(Device d, bool anim) {
    PlayerSettings* ps = PlayerSettings::instance();
    const int index = currentDeviceIndices[idx(d)];
    // The empty slot is always owned; "buying" it would set bit 31 of the mask (the shift wraps)
    // and mark a device the player never bought.
    if (index < 0) return;
    if (AnalyticsManager* am = AnalyticsManager::instance())
        am->buyDevice(nameId, PlayerSettings::deviceName(d), index, ps ? ps->runCount() : 0);
    if (!ps) return;
    ps->buyDevice(nameId, d, index);
    if (anim) setDevice(d, ps->device(nameId, d), true);
}

int CustomDog::price(Device d) const {
    DeviceController* r = record(d);
    return r ? r->price : 0;
}
int CustomDog::pliers(Device d) const {
    DeviceController* r = record(d);
    return r ? r->pliers : 0;
}
int CustomDog::screwdriver(Device d) const {
    DeviceController* r = record(d);
    return r ? r->screwdriver : 0;
}
int CustomDog::wrench(Device d) const {
    DeviceController* r = record(d);
    return r ? r->wrench : 0;
}

int CustomDog::statValue(Device d, int DeviceController::*field) const {
    if (currentDeviceIndices[idx(d)] == -1) return 0;
    DeviceController* r = record(d);
    return r ? r->*field : 0;
}

int CustomDog::fireValue(Device d) const { return statValue(d, &DeviceController::fire); }
int CustomDog::speedValue(Device d) const { return statValue(d, &DeviceController::speed); }
int CustomDog::armorValue(Device d) const { return statValue(d, &DeviceController::armor); }
int CustomDog::slowMoValue(Device d) const { return statValue(d, &DeviceController::slowMo); }

int CustomDog::fireValueFull() const {
    return fireValue(Device::Helmet) + fireValue(Device::RoboLegs) + fireValue(Device::RoboHands);
}
int CustomDog::speedValueFull() const {
    return speedValue(Device::Helmet) + speedValue(Device::RoboLegs) + speedValue(Device::RoboHands);
}
int CustomDog::armorValueFull() const {
    return armorValue(Device::Helmet) + armorValue(Device::RoboLegs) + armorValue(Device::RoboHands);
}
int CustomDog::slowMoValueFull() const {
    return slowMoValue(Device::Helmet) + slowMoValue(Device::RoboLegs) + slowMoValue(Device::RoboHands);
}

bool CustomDog::damage() {
    if (deviceObject[idx(Device::Helmet)]) {
        damageDeviceObject(Device::Helmet);
        return true;
    }
    if (deviceObject[idx(Device::RoboLegs)]) {
        damageDeviceObject(Device::RoboLegs);
        return true;
    }
    return false;
}

void CustomDog::damageDeviceObject(Device d) {
    DeviceController* r = record(d);
    if (!r) return;
    r->armor -= 1;
    if (r->armor < 1) removeDeviceObject(d);
}

GameObject* CustomDog::instanceObject(const ObjectTemplate& t, bool anim) {
    GameObject* copy = scene().instantiate(t, Vec3(0), identityQuat());
    DeviceController* rec = copy->getComponent<DeviceController>();
    if (!rec || !rec->model || !dogSkin) return copy;
    GameObject* model = rec->model;
    model->transform().setParent(dogSkin->transform().parent(), true);

    std::vector<SkinnedMeshRenderer*> skins;
    model->getComponentsInChildren(skins);
    for (SkinnedMeshRenderer* skin : skins) {
        if (!skin->enabled() || !skin->gameObject().activeInHierarchy()) continue;
        skin->setBones(dogSkin->bones());
        skin->setRootBone(dogSkin->rootBone());
        if (anim && neonMaterial) {
            MaterialRef own = skin->sharedMaterial();
            skin->setSharedMaterial(neonMaterial);
            // During the first activation routines cannot start yet; onEnable starts those.
            if (isActiveAndEnabled())
                startRoutine(restoreMaterial(Weak<SkinnedMeshRenderer>(skin), std::move(own)));
            else
                m_pendingRestores.push_back({Weak<SkinnedMeshRenderer>(skin), std::move(own)});
        }
    }
    // The template's helpers (its own skeleton and the like) have no place on the dog.
    std::vector<GameObject*> helpers;
    for (GameObject* child : model->children())
        if (!child->getComponent<SkinnedMeshRenderer>()) helpers.push_back(child);
    for (GameObject* child : helpers) scene().destroy(child);
    return copy;
}

}  // namespace lh
