// A battle HUD with the real text layer and the command lists' link to it, for the list pages'
// text tests: the test's messages are loaded, the HUD made, and services() gives the link and
// the fake data to a list drawer. A derived fixture drops its drawer before this one tears down.
#pragma once

#include <optional>
#include <vector>

#include "tests/user/battle/command/command_doubles.h"
#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/command/hud_link/battle_2d_command_hud.h"

namespace hudlinktest {

class HudLinkTextTest : public hudtest::HudTest {
protected:
    // Loads `messages` (named `file` in fatal checks), makes the HUD and the link over it.
    void startLink(const std::vector<msdtool::Message>& messages, const char* file)
    {
        const std::vector<u8> image = msdtool::WriteMsd(messages);
        DGSMsdLoadFromMemory(image.data(), static_cast<u32>(image.size()), file);
        makeHud();
        link.emplace(btl::hudMessageText(), &sounds);
    }
    // The link and the fake data, for a drawer's constructor.
    btl::CommandServices services()
    {
        btl::CommandServices s;
        s.lists = &*link;
        s.data = &data;
        return s;
    }
    void TearDown() override
    {
        link.reset();
        HudTest::TearDown();
    }

    cmdtest::FakeSounds sounds;
    cmdtest::FakeData data;
    cmdtest::TestPlayer player{0, 0};
    std::optional<btl::Battle2DCommandHud> link;
};

}  // namespace hudlinktest
