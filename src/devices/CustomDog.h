// One dog's identity and customisation: its id, nickname and pet-shop price, and per slot the
// catalogue of device templates it can wear. Shows, pages and previews devices on the dog's
// skinned body, records purchases, and lets a worn helmet or legs absorb hits in a run.
// Lifecycle: awake() builds the slot lists and shows the worn devices; onEnable() starts the
// neon flashes begun in awake(); update() watches key T;
// onDestroy() removes the device copies that live outside the dog.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Render.h"
#include "platform/Template.h"
#include "progress/PlayerSettings.h"

namespace lh {

class DeviceController;

class CustomDog : public Component {
public:
    using Device = PlayerSettings::Device;
    using TemplateList = std::vector<const ObjectTemplate*>;

    std::string nameId;
    TemplateList helmetPrefabs;
    MeshRef dogMesh;
    MeshRef dogWithoutLegsMesh;
    SkinnedMeshRenderer* dogSkin = nullptr;
    TemplateList legPrefabs;
    TemplateList handPrefabs;
    MaterialRef neonMaterial;
    std::array<int, 3> currentDeviceIndices{-1, -1, -1};
    std::array<TemplateList, 3> devicePrefabs;
    std::array<Weak<GameObject>, 3> deviceObject;
    int dogPrice = 0;
    PlayerSettings::MoneyType dogPriceType = PlayerSettings::MoneyType::Coins;
    float presentTime = 1.5f;  // seconds of game time
    std::string nickname;

    int currentDeviceIndex(Device d) const { return currentDeviceIndices[idx(d)]; }
    // Each returns whether the device now shown is owned (the empty slot always is).
    bool nextDevice(Device d, bool anim);
    bool prevDevice(Device d, bool anim);
    bool curDevice(Device d, bool anim);
    bool setDevice(Device d, int deviceIndex, bool anim);
    bool hasDevice(Device d, int deviceIndex) const;
    void removeDeviceObject(Device d);
    void setBoughtDevices(bool anim);
    void buyCurrentDevice(Device d, bool anim);

    int price(Device d) const;
    int pliers(Device d) const;
    int screwdriver(Device d) const;
    int wrench(Device d) const;
    int fireValue(Device d) const;
    int speedValue(Device d) const;
    int armorValue(Device d) const;
    int slowMoValue(Device d) const;
    int fireValueFull() const;
    int speedValueFull() const;
    int armorValueFull() const;
    int slowMoValueFull() const;

    // A shown helmet, else shown legs, loses one armor point; false when neither is shown.
    bool damage();
    void damageDeviceObject(Device d);
    GameObject* instanceObject(const ObjectTemplate& t, bool anim);

    // The record on the slot's live copy, or null.
    DeviceController* record(Device d) const;

protected:
    void awake() override;
    void onEnable() override;
    void update() override;
    void onDestroy() override;

private:
    struct PendingRestore {
        Weak<SkinnedMeshRenderer> renderer;
        MaterialRef material;
    };
    std::vector<PendingRestore> m_pendingRestores;  // neon flashes begun before the first enable
    static int idx(Device d) { return static_cast<int>(d); }
    int statValue(Device d, int DeviceController::*field) const;
};

}  // namespace lh
