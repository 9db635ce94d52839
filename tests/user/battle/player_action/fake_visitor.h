// A visitor model for the presentations' tests: it logs what is done with it, reports the
// loads the test sets, and its model stands `lift` above the point it is put at (so what is
// read back from the model can be told from what was asked for).
#pragma once

#include <string>

#include "tests/user/battle/playback/playback_fixture.h"
#include "user/battle/player_action/presented_symbol.h"

namespace pacttest {

class FakeVisitor : public btl::PresentedSymbol {
public:
    explicit FakeVisitor(playbacktest::Log& log) : m_log(log) {}
    void create(const char* name) override { m_log.lines.push_back(std::string("vcreate ") + name); }
    void release() override { m_log.add("vrelease"); }
    bool isModelLoading() const override { return modelLoading; }
    void addMotion(const char* name) override { m_log.lines.push_back(std::string("vaddMotion ") + name); }
    bool isMotionLoading() const override { return motionLoading; }
    void setActive(u8 active) override { m_log.add("vactive", active); }
    void placeAt(const FixedVec3& p) override
    {
        m_log.add("vplace", p.x, p.y, p.z);
        position = FixedVec3{p.x, p.y + lift, p.z};
    }
    FixedVec3 modelPosition() const override { return position; }
    void setModelRotation(u16 x, u16 y, u16 z) override
    {
        m_log.add("vrotate", x, y, z);
        yaw = y;
    }
    u16 modelYaw() const override { return yaw; }
    void startMotion(s32 motion, bool loop, s32 blend) override { m_log.add("vmotion", motion, loop, blend); }
    void fadeAlpha(s32 alpha, s32 frames) override { m_log.add("valpha", alpha, frames); }
    void update() override { m_log.add("vupdate"); }

    FixedVec3 position{};
    u16 yaw = 0;
    Fixed32 lift = 0;
    bool modelLoading = false;
    bool motionLoading = false;

private:
    playbacktest::Log& m_log;
};

}  // namespace pacttest
