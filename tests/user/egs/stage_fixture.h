// Field maps for the stage tests: map 1, a grid of 6 × 6 flat chips of 1 unit (4096), origin
// at cell (0, 0), so chip (c, r) is centred on (4096 c, 0, 4096 r).
#pragma once

#include <memory>

#include "system/ds/sys3d/scene/ds_sys3d_scene.h"
#include "tests/user/egs/staging_fixture.h"
#include "user/egs/stage_mng.h"

namespace staging_fixture {

constexpr s32 kChip = 4096;

inline stagetool::StageProfileDesc SixBySix(u8 wrap)
{
    stagetool::StageProfileDesc d;
    d.mapNumber = 1;
    d.wrap = wrap;
    d.columns = 6;
    d.rows = 6;
    d.chipWidth = kChip;
    d.chipDepth = kChip;
    return d;
}

// A stage manager of the test's own, initialised on a scene of its own.
class StageTest : public StagingTest {
protected:
    void SetUp() override
    {
        StagingTest::SetUp();
        stage = std::make_unique<CStageMng>();
        stage->initialize(&scene);
    }
    void TearDown() override
    {
        stage->releaseStage();
        stage.reset();
        StagingTest::TearDown();
    }
    ds::sys3d::Scene scene;
    std::unique_ptr<CStageMng> stage;
};

// Each test runs on a manager of its own, or on `shared` (the process-wide one, for code that
// calls CStageMng::instance()).
class FieldTest : public StagingTest {
protected:
    explicit FieldTest(CStageMng* shared = nullptr) : stage(shared) {}
    void SetUp() override
    {
        StagingTest::SetUp();
        put("STAGEMNG_f01.dat", stagetool::WriteFieldArchive(1, 6, 6, kChip));
        put("f01_.ntxp.lz", Texture(0x7FFF));
        if (!stage) {
            owned_ = std::make_unique<CStageMng>();
            stage = owned_.get();
        }
        stage->initialize(&scene);
    }
    void TearDown() override
    {
        stage->releaseStage();
        owned_.reset();
        StagingTest::TearDown();
    }
    // Sets the field up with the walker on chip (c, r).
    void open(u8 wrap, s32 c, s32 r)
    {
        put("f01.stgprf", stagetool::WriteStageProfile(SixBySix(wrap)));
        stg::FieldDesc desc;
        desc.setupWithPosition("f01", {c * kChip, 0, r * kChip}, stg::FieldDesc::kDefaultChipBufferSize);
        stage->setupField(&desc);
    }
    // Runs updates until the window is complete (at most `limit`).
    int streamAll(int limit = 200)
    {
        int n = 0;
        while (stage->streamState() != 0 && n < limit) {
            stage->update();
            ++n;
        }
        return n;
    }
    // The built chip at a relative cell, or null.
    const CStageMng::Chip* at(s32 dx, s32 dz)
    {
        for (u32 i = 0; i < CStageMng::kChipCount; ++i) {
            const CStageMng::Chip& c = stage->chip(i);
            if (c.state == CStageMng::CHIP_BUILT && c.relColumn == dx && c.relRow == dz) return &c;
        }
        return nullptr;
    }

    ds::sys3d::Scene scene;
    CStageMng* stage;

private:
    std::unique_ptr<CStageMng> owned_;
};

}  // namespace staging_fixture
