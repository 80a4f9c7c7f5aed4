// A small run world built by hand: saved data, the score, the pools, the road, the obstacle
// generator and the cats, with simple templates, stepped in frames of 1/60 s on a seeded
// engine so that every draw is exact.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "progress/PlayerSettings.h"
#include "progress/ScoreManager.h"
#include "run/CatsManager.h"
#include "run/ObjectPooling.h"
#include "run/PoolManager.h"
#include "run/PoolObject.h"
#include "run/PoolSetup.h"
#include "run/RoadGenerator.h"
#include "run/WallGenerator.h"

namespace lh {

class RunFixture : public testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        PoolManager::clear();
        EngineConfig cfg;
        cfg.seed = 7;
        eng = std::make_unique<Engine>(cfg);
    }
    void TearDown() override {
        eng.reset();
        PoolManager::clear();
    }

    Scene& scene() { return eng->scene(); }

    // A template of a pooled object with two direct children (the second with a child of its own).
    const ObjectTemplate* tmpl(const std::string& name) {
        templates.push_back(std::make_unique<ObjectTemplate>(name, [name](Scene& s) {
            GameObject* o = s.createObject(name);
            o->addComponent<PoolObject>();
            s.createObject("childA", o);
            GameObject* b = s.createObject("childB", o);
            s.createObject("grandchild", b);
            return o;
        }));
        return templates.back().get();
    }

    struct Pool {
        std::string name;
        int count;
    };
    // Saved data and score first, then the pools, then whatever `more` adds; all woken together.
    void build(const std::vector<Pool>& pools, const std::function<void(Scene&)>& more = {}) {
        Scene& s = scene();
        s.beginBuild();
        GameObject* m = s.createObject("Managers");
        ps = m->addComponent<PlayerSettings>();
        sm = m->addComponent<ScoreManager>();
        auto* setup = s.createObject("PoolSetup")->addComponent<PoolSetup>();
        for (const Pool& p : pools) {
            const ObjectTemplate* t = find(p.name);
            if (!t) t = tmpl(p.name);
            setup->pools.push_back({p.name, t, p.count, nullptr});
        }
        if (more) more(s);
        s.endBuild();
    }

    const ObjectTemplate* find(const std::string& name) const {
        for (const auto& t : templates)
            if (t->name() == name) return t.get();
        return nullptr;
    }

    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) eng->tick(kFrame);
    }
    void stepSeconds(float s) { step(static_cast<int>(s / kFrame + 0.5f)); }

    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : eng->log().lines()) n += l == line;
        return n;
    }

    std::unique_ptr<Engine> eng;
    std::vector<std::unique_ptr<ObjectTemplate>> templates;
    PlayerSettings* ps = nullptr;
    ScoreManager* sm = nullptr;
};

}  // namespace lh
