// The monsters' actions' battle with the bosses' attack and display behaviours entered in
// the holder, a camera that records its quakes and models whose joints stand where a test
// puts them.
#pragma once

#include "tests/user/battle/monster_action/monster_action_fixture.h"
#include "user/battle/monster_action/boss_attack_behaviors.h"

namespace macttest {

class JointModels : public pacttest::FakeModels {
public:
    using FakeModels::FakeModels;
    bool getJointMatrix(s32 model, const char* joint, FixedMatrix43* out, bool) override
    {
        auto it = joints.find(std::to_string(model) + joint);
        if (it == joints.end()) return false;
        *out = {};
        out->m[3][0] = it->second.x;
        out->m[3][1] = it->second.y;
        out->m[3][2] = it->second.z;
        return true;
    }
    std::map<std::string, FixedVec3> joints;  // by model number and joint name
};

class RecordingView : public btl::BattleView {
public:
    explicit RecordingView(Log& log) : m_log(log) {}
    FixedVec3 cameraPosition() const override { return {}; }
    void worldToScreen(const FixedVec3&, s32* x, s32* y) const override { *x = *y = 0; }
    void startShake(s32 frames, Fixed32 xy, Fixed32 z) override { m_log.add("shake", frames, xy, z); }

private:
    Log& m_log;
};

class BossAttackTest : public MonsterActionTest {
protected:
    void SetUp() override
    {
        MonsterActionTest::SetUp();
        btl::fighterServices().models = &jointModels;
        btl::fighterServices().view = &view;
        bosses = std::make_unique<btl::BossAttackBehaviors>(world);
        btl::installBossAttackBehaviors(*bosses, holder());
    }
    void TearDown() override
    {
        bosses.reset();
        MonsterActionTest::TearDown();
    }
    // The handle of the first live effect made from (package, number); -1 when none.
    s32 handleOf(s16 package, s16 number) const
    {
        for (const auto& [h, made] : backend.made) {
            if (made == std::make_pair(package, number) && backend.used.count(h)) return h;
        }
        return -1;
    }
    void endEffect(s16 package, s16 number) { effects.destroy(handleOf(package, number)); }
    // The model number of monster slot `slot`.
    static s32 modelOf(s32 slot) { return 25 + slot; }

    JointModels jointModels{log};
    RecordingView view{log};
    std::unique_ptr<btl::BossAttackBehaviors> bosses;
};

}  // namespace macttest
