// Character transparency, shadows, texture changes, texture memory and face packs.
#include <gtest/gtest.h>

#include <string>

#include "platform/nitro/gfx3d/model_res.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/user/egs/character_fixture.h"
#include "tools/mass/mass_writer.h"

namespace {

using staging_fixture::CharacterTest;

// Fixture with one character already placed. The tests reach it through its handle `a`, either
// with the manager's calls or by reading its record directly.
class CharacterLookTest : public CharacterTest {
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        start(4);
        a = mng->setCharacterSameName("p001", 0);
        // A fatal failure in SetUp() makes gtest skip the test body, so no test runs with a bad
        // handle.
        ASSERT_EQ(a, 0);
    }
    // Reads the alpha from material 0 of the model itself, so a test can tell a value that was
    // only stored from one that reached the model.
    u32 materialAlpha() { return Emu3dMdlGetMatAlpha(mng->record(a)->renderObj.model, 0); }
    s32 a = -1;
};

TEST_F(CharacterLookTest, AlphaIsKeptAsPercentAndRaw)
{
    // Percent becomes raw as value * 31 / 100, rounded down: 50 gives 15.5, stored as 15. Raw 10
    // reads back as 1000 / 31, which is 32 percent. Full opacity has two stored forms: 100 percent
    // and raw 0xFFFFFFFF keep -1, while raw 31 keeps 31. Both report 100 percent and put 31 on the
    // material.
    const struct {
        bool raw;
        u32 value;
        s32 storedRaw, storedPercent;
        u32 material;
    } cases[] = {
        {false, 50, 15, 50, 15},
        {false, 100, -1, 100, 31},
        {true, 31, 31, 100, 31},
        {true, 10, 10, 32, 10},
        {true, 0xFFFFFFFF, -1, 100, 31},
        {false, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        if (c.raw)
            mng->setAlphaRaw(a, c.value);
        else
            mng->setAlpha(a, c.value);
        EXPECT_EQ(mng->getAlphaRaw(a), c.storedRaw);
        EXPECT_EQ(mng->getAlphaPercent(a), c.storedPercent);
        EXPECT_EQ(materialAlpha(), c.material);
    }
}

TEST_F(CharacterLookTest, ShadowAlphaConvertsThroughThirtyOneSteps)
{
    EXPECT_EQ(mng->getShadowAlphaRaw(a), 10);
    const struct {
        s32 percent;
        s32 raw, readBack;
    } cases[] = {{100, 31, 100}, {50, 15, 48}, {0, 0, 0}, {10, 3, 9}};
    for (const auto& c : cases) {
        mng->setShadowAlpha(a, c.percent);
        EXPECT_EQ(mng->getShadowAlphaRaw(a), c.raw) << c.percent;
        EXPECT_EQ(mng->getShadowAlpha(a), c.readBack) << c.percent;
    }
    // 2000 / 31 is 64.5, rounded down to 64.
    mng->setShadowAlphaRaw(a, 20);
    EXPECT_EQ(mng->getShadowAlpha(a), 64);
}

TEST_F(CharacterLookTest, ShowingACharacterBringsItsShadowBack)
{
    // The shadow is switched off separately before hiding, so the final check shows that
    // setHidden(false) turns it on again rather than restoring the earlier setting.
    mng->setShadowEnable(a, false);
    EXPECT_FALSE(mng->isShadowEnabled(a));
    mng->setHidden(a, true);
    EXPECT_TRUE(mng->record(a)->renderObj.isHidden());
    mng->setHidden(a, false);
    EXPECT_TRUE(mng->isShadowEnabled(a));
    EXPECT_FALSE(mng->isHidden(a));
}

TEST_F(CharacterLookTest, ShadowTypesPickModelAndMode)
{
    const auto& shadow = mng->record(a)->shadow;
    // Types 1 and 2 share shadow set 1 and differ only in mode, so both columns are needed to tell
    // the types apart.
    const struct {
        s32 type;
        s32 mode;
        u32 set;
    } cases[] = {{2, -1, 1}, {0, 0, 0}, {3, 0, 2}, {1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        mng->setShadowType(a, c.type);
        EXPECT_EQ(shadow.mode, c.mode);
        EXPECT_EQ(shadow.shadowModel.file, mng->shadowSet(c.set).getModel().model.file);
        EXPECT_EQ(mng->record(a)->shadowType, c.type);
    }
    // Type 7 is not in the table: the record takes the number as given, and the mode is still the
    // 1 that the last row left.
    mng->setShadowType(a, 7);
    EXPECT_EQ(mng->record(a)->shadowType, 7);
    EXPECT_EQ(shadow.mode, 1);
    FixedVec3 s{};
    mng->getShadowScale(a, &s);
    // 8192 is 2.0 in fixed point with 4096 to the unit.
    EXPECT_EQ(s.x, 8192);
}

TEST_F(CharacterLookTest, AReplacementTextureIsReleasedWithTheMainTexture)
{
    put("p002.ntxp.lz", staging_fixture::Texture(0x7C00));
    mng->setSubTexture(a, "p002");
    // Both pool slots are copied before the release, because it sets the record's fields to -1 and
    // the pool entries could not be looked up afterwards.
    const s8 sub = mng->record(a)->subTexture;
    const s8 main = mng->record(a)->mainTexture;
    ASSERT_NE(sub, -1);
    EXPECT_TRUE(mng->isSubTextureReady(a));
    mng->releaseMainTexture(a);
    EXPECT_EQ(mng->record(a)->subTexture, -1);
    EXPECT_EQ(mng->record(a)->mainTexture, -1);
    EXPECT_EQ(mng->texturePool().entry(sub)->inUse, 0);
    EXPECT_EQ(mng->texturePool().entry(main)->inUse, 0);
    EXPECT_EQ(mng->getTextureResource(a), nullptr);
}

TEST_F(CharacterLookTest, AnAsynchronousPaletteTextureWaitsForTheModelAndTextures)
{
    put("p003.ntxp.lz", staging_fixture::Texture(0x03FF));
    mng->setPaletteTextureAsync(a, "p003");
    EXPECT_FALSE(mng->isPaletteTextureReady(a));
    // An update while the loads are still pending must not report the texture as ready. The update
    // after finishLoads() is the one that may.
    mng->update();
    EXPECT_FALSE(mng->isPaletteTextureReady(a));
    finishLoads();
    mng->update();
    EXPECT_TRUE(mng->isPaletteTextureReady(a));
    mng->releasePaletteTexture(a);
    EXPECT_EQ(mng->record(a)->paletteTexture, -1);
}

TEST_F(CharacterLookTest, TextureMemoryIsGivenUpOnceAndRestoredOnce)
{
    // A second character with the same name shows that one release or restore call changes the
    // state flag of both records.
    const s32 b = mng->setCharacterSameName("p001", 0);
    ASSERT_EQ(b, 1);
    const s8 main = mng->record(a)->mainTexture;
    mng->releaseTextureVram();
    EXPECT_FALSE(mng->texturePool().getEntry(main)->isSetUp());
    EXPECT_TRUE(mng->record(a)->stateFlags & CCharacterMng::STATE_VRAM_RELEASED);
    EXPECT_TRUE(mng->record(b)->stateFlags & CCharacterMng::STATE_VRAM_RELEASED);
    // Repeating the release, and later the restore, must leave the texture as the first call did.
    mng->releaseTextureVram();
    EXPECT_FALSE(mng->texturePool().getEntry(main)->isSetUp());
    mng->restoreTextureVram(0);
    EXPECT_TRUE(mng->texturePool().getEntry(main)->isSetUp());
    EXPECT_TRUE(mng->texturePool().isReady(main));
    EXPECT_FALSE(mng->record(a)->stateFlags & CCharacterMng::STATE_VRAM_RELEASED);
    EXPECT_FALSE(mng->record(b)->stateFlags & CCharacterMng::STATE_VRAM_RELEASED);
    mng->restoreTextureVram(0);
    EXPECT_TRUE(mng->texturePool().isReady(main));
    // A texture whose image was dropped from main memory is left alone.
    mng->requestTextureRelease(a);
    EXPECT_TRUE(mng->texturePool().isImageReleased(main));
    // With the image gone from main memory, a restore would have nothing to upload again, so the
    // entry stays set up and the record does not get the released flag.
    mng->releaseTextureVram();
    EXPECT_TRUE(mng->texturePool().getEntry(main)->isSetUp());
    EXPECT_FALSE(mng->record(a)->stateFlags & CCharacterMng::STATE_VRAM_RELEASED);
}

TEST_F(CharacterLookTest, PaletteCopiesStopAtTheSmallerPalette)
{
    // The character's palette holds 16 colours (32 bytes).
    put("small.ntxp.lz", orvtool::LzCompress(stagetool::SolidTextureSet(0x001F, 4)));
    put("large.ntxp.lz", orvtool::LzCompress(stagetool::SolidTextureSet(0x001F, 64)));
    mng->savePalette(a, "small");
    ASSERT_NE(mng->record(a)->paletteBackup, nullptr);
    // Four colours of two bytes each give 8 bytes. The 64-colour file would give 128, but the copy
    // stops at the character's own 32.
    EXPECT_EQ(mng->record(a)->paletteBackup->size, 8u);
    EXPECT_EQ(mng->record(a)->paletteBackup->key, 0u);
    // Saving again replaces the earlier backup, so the size goes from 8 to 32.
    mng->savePalette(a, "large");
    EXPECT_EQ(mng->record(a)->paletteBackup->size, 32u);
    // These loads have no check of their own; they run the copy with a source shorter and then
    // longer than the character's palette.
    mng->loadPaletteFromFile(a, "small");
    mng->loadPaletteFromFile(a, "large");
    mng->freePaletteBackups();
    EXPECT_EQ(mng->record(a)->paletteBackup, nullptr);
}

TEST_F(CharacterLookTest, PaletteCopiesNeedBothTextures)
{
    // EXPECT_DEATH runs the statement in a child process, so this process and its manager carry on
    // to the next case.
    EXPECT_DEATH(mng->savePalette(a, "gone"), "TextureDataFile not found.");
    // This file exists but holds a model, so the failure is a missing texture inside the file
    // rather than a missing file, and the message differs.
    put("notex.ntxp.lz", staging_fixture::Model());
    EXPECT_DEATH(mng->loadPaletteFromFile(a, "notex"), "not found src");
}

TEST_F(CharacterLookTest, FacePacksAreTakenOncePerCharacter)
{
    stagetool::FacePackDesc d;
    d.texelNames = {"tex"};
    d.textures = {stagetool::SolidTextureSet(0x7C1F), stagetool::SolidTextureSet(0x03E0)};
    orvtool::MassWriter mass;
    mass.add("p001.face.lz", orvtool::LzCompress(stagetool::WriteFacePack(d)));
    put("FACE.dat", mass.build());
    ds::fs::CMassFile file;
    file.open("FACE.dat");
    EXPECT_TRUE(mng->setChainTextureAsync(a, &file, "p001"));
    // The second request is refused while the first is still loading, so a pack counts as taken
    // from the request on.
    EXPECT_FALSE(mng->setChainTextureAsync(a, &file, "p001"));
    finishLoads();
    mng->update();
    EXPECT_FALSE(mng->record(a)->stateFlags & CCharacterMng::STATE_FACE_READING);
    EXPECT_EQ(mng->facePack(0).count(), 2u);
    mng->bindChainTexel(a, 1, nullptr);
    // The pack has two textures, so index 1 is the last one and index 2 is one past the end.
    mng->bindChainTexel(a, 2, nullptr);
    mng->delChainTexture(a);
    // The first call gave the pack back, so this one finds none and prints the message checked
    // below.
    mng->delChainTexture(a);
    // Once the pack has been given back, the same character can take one again.
    EXPECT_TRUE(mng->setChainTexture(a, &file, "p001"));
    EXPECT_FALSE(mng->setChainTexture(a, &file, "p404"));
    // The messages are searched for in the collected output, so their order and number are not
    // checked.
    const std::string& out = console();
    EXPECT_NE(out.find("bindChainTexel failed!!\n"), std::string::npos);
    EXPECT_NE(out.find("This Chara has not chainTex!!\n"), std::string::npos);
    EXPECT_NE(out.find("[p404] setChainTexture failed!!\n"), std::string::npos);
}

}  // namespace
