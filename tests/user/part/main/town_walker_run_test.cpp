// The game on the sample data tree with the town walker's flag on: as the town loads, its
// script boots the walker, walks it along its path, turns it round and sets the done flag.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/field_run.h"
#include "tools/orv-mkdata/sample_tree_charcmd.h"
#include "user/egs/character_mng.h"
#include "user/state/flags/flag_manager.h"
#include "user/script/cast_list.h"
#include "user/egs/grey_fade/grey_fade_list.h"
#include "user/world/object/character_object.h"

namespace {

using part::WorldPart;

class TownWalkerRunTest : public orvtest::FieldRunTest {};

TEST_F(TownWalkerRunTest, TheWalkerEndsAtItsPlaceFacingBack)
{
    testing::internal::CaptureStdout();
    ASSERT_TRUE(runToLogo()) << "the backup check did not hand over to the logo";

    evt::FlagManager::set(1, orvtool::kSampleNpcWalkFlag);
    sendFieldStart({.direction = {0, 0, 0}});
    ASSERT_TRUE(enterFieldFromLogo());

    // The walker greys on the way: a fade of its own texture's palette runs, then is emptied.
    // A frame's update steps the fade; the changed palette is handed on at the next frame's
    // start, before that frame draws: so a frame ends with the palette waiting, and the frame
    // after the fade's last step empties the record.
    const evt::GreyFadeList& fades = evt::GreyFadeList::field();
    bool greying = false, stepWaited = false, lastWaited = false, emptiedAtNextStart = false;
    int frames = 0;
    for (; frames < 200 && !evt::FlagManager::isOn(1, orvtool::kSampleNpcDoneFlag); ++frames) {
        step();
        if (fades.count() == 0) continue;
        const evt::GreyFadeRecord& r = fades.record(0);
        if (lastWaited && !emptiedAtNextStart) emptiedAtNextStart = r.palette == nullptr && !r.dirty;
        greying = greying || (r.active && r.colourCount > 0);
        stepWaited = stepWaited || (r.active && r.dirty);
        lastWaited = lastWaited || (!r.active && r.dirty && r.palette != nullptr);
    }
    EXPECT_TRUE(greying);
    EXPECT_TRUE(stepWaited);
    EXPECT_TRUE(lastWaited);
    EXPECT_TRUE(emptiedAtNextStart);
    EXPECT_EQ(fades.record(0).palette, nullptr);
    EXPECT_TRUE(evt::FlagManager::isOn(1, orvtool::kSampleNpcDoneFlag)) << "after " << frames << " frames";

    const s32 id = evt::CastList::instance().castIdToObjectIndex(orvtool::kSampleNpcCastId);
    auto* walker = static_cast<object::CharacterObject*>(object::findMapObjectById(id, object::NPCObject::classTypeId()));
    ASSERT_NE(walker, nullptr);
    const FixedVec3& at = walker->moGetPosition();
    EXPECT_EQ(at.x, orvtool::kSampleNpcEnd[0] * 4096);
    EXPECT_EQ(at.y, orvtool::kSampleNpcEnd[1] * 4096);
    EXPECT_EQ(at.z, orvtool::kSampleNpcEnd[2] * 4096);
    EXPECT_EQ(walker->rotation[1], static_cast<s32>(orvtool::kSampleNpcEndYaw));
    // The model shows the same.
    FixedVec3 model{};
    u16 x = 0, y = 0, z = 0;
    CCharacterMng::instance().getPosition(walker->modelIndex, &model);
    CCharacterMng::instance().getRotation(walker->modelIndex, &x, &y, &z);
    EXPECT_EQ(model.x, at.x);
    EXPECT_EQ(model.z, at.z);
    EXPECT_EQ(y, orvtool::kSampleNpcEndYaw);
    // Standing after the turn.
    EXPECT_EQ(CCharacterMng::instance().getMotionId(walker->modelIndex), object::kMotionStand);

    // Leave for the logo: the walker goes with the map.
    EXPECT_TRUE(leaveFieldForLogo());
    EXPECT_EQ(object::countMapObjects(), 0u);
    evt::FlagManager::clear(1, orvtool::kSampleNpcWalkFlag);
    evt::FlagManager::clear(1, orvtool::kSampleNpcDoneFlag);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("OS_PanicHalt"), std::string::npos) << out;
}

}  // namespace
