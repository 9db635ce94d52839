// A character manager over a scratch tree holding the three shadow models, a character model
// "p001" with its texture and animation, and a few motion files.
#pragma once

#include <memory>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/egs/character_mng.h"

namespace staging_fixture {

constexpr u16 kShadowColour = 0x7FFF;

class CharacterTest : public StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        for (const char* s : {"shadow01.nmdp", "shadow02.nmdp", "shadow03.nmdp"})
            put(s, stagetool::FlatQuadModel(kShadowColour, 4096, 0));
        put("p001.nmdp.lz", Model());
        put("p001.ntxp.lz", Texture());
        put("p001.namp.lz", orvtool::LzCompress(fixture_sys3d::JointNamp()));
        mng = std::make_unique<CCharacterMng>();
    }
    void TearDown() override
    {
        mng.reset();
        StagingTest::TearDown();
    }
    void start(u8 maximum = 4) { mng->initialize(&scene, nullptr, maximum); }

    ds::sys3d::Scene scene;
    std::unique_ptr<CCharacterMng> mng;
};

}  // namespace staging_fixture
