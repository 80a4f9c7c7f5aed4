// The four dogs and their device catalogues, read from data/dogs.json: a template per dog in
// PlayerSettings::Dog order, each with its CustomDog and a device template per catalogue entry
// holding its DeviceController record. The models are procedural: a body on a small bone rig,
// devices as skinned parts bound to the same bones. Not a component.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/DogRigContent.h"
#include "platform/Render.h"
#include "platform/Template.h"
#include "progress/PlayerSettings.h"

namespace lh {

class DataFile;

struct DeviceRecord {
    std::string nameId;
    int price = 0;
    int pliers = 0;
    int screwdriver = 0;
    int wrench = 0;
    int fire = 0;
    int armor = 0;
    int speed = 0;
    int slowMo = 0;
};

struct DogRecord {
    std::string nameId;
    std::string nickname;
    int dogPrice = 0;
    PlayerSettings::MoneyType dogPriceType = PlayerSettings::MoneyType::Coins;
    float presentTime = 1.5f;
    DogRigContent::Volume volume;  // the contact volume standing, following the breed's model
    std::array<std::vector<DeviceRecord>, 3> devices;  // by PlayerSettings::Device
};

class DogContent {
public:
    // Reads the dog records; false and `error` set when the file is missing or inconsistent.
    bool load(const std::string& path, const std::string& displayName, std::string& error);
    bool parse(const DataFile& file, std::string& error);

    const std::vector<DogRecord>& dogs() const { return m_dogs; }
    // How the run clips move every dog ("moves").
    const DogRigContent::Moves& moves() const { return m_moves; }
    // A breed's run parts as built: its moves, volume and the model's place on its lane.
    DogRigContent::Rig rig(PlayerSettings::Dog d) const;
    // The breed's model with its legs, in the body's space (looking down the road).
    static MeshRef modelMesh(PlayerSettings::Dog d);
    // Builds the templates (call once, after load). Index by PlayerSettings::Dog.
    void buildTemplates();
    const ObjectTemplate& dogTemplate(PlayerSettings::Dog d) const;
    const std::vector<std::unique_ptr<ObjectTemplate>>& deviceTemplates(PlayerSettings::Dog d,
                                                                        PlayerSettings::Device s) const;

    // Names of the rig's objects, which the dog controller finds by name.
    static constexpr const char* kRootBone = "RootBone";
    static constexpr const char* kMainBone = "MainBone";
    static constexpr const char* kMovable = "movableTransform";
    static constexpr const char* kBody = "Body";

private:
    std::vector<DogRecord> m_dogs;
    DogRigContent::Moves m_moves;
    std::vector<std::unique_ptr<ObjectTemplate>> m_dogTemplates;
    std::array<std::array<std::vector<std::unique_ptr<ObjectTemplate>>, 3>, 4> m_deviceTemplates;
};

}  // namespace lh
