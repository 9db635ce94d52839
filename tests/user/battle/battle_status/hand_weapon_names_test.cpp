// The status display's hand-weapon tag over a real party member in battle: the names of the
// weapons in its hands, as the help texts of weapon abilities show them.
#include <cstring>

#include "tests/user/battle/battle_status/status_doubles.h"
#include "tests/user/battle/hud/window/recording_text.h"
#include "tests/user/rules/battle/player/player_fixture.h"
#include "user/battle/hud/list/hud_roster.h"
#include "user/battle/hud/sprites/hud_sprites.h"
#include "user/rules/battle/player/battle_player.h"

namespace {

using namespace playertest;

// A HUD that shows nothing but still supplies panels, which the display can ask for.
class QuietHud : public btl::StatusHud {
public:
    void openStatusFrame(s32, s32, s32, s32, s32) override {}
    void closeStatusFrame() override {}
    btl::BattlePartyPanel* panels() override { return panel; }
    bool weaponPageShown() const override { return false; }
    s32 textWidth(const char16_t*) const override { return 0; }
    btl::BattlePartyPanel panel[5];
};

// Knows no fighters and no names, so the names in the results can only come from the items.
class NoNames : public btl::HudRoster {
public:
    Fighter partySlot(u32) const override { return {}; }
    Fighter monsterSlot(u32) const override { return {}; }
    Fighter byId(s32) const override { return {}; }
    bool playerName(s32, char16_t*, u32) const override { return false; }
    Ability ability(s32) const override { return {}; }
    void playCursorSound() override {}
};

// Item ids of the named hand items.
enum : s16 { kBlade = 2001, kHatchet = 2002, kBow = 2003, kBuckler = 3001 };

// Puts a small item file in place, lets a party member join and starts the display with that
// member as the acting one. Each test then only has to fill the hands and expand the tag.
class HandWeaponTagTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        std::vector<orvtool::ItemDesc> items[4];
        auto item = [&](u32 category, u8 kind, s16 id, u16 name) {
            orvtool::ItemDesc d;
            d.kind = kind;
            d.id = id;
            d.nameMessage = name;
            // All bits are set in both masks, so neither limits who may use an item or where.
            d.characterMask = ~0u;
            d.slotMask = 0xFFFF;
            items[category].push_back(d);
        };
        item(1, 2, kBlade, 901);
        // Read as a signed 16-bit number, 62002 would be -3534 and miss its entry in the message
        // table.
        item(1, 7, kHatchet, 62002);  // a name message past 32767
        item(1, 9, kBow, 903);
        item(2, 23, kBuckler, 904);
        put("item_parameter.pak.lz", orvtool::WriteItemFile(items));
        // Items loaded earlier are dropped first, so that the load reads the file just written.
        ItemManager::instance().unload();
        ItemManager::instance().load();
        // The buckler has a text too, so if the tag named it, the test would see it.
        text.messages = {{901, "Blade"}, {62002, "Hatchet"}, {903, "Longbow"}, {904, "Buckler"}};

        member = join(0, 0);
        ASSERT_NE(member, nullptr);
        setup();
        // The services struct is local, but what it points to are members of the fixture, which
        // outlive the display.
        btl::StatusDisplayServices s;
        s.text = &text;
        s.hud = &hud;
        s.roster = &names;
        s.rows = &rows;
        statustest::startStatusDisplay(s, &selector);
        selector.acting = party.getPlayer(0);
        selector.chosen = 1;
    }
    void TearDown() override
    {
        // The display goes first, while the player fixture and the doubles it points to still
        // exist.
        btl::BattleStatus2DMng::destroy();
        PlayerTest::TearDown();
    }
    // Sets both hands each time, so nothing is left over from the case before.
    void hold(s16 right, s16 left)
    {
        member->getEquipment().put(pl::Equipment::kRightHand, static_cast<u16>(right));
        member->getEquipment().put(pl::Equipment::kLeftHand, static_cast<u16>(left));
    }
    std::string tag61()
    {
        char16_t out[64];
        // Fills the buffer with non-zero units, so the text ends correctly only if expandTag
        // writes the terminator itself. The size passed on is 64 units, not bytes.
        std::memset(out, 0xFF, sizeof out);
        btl::BattleStatus2DMng::instance()->expandTag(61, out, 64);
        return hudtest::Narrow(out);
    }

    pl::Player* member = nullptr;
    hudtest::RecordingText text;
    QuietHud hud;
    NoNames names;
    statustest::FakeRows rows;
    statustest::FakeSelector selector;
};

// Two weapons are named right hand first with one space between; a hand without a weapon
// adds neither a name nor a space.
TEST_F(HandWeaponTagTest, NamesTheWeaponsInBothHandsSeparatedByOneSpace)
{
    // Cast to fit the table's signed ids; hold casts it back to the same 16 bits.
    const s16 empty = static_cast<s16>(pl::Equipment::kEmpty);
    const struct {
        s16 right, left;
        const char* expected;
    } cases[] = {
        {kBlade, kHatchet, "Blade Hatchet"}, {kHatchet, kBow, "Hatchet Longbow"}, {kBlade, empty, "Blade"},
        {empty, kHatchet, "Hatchet"},        {kBow, kBuckler, "Longbow"},         {empty, empty, ""},
    };
    // The cases share one display, so a changed hand must show up in the next expansion. Bow and
    // buckler give just "Longbow": a shield counts as a hand without a weapon.
    for (const auto& r : cases) {
        hold(r.right, r.left);
        EXPECT_EQ(tag61(), r.expected) << r.right << " / " << r.left;
    }
}

}  // namespace
