// The catalogue record of one device, on each device template: its price in coins, the tool
// cards the player must hold to buy it, the charges it gives and the visible model that is
// moved onto the dog. A passive record; no lifecycle calls. On the live copy worn in a run
// `armor` is also the device's remaining hit points.
#pragma once

#include <string>

#include "platform/Component.h"

namespace lh {

class DeviceController : public Component {
public:
    std::string nameId;
    int price = 0;
    int pliers = 0;
    int screwdriver = 0;
    int wrench = 0;
    int fire = 0;
    int armor = 0;
    int speed = 0;
    int slowMo = 0;
    GameObject* model = nullptr;  // a child of the template copy until it is moved onto the dog
};

}  // namespace lh
