// The party's models beyond building one member: a restored line-up rebuilds the models of the
// members it places and reloads every member's weapon models (through the hooks the game
// installs), one hand's weapon model goes alone, a weapon model is placed where it is told,
// and a member's palette is saved from the texture of its form (normal, PORKIE, FROG, stone),
// for every member with a model at once too.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/user/character/player/party_fixture.h"
#include "tests/user/character/player/staged_characters.h"
#include "tools/lz/lz_writer.h"
#include "tools/staging/staging_writer.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/egs/party/party_models.h"

using namespace partytest;

namespace {

constexpr s32 kFrog = 4, kPorkie = 12;

class MemberModelsTest : public PartyTest {
protected:
    void customise() override
    {
        CCharacterMng::instance().terminate();
        for (u32 c = 0; c < 15; ++c) {
            player(c)->releaseWeaponModels();
            player(c)->setActive(false);
            player(c)->buildModel();
        }
        staged.emplace([&](const std::string& n, const std::vector<u8>& b) { put(n, b); });
    }
    void TearDown() override
    {
        pl::plSetLineupModelHooks({});
        staged.reset();
        PartyTest::TearDown();
    }
    static std::string name(s32 model)
    {
        const char* n = CCharacterMng::instance().getName(model);
        return n ? n : "";
    }
    // Colour 1 of the palette a member's model saved last; 0 without a saved palette.
    static u16 savedColour(const pl::Player* p)
    {
        const CCharacterMng::CharacterRecord* r = CCharacterMng::instance().record(p->getModelId());
        if (!r || !r->paletteBackup || r->paletteBackup->size < 4) return 0;
        return static_cast<u16>(r->paletteBackup->data[2] | r->paletteBackup->data[3] << 8);
    }
    void putTexture(const char* name, u16 colour)
    {
        put(std::string(name) + ".ntxp.lz", orvtool::LzCompress(stagetool::SolidTextureSet(colour)));
    }

    std::optional<StagedCharacters> staged;
};

TEST_F(MemberModelsTest, ARestoredLineupRebuildsItsMembersAndReloadsTheirWeapons)
{
    pl::plSetLineupModelHooks({egs::buildMemberModel, egs::reloadMemberWeaponModels});
    pl::Player* first = party().getMember(1);
    ASSERT_TRUE(first->isActive());
    ASSERT_EQ(first->getCharacterId(), 0);
    first->getEquipment().put(0, kSword);
    first->getEquipment().put(1, kShield);
    ASSERT_NE(party().join(7, 0), nullptr);
    pl::plSaveLineup(false);
    party().placeAt(static_cast<u32>(-1), 0);
    EXPECT_EQ(first->getModelId(), -1);
    EXPECT_EQ(player(7)->getModelId(), -1);

    pl::plRestoreLineup(false);
    ASSERT_EQ(party().getMember(0), player(7));
    EXPECT_EQ(name(player(7)->getModelId()), "p07_00");
    EXPECT_EQ(name(first->getModelId()), "p00_02");
    const s32 right = first->getWeaponModelSlot(0)->modelId();
    const s32 left = first->getWeaponModelSlot(1)->modelId();
    ASSERT_GE(right, 0);
    ASSERT_GE(left, 0);
    EXPECT_EQ(name(right), "w000");

    // One hand's weapon goes alone; the other can be placed.
    first->releaseWeaponModel(0);
    EXPECT_EQ(first->getWeaponModelSlot(0)->modelId(), -1);
    EXPECT_EQ(name(right), "");
    EXPECT_EQ(first->getWeaponModelSlot(1)->modelId(), left);
    const FixedVec3 at = {3 * 4096, -4096, 2 * 4096};
    first->getWeaponModelSlot(1)->setPosition(&at);
    FixedVec3 placed{};
    CCharacterMng::instance().getPosition(left, &placed);
    EXPECT_EQ(placed.x, at.x);
    EXPECT_EQ(placed.y, at.y);
    EXPECT_EQ(placed.z, at.z);
}

TEST_F(MemberModelsTest, APaletteIsSavedFromTheTextureOfTheMembersForm)
{
    putTexture("p07_00", 0x001F);
    putTexture("p48_00", 0x03E0);        // PORKIE: 7 + 41
    putTexture("p32_00", 0x7C00);        // FROG: 7 + 25
    putTexture("p07_00_stone", 0x4210);  // stone, normal form
    putTexture("p32_00_stone", 0x2108);  // stone, FROG
    pl::Player* p = party().join(7, 0);
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->buildModel());

    p->setPalette(false);
    EXPECT_EQ(savedColour(p), 0x001F);
    p->getConditions().set(kPorkie);
    p->setPalette(false);
    EXPECT_EQ(savedColour(p), 0x03E0);
    p->getConditions().clear(kPorkie);
    p->getConditions().set(kFrog);
    p->setPalette(false);
    EXPECT_EQ(savedColour(p), 0x7C00);
    p->setPalette(true);
    EXPECT_EQ(savedColour(p), 0x2108);
    p->getConditions().clear(kFrog);
    p->setPalette(true);
    EXPECT_EQ(savedColour(p), 0x4210);

    // Every member with a model, in its present form; members without one are passed over.
    putTexture("p00_02", 0x7FE0);
    pl::Player* first = party().getMember(1);
    ASSERT_EQ(first->getCharacterId(), 0);
    ASSERT_TRUE(first->buildModel());
    CCharacterMng::instance().freePaletteBackups();
    party().setAllPalettes();
    EXPECT_EQ(savedColour(p), 0x001F);
    EXPECT_EQ(savedColour(first), 0x7FE0);
}

// The PORKIE form takes the model p41_00 with the member's own PORKIE texture.
TEST_F(MemberModelsTest, APorkieMemberTakesTheCommonPorkieModel)
{
    pl::Player* p = party().join(7, 0);
    ASSERT_NE(p, nullptr);
    p->getConditions().set(kPorkie);
    ASSERT_TRUE(p->buildModel());
    EXPECT_EQ(name(p->getModelId()), "p41_00");
}

}  // namespace
