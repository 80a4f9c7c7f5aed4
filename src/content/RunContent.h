// The run world's scene data, read from data/road.json, data/obstacles.json and
// data/tuning.json: the pools of road segments and obstacle sets, the segment, landmark,
// obstacle-set, flying-car, shield-icon, falling-car, cat, bomb and effect templates, and the
// city along the road. Not a component; it lives as long as the scene that copies from it.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/Template.h"

namespace lh {

class AnimatorController;
class DataFile;
class GameObject;
class Material;
class Mesh;
class Scene;

class RunContent {
public:
    struct Style {
        std::string name;
        int seed = 1;
        std::vector<Color> colors;
        float minHeight = 8;
        float maxHeight = 20;
        int lights = 2;
        int signs = 0;
        int neon = 0;
    };
    struct Segment {
        std::string name;
        int lengthCoef = 1;
        int distance = 0;  // landmarks only
        std::string style;
        int pool = 1;
    };
    enum class ItemKind { Low, Tall, Bar, Coins, Clear, Lesson };
    struct Item {
        ItemKind kind = ItemKind::Low;
        std::vector<int> lanes;  // 0, 1, 2 for x = -9, 0, 9
        float z = 0;
        int count = 1;     // coins
        float gap = 4;     // coins
        float y = 1;       // coins: height above the road
        std::string name;  // lesson volumes
    };
    struct ObstacleSet {
        std::string name;
        std::vector<Item> items;
        int pool = 1;
    };
    struct Look {
        float width = 8;
        float height = 2.5f;
        float depth = 1.5f;
        float gap = 0;  // bars: free height under the bar
        Color color;
    };
    // What the content promises the player, and the proof of it holds it to (tuning.json
    // "fairness"): every move a set asks for can be started anywhere in a window of at least
    // `reactionWindow` seconds; the dog meets each set `runUpSeconds` after it is free in any
    // lane; contacts are widened by `frameMargin` seconds on each side for the frame steps.
    struct Fairness {
        float reactionWindow = 0.25f;
        float runUpSeconds = 0.35f;
        float frameMargin = 1.0f / 60;
    };
    // A bomb as the cats' template builds it: its contact sphere's middle above the road and
    // its radius, at the size it flies at (tuning.json "bomb").
    struct BombShape {
        float length = 45;   // how far ahead of its throw it lands
        float centreY = 0.84f;
        float radius = 0.91f;
    };

    static constexpr float kLaneX[3] = {-9.0f, 0.0f, 9.0f};

    RunContent();
    ~RunContent();

    // Reads the three files from `dir`; false with "<file>: <field>: <problem>" in `error`.
    bool load(const std::string& dir, std::string& error);
    bool parseRoad(const DataFile& file);
    bool parseObstacles(const DataFile& file);
    bool parseTuning(const DataFile& file);

    // The pools: the first object of the scene, so they are filled before any start-up code.
    void buildPools(Scene& scene);
    // The road, the obstacle generator, the falling car, the cats and the menu street.
    void buildWorld(Scene& scene);

    const Segment& startSegment() const { return m_start; }
    const std::vector<Segment>& segments() const { return m_segments; }
    const std::vector<Segment>& sights() const { return m_sights; }
    const std::vector<ObstacleSet>& startSets() const { return m_startSets; }
    const std::vector<ObstacleSet>& sets() const { return m_sets; }
    const Fairness& fairness() const { return m_fairness; }
    const BombShape& bombShape() const { return m_bombShape; }
    const Look& look(ItemKind k) const;
    float roadSpeed() const { return m_roadSpeed; }
    float maxSpeed() const { return m_maxSpeed; }

    const ObjectTemplate* findTemplate(const std::string& name) const;

private:
    struct Shared;
    const ObjectTemplate& addTemplate(std::string name, ObjectTemplate::Builder b);
    void makeTemplates();
    GameObject* buildSegment(Scene& s, const Segment& seg, int variant) const;
    GameObject* buildSet(Scene& s, const ObstacleSet& set) const;
    GameObject* buildCat(Scene& s, const char* name, float x) const;
    GameObject* buildFallCar(Scene& s) const;
    // No buildings stand between clearFrom and clearTo (along z), on either side.
    void buildCity(Scene& s, GameObject& parent, const Style& st, float zFrom, float zTo, int variant,
                   float clearFrom = 0, float clearTo = 0) const;
    void buildLandmark(Scene& s, GameObject& parent, const Segment& seg, float zFrom, float zTo) const;
    const Style& style(const std::string& name) const;

    Segment m_start;
    std::vector<Segment> m_segments;
    std::vector<Segment> m_sights;
    std::vector<Style> m_styles;
    std::vector<ObstacleSet> m_startSets;
    std::vector<ObstacleSet> m_sets;
    std::array<Look, 3> m_looks;
    Fairness m_fairness;
    BombShape m_bombShape;
    float m_roadSpeed = 0.9f;
    float m_maxSpeed = 50;
    float m_fallCarOffset = 0;

    std::vector<std::unique_ptr<ObjectTemplate>> m_templates;
    std::unique_ptr<Shared> m_shared;
    const ObjectTemplate* m_flyCar = nullptr;
    const ObjectTemplate* m_shieldIcon = nullptr;
    const ObjectTemplate* m_bomb = nullptr;
    const ObjectTemplate* m_smoke = nullptr;
    const ObjectTemplate* m_fire = nullptr;
    const ObjectTemplate* m_brokenWall[2] = {nullptr, nullptr};
    const ObjectTemplate* m_rocks = nullptr;
    const ObjectTemplate* m_explosion = nullptr;
};

}  // namespace lh
