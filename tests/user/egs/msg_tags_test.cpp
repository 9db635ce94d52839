// The game's text tags, expanded through the text engine as messages see them, and the
// message set-up's two text canvases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/support/scratch_data_tree.h"
#include "tests/user/character/player/master_tables.h"
#include "tools/chaindata/chaindata_writer.h"
#include "tools/msd/msd_writer.h"
#include "tools/tables/tables_writer.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/egs/message/msg_setup.h"

namespace {

class MsgTagsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ds::CHeap::initialize(0x10000);
        DGSMessageInitialize();
        DGSClearWords();
        DGSClearTagHandlers();
        msgRegisterTagHandlers();
        const std::vector<u8> file = msdtool::WriteMsd({{60000, {u"NONE"}},
                                                        {60000 + CancelIcon(), {u"B"}},
                                                        {4321, {u"Potion"}},
                                                        {1, {u"x"}}});
        msd_ = DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "tags.msd");
        gpGetGameParameter()->initialize();
        msgSetMessageAmount(0);
        msgSetMessageItem(0);
    }
    void TearDown() override
    {
        DGSMsdRelease(msd_);
        DGSClearTagHandlers();
    }
    static u32 CancelIcon() { return OS_GetKeyIconIndex(OS_GetKeyCode(5)); }
    static std::u16string Expand(const char16_t* text, u32 room = 256)
    {
        std::vector<char16_t> out(room, 0xAAAA);
        DGSExpandTags(text, out.data(), room);
        return std::u16string(out.data());
    }
    DGSMsd* msd_ = nullptr;
};

TEST_F(MsgTagsTest, RegistersNineHandlersInOrder)
{
    EXPECT_EQ(DGSGetTagHandlerCount(), 9u);
}

TEST_F(MsgTagsTest, SingleCharacterTagsAcceptAWordOneLetterShort)
{
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"a%m_dush%b", u"a\u2014b"},
        {u"a%m_dus%b", u"a\u2014b"},       // one letter short is enough
        {u"a%m_du%b", u"ab"},              // two short is not: nobody expands it
        {u"%percent%", u"\uFF05"},
        {u"%1dot_space%", u"\uE03E"},
        {u"%3dot_space%", u"\uE03F"},
        {u"%minigame_getitem%", u""},      // its id never changes from -1: unhandled
    };
    for (const Case& c : cases) EXPECT_EQ(Expand(c.text), std::u16string(c.expected)) << std::string(c.text, c.text + 4);
}

TEST_F(MsgTagsTest, MoneyAndItemPrintTheProcessWideValues)
{
    msgSetMessageAmount(-1205);
    msgSetMessageItem(4321);
    EXPECT_EQ(Expand(u"[%money%][%item%]"), u"[-1205][Potion]");
    msgSetMessageItem(4322);  // no such message: an empty text
    EXPECT_EQ(Expand(u"[%item%]"), u"[]");
}

TEST_F(MsgTagsTest, KeyNamesGiveTheKeyPictureTextInQuotes)
{
    EXPECT_EQ(Expand(u"%key_cancel%"), u"\"B\"");
    // pause is row 10: no key code there, so picture 0 and message 60000.
    EXPECT_EQ(OS_GetKeyCode(10), -1);
    EXPECT_EQ(Expand(u"%key_pause%"), u"\"NONE\"");
    EXPECT_EQ(Expand(u"<%key_jump%>"), u"<>");
    // The name must be whole: a longer one is no key.
    EXPECT_EQ(Expand(u"<%key_cancels%>"), u"<>");
    // Like every word, "key_" is compared without its last letter; the name follows it.
    EXPECT_EQ(Expand(u"%keyXcancel%"), u"\"B\"");
}

TEST_F(MsgTagsTest, CharacterNumbersOfTheTable)
{
    // 50: the special name, with '%' made harmless (names come from saves).
    char16_t* special = gpGetGameParameter()->getSpecialName();
    const char16_t name[] = u"Ra%y";
    for (u32 i = 0; i < 5; ++i) special[i] = name[i];
    EXPECT_EQ(Expand(u"%chr50%"), u"Ra\uFF05y");
    // A name is cut at 13 units.
    const char16_t longName[] = u"Abcdefghijklmnop";
    for (u32 i = 0; i < 17; ++i) special[i] = longName[i];
    EXPECT_EQ(Expand(u"[%chr50%]"), u"[Abcdefghijklm]");
    // 51: the cover number in decimal.
    const std::string cover = std::to_string(CommonRomSaveData::getCoverNumber());
    EXPECT_EQ(Expand(u"%chr51%"), std::u16string(cover.begin(), cover.end()));
    // 99: the custom creature's name.
    CustomCreatureRecord* c = pl::plGetCustomCreature();
    const char16_t pet[] = u"Fluff";
    for (u32 i = 0; i < 6; ++i) c->name[i] = pet[i];
    EXPECT_EQ(Expand(u"%chr99%"), u"Fluff");
    // 60 and above: the battle's word (empty while the battle screen is not built).
    EXPECT_EQ(Expand(u"[%chr60%]"), u"[]");
    // "chr" is compared on all three letters.
    EXPECT_EQ(Expand(u"[%chX50%]"), u"[]");
    // Numbers without an entry stay unhandled.
    for (const char16_t* t : {u"[%chr0%]", u"[%chr14%]", u"[%chr52%]"}) EXPECT_EQ(Expand(t), u"[]");
}

TEST_F(MsgTagsTest, PartyNumbersMapToCharacterIds)
{
    // The party needs its master tables and chain data to set its players up.
    orvtest::ScratchDataTree tree("orv-msg-tags");
    orvtool::AbilityDesc ability;
    ability.id = 1;
    orvtool::MagicDesc magic;
    magic.id = 1;
    orvtool::EfficacyTypeDesc efficacy;
    efficacy.records.push_back({});
    std::vector<orvtool::ItemDesc> items[4];
    items[0].push_back({});
    ASSERT_TRUE(tree.put("ability.bbd", orvtool::WriteAbilityTable({ability})));
    ASSERT_TRUE(tree.put("magic_parameter.bbd", orvtool::WriteMagicTable({magic})));
    ASSERT_TRUE(tree.put("efficacy.beld.lz", orvtool::WriteEfficacyFile({efficacy})));
    ASSERT_TRUE(tree.put("item_parameter.pak.lz", orvtool::WriteItemFile(items)));
    ASSERT_TRUE(tree.put("condition_parameter.bbd", orvtool::WriteFullConditionTable()));
    ASSERT_TRUE(tree.put("player.chaindata.lz", orvtool::WritePlayerChainData(orvtool::StandardPlayerChain())));
    partytest::LoadMasterTables();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    ASSERT_TRUE(party.loadChainData());
    party.initialize();
    party.setupDefaultNames();
    // chr1 .. chr13 are the characters with ids 1, 3, 2, 11, 5, 6, 9, 10, 8, 7, 12, 13, 14.
    struct Case {
        const char16_t* tag;
        u32 id;
    } cases[] = {{u"%chr1%", 1},  {u"%chr2%", 3},  {u"%chr3%", 2},   {u"%chr4%", 11},  {u"%chr5%", 5},
                 {u"%chr6%", 6},  {u"%chr7%", 9},  {u"%chr8%", 10},  {u"%chr9%", 8},   {u"%chr10%", 7},
                 {u"%chr11%", 12}, {u"%chr12%", 13}, {u"%chr13%", 14}};
    for (const Case& c : cases) {
        pl::Player* p = party.getPlayer(c.id);
        if (p == pl::PlayerParty::nullPlayer()) {
            EXPECT_EQ(Expand(c.tag), u"");
            continue;
        }
        std::u16string expected;
        for (u32 i = 0; i < pl::Player::kNameUnits && p->getName()[i]; ++i) expected += p->getName()[i];
        EXPECT_FALSE(expected.empty());
        EXPECT_EQ(Expand(c.tag), expected) << c.id;
    }
    partytest::UnloadAllTables();
}

TEST_F(MsgTagsTest, TheCommonMessagesComeFromTheirOwnFile)
{
    orvtest::ScratchDataTree tree("orv-msg-common");
    ASSERT_TRUE(tree.put("morvo_common.msd", msdtool::WriteMsd({{777, {u"Common"}}})));
    msgSetupClear();
    msgLoadCommonMessages();
    ASSERT_NE(msgSetup().common, nullptr);
    const char16_t* text = DGSGetText(777, 0, msgSetup().common);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"Common");
    DGSMsdRelease(msgSetup().common);
    msgSetupClear();
}

TEST_F(MsgTagsTest, TheTwoTextCanvasesCoverSixtyByFortyCellsOfEachScreen)
{
    msgSetupClear();
    msgCreateCanvases();
    for (u32 i = 0; i < kMsgCanvasCount; ++i) {
        SCOPED_TRACE(i);
        const DGSCanvas* c = msgSetup().canvases[i];
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->engine, i);
        EXPECT_EQ(c->canvas.engine, i);
        EXPECT_EQ(c->canvas.width, 60u);
        EXPECT_EQ(c->canvas.height, 40u);
    }
    msgReleaseCanvases();
    EXPECT_EQ(msgSetup().canvases[0], nullptr);
}

TEST_F(MsgTagsTest, ExpansionNeverPassesTheRoom)
{
    msgSetMessageAmount(123456789);
    const std::u16string got = Expand(u"%money%", 5);
    EXPECT_EQ(got, u"1234");
}

}  // namespace
