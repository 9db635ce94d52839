// The select list's second lines as the real text layer keeps them: the note under the two
// commands that carry one, and the success line under a target, which names the steal
// command's own wording and is drawn in the normal colour under a usable target's name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/user/battle/hud/core/hud_fixture.h"
#include "tools/msd/msd_writer.h"
#include "user/battle/battle_status/target_percent.h"

namespace {

using namespace btl;
using hudtest::FakeRoster;

// Glyphs of canvas 0 joined into runs of one colour on one line, in drawing order; y is the
// middle of the line's glyphs.
struct TextRun {
    std::string text;
    u32 colour;
    int y;
    bool operator==(const TextRun& o) const { return text == o.text && colour == o.colour && y == o.y; }
};

std::ostream& operator<<(std::ostream& os, const TextRun& r)
{
    return os << "{" << r.text << " colour " << std::hex << r.colour << std::dec << " y " << r.y << "}";
}

std::vector<TextRun> Runs()
{
    std::vector<TextRun> out;
    for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next) {
        if (it->engine != 0) continue;
        const int middle = it->y + it->height / 2;
        if (!out.empty() && out.back().colour == it->colour && out.back().y == middle) out.back().text += it->text;
        else out.push_back({it->text, it->colour, middle});
    }
    return out;
}

// The command being chosen and a success percent for every target but "all".
class FixedPercent : public TargetPercentSource {
public:
    explicit FixedPercent(s32 cmd) : m_command(cmd) {}
    s32 command() const override { return m_command; }
    s32 percent(s32, s32 index, const s32* ids, s32) const override { return ids[index] == 100 ? -1 : 42; }

private:
    s32 m_command;
};

class BattleHudListLinesTest : public hudtest::HudTest {
protected:
    void SetUp() override
    {
        HudTest::SetUp();
        const std::vector<u8> file = msdtool::WriteMsd({
            {125, {u"All"}},
            {70607, {u"Hit"}},
            {70637, {u"Take"}},
            {70638, {u"Sword"}},
            {70664, {u"Shield"}},
        });
        DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "lines.msd");
        hud = &makeHud();
    }
    void TearDown() override
    {
        setTargetPercentSource(nullptr);
        HudTest::TearDown();
    }
    static u32 Colour(u32 index) { return Emu2dTextColour(index); }
    Battle2D* hud = nullptr;
};

// Ability 37 carries one note and ability 65 another, each 16 points under its name, which
// moves up 8 points; a command without a note stays centred on its row.
TEST_F(BattleHudListLinesTest, TwoCommandsCarryTheirOwnNoteUnderTheName)
{
    roster.abilities[37] = HudRoster::Ability{true, 101, true};  // "Lina"
    roster.abilities[65] = HudRoster::Ability{true, 103, true};  // "A notice"
    roster.abilities[3] = HudRoster::Ability{true, 104, true};   // "Harbour Town"
    const s32 ids[] = {37, 65, 3};
    const s32 flags[] = {1, 1, 1};
    hud->lists.setSelectFlags(3, false, flags);
    hud->lists.setSelectEntries(3, 0, ids);
    Emu2dFreeAllTextItems();
    hud->lists.drawSelectList(false);

    const std::vector<TextRun> runs = Runs();
    ASSERT_EQ(runs.size(), 10u);
    const std::vector<std::string> texts = {"Lina", "Lina", "Sword", "Sword", "A notice", "A notice",
                                            "Shield", "Shield", "Harbour Town", "Harbour Town"};
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(runs[i].text, texts[i]) << i;
        EXPECT_EQ(runs[i].colour, Colour(i % 2 == 0 ? 2 : 1)) << i << ": shadow first, then the text";
    }
    EXPECT_EQ(runs[3].y - runs[1].y, 16) << "the note lies 16 under its name (same small font)";
    EXPECT_EQ(runs[7].y - runs[5].y, 16);
    EXPECT_EQ(runs[5].y - runs[1].y, 40) << "rows 40 apart, both names raised";
    EXPECT_EQ(runs[9].y - runs[5].y, 48) << "a row without a note keeps its name centred";
}

// Under every target but "all" a success line: the steal command's wording for command 7,
// the common one otherwise. Under a usable target it is drawn in the normal colour (1) while
// the name has the target colour (8); under an unusable one both are grey (12).
TEST_F(BattleHudListLinesTest, TargetsShowTheSuccessLineOfTheCommand)
{
    roster.monsters[0] = FakeRoster::Monster(6, 101);  // "Lina"
    roster.party[0] = FakeRoster::Player(1);
    roster.party[1] = FakeRoster::Player(2);
    roster.names[1] = "Arle";
    roster.names[2] = "Bo";

    struct Case {
        s32 command;
        const char* line;
    };
    for (const Case c : {Case{7, "Take"}, Case{5, "Hit"}, Case{8, "Hit"}}) {
        SCOPED_TRACE(c.command);
        FixedPercent source(c.command);
        setTargetPercentSource(&source);
        const s32 monsters[] = {6, 100};
        hud->lists.setSelectEntries(2, 2, monsters);
        Emu2dFreeAllTextItems();
        hud->lists.drawSelectList(false);
        const std::vector<TextRun> runs = Runs();
        ASSERT_EQ(runs.size(), 6u);
        EXPECT_EQ(runs[1], (TextRun{"Lina", Colour(8), runs[1].y}));
        EXPECT_EQ(runs[2].text, c.line);
        EXPECT_EQ(runs[2].colour, Colour(2));
        EXPECT_EQ(runs[3], (TextRun{c.line, Colour(1), runs[1].y + 16}));
        EXPECT_EQ(runs[5], (TextRun{"All", Colour(8), runs[1].y + 48})) << "no line under all";
    }

    FixedPercent source(5);
    setTargetPercentSource(&source);
    const s32 players[] = {1, 2};
    const s32 usable[] = {1, 0};
    hud->lists.setSelectFlags(2, true, usable);
    hud->lists.setSelectEntries(2, 1, players);
    Emu2dFreeAllTextItems();
    hud->lists.drawSelectList(false);
    const std::vector<TextRun> runs = Runs();
    ASSERT_EQ(runs.size(), 8u);
    EXPECT_EQ(runs[1], (TextRun{"Arle", Colour(8), runs[1].y}));
    EXPECT_EQ(runs[3], (TextRun{"Hit", Colour(1), runs[1].y + 16}));
    EXPECT_EQ(runs[5], (TextRun{"Bo", Colour(12), runs[1].y + 40}));
    EXPECT_EQ(runs[7], (TextRun{"Hit", Colour(12), runs[1].y + 56}));
}

}  // namespace
