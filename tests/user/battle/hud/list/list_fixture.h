// The HUD's lists over a fresh touch widget manager, a recording text writer and fake fighters.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "system/ds/sys2d/ds_sys2d_manager.h"
#include "tests/user/battle/hud/list/fake_roster.h"
#include "tests/user/battle/hud/window/recording_text.h"
#include "user/battle/hud/list/hud_lists.h"
#include "user/menu/touch_widget_mng.h"

namespace hudtest {

class ListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys2d::Manager::instance().initialize(false);
        mng().initialize();
        lists.initialize(text, roster, [](void* arg, s32 which) { static_cast<ListTest*>(arg)->hooks.push_back(which); },
                         this);
    }
    void TearDown() override
    {
        mng().terminate();
        sys2d::Manager::instance().initialize(false);
    }
    static CTouchWidgetMng& mng() { return CTouchWidgetMng::instance(); }
    // The entry the list cursor widget points at.
    static s32 cursorTarget() { return mng().cursorTarget[0] - btl::kHudListEntry; }
    std::vector<s32> shownIds() const
    {
        std::vector<s32> out;
        for (s32 i = 0; i < lists.list.shownCount(); ++i) out.push_back(lists.list.idAt(i));
        return out;
    }

    RecordingText text;
    FakeRoster roster;
    btl::HudLists lists;
    std::vector<s32> hooks;
};

}  // namespace hudtest
