/*
 * Turns three data files into the content of a run: road pieces with their city, obstacle sets,
 * bombs, the falling car and the cats. load parses and checks the files into plain lists;
 * makeTemplates wraps the entries and the effects in named templates whose builders create objects
 * on demand; buildPools and buildWorld hand those templates, by pointer, to the pool setup and the
 * generators. load has to succeed before either of them, since the templates are made only once.
 * This object owns the templates and the shared materials, so it must outlive the objects built
 * from them.
 */
#include "content/RunContent.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "content/DataFile.h"
#include "platform/Animator.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Render.h"
#include "platform/Scene.h"
#include "run/AdaptiveObject.h"
#include "run/BombController.h"
#include "run/CatController.h"
#include "run/CatsManager.h"
#include "run/CoinController.h"
#include "run/FallCarController.h"
#include "run/FireExplosionController.h"
#include "run/HideByDistance.h"
#include "run/HitboxDestroyer.h"
#include "run/PoolObject.h"
#include "run/PoolSetup.h"
#include "run/RoadGenerator.h"
#include "run/ShieldIconController.h"
#include "run/WallController.h"
#include "run/WallGenerator.h"
#include "tutorial/TutorialShootController.h"

namespace lh {

namespace {

// Road lengths below are multiples of this, so a piece with lengthCoef 2 is twice as long; the
// error texts quote it as 82.6.
constexpr float kSegment = RoadGenerator::kSegmentLength;

// What a content file may ask for: generous for any real content, small enough that no file can
// make the game build millions of objects (a pool of 2^31-1 copies ran out of memory) or keep a
// frame busy for seconds (400 items in a set made a 12-second run take 106 s).
constexpr int kMaxPool = 64;             // copies of one segment or set
constexpr std::size_t kMaxSegments = 64;  // segments, sights and styles, each
constexpr std::size_t kMaxSets = 256;     // start sets and random sets, each
constexpr std::size_t kMaxItems = 40;     // items in one set
constexpr std::size_t kMaxColors = 16;    // building colours of a style
constexpr int kMaxLengthCoef = 8;         // segments of 82.6 a road piece spans
constexpr int kMaxCoins = 30;             // coins in one row
constexpr int kMaxCityParts = 16;         // street lights, signs and neon bands of a style
constexpr int kMaxSeed = 1'000'000;       // a style's layout seed (multiplied as it is hashed)
constexpr float kMaxExtent = 1000;        // world units: heights, item positions, sizes
constexpr float kRoadHalfWidth = 13.5f;  // three 9-unit lanes
constexpr float kSidewalk = 4;

// Layout noise for the city: its own small generator, so that building the scene never moves
// the game's seeded random sequence.
struct Hash {
    // The whole sequence follows from this state: two generators with the same seed return the
    // same numbers in the same order. An xorshift state of 0 would stay 0, so the constructor adds
    // a constant after multiplying, which gives seed 0 a state of 12345; the multiplication
    // spreads neighbouring seeds far apart.
    std::uint32_t s;
    explicit Hash(std::uint32_t seed) : s(seed * 2654435761u + 12345u) {}
    // One xorshift step, then the low 24 bits as a fraction. Both ends can occur: the result is
    // exactly 1 when all 24 bits are set, so code that turns it into an index has to scale it down
    // first, as buildCity does.
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s & 0xffffff) / static_cast<float>(0xffffff);
    }
    // Each call uses up one number, even when a equals b, so adding or removing a call shifts the
    // values after it and changes the rest of that street's layout.
    float range(float a, float b) { return a + (b - a) * next(); }
};

// Components may go up to 4, above the usual 1. Alpha is not read and keeps the default of Color.
// Errors are recorded in the file and not returned, so callers have to look at file.ok().
Color readColor(const DataFile::Node& n) {
    Color c;
    // A short list records "missing" at the first absent entry.
    c.r = n.at(0).asFloat(0, 4);
    c.g = n.at(1).asFloat(0, 4);
    c.b = n.at(2).asFloat(0, 4);
    return c;
}

// Shared by the start piece, the ordinary segments and the sights; only a sight must give a
// distance. The range checks first ask file.ok(), so that a value left over from a failed read
// does not raise a second complaint. The pool count is not read here: it comes from the pools
// table through readPools.
bool readSegment(const DataFile& file, const DataFile::Node& n, RunContent::Segment& out, bool sight) {
    out.name = n.field("name").asString();
    if (!file.ok()) return false;
    if (!n.has("lengthCoef")) {
        file.fail(n.path() + ".lengthCoef", "missing: every segment needs its length (in segments of 82.6)");
        return false;
    }
    out.lengthCoef = n.field("lengthCoef").asInt();
    if (file.ok() && out.lengthCoef < 1) file.fail(n.field("lengthCoef").path(), "must be at least 1");
    if (file.ok() && out.lengthCoef > kMaxLengthCoef)
        file.fail(n.field("lengthCoef").path(), "must be at most " + std::to_string(kMaxLengthCoef));
    // The style may be left out. An empty name skips the check against the styles table in
    // parseRoad and makes style() return its plain street.
    out.style = n.has("style") ? n.field("style").asString() : std::string();
    if (sight) {
        out.distance = n.field("distance").asInt();
        if (file.ok() && out.distance < 0) file.fail(n.field("distance").path(), "must not be negative");
        if (file.ok() && out.distance > 100'000'000) file.fail(n.field("distance").path(), "must be at most 100000000");
    }
    return file.ok();
}

// Pool counts by template name: every template needs one, and every entry needs a template.
bool readPools(const DataFile& file, const DataFile::Node& root, std::vector<std::string> names,
               std::vector<int*> counts) {
    // names and counts run in parallel: counts[i] points at the pool field of the entry called
    // names[i], and the loop writes straight through it. The lists holding those entries must
    // therefore not grow between collecting the pointers and this call.
    const DataFile::Node pools = root.field("pools");
    pools.expectObject();
    if (!file.ok()) return false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!pools.has(names[i])) {
            file.fail(pools.path() + "." + names[i], "missing: \"" + names[i] + "\" is not in the pools");
            return false;
        }
        const int c = pools.field(names[i]).asInt();
        if (file.ok() && c < 1) file.fail(pools.field(names[i]).path(), "must be at least 1");
        if (file.ok() && c > kMaxPool)
            file.fail(pools.field(names[i]).path(), "must be at most " + std::to_string(kMaxPool));
        *counts[i] = c;
    }
    // The reverse check: an entry that matches no template is an error too, so a pool left behind
    // after a segment or set was renamed is reported and not silently ignored.
    for (auto it = pools.json().begin(); it != pools.json().end() && file.ok(); ++it) {
        bool known = false;
        for (const auto& n : names) known = known || n == it.key();
        if (!known) file.fail(pools.path() + "." + it.key(), "no segment or set has this name");
    }
    return file.ok();
}

}  // namespace

// Meshes, materials and animation controllers shared by every copy.
struct RunContent::Shared {
    // The cylinder, sphere and cone have radius 0.5, so a part's scale reads directly as its size:
    // a sphere scaled by 2r gets radius r, and a cylinder scaled (0.3, 7, 0.3) is a pole 7 high
    // and 0.3 thick.
    MeshRef box = MeshFactory::box();
    MeshRef cylinder = MeshFactory::cylinder(0.5f, 1, 16);
    MeshRef sphere = MeshFactory::sphere(0.5f, 14, 10);
    MeshRef plane = MeshFactory::plane(1, 1, 1, 1);
    MeshRef torus = MeshFactory::torus(0.5f, 0.15f, 20, 8);
    MeshRef cone = MeshFactory::cone(0.5f, 1, 12);
    // Grows as mat is asked for new keys and is not emptied, so a key stands for the same material
    // for as long as the content lives.
    std::vector<std::pair<std::string, MaterialRef>> materials;
    // These three controllers are null until makeTemplates fills them in. The builders that attach
    // an Animator run from templates or from buildWorld, in both cases after it.
    std::shared_ptr<AnimatorController> spin;
    std::shared_ptr<AnimatorController> gun;
    std::shared_ptr<AnimatorController> flicker;

    // Returns the material already stored under the key, if there is one; colour, emission,
    // texture and flags are then ignored, as the first request for a key decides them. Two looks
    // need two keys, and where the colour varies, key() makes it part of the name.
    MaterialRef mat(std::string_view key, Color c, float emission = 0, const char* texture = "",
                    bool unlit = false, bool transparent = false) {
        for (auto& [k, m] : materials)
            if (k == key) return m;
        auto m = std::make_shared<Material>(std::string(key), c);
        m->texture = texture;
        if (emission > 0) {
            // Emission adds the colour again on top of the lit one, so above about 1 a light
            // washes out to white; neon and lamps keep theirs low to stay coloured.
            m->emissionColor = c;
            m->emissionStrength = emission;
        }
        m->unlit = unlit;
        m->transparent = transparent;
        materials.emplace_back(std::string(key), m);
        return m;
    }
};

namespace {

// Places one visible piece in the parent's local space. The size goes into the scale, so objects
// hung under a part inherit it and have to give their own sizes as fractions; pieces that need
// real units hang under an unscaled parent instead. No collider is added: callers do that where
// contact counts.
GameObject* part(Scene& s, GameObject* parent, const char* name, const MeshRef& mesh, const MaterialRef& mat,
                 const Vec3& pos, const Vec3& size, const Quat& rot = identityQuat()) {
    GameObject* o = s.createObject(name, parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalRotation(rot);
    o->transform().setLocalScale(size);
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(mesh);
    r->setSharedMaterial(mat);
    return o;
}

// Puts the colour into the name in steps of 1/255, cut down to whole numbers: prefix bld with
// (0.5, 0.5, 0.55) gives bld127_127_140. Colours that agree after the cut share one material, and
// alpha takes no part.
std::string key(const char* prefix, const Color& c) {
    return std::string(prefix) + std::to_string(static_cast<int>(c.r * 255)) + "_" +
           std::to_string(static_cast<int>(c.g * 255)) + "_" + std::to_string(static_cast<int>(c.b * 255));
}

}  // namespace

// Defaults for the low, tall and bar obstacles, in the index order that look() and parseObstacles
// use. A kind that obstacles.json leaves out keeps the look it already has.
RunContent::RunContent() : m_shared(std::make_unique<Shared>()) {
    m_looks[0] = {8, 2.5f, 1.5f, 0, Color(1, 0.5f, 0.08f)};
    m_looks[1] = {8, 9, 1.5f, 0, Color(0.22f, 0.32f, 0.52f)};
    m_looks[2] = {8.6f, 1.6f, 1.2f, 3.5f, Color(0.9f, 0.1f, 0.12f)};
}

// Defined here because destroying the owning pointer needs the complete Shared type, which the
// class declaration alone does not give.
RunContent::~RunContent() = default;

// Kinds without a look of their own, such as coins, fall back to the low obstacle's; buildSet asks
// only for low, tall and bar.
const RunContent::Look& RunContent::look(ItemKind k) const {
    switch (k) {
        case ItemKind::Tall:
            return m_looks[1];
        case ItemKind::Bar:
            return m_looks[2];
        default:
            return m_looks[0];
    }
}

// Reads the three files in order and stops at the first that fails, with its message in error. The
// parsers write directly into the members, so after a false return some lists may be new and
// others old or half filled, and nothing should be built from them.
bool RunContent::load(const std::string& dir, std::string& error) {
    struct F {
        const char* file;
        bool (RunContent::*parse)(const DataFile&);
    };
    const F files[] = {{"road.json", &RunContent::parseRoad},
                       {"obstacles.json", &RunContent::parseObstacles},
                       {"tuning.json", &RunContent::parseTuning}};
    for (const F& f : files) {
        const std::string path = dir + "/" + f.file;
        DataFile file = DataFile::load(path, path);
        // What decides is file.ok() after the call, not the parser's return value, so a parser
        // must record a problem in the file for load to report it.
        if (file.ok()) (this->*f.parse)(file);
        if (!file.ok()) {
            error = file.error();
            return false;
        }
    }
    return true;
}

// The steps build on each other: segments and sights, then the styles, then the check that each
// style named by a piece exists, and the pools last, once the lists have their final size. After
// an error the remaining loops do no work, because they test file.ok().
bool RunContent::parseRoad(const DataFile& file) {
    const DataFile::Node root = file.root();
    root.expectObject();
    if (!file.ok()) return false;
    if (!readSegment(file, root.field("start"), m_start, false)) return false;

    m_segments.clear();
    const DataFile::Node segs = root.field("segments");
    const std::size_t n = segs.size();
    if (file.ok() && n < 2)
        file.fail(segs.path(), "expected at least 2 segments (the plain one and the flying-car one)");
    if (file.ok() && n > kMaxSegments) file.fail(segs.path(), "at most " + std::to_string(kMaxSegments) + " segments");
    for (std::size_t i = 0; i < n && file.ok(); ++i) {
        Segment s;
        if (readSegment(file, segs.at(i), s, false)) m_segments.push_back(s);
    }
    m_sights.clear();
    const DataFile::Node sights = root.field("sights");
    if (file.ok() && sights.size() > kMaxSegments)
        file.fail(sights.path(), "at most " + std::to_string(kMaxSegments) + " sights");
    for (std::size_t i = 0; i < sights.size() && file.ok(); ++i) {
        Segment s;
        if (readSegment(file, sights.at(i), s, true)) m_sights.push_back(s);
    }

    m_styles.clear();
    const DataFile::Node styles = root.field("styles");
    styles.expectObject();
    if (file.ok() && styles.json().size() > kMaxSegments)
        file.fail(styles.path(), "at most " + std::to_string(kMaxSegments) + " styles");
    if (file.ok()) {
        for (auto it = styles.json().begin(); it != styles.json().end() && file.ok(); ++it) {
            const DataFile::Node sn = styles.field(it.key());
            Style st;
            st.name = it.key();
            // The limit keeps the arithmetic in buildCity within an int: it multiplies the seed by
            // 31, which gives at most 31,000,000 before the variant is added.
            st.seed = sn.field("seed").asInt(0, kMaxSeed);
            const DataFile::Node cols = sn.field("colors");
            if (file.ok() && cols.size() > kMaxColors)
                file.fail(cols.path(), "at most " + std::to_string(kMaxColors) + " colours");
            for (std::size_t c = 0; c < cols.size() && file.ok(); ++c)
                st.colors.push_back(readColor(cols.at(c)));
            // buildCity picks a colour from this list by index, so an empty one has to be refused
            // here. The two heights read next may be equal, and [0, 0] describes a street without
            // houses.
            if (file.ok() && st.colors.empty()) file.fail(cols.path(), "expected at least one colour");
            const DataFile::Node h = sn.field("height");
            if (h.size() == 2) {
                st.minHeight = h.at(0).asFloat(0, kMaxExtent);
                st.maxHeight = h.at(1).asFloat(0, kMaxExtent);
                if (file.ok() && st.minHeight > st.maxHeight) file.fail(h.path(), "the lowest is above the highest");
            } else if (file.ok()) {
                file.fail(h.path(), "expected [lowest, highest]");
            }
            st.lights = sn.field("lights").asInt(0, kMaxCityParts);
            st.signs = sn.field("signs").asInt(0, kMaxCityParts);
            st.neon = sn.field("neon").asInt(0, kMaxCityParts);
            m_styles.push_back(st);
        }
    }
    // Runs after the styles are read, so a piece may name a style that stands further down in the
    // file. Pieces without a style pass, and the path in the message names the entry concerned,
    // for example segments[3].style.
    auto checkStyle = [&](const Segment& s, const std::string& path) {
        if (!file.ok() || s.style.empty()) return;
        bool found = false;
        for (const Style& st : m_styles) found = found || st.name == s.style;
        if (!found) file.fail(path, "no style \"" + s.style + "\" under styles");
    };
    checkStyle(m_start, "start.style");
    for (std::size_t i = 0; i < m_segments.size(); ++i)
        checkStyle(m_segments[i], "segments[" + std::to_string(i) + "].style");
    for (std::size_t i = 0; i < m_sights.size(); ++i)
        checkStyle(m_sights[i], "sights[" + std::to_string(i) + "].style");
    if (!file.ok()) return false;

    // The pointers lead into m_start, m_segments and m_sights. None of these lists changes size
    // from here on, so they stay valid until readPools has written through them.
    std::vector<std::string> names;
    std::vector<int*> counts;
    names.push_back(m_start.name);
    counts.push_back(&m_start.pool);
    for (Segment& s : m_segments) {
        names.push_back(s.name);
        counts.push_back(&s.pool);
    }
    for (Segment& s : m_sights) {
        names.push_back(s.name);
        counts.push_back(&s.pool);
    }
    return readPools(file, root, names, counts);
}

// The looks may be left out, wholly or kind by kind, but both lists of sets must reach the minimum
// lengths that WallGenerator's constants give. The pools come last because the two lists may name
// the same set, which then needs just one entry.
bool RunContent::parseObstacles(const DataFile& file) {
    const DataFile::Node root = file.root();
    root.expectObject();
    if (!file.ok()) return false;

    if (root.has("kinds")) {
        const DataFile::Node kinds = root.field("kinds");
        const char* names[3] = {"low", "tall", "bar"};
        for (int k = 0; k < 3 && file.ok(); ++k) {
            if (!kinds.has(names[k])) continue;
            const DataFile::Node kn = kinds.field(names[k]);
            Look& l = m_looks[static_cast<std::size_t>(k)];
            l.width = kn.field("width").asFloat(0.01f, kMaxExtent);
            l.height = kn.field("height").asFloat(0.01f, kMaxExtent);
            l.depth = kn.field("depth").asFloat(0.01f, kMaxExtent);
            // Only the bar hangs above the road, so only it needs a gap; one given for low or tall
            // is not read.
            if (k == 2) l.gap = kn.field("gap").asFloat(0, kMaxExtent);
            l.color = readColor(kn.field("color"));
        }
    }

    // Returns how many sets the file lists, not how many were read, so that the caller's message
    // can give the number found. The old list is cleared first, and reading stops at the first
    // error.
    auto readSets = [&](const char* field, std::vector<ObstacleSet>& out) {
        out.clear();
        const DataFile::Node sets = root.field(field);
        if (file.ok() && sets.size() > kMaxSets) file.fail(sets.path(), "at most " + std::to_string(kMaxSets) + " sets");
        for (std::size_t i = 0; i < sets.size() && file.ok(); ++i) {
            const DataFile::Node sn = sets.at(i);
            ObstacleSet set;
            set.name = sn.field("name").asString();
            const DataFile::Node items = sn.field("items");
            if (file.ok() && items.size() > kMaxItems)
                file.fail(items.path(), "at most " + std::to_string(kMaxItems) + " items in a set");
            for (std::size_t j = 0; j < items.size() && file.ok(); ++j) {
                const DataFile::Node in = items.at(j);
                Item it;
                const std::string kind = in.field("kind").asString();
                if (kind == "low")
                    it.kind = ItemKind::Low;
                else if (kind == "tall")
                    it.kind = ItemKind::Tall;
                else if (kind == "bar")
                    it.kind = ItemKind::Bar;
                else if (kind == "coins")
                    it.kind = ItemKind::Coins;
                else if (kind == "clear")
                    it.kind = ItemKind::Clear;
                else if (kind == "lesson")
                    it.kind = ItemKind::Lesson;
                else if (file.ok())
                    file.fail(in.field("kind").path(), "unknown kind \"" + kind + "\"");
                // An item stands either in several lanes through "lanes" or in one through "lane";
                // when both are given, "lanes" wins and the other is not looked at. With lanes [0,
                // 2] buildSet creates the item twice, once in each of them.
                if (in.has("lanes")) {
                    const DataFile::Node lanes = in.field("lanes");
                    if (file.ok() && lanes.size() > 3) file.fail(lanes.path(), "at most 3 lanes");
                    for (std::size_t l = 0; l < lanes.size() && file.ok(); ++l) it.lanes.push_back(lanes.at(l).asInt());
                } else {
                    it.lanes.push_back(in.field("lane").asInt());
                }
                // The lane becomes an index into kLaneX when the set is built, without another
                // check there, so anything outside 0 to 2 has to be stopped here.
                for (int lane : it.lanes)
                    if (file.ok() && (lane < 0 || lane > 2))
                        file.fail(in.path() + ".lane", "expected 0, 1 or 2");
                it.z = in.field("z").asFloat(-kMaxExtent, kMaxExtent);
                // A row needs count and gap; y is optional and otherwise keeps the default of
                // Item. The upper limit counts per lane, so a row of 30 given for three lanes
                // still makes 90 coins.
                if (it.kind == ItemKind::Coins) {
                    it.count = in.field("count").asInt();
                    it.gap = in.field("gap").asFloat(0, kMaxExtent);
                    if (in.has("y")) it.y = in.field("y").asFloat(-kMaxExtent, kMaxExtent);
                    if (file.ok() && it.count < 1) file.fail(in.field("count").path(), "must be at least 1");
                    if (file.ok() && it.count > kMaxCoins)
                        file.fail(in.field("count").path(), "must be at most " + std::to_string(kMaxCoins));
                }
                if (it.kind == ItemKind::Lesson) it.name = in.field("name").asString();
                set.items.push_back(it);
            }
            out.push_back(set);
        }
        return sets.size();
    };
    const std::size_t starts = readSets("startSets", m_startSets);
    if (file.ok() && starts < static_cast<std::size_t>(WallGenerator::kStartSetCount))
        file.fail(root.field("startSets").path(),
                  "expected at least 7 start sets (entry 6 is the shooting lesson), found " +
                      std::to_string(starts));
    // The random sets are not read after an error in the start sets. randoms is then 0, but the
    // test below also asks file.ok(), so no second message follows.
    const std::size_t randoms = file.ok() ? readSets("sets", m_sets) : 0;
    if (file.ok() && randoms < static_cast<std::size_t>(WallGenerator::kFirstStageCount))
        file.fail(root.field("sets").path(),
                  "expected at least 6 random sets (the first stage), found " + std::to_string(randoms));
    if (!file.ok()) return false;

    std::vector<std::string> names;
    std::vector<int*> counts;
    // Collects each name once, with a pointer to the pool of the first entry that has it. When a
    // start set and a random set share a name, the file gives one count for it, and the loop after
    // readPools copies that count to both.
    for (auto* list : {&m_startSets, &m_sets}) {
        for (ObstacleSet& s : *list) {
            bool dup = false;
            for (const auto& n : names) dup = dup || n == s.name;
            // A start set may share a random set's template; the pool is then shared too.
            if (dup) continue;
            names.push_back(s.name);
            counts.push_back(&s.pool);
        }
    }
    if (!readPools(file, root, names, counts)) return false;
    // Shared names take the count of the first list entry.
    for (auto* list : {&m_startSets, &m_sets})
        for (ObstacleSet& s : *list)
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == s.name) s.pool = *counts[i];
    return true;
}

// Single ranges are checked as the values are read; the tests after them cover what one value
// alone cannot show, such as a limit lying below another. Nothing returns early: after a first
// error the remaining reads still run, and the final file.ok() is the result.
bool RunContent::parseTuning(const DataFile& file) {
    const DataFile::Node root = file.root();
    root.expectObject();
    const DataFile::Node road = root.field("road");
    m_roadSpeed = road.field("speed").asFloat(0, 100);
    m_maxSpeed = road.field("maxSpeed").asFloat(0, 1000);
    // The top speed may equal the speed a run starts at, but a lower one would put the limit below
    // where the run begins.
    if (file.ok() && m_maxSpeed < RoadGenerator::kRunSpeed)
        file.fail(road.field("maxSpeed").path(), "must be at least the run's start speed, 50");
    m_fallCarOffset = root.field("fallCar").field("offset").asFloat(-kMaxExtent, kMaxExtent);
    const DataFile::Node bomb = root.field("bomb");
    m_bombShape.length = bomb.field("length").asFloat(0, kMaxExtent);
    m_bombShape.centreY = bomb.field("centreY").asFloat(-kMaxExtent, kMaxExtent);
    m_bombShape.radius = bomb.field("radius").asFloat(0, kMaxExtent);
    // Written as a negated test so that a NaN, which compares false with everything, is refused as
    // well. The ranges above already exclude negative values, which leaves 0 to catch.
    if (file.ok() && !(m_bombShape.length > 0 && m_bombShape.radius > 0))
        file.fail(bomb.path(), "length and radius must be above 0");
    const DataFile::Node f = root.field("fairness");
    m_fairness.reactionWindow = f.field("reactionWindow").asFloat(0, 10);
    m_fairness.runUpSeconds = f.field("runUpSeconds").asFloat(0, 10);
    m_fairness.frameMargin = f.field("frameMargin").asFloat(0, 10);
    if (file.ok() && !(m_fairness.reactionWindow > 0))
        file.fail(f.field("reactionWindow").path(), "must be above 0");
    // The run-up must be at least as long as the reaction window: 0.5 s against a window of 0.6 s
    // is refused, equal values pass.
    if (file.ok() && !(m_fairness.runUpSeconds >= m_fairness.reactionWindow))
        file.fail(f.field("runUpSeconds").path(), "must leave at least the reaction window");
    if (file.ok() && !(m_fairness.frameMargin >= 0)) file.fail(f.field("frameMargin").path(), "must not be negative");
    return file.ok();
}

// Gives the caller a usable style for any name. A piece without a style gets the plain one: grey
// houses 8 to 20 high, two lights along each kerb, no signs and no neon. It is static, so the
// reference stays valid after the call.
const RunContent::Style& RunContent::style(const std::string& name) const {
    for (const Style& s : m_styles)
        if (s.name == name) return s;
    static const Style kPlain{"", 1, {Color(0.5f, 0.5f, 0.55f)}, 8, 20, 2, 0, 0};
    return kPlain;
}

// Each template has its own allocation, so the returned reference and the pointers kept in m_bomb,
// m_rocks and the components stay good when the vector grows. Names are not checked for duplicates
// here.
const ObjectTemplate& RunContent::addTemplate(std::string name, ObjectTemplate::Builder b) {
    m_templates.push_back(std::make_unique<ObjectTemplate>(std::move(name), std::move(b)));
    return *m_templates.back();
}

// Returns the first template of that name, or null. The effects are added before the segments and
// sets, so content names have to differ from effect names such as Bomb.
const ObjectTemplate* RunContent::findTemplate(const std::string& name) const {
    for (const auto& t : m_templates)
        if (t->name() == name) return t.get();
    return nullptr;
}

// --- templates -------------------------------------------------------------------------------

void RunContent::makeTemplates() {
    // Both buildPools and buildWorld call this, in either order, and only the first call does the
    // work. Segments and sets are copied into their builders, so loading other content after that
    // does not change them.
    if (!m_templates.empty()) return;
    Shared& sh = *m_shared;

    // Coins and the shield icon spin in one of three ways ("start" = 0, 1 or 2).
    {
        // The speeds stretch one 1.2 s clip: a full turn takes 1.2 s, about 0.89 s (1.2 / 1.35) or
        // 1.5 s (1.2 / 0.8), so neighbours with different start values drift apart.
        auto c = std::make_shared<AnimatorController>("spin");
        c->addInt("start");
        const float speeds[3] = {1.0f, 1.35f, 0.8f};
        for (int k = 0; k < 3; ++k) {
            auto clip = std::make_shared<AnimationClip>("spin" + std::to_string(k), 1.2f, true);
            clip->eulerTrack("", {{0.0f, Vec3(0, 0, 0)}, {0.6f, Vec3(0, 180, 0)}, {1.2f, Vec3(0, 360, 0)}});
            const int st = c->addState("spin" + std::to_string(k), clip);
            c->state(st).speed = speeds[k];
        }
        // k is used as the state number, which holds because these three states are the first ones
        // added, in the order 0, 1, 2. A state added before them would shift the targets.
        for (int k = 0; k < 3; ++k)
            c->addTransition(AnimatorTransition::kAnyState, k)
                .when(c->condition("start", AnimatorCondition::Mode::Equals, static_cast<float>(k)));
        sh.spin = c;
    }
    // A hazard's light flickers: a quick pulse of its size (the bomb's fuse and target, the
    // cats' beacons).
    {
        auto c = std::make_shared<AnimatorController>("flicker");
        auto clip = std::make_shared<AnimationClip>("flicker", 0.3f, true);
        clip->scaleTrack("", {{0.0f, Vec3(1)}, {0.15f, Vec3(1.35f)}, {0.3f, Vec3(1)}});
        c->setDefaultState(c->addState("flicker", clip));
        sh.flicker = c;
    }
    // The cat's gun kicks back on "shoot".
    {
        auto c = std::make_shared<AnimatorController>("catGun");
        c->addTrigger("shoot");
        auto idle = std::make_shared<AnimationClip>("idle", 1, true);
        auto kick = std::make_shared<AnimationClip>("shoot", 0.3f, false);
        // The path "barrel" and the rest position (0, 0, 0.6) have to match the child that
        // buildCat hangs under the gun. The barrel moves back to 0.1 within 0.08 s and forward
        // again by 0.3 s; with another rest position there it would snap when a shot starts.
        kick->positionTrack("barrel",
                            {{0.0f, Vec3(0, 0, 0.6f)}, {0.08f, Vec3(0, 0, 0.1f)}, {0.3f, Vec3(0, 0, 0.6f)}});
        const int i = c->addState("idle", idle);
        const int k = c->addState("shoot", kick);
        c->addTransition(AnimatorTransition::kAnyState, k).when(c->condition("shoot"));
        // When the kick has played through, the gun returns to idle by itself. The kick does not
        // loop, so without this the animator would stay in the finished clip.
        c->addTransition(k, i).exitAt(1);
        sh.gun = c;
    }

    // Effects remove themselves: their builders schedule it at creation. The templates that
    // are copied during a run look their materials up once, here, not at every copy.
    auto burst = [this](const char* name, Color col, int count, float speed, float life, float removeAfter,
                        float gravity) {
        const MaterialRef fx = m_shared->mat(key("fx", col), col, 1.5f, "", true, true);
        // The values are captured by copy because the builder runs long after this call has
        // returned; name stays good as it points at a literal. The result is the address of the
        // stored template, which does not move.
        return &addTemplate(name, [name, col, count, speed, life, removeAfter, gravity, fx](Scene& s) {
            GameObject* o = s.createObject(name);
            auto* ps = o->addComponent<ParticleSystem>();
            ps->maxParticles = count;
            ps->emissionRate = 0;
            // The whole count leaves in one burst at time 0; with the emission rate at 0 nothing
            // follows.
            ps->bursts = {{0, count}};
            ps->startSpeed = speed;
            ps->speedRandom = speed * 0.4f;
            ps->startLifetime = life;
            ps->lifetimeRandom = life * 0.3f;
            ps->startSize = 0.8f;
            ps->endSize = 1.8f;
            ps->startColor = col;
            ps->shape = ParticleSystem::Shape::Sphere;
            ps->gravityModifier = gravity;
            ps->material = fx;
            // A value of 0 schedules nothing, which is what the smoke puff passes. The other two
            // go after 1.5 s, longer than their longest particle: 0.9 + 0.27 = 1.17 s for the
            // rocks.
            if (removeAfter > 0) s.destroy(o, removeAfter);
            return o;
        });
    };
    m_rocks = burst("RockParticles", Color(0.55f, 0.45f, 0.4f), 24, 6, 0.9f, 1.5f, 1);
    m_explosion = burst("BombExplosion", Color(1, 0.55f, 0.15f), 40, 9, 0.7f, 1.5f, 0);
    m_smoke = burst("SmokePuff", Color(0.75f, 0.75f, 0.78f), 12, 2.5f, 0.8f, 0, 0);

    // Broken walls: the wall's colour in four tumbling pieces.
    for (int k = 0; k < 2; ++k) {
        // The index follows the looks, 0 for low and 1 for tall, and buildSet picks from
        // m_brokenWall with the same numbers. The look is copied now, so the pieces keep the size
        // known when the templates are made.
        const Look look = m_looks[static_cast<std::size_t>(k)];
        const char* name = k == 0 ? "BrokenLowWall" : "BrokenTallWall";
        const MaterialRef m = m_shared->mat(key("wall", look.color), look.color);
        m_brokenWall[k] = &addTemplate(name, [this, look, name, m](Scene& s) {
            GameObject* o = s.createObject(name);
            for (int i = 0; i < 4; ++i) {
                // i % 2 chooses left or right, i / 2 the lower or upper row. For a wall 8 wide and
                // 2.5 high the centres lie at x -2 and 2 and, after the factor 0.6 below, at y
                // 0.375 and 1.125.
                const float fx = (static_cast<float>(i % 2) - 0.5f) * look.width * 0.5f;
                const float fy = (static_cast<float>(i / 2) + 0.5f) * look.height * 0.5f;
                part(s, o, "Piece", m_shared->box, m, Vec3(fx, fy * 0.6f, 0.4f * static_cast<float>(i)),
                     Vec3(look.width * 0.4f, look.height * 0.35f, look.depth),
                     eulerDeg(15.0f * i, 20.0f * i, 25.0f * i));
            }
            return o;
        });
    }

    // What a fallen car leaves: a shower of blue-white sparks that rolls with the road and
    // sweeps the walls and coins off its lane; it does the dog no harm.
    m_fire = &addTemplate("FireExplosion", [this](Scene& s) {
        GameObject* o = s.createObject("FireExplosion");
        o->setTag("FireExplosion");
        o->addComponent<FireExplosionController>();
        o->addComponent<HitboxDestroyer>();
        auto* box = o->addComponent<BoxCollider>();
        box->size = Vec3(7, 4, 6);
        auto* ps = o->addComponent<ParticleSystem>();
        // At 40 a second and 0.8 s of life about 32 particles exist at a time, so the cap of 80
        // does not cut into the stream.
        ps->maxParticles = 80;
        ps->looping = true;
        ps->duration = 2;
        ps->emissionRate = 40;
        ps->startSpeed = 4;
        ps->startLifetime = 0.8f;
        ps->startSize = 1.6f;
        ps->endSize = 0.4f;
        ps->startColor = Color(0.55f, 0.9f, 1);
        ps->coneAngleDeg = 20;
        ps->material = m_shared->mat("sweep", Color(0.55f, 0.9f, 1), 2, "", true, true);
        o->transform().setLocalEulerAngles(Vec3(-90, 0, 0));  // the cone points up
        return o;
    });

    // A bomb: the cats' throw, a Bomb obstacle until it is hit, shot or left behind. It is
    // built at full size and flies at 0.7 of it. A dark shell would vanish on the dark road,
    // so it carries a hot outline towards the camera, a hazard band and a flickering fuse;
    // while it flies, a target ring lies on the lane where it will land.
    m_bomb = &addTemplate("Bomb", [this](Scene& s) {
        // Measures given at flying size are multiplied by this: a tuning radius of 0.7 is built as
        // 1.0 and comes out at 0.7 again once the bomb is scaled down to fly.
        constexpr float kBuilt = 1 / 0.7f;  // from the size it flies at to the size built
        GameObject* o = s.createObject("Bomb");
        o->setTag("Bomb");
        auto* b = o->addComponent<BombController>();
        b->length = m_bombShape.length;
        auto* w = o->addComponent<WallController>();
        w->type = WallController::Type::Bomb;
        // The explosion template and the bomb's shape are read through this when a bomb is
        // created, not when the template is made, so the content object must still be alive then.
        w->explosionPrefab = m_explosion;
        // The contact sphere is the shell itself (tuning.json "bomb", at flying size).
        auto* col = o->addComponent<SphereCollider>();
        col->radius = m_bombShape.radius * kBuilt;
        col->center = Vec3(0, m_bombShape.centreY * kBuilt, 0);
        const float r = m_bombShape.radius * kBuilt;
        const Vec3 mid(0, m_bombShape.centreY * kBuilt, 0);
        part(s, o, "Shell", m_shared->sphere, m_shared->mat("bomb", Color(0.12f, 0.1f, 0.14f), 0.1f),
             mid, Vec3(r * 2));
        part(s, o, "Outline", m_shared->torus,
             m_shared->mat("bombOutline", Color(1, 0.22f, 0.05f), 0.9f, "", true), mid - Vec3(0, 0, r * 0.2f),
             Vec3(r * 2.2f, r * 2.2f, r * 1.2f), eulerDeg(90, 0, 0));
        part(s, o, "Band", m_shared->torus, m_shared->mat("bombBand", Color(1, 0.8f, 0.1f), 0.7f, "", true),
             mid, Vec3(r * 2.05f, r * 1.4f, r * 2.05f));
        GameObject* fuse = part(s, o, "Fuse", m_shared->cylinder, m_shared->mat("fuseCord", Color(0.5f, 0.4f, 0.3f)),
                                mid + Vec3(0, r * 1.05f, 0), Vec3(0.3f, 0.6f, 0.3f));
        (void)fuse;
        // The flicker clip writes the scale of the object that carries the animator, from 1 to
        // 1.35. Core and glow therefore hang under an otherwise empty object: on the core itself
        // the clip would overwrite its size of 0.8, and the two would no longer pulse together.
        GameObject* spark = s.createObject("Spark", o);
        spark->transform().setLocalPosition(mid + Vec3(0, r * 1.05f + 0.55f, 0));
        spark->addComponent<Animator>(m_shared->flicker);
        part(s, spark, "SparkCore", m_shared->sphere, m_shared->mat("spark", Color(1, 0.95f, 0.6f), 3, "", true),
             Vec3(0), Vec3(0.8f));
        part(s, spark, "SparkGlow", m_shared->sphere,
             m_shared->mat("sparkGlow", Color(1, 0.6f, 0.1f, 0.45f), 2, "", true, true), Vec3(0), Vec3(1.8f));
        // The landing target: a ring on the road the size of a lane, shown during the flight.
        GameObject* marker = s.createObject("LandingMarker", o);
        marker->addComponent<Animator>(m_shared->flicker);
        // The ring is placed a little higher than the fill, 0.08 against 0.06 at flying size, so
        // that the two do not share a plane. The factor kBuilt undoes the flight scale: 5.4 / 0.7
        // * 0.7 is 5.4 again on the road.
        part(s, marker, "TargetRing", m_shared->torus,
             m_shared->mat("bombTarget", Color(1, 0.15f, 0.05f), 0.9f, "", true), Vec3(0, 0.08f * kBuilt, 0),
             Vec3(5.4f * kBuilt, 1, 5.4f * kBuilt));
        part(s, marker, "TargetFill", m_shared->plane,
             m_shared->mat("bombTargetFill", Color(1, 0.2f, 0.05f, 0.35f), 0.8f, "", true, true),
             Vec3(0, 0.06f * kBuilt, 0), Vec3(6.4f * kBuilt, 1, 6.4f * kBuilt));
        // Hidden until something switches it on through b->landingMarker. As a child of the bomb
        // it is removed together with it.
        marker->setActive(false);
        b->landingMarker = marker;
        return o;
    });

    // The shield icon: a spinning blue ring over the lane.
    const MaterialRef shieldRing = m_shared->mat("shieldRing", Color(0.25f, 0.6f, 1), 0.7f);
    const MaterialRef shieldCore =
        m_shared->mat("shieldCore", Color(0.5f, 0.85f, 1, 0.6f), 1.5f, "", false, true);
    m_shieldIcon = &addTemplate("ShieldIcon", [this, shieldRing, shieldCore](Scene& s) {
        GameObject* o = s.createObject("ShieldIcon");
        o->addComponent<ShieldIconController>();
        auto* col = o->addComponent<SphereCollider>();
        col->radius = 1.6f;
        o->addComponent<Animator>(m_shared->spin);
        // The spin clip writes the root's rotation, so the quarter turn that stands the ring up
        // sits on the child, where the animation cannot overwrite it. Coins are built the same
        // way.
        part(s, o, "Ring", m_shared->torus, shieldRing, Vec3(0), Vec3(3), eulerDeg(90, 0, 0));
        part(s, o, "Core", m_shared->sphere, shieldCore, Vec3(0), Vec3(1.4f));
        return o;
    });

    // The flying car: a hover car with a glow under it, coming down the skyway.
    const MaterialRef flyBody = m_shared->mat("flyBody", Color(0.85f, 0.85f, 0.9f));
    const MaterialRef flyGlass = m_shared->mat("flyGlass", Color(0.2f, 0.5f, 0.8f), 0.8f);
    const MaterialRef flyGlow = m_shared->mat("flyGlow", Color(0.2f, 1, 0.9f, 0.7f), 3, "", true, true);
    // The parts are offset from the root, which is what gets placed: with the root on the middle
    // of the road the body spans x -22 to -18, outside the pavement's edge at 17.5. The glow lies
    // at 15.1, just under the body's underside at 16 - 0.8 = 15.2.
    m_flyCar = &addTemplate("FlyCar", [this, flyBody, flyGlass, flyGlow](Scene& s) {
        GameObject* o = s.createObject("FlyCar");
        part(s, o, "Body", m_shared->box, flyBody, Vec3(-20, 16, 0), Vec3(4, 1.6f, 8));
        part(s, o, "Cabin", m_shared->box, flyGlass, Vec3(-20, 17.4f, -0.5f), Vec3(3.2f, 1.2f, 4));
        part(s, o, "Glow", m_shared->plane, flyGlow, Vec3(-20, 15.1f, 0), Vec3(4.5f, 1, 8.5f));
        return o;
    });

    // Walks the start piece, the segments and the sights as one list. The temporary vector lives
    // until the loop ends, and its pointers lead into members that addTemplate does not touch.
    for (const Segment* seg : [&] {
             std::vector<const Segment*> all{&m_start};
             for (const Segment& s : m_segments) all.push_back(&s);
             for (const Segment& s : m_sights) all.push_back(&s);
             return all;
         }()) {
        const Segment copy = *seg;
        // The number of templates so far serves as a variant that differs from segment to segment,
        // so two pieces with the same style still get different houses. Adding a template further
        // up shifts it and redraws the houses of the pieces.
        const int variant = static_cast<int>(m_templates.size());
        addTemplate(copy.name, [this, copy, variant](Scene& s) { return buildSegment(s, copy, variant); });
    }
    for (auto* list : {&m_startSets, &m_sets}) {
        for (const ObstacleSet& set : *list) {
            // A name met before is skipped, so a random set that shares a start set's name is
            // built from the start set's items, whatever its own entry lists.
            if (findTemplate(set.name)) continue;
            const ObstacleSet copy = set;
            addTemplate(copy.name, [this, copy](Scene& s) { return buildSet(s, copy); });
        }
    }
}

// Creates one copy of a road piece: pooled root, ground, pavements and lane lines, then landmark
// and city according to the style. The same segment and variant give the same piece each time,
// since the city draws its layout from a seed, so the copies in a pool are interchangeable.
GameObject* RunContent::buildSegment(Scene& s, const Segment& seg, int variant) const {
    GameObject* root = s.createObject(seg.name);
    root->addComponent<PoolObject>();
    Shared& sh = *m_shared;
    // Placed turned half round, so local -z runs up the road; the pivot is the middle of the
    // first segment length, and a longer piece reaches further up the road.
    const float length = kSegment * static_cast<float>(seg.lengthCoef);
    // With a segment of 82.6, lengthCoef 1 runs from -41.3 to 41.3 around the pivot. With
    // lengthCoef 2 the length is 165.2 and the piece runs from -123.9 to 41.3, with its middle at
    // -41.3: the near end stays put and only the far end moves.
    const float zFrom = -(length - kSegment * 0.5f);
    const float zTo = kSegment * 0.5f;
    const float mid = (zFrom + zTo) * 0.5f;

    part(s, root, "Asphalt", sh.plane, sh.mat("asphalt", Color(0.16f, 0.16f, 0.19f), 0, "road"),
         Vec3(0, 0, mid), Vec3(kRoadHalfWidth * 2, 1, length));
    const MaterialRef curb = sh.mat("sidewalk", Color(0.42f, 0.4f, 0.45f));
    // The pavements are centred at 13.5 + 2 = 15.5 and rise 0.4 from the road. The lane lines at
    // 4.5 either side are the edges of the 9-wide middle lane, lifted 0.02 so that they do not
    // share a plane with the asphalt.
    for (float side : {-1.0f, 1.0f}) {
        part(s, root, "Sidewalk", sh.box, curb, Vec3(side * (kRoadHalfWidth + kSidewalk * 0.5f), 0.2f, mid),
             Vec3(kSidewalk, 0.4f, length));
        part(s, root, "LaneLine", sh.box, sh.mat("laneLine", Color(0.9f, 0.9f, 0.85f), 0.3f, "stripes"),
             Vec3(side * 4.5f, 0.02f, mid), Vec3(0.25f, 0.03f, length));
    }
    const Style& st = style(seg.style);
    // A distance above 0 is enough to get here, but buildLandmark adds something only for the
    // styles tower, bridge and stadium; with another style the call leaves the piece as it is.
    if (seg.distance > 0 || seg.style == "tower" || seg.style == "bridge" || seg.style == "stadium")
        buildLandmark(s, *root, seg, zFrom, zTo);
    // The first street is also the menu's: its blocks leave room for the upgrade store (left,
    // z -28) and the pet shop (right, z -15) that the menu views look at.
    if (seg.name == m_start.name)
        buildCity(s, *root, st, zFrom, zTo, variant, -38, -4);
    else
        buildCity(s, *root, st, zFrom, zTo, variant);
    return root;
}

void RunContent::buildCity(Scene& s, GameObject& parent, const Style& st, float zFrom, float zTo,
                           int variant, float clearFrom, float clearTo) const {
    Shared& sh = *m_shared;
    // Seed and variant together fix the layout. The order of the draws below is part of the
    // result, so moving one changes the street even if no number in the data does.
    Hash h(static_cast<std::uint32_t>(st.seed * 31 + variant));
    // 13.5 + 4 + 1.5 = 19: the line the house fronts stand on, 1.5 behind the pavement's outer
    // edge.
    const float xIn = kRoadHalfWidth + kSidewalk + 1.5f;
    // A highest value of 0 means an open stretch without houses; lights, signs and steam are still
    // placed by their own counts.
    if (st.maxHeight > 0) {
        for (float side : {-1.0f, 1.0f}) {
            float z = zFrom + h.range(0, 3);
            int neonLeft = st.neon;
            // Stops 4 short of the end, so the last house, cut to fit by len below, is still
            // longer than 4 and does not stick out over the next piece.
            while (z < zTo - 4) {
                const float w = h.range(9, 17);
                const float d = h.range(10, 18);
                const float ht = h.range(st.minHeight, st.maxHeight);
                // A house that would reach into the clear stretch is dropped, and z jumps past its
                // end. With a stretch from -38 to -4, a house at -45 that is 10 long reaches -35
                // and is dropped; the next one starts between -2.5 and 0. When clearTo is not
                // above clearFrom, no house is dropped.
                if (clearTo > clearFrom && z < clearTo && z + w > clearFrom) {
                    z = clearTo + h.range(1.5f, 4);
                    continue;
                }
                const float len = std::min(w, zTo - z);
                // next() can return exactly 1, which would index one past the end; the factor
                // 0.999 prevents that. With 4 colours the largest product is 3.996, cut down to 3.
                const Color c = st.colors[static_cast<std::size_t>(h.next() * 0.999f *
                                                                   static_cast<float>(st.colors.size()))];
                // Half the depth is added to the front line, so houses of different depths face
                // the road at the same distance.
                const Vec3 centre(side * (xIn + d * 0.5f), ht * 0.5f, z + len * 0.5f);
                part(s, &parent, "Building", sh.box, sh.mat(key("bld", c), c, 0, "windows"), centre,
                     Vec3(d, ht, len));
                // Each side has its own allowance of bands, used up by the first houses more than
                // 6 high. The colour follows the number left, pink for odd and cyan for even, so
                // the two alternate along the street.
                if (neonLeft > 0 && ht > 6) {
                    // Neon at dusk: a glowing band on the face towards the road.
                    const Color n = (neonLeft % 2) ? Color(1, 0.2f, 0.8f) : Color(0.2f, 0.9f, 1);
                    part(s, &parent, "Neon", sh.box, sh.mat(key("neon", n), n, 0.7f, "", true),
                         Vec3(side * (xIn - 0.1f), ht * h.range(0.45f, 0.8f), z + len * 0.5f),
                         Vec3(0.2f, 0.5f, len * 0.8f));
                    --neonLeft;
                }
                z += len + h.range(1.5f, 4);
            }
        }
    }
    // Street lights along both kerbs, evenly spaced, so the speed reads in passing poles.
    const MaterialRef pole = sh.mat("pole", Color(0.25f, 0.25f, 0.3f));
    const MaterialRef lamp = sh.mat("lamp", Color(1, 0.7f, 0.35f), 0.45f, "", true);
    const int lights = std::max(st.lights, 0);
    // Each light stands in the middle of its equal share of the length: two on a single piece lie
    // at -20.65 and 20.65, 41.3 apart. The half share left at each end keeps that spacing across
    // the seam to a neighbour of the same length and count.
    for (int i = 0; i < lights; ++i) {
        const float z = zFrom + (zTo - zFrom) * (static_cast<float>(i) + 0.5f) / static_cast<float>(lights);
        for (float side : {-1.0f, 1.0f}) {
            const float x = side * (kRoadHalfWidth + 0.8f);
            part(s, &parent, "LightPole", sh.cylinder, pole, Vec3(x, 3.5f, z), Vec3(0.3f, 7, 0.3f));
            part(s, &parent, "LightArm", sh.box, pole, Vec3(x - side * 1.2f, 7, z), Vec3(2.4f, 0.2f, 0.2f));
            part(s, &parent, "Lamp", sh.sphere, lamp, Vec3(x - side * 2.3f, 6.8f, z), Vec3(0.7f));
        }
    }
    // Signs on poles; one side each, alternating.
    for (int i = 0; i < st.signs; ++i) {
        const float side = (i % 2) ? 1.0f : -1.0f;
        // The offset of 0.3, where the lights use 0.5, keeps signs and lamps from standing at the
        // same spot when a style has equally many of both.
        const float z = zFrom + (zTo - zFrom) * (static_cast<float>(i) + 0.3f) /
                                    static_cast<float>(std::max(st.signs, 1));
        const Color c = (i % 3 == 0) ? Color(0.1f, 0.5f, 0.9f)
                                     : ((i % 3 == 1) ? Color(0.1f, 0.7f, 0.3f) : Color(0.95f, 0.75f, 0.1f));
        const float x = side * (kRoadHalfWidth + 2.5f);
        part(s, &parent, "SignPole", sh.cylinder, pole, Vec3(x, 2.5f, z), Vec3(0.25f, 5, 0.25f));
        part(s, &parent, "Sign", sh.box, sh.mat(key("sign", c), c, 0.5f), Vec3(x, 5.6f, z), Vec3(0.2f, 2, 4));
    }
    // Steam from a drain on busy streets; it only plays while the camera is near.
    if (st.neon > 0 || st.signs > 1) {
        GameObject* vent = s.createObject("Steam", &parent);
        vent->transform().setLocalPosition(Vec3(-(kRoadHalfWidth + 2), 0.4f, (zFrom + zTo) * 0.5f));
        vent->transform().setLocalEulerAngles(Vec3(-90, 0, 0));
        auto* ps = vent->addComponent<ParticleSystem>();
        ps->maxParticles = 24;
        ps->looping = true;
        ps->duration = 3;
        ps->emissionRate = 6;
        ps->startSpeed = 1.5f;
        ps->startLifetime = 2.5f;
        ps->startSize = 1.5f;
        ps->endSize = 3.5f;
        ps->startColor = Color(0.8f, 0.8f, 0.85f, 0.5f);
        // Started by HideByDistance and not at creation, so pooled pieces far from the camera do
        // not emit. While it runs, 6 puffs a second living 2.5 s make about 15 at once, below the
        // cap of 24.
        ps->playOnAwake = false;
        ps->material = sh.mat("steam", Color(0.8f, 0.8f, 0.85f, 0.5f), 0, "", true, true);
        vent->addComponent<HideByDistance>()->distance = 150;
    }
}

void RunContent::buildLandmark(Scene& s, GameObject& parent, const Segment& seg, float zFrom,
                               float zTo) const {
    Shared& sh = *m_shared;
    const float mid = (zFrom + zTo) * 0.5f;
    if (seg.style == "tower") {
        const MaterialRef stone = sh.mat("towerStone", Color(0.7f, 0.62f, 0.45f));
        // The box is 60 high and centred at 30, so the roof, 12 high and centred at 66, begins
        // where it ends. Its road side is at x 26 - 6 = 20, and the clock, 0.4 thick once turned
        // on its side, sits on it from 19.6 to 20.
        part(s, &parent, "Tower", sh.box, stone, Vec3(26, 30, mid), Vec3(12, 60, 12));
        part(s, &parent, "TowerRoof", sh.cone, sh.mat("towerRoof", Color(0.3f, 0.45f, 0.35f)),
             Vec3(26, 66, mid), Vec3(13, 12, 13));
        part(s, &parent, "Clock", sh.cylinder, sh.mat("clockFace", Color(1, 0.95f, 0.7f), 2.5f, "", true),
             Vec3(19.8f, 50, mid), Vec3(8, 0.4f, 8), eulerDeg(0, 0, 90));
    } else if (seg.style == "bridge") {
        // Arches over the whole piece; the road crosses water here.
        const MaterialRef steel = sh.mat("bridgeSteel", Color(0.7f, 0.18f, 0.12f));
        part(s, &parent, "Water", sh.plane, sh.mat("water", Color(0.1f, 0.25f, 0.45f), 0.2f),
             Vec3(0, -3, mid), Vec3(300, 1, zTo - zFrom));
        // Five arches in the middles of five equal stretches, so none stands on the seam to the
        // next piece. The beam is 2 * 13.5 + 6 = 33 long and reaches x 16.5, just past the pylons,
        // whose outer faces are at 15.5 + 0.75 = 16.25.
        for (int i = 0; i < 5; ++i) {
            const float z = zFrom + (zTo - zFrom) * (static_cast<float>(i) + 0.5f) / 5.0f;
            for (float side : {-1.0f, 1.0f})
                part(s, &parent, "Pylon", sh.box, steel, Vec3(side * (kRoadHalfWidth + 2), 12, z),
                     Vec3(1.5f, 24, 1.5f));
            part(s, &parent, "Beam", sh.box, steel, Vec3(0, 24, z), Vec3(2 * kRoadHalfWidth + 6, 1.5f, 1.5f));
        }
        for (float side : {-1.0f, 1.0f})
            part(s, &parent, "Cable", sh.box, steel, Vec3(side * (kRoadHalfWidth + 2), 24, mid),
                 Vec3(0.4f, 0.4f, zTo - zFrom));
    } else if (seg.style == "stadium") {
        const MaterialRef wall = sh.mat("stadiumWall", Color(0.75f, 0.75f, 0.8f));
        // With a diameter of 90 at x 70 the wall comes no nearer to the middle of the road than x
        // 25, outside the pavement's edge at 17.5. It is 18 high, which is where the rim lies.
        part(s, &parent, "Stadium", sh.cylinder, wall, Vec3(70, 9, mid), Vec3(90, 18, 90));
        part(s, &parent, "StadiumRim", sh.torus, sh.mat("stadiumRim", Color(0.3f, 0.5f, 0.8f), 1.5f),
             Vec3(70, 18, mid), Vec3(90, 30, 90));
        for (int i = 0; i < 4; ++i)
            part(s, &parent, "Floodlight", sh.box, sh.mat("flood", Color(1, 1, 0.9f), 4, "", true),
                 Vec3(30 + 25.0f * static_cast<float>(i % 2), 34, mid - 30 + 20.0f * static_cast<float>(i)),
                 Vec3(3, 2, 1));
    }
}

// Creates one copy of a set from its item list, each item once for every lane it names. The pieces
// hang below one pooled root at their own z, so the set is placed and moved as a whole.
GameObject* RunContent::buildSet(Scene& s, const ObstacleSet& set) const {
    GameObject* root = s.createObject(set.name);
    root->addComponent<PoolObject>();
    Shared& sh = *m_shared;
    for (const Item& it : set.items) {
        for (int lane : it.lanes) {
            const float x = kLaneX[lane];
            switch (it.kind) {
                case ItemKind::Low:
                case ItemKind::Tall: {
                    const bool tall = it.kind == ItemKind::Tall;
                    const Look& l = look(it.kind);
                    GameObject* w = part(
                        s, root, tall ? "TallWall" : "LowWall", sh.box,
                        sh.mat(key("wall", l.color), l.color, tall ? 0.35f : 0.15f, tall ? "stripes" : ""),
                        Vec3(x, l.height * 0.5f, it.z), Vec3(l.width, l.height, l.depth));
                    w->setTag("Wall");
                    w->addComponent<BoxCollider>();
                    auto* wc = w->addComponent<WallController>();
                    wc->type = WallController::Type::Wall;
                    wc->wallDestroyPrefab = m_brokenWall[tall ? 1 : 0];
                    wc->rockParticlesPrefab = m_rocks;
                    wc->neonMaterial = sh.mat("holo", Color(0.3f, 0.9f, 1, 0.45f), 0.6f, "", true, true);
                    // The top edge glows: yellow over a jump, cyan on a wall to go round.
                    const Color edge = tall ? Color(0.2f, 0.9f, 1) : Color(1, 0.9f, 0.2f);
                    // The edge is a child of the scaled wall, so its numbers are fractions of the
                    // wall: y 0.5 is the top. The two thicknesses come out alike in real units,
                    // 0.12 * 2.5 = 0.3 on a low wall and 0.04 * 9 = 0.36 on a tall one, at the
                    // default heights.
                    part(s, w, "Edge", sh.box, sh.mat(key("edge", edge), edge, 0.6f, "", true),
                         Vec3(0, 0.5f, 0), Vec3(1.02f, tall ? 0.04f : 0.12f, 1.06f));
                    break;
                }
                case ItemKind::Bar: {
                    const Look& l = look(ItemKind::Bar);
                    // The underside hangs at gap: by default the bar fills 3.5 to 3.5 + 1.6 = 5.1.
                    // Tag, collider and controller belong to the bar alone; the posts beside it
                    // have none of them.
                    GameObject* b = part(
                        s, root, "CrossRoad", sh.box, sh.mat(key("bar", l.color), l.color, 0.6f, "stripes"),
                        Vec3(x, l.gap + l.height * 0.5f, it.z), Vec3(l.width, l.height, l.depth));
                    b->setTag("CrossRoad");
                    b->addComponent<BoxCollider>();
                    auto* wc = b->addComponent<WallController>();
                    wc->type = WallController::Type::CrossRoad;
                    const MaterialRef post = sh.mat("barPost", Color(0.85f, 0.85f, 0.85f));
                    // The posts reach from the road to the bar's top edge. They hang under the
                    // set's root and not under the bar, whose scale would stretch them.
                    const float top = l.gap + l.height;
                    for (float side : {-1.0f, 1.0f})
                        part(s, root, "CrossRoadPost", sh.box, post,
                             Vec3(x + side * (l.width * 0.5f), top * 0.5f, it.z), Vec3(0.35f, top, 0.35f));
                    break;
                }
                case ItemKind::Coins: {
                    const MaterialRef gold = sh.mat("coin", Color(1, 0.8f, 0.15f), 1.2f);
                    // The row runs from the item's z in steps of gap: z 10, gap 3 and count 4 give
                    // coins at 10, 13, 16 and 19. Each one is an object of its own with its own
                    // collider, so coins are picked up singly.
                    for (int i = 0; i < it.count; ++i) {
                        GameObject* c = s.createObject("Coin", root);
                        c->transform().setLocalPosition(Vec3(x, it.y, it.z + it.gap * static_cast<float>(i)));
                        c->addComponent<CoinController>();
                        c->addComponent<Animator>(sh.spin);
                        c->addComponent<SphereCollider>()->radius = 1.1f;
                        part(s, c, "CoinFace", sh.cylinder, gold, Vec3(0), Vec3(1.6f, 0.25f, 1.6f),
                             eulerDeg(90, 0, 0));
                    }
                    break;
                }
                case ItemKind::Clear:
                case ItemKind::Lesson: {
                    // Both kinds are boxes without a picture, 8.5 wide in a 9-wide lane and
                    // reaching from the road to 6, as they are 6 high and centred at y 3. They
                    // differ in the component that reacts; only the clearer gets a tag, and a
                    // lesson takes its object name from the file.
                    const bool clear = it.kind == ItemKind::Clear;
                    GameObject* v = s.createObject(clear ? "Clearer" : it.name.c_str(), root);
                    v->transform().setLocalPosition(Vec3(x, 3, it.z));
                    auto* box = v->addComponent<BoxCollider>();
                    box->size = Vec3(8.5f, 6, 2);
                    if (clear) {
                        v->setTag("HitboxDestroyer");
                        v->addComponent<HitboxDestroyer>();
                    } else {
                        // The one lesson volume of the sets: the shooting lesson's.
                        v->addComponent<TutorialShootController>();
                    }
                    break;
                }
            }
        }
    }
    return root;
}

// Builds either cat from the sign of x: side mirrors the offsets, so that the body sits on the
// outer side and the beacon pole on the inner one, and the fur colour follows it too.
// makeTemplates has to run first, since the smoke and bomb pointers are copied here.
GameObject* RunContent::buildCat(Scene& s, const char* name, float x) const {
    Shared& sh = *m_shared;
    GameObject* cat = s.createObject(name, nullptr, false);
    cat->transform().setPosition(Vec3(x, 0, 0));
    auto* cc = cat->addComponent<CatController>();
    cc->smokePuff = m_smoke;
    cc->bombPrefab = m_bomb;
    cc->desiredPosition = cat->transform().position();
    const float side = x > 0 ? 1.0f : -1.0f;
    const Color fur = x > 0 ? Color(0.95f, 0.55f, 0.2f) : Color(0.3f, 0.3f, 0.35f);
    const MaterialRef furMat = sh.mat(key("fur", fur), fur);
    // The cat sits behind its mortar, on the outer side of the kerb.
    part(s, cat, "CatBody", sh.sphere, furMat, Vec3(side * 2.2f, 1.6f, -1.5f), Vec3(2.4f, 2.6f, 3.4f));
    part(s, cat, "CatHead", sh.sphere, furMat, Vec3(side * 2.2f, 3.6f, -0.2f), Vec3(2));
    for (float e : {-0.55f, 0.55f})
        part(s, cat, "CatEar", sh.cone, furMat, Vec3(side * 2.2f + e, 4.7f, -0.2f), Vec3(0.6f, 0.9f, 0.6f));
    part(s, cat, "CatEyes", sh.box, sh.mat("catEyes", Color(0.4f, 1, 0.3f), 0.8f, "", true),
         Vec3(side * 2.2f, 3.8f, 0.75f), Vec3(1.1f, 0.25f, 0.1f));
    part(s, cat, "CatTail", sh.cylinder, furMat, Vec3(side * 3.2f, 1.5f, -3.4f), Vec3(0.35f, 2.4f, 0.35f),
         eulerDeg(-40, 0, 0));
    // The mortar's pivot sits half a unit below the road and its muzzle 3 units above that, so
    // a throw that ends 2.5 below its start lands on the road.
    GameObject* gun = s.createObject("Gun", cat);
    gun->transform().setLocalPosition(Vec3(0, -0.5f, 0));
    // The animator sits on the gun and not on the barrel, because the kick clip finds the barrel
    // by its path from there.
    auto* anim = gun->addComponent<Animator>(sh.gun);
    GameObject* barrel = part(s, gun, "barrel", sh.cylinder, sh.mat("mortar", Color(0.2f, 0.22f, 0.25f)),
                              Vec3(0, 0, 0.6f), Vec3(1.1f, 3.2f, 1.1f), eulerDeg(20, 0, 0));
    (void)barrel;
    part(s, gun, "Base", sh.box, sh.mat("mortarBase", Color(0.35f, 0.3f, 0.25f)), Vec3(0, 0.6f, 0),
         Vec3(2, 0.6f, 2));
    cc->gun = gun;
    cc->gunAnimator = anim;
    // The cats' arrival is a warning: a flashing beacon and a sign over each cat, lit from the
    // moment they come onto the road until they leave.
    const MaterialRef warn = sh.mat("catWarning", Color(1, 0.3f, 0.05f), 0.9f, "", true);
    // buildCity asks for the key "pole" with the same colour, so it does not matter which of the
    // two creates the material.
    part(s, cat, "BeaconPole", sh.cylinder, sh.mat("pole", Color(0.25f, 0.25f, 0.3f)),
         Vec3(-side * 1.2f, 3.5f, 0.5f), Vec3(0.25f, 7, 0.25f));
    // As with the bomb's spark, the flicker drives an empty object at scale 1, and light and glow
    // keep their own sizes below it.
    GameObject* beacon = s.createObject("Beacon", cat);
    beacon->transform().setLocalPosition(Vec3(-side * 1.2f, 7.4f, 0.5f));
    beacon->addComponent<Animator>(sh.flicker);
    part(s, beacon, "BeaconLight", sh.sphere, warn, Vec3(0), Vec3(1.3f));
    part(s, beacon, "BeaconGlow", sh.sphere, sh.mat("catWarningGlow", Color(1, 0.35f, 0.05f, 0.3f), 0.8f, "", true, true),
         Vec3(0), Vec3(3));
    // "!" facing down the road towards the camera.
    part(s, cat, "WarnBar", sh.box, warn, Vec3(side * 2.2f, 7.6f, -0.2f), Vec3(0.6f, 1.8f, 0.3f));
    part(s, cat, "WarnDot", sh.box, warn, Vec3(side * 2.2f, 6.2f, -0.2f), Vec3(0.6f, 0.6f, 0.3f));
    return cat;
}

// Builds the event with its parts and gives the controller direct pointers to the ones it works
// with. makeTemplates has to run first, since m_fire is copied here and would otherwise still be
// unset.
GameObject* RunContent::buildFallCar(Scene& s) const {
    Shared& sh = *m_shared;
    // The event sits at the origin: the car's flight and the marker are world positions.
    GameObject* ev = s.createObject("FallCar", nullptr, false);
    auto* fc = ev->addComponent<FallCarController>();
    fc->offset = m_fallCarOffset;
    fc->fireExplosionPrefab = m_fire;

    GameObject* car = s.createObject("Car", ev);
    // The car's first position, 60 up and 280 along the road. Body, cabin and wheels are children
    // of this object, so moving the one transform stored in carTransform moves the whole car.
    car->transform().setLocalPosition(Vec3(0, 60, 280));
    const MaterialRef paint = sh.mat("fallCarPaint", Color(0.85f, 0.15f, 0.2f));
    part(s, car, "CarBody", sh.box, paint, Vec3(0, 1, 0), Vec3(8, 1.8f, 3.6f));
    part(s, car, "CarCabin", sh.box, sh.mat("fallCarGlass", Color(0.3f, 0.4f, 0.5f), 0.4f),
         Vec3(-0.5f, 2.4f, 0), Vec3(4, 1.3f, 3.2f));
    for (float wx : {-2.6f, 2.6f})
        for (float wz : {-1.8f, 1.8f})
            part(s, car, "Wheel", sh.cylinder, sh.mat("tyre", Color(0.08f, 0.08f, 0.08f)), Vec3(wx, 0.4f, wz),
                 Vec3(1.4f, 0.5f, 1.4f), eulerDeg(90, 0, 0));
    fc->carTransform = &car->transform();

    // The marker on the target lane, with two glowing planes along its edges that share one
    // material (the flash colours both) and a glow that shows while the flash is high. The
    // car and its sparks do the dog no harm (they sweep the lane clear), so the marker is the
    // cool cyan of the game's helpful things, not a danger colour.
    GameObject* marker =
        part(s, ev, "FlarePlane", sh.plane, sh.mat("flare", Color(0.15f, 0.8f, 1, 0.5f), 0.8f, "", true, true),
             Vec3(0, 0.12f, 40), Vec3(8, 1, 12));
    fc->flarePlaneObject = marker;
    // Made directly and not through mat, because its colour changes with the flash: a material in
    // the shared store could also be handed to other objects, which would then flash as well. It
    // starts with alpha 0.
    auto planeMat = std::make_shared<Material>("fallCarPlanes", Color(0.5f, 0.6f, 0.8f, 0));
    planeMat->transparent = true;
    planeMat->unlit = true;
    planeMat->emissionColor = Color(0.5f, 0.6f, 0.8f);
    planeMat->emissionStrength = 2;
    GameObject* left = part(s, ev, "PlaneLeft", sh.box, planeMat, Vec3(-4.2f, 1.5f, 40), Vec3(0.1f, 3, 12));
    GameObject* right = part(s, ev, "PlaneRight", sh.box, planeMat, Vec3(4.2f, 1.5f, 40), Vec3(0.1f, 3, 12));
    // The planes are created under the event with their real sizes and only then hung under the
    // marker, whose own scale is 8 by 12. Created under the marker with the same numbers, their
    // positions and sizes would be multiplied by that scale.
    left->transform().setParent(&marker->transform(), true);
    right->transform().setParent(&marker->transform(), true);
    fc->planeLeftRenderer = left->getComponent<MeshRenderer>();
    fc->planeRightRenderer = right->getComponent<MeshRenderer>();
    GameObject* halo =
        part(s, ev, "HaloLeft", sh.sphere, sh.mat("halo", Color(0.3f, 0.85f, 1, 0.45f), 0.9f, "", true, true),
             Vec3(0, 4, 40), Vec3(5));
    halo->transform().setParent(&marker->transform(), true);
    halo->setActive(false);
    fc->haloLeft = halo;
    return ev;
}

// Registers the road pieces and sets as name, template and copy count. The effects, the bomb, the
// shield icon and the flying car are not pooled here; buildWorld prewarms those.
void RunContent::buildPools(Scene& scene) {
    makeTemplates();
    GameObject* o = scene.createObject("PoolSetup");
    auto* setup = o->addComponent<PoolSetup>();
    auto add = [&](const std::string& name, int count) {
        // The first entry for a name wins, so a set listed as both start and random set gets one
        // pool. No count is lost, as parseObstacles has given both entries the same one.
        for (const auto& p : setup->pools)
            if (p.name == name) return;
        setup->pools.push_back(PoolManager::PoolPart{name, findTemplate(name), count, nullptr});
    };
    add(m_start.name, m_start.pool);
    for (const Segment& s : m_segments) add(s.name, s.pool);
    for (const Segment& s : m_sights) add(s.name, s.pool);
    for (const ObstacleSet& s : m_startSets) add(s.name, s.pool);
    for (const ObstacleSet& s : m_sets) add(s.name, s.pool);
}

// Creates what exists once in a scene: the street behind the start, the two generators, the
// falling car and the cats. The templates are made first, because the objects built here store
// pointers to them that would otherwise be null.
void RunContent::buildWorld(Scene& scene) {
    makeTemplates();
    Shared& sh = *m_shared;

    // The street under the main menu, behind the first segment; it scrolls away when a run starts.
    GameObject* mainRoad = scene.createObject("MainRoad");
    {
        // The first piece reaches 41.3 either side of the origin, so this street ends at -41.3,
        // where that one begins, and is 220 - 41.3 = 178.7 long.
        const float zFrom = -220, zTo = -kSegment * 0.5f;
        const float mid = (zFrom + zTo) * 0.5f, len = zTo - zFrom;
        part(scene, mainRoad, "Asphalt", sh.plane, sh.mat("asphalt", Color(0.16f, 0.16f, 0.19f), 0, "road"),
             Vec3(0, 0, mid), Vec3(kRoadHalfWidth * 2, 1, len));
        for (float side : {-1.0f, 1.0f})
            part(scene, mainRoad, "Sidewalk", sh.box, sh.mat("sidewalk", Color(0.42f, 0.4f, 0.45f)),
                 Vec3(side * (kRoadHalfWidth + kSidewalk * 0.5f), 0.2f, mid), Vec3(kSidewalk, 0.4f, len));
        // The variant is a fixed number here, so this street keeps its layout when templates are
        // added, unlike the road pieces, whose variant counts them.
        buildCity(scene, *mainRoad, style(m_start.style), zFrom, zTo, 7);
        // A neon board hung over the street behind the menu dog, turned to the menu camera; it slides out towards the
        // screen's edge on wider screens.
        GameObject* board =
            part(scene, mainRoad, "MenuNeon", sh.box, sh.mat("menuNeon", Color(1, 0.3f, 0.75f), 0.7f, "", true),
                 Vec3(-3, 10, -24), Vec3(0.3f, 2.2f, 6), eulerDeg(0, 80, 0));
        auto* ad = board->addComponent<AdaptiveObject>();
        ad->minPos = Vec3(-3, 10, -24);
        ad->maxPos = Vec3(1, 10, -24);
    }

    GameObject* roadObj = scene.createObject("RoadGenerator");
    auto* road = roadObj->addComponent<RoadGenerator>();
    road->speed = m_roadSpeed;
    road->maxSpeed = m_maxSpeed;
    road->startRoadPrefab = findTemplate(m_start.name);
    // The file's order is kept, because positions carry meaning: parseRoad insists on at least two
    // entries, the plain piece and the flying-car one.
    for (const Segment& s : m_segments)
        road->roadPrefabs.push_back(RoadGenerator::Road{findTemplate(s.name), {}, s.lengthCoef});
    for (const Segment& s : m_sights)
        road->sights.push_back(RoadGenerator::Sight{
            RoadGenerator::Road{findTemplate(s.name), {}, s.lengthCoef}, s.distance, false});
    road->flyCarPrefab = m_flyCar;
    road->shieldIconPrefab = m_shieldIcon;
    road->mainRoad = mainRoad;

    GameObject* wallObj = scene.createObject("WallGenerator");
    auto* walls = wallObj->addComponent<WallGenerator>();
    // Unlike the pools, these lists keep repeated names, because the position counts: start entry
    // 6 has to stay the shooting lesson even when an earlier set is listed twice.
    for (const ObstacleSet& s : m_startSets) walls->startWalls.push_back(findTemplate(s.name));
    for (const ObstacleSet& s : m_sets) walls->wallPrefabs.push_back(findTemplate(s.name));
    walls->fallCarObj = buildFallCar(scene);

    GameObject* catsObj = scene.createObject("Cats");
    auto* cats = catsObj->addComponent<CatsManager>();
    cats->leftCat = buildCat(scene, "LeftCat", -CatsManager::kCatX);
    cats->rightCat = buildCat(scene, "RightCat", CatsManager::kCatX);

    // What a run spawns, as many as can be about at once: their memory is ready before the run.
    const std::pair<const ObjectTemplate*, int> spawns[] = {
        {m_bomb, 32},     {m_smoke, 16},        {m_explosion, 8},     {m_rocks, 8},     {m_fire, 4},
        {m_flyCar, 2},    {m_shieldIcon, 2},    {m_brokenWall[0], 4}, {m_brokenWall[1], 4},
    };
    // Each count is a number of copies to prepare for that template, set here and not in the data
    // files. Segments and sets are absent from the list because buildPools gives them their own
    // counts.
    for (const auto& [t, copies] : spawns)
        if (t) scene.prewarm(*t, copies);
}

}  // namespace lh
