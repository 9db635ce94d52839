// Character records: set-up paths, sharing through the pools, asynchronous loading, copies,
// deletion and the index check of every per-character operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/user/egs/character_fixture.h"

namespace {

using staging_fixture::CharacterTest;

// Exercises the character manager from its folder lookups to set-up, sharing, asynchronous
// loading, deletion and index checks. The fixture tests call start() first, because it hands the
// manager its scene and the number of records it may hold. A set-up call returns a record index or
// -1, and later calls take that index. The record in turn holds indices into the object and
// texture pools, whose use counts show what is shared. An asynchronous record moves on only as the
// file loads finish, the texture queue is flushed and update() runs.
TEST(CharacterFolderTest, FoldersFollowTheFirstLetters)
{
    // Some rows differ only after the first letter, so the longer prefix has to win: "sm01" has a
    // model folder while "s01" gives ".", "pre_a" leaves the motion folder of "p001", and "w_run"
    // parts from "wand" at its second character.
    const struct {
        const char* name;
        const char* model;
        const char* motion;
    } cases[] = {
        {"sm01", "/ANIMATION/BATTLE/SUMMON", "/MOTION/BATTLE/SUMMON"},
        {"s01", ".", "/MOTION/BATTLE/SUMMON"},
        {"f001", "/MAP/MENU", "/MOTION/FIELD"},
        {"m010", "/OBJ/MONSTER", "/MOTION/MENU"},
        {"n100", "/OBJ/NPC", "/MOTION/OTHERS"},
        {"o600", "/OBJ/OBJECT", "/MOTION/OBJECT"},
        {"p001", "/OBJ/PC", "/MOTION/OTHERS"},
        {"pre_a", "/OBJ/PC", "/MOTION/PREPRO/"},
        {"v01", "/VIEWER/CHARA2", "/MOTION/FIELD"},
        {"w_run", "/OBJ/WEAPON", "/MOTION/WORLD"},
        {"wand", "/OBJ/WEAPON", "/MOTION/OTHERS"},
        {"b_hit", ".", "/MOTION/BATTLE"},
        {"e100", ".", "/MOTION/EVENT"},
        {"g1", ".", "/MINIGAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(CCharacterMng::getModelFolder(c.name), c.model);
        EXPECT_STREQ(CCharacterMng::getMotionFolder(c.name), c.motion);
    }
}

TEST_F(CharacterTest, TheSynchronousSetUpIsDrawnAtOnceWithItsShadow)
{
    // Two records are enough to see the table fill: the first two set-ups get 0 and 1, the third
    // gets -1.
    start(2);
    const s32 a = mng->setCharacterSameName("p001", 0);
    ASSERT_EQ(a, 0);
    EXPECT_STREQ(mng->getName(a), "p001");
    EXPECT_FALSE(mng->isLoading(a));
    EXPECT_TRUE(mng->isModelReady(a));
    EXPECT_NE(mng->getTextureResource(a), nullptr);
    // Both layers are filled by the set-up call itself, since no update has run yet. The character
    // and its shadow are separate entries in separate layers.
    EXPECT_EQ(scene.getLayerSize(CCharacterMng::kCharacterLayer), 1u);
    EXPECT_EQ(scene.getLayerSize(CCharacterMng::kShadowLayer), 1u);
    const CCharacterMng::CharacterRecord* r = mng->record(a);
    EXPECT_EQ(r->shadow.mode, ds::sys3d::CShadowObject::MODE_FOLLOW);
    // The shadow keeps the address of the render object inside this same record. A record must
    // therefore stay where it is in memory while its shadow lives.
    EXPECT_EQ(r->shadow.target, &r->renderObj);
    EXPECT_EQ(r->shadowType, 1);

    EXPECT_EQ(mng->setCharacterSameName("p001", 0), 1);
    EXPECT_EQ(mng->setCharacterSameName("p001", 0), -1);
    EXPECT_NE(console().find("[CCharacterMng::setCharacter()] failed!! (character max)\n"), std::string::npos);
    // Deleting takes only character 0 out of the layer, which drops from two entries to one. A
    // free record has a null name, and its index is handed out again by the next set-up.
    mng->deleteCharacter(0);
    EXPECT_EQ(scene.getLayerSize(CCharacterMng::kCharacterLayer), 1u);
    EXPECT_EQ(mng->getName(0), nullptr);
    EXPECT_EQ(mng->setCharacterSameName("p001", 0), 0);
    // After terminate the maximum is 0, so even index 0 is out of range and gives a null record.
    mng->terminate();
    EXPECT_EQ(mng->maximum(), 0);
    EXPECT_EQ(mng->record(0), nullptr);
}

TEST_F(CharacterTest, SharingFollowsTheSetUpMode)
{
    start(6);
    // Mode 1 shares the object data and the texture.
    const s32 a = mng->setCharacterByPath("p001", 0);
    // The second set-up of the same path adds no pool entries. It raises the use count of the
    // existing ones, so both pools show 2.
    const s32 b = mng->setCharacterByPath("p001", 0);
    const auto& ra = *mng->record(a);
    const auto& rb = *mng->record(b);
    EXPECT_EQ(ra.objectIndex, rb.objectIndex);
    EXPECT_EQ(ra.mainTexture, rb.mainTexture);
    EXPECT_EQ(mng->objectPool().entry(ra.objectIndex)->useCount, 2);
    EXPECT_EQ(mng->texturePool().entry(ra.mainTexture)->useCount, 2u);
    // Deleting one user lowers the count from 2 to 1 and leaves the data in place, which is why b
    // is still ready afterwards.
    mng->deleteCharacter(a);
    EXPECT_EQ(mng->objectPool().entry(rb.objectIndex)->useCount, 1);
    EXPECT_TRUE(mng->isModelReady(b));
    mng->deleteCharacter(b);

    // Mode 0 loads the model twice but shares the texture.
    const s32 c = mng->setCharacterSameName("p001", 0);
    // Equal names are not enough to share the object data in this mode: c and d get different
    // object entries but the same texture entry.
    const s32 d = mng->setCharacterSameName("p001", 0);
    EXPECT_NE(mng->record(c)->objectIndex, mng->record(d)->objectIndex);
    EXPECT_EQ(mng->record(c)->mainTexture, mng->record(d)->mainTexture);
    // Mode 2 takes a texture entry of its own; its copy shares it.
    const s32 e = mng->setCharacter("p001", "p001", "p001", 0, 2);
    EXPECT_NE(mng->record(e)->mainTexture, mng->record(c)->mainTexture);
    // A copy refers to the source's object and texture entries whatever mode the source was made
    // with. The count of 2 is e and f; c and d count on another entry.
    const s32 f = mng->copyCharacter(e, 0);
    EXPECT_EQ(mng->record(f)->mainTexture, mng->record(e)->mainTexture);
    EXPECT_EQ(mng->record(f)->objectIndex, mng->record(e)->objectIndex);
    EXPECT_EQ(mng->texturePool().entry(mng->record(e)->mainTexture)->useCount, 2u);
    // A copy has an empty name, not a null one. Null is what a free record gives, so callers can
    // tell the two apart.
    EXPECT_STREQ(mng->getName(f), "");
    // Two ways to have no source: -1 is outside the table, while 5 is inside the six records but
    // holds no character.
    EXPECT_EQ(mng->copyCharacter(-1, 0), -1);
    EXPECT_EQ(mng->copyCharacter(5, 0), -1);
}

TEST_F(CharacterTest, AMissingTextureStillGivesACharacter)
{
    // Only the model is written for this name, so the texture lookup fails while the model loads.
    put("n100.nmdp.lz", staging_fixture::Model());
    start();
    const s32 a = mng->setCharacterSameName("n100", 0);
    ASSERT_EQ(a, 0);
    // The texture resource stays null and the record does not count as loading, so code waiting on
    // isLoading is not held up by a texture that will never come.
    EXPECT_EQ(mng->getTextureResource(a), nullptr);
    EXPECT_FALSE(mng->isLoading(a));
    // A missing model, unlike a missing texture, refuses the set-up. The failed attempt leaves
    // record 1 free, as its null name shows.
    EXPECT_EQ(mng->setCharacterSameName("n999", 0), -1);
    EXPECT_NE(console().find("[CCharacterMng::setCharacter()] failed!!\n"), std::string::npos);
    EXPECT_EQ(mng->getName(1), nullptr);
}

TEST_F(CharacterTest, DrawOrderComesFromTheModelName)
{
    // All four names get a model from the same default call and none gets a texture, so the name
    // is what tells the cases apart.
    for (const char* n : {"b024_01", "o600", "o6001", "o032"}) put(std::string(n) + ".nmdp.lz", staging_fixture::Model());
    start(4);
    // "o6001" begins with "o600" yet has order 0 where "o600" has 1, so a plain prefix comparison
    // would fail this table.
    const struct {
        const char* name;
        s32 order;
    } cases[] = {{"b024_01", -1}, {"o600", 1}, {"o6001", 0}, {"o032", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const s32 i = mng->setCharacterSameName(c.name, 0);
        ASSERT_GE(i, 0);
        EXPECT_EQ(mng->record(i)->renderObj.drawOrder, c.order);
    }
}

TEST_F(CharacterTest, AnAsynchronousCharacterLoadsUntilTheLoaderIsDoneAndKeepsItsHideRequest)
{
    start(4);
    // The index is valid at once, before anything is loaded. Until the load completes the name is
    // empty and the record reports itself as loading.
    const s32 a = mng->setCharacterAsyncSameName("p001", 0);
    ASSERT_EQ(a, 0);
    EXPECT_TRUE(mng->isLoading(a));
    EXPECT_TRUE(mng->isAnyLoading());
    EXPECT_STREQ(mng->getName(a), "");
    // The request comes before the character is in the scene. The record has to remember it and
    // apply it once the render object is in use.
    mng->setHidden(a, true);
    EXPECT_TRUE(mng->isHidden(a));
    // An update while the loads are still outstanding changes nothing: the record keeps loading
    // and the layer stays empty.
    mng->update();
    EXPECT_TRUE(mng->isLoading(a));
    EXPECT_EQ(scene.getLayerSize(CCharacterMng::kCharacterLayer), 0u);
    // The order matters: the loads finish first and the next update takes up the result. The model
    // becomes ready here, while the texture still needs the flush below.
    finishLoads();
    mng->update();
    EXPECT_TRUE(mng->isModelReady(a));
    // The texture was uploaded through the transfer queue; its binding follows in the update.
    TexDivideLoader::instance().tdlFlush();
    mng->update();
    EXPECT_FALSE(mng->isLoading(a));
    EXPECT_FALSE(mng->isAnyLoading());
    // The character has now joined the layer, and the earlier hide request shows in two places:
    // the render object is hidden and its shadow is switched off.
    EXPECT_EQ(scene.getLayerSize(CCharacterMng::kCharacterLayer), 1u);
    EXPECT_TRUE(mng->record(a)->renderObj.isHidden());
    EXPECT_EQ(mng->record(a)->shadow.enabled, 0);
    mng->setHidden(a, false);
    EXPECT_FALSE(mng->record(a)->renderObj.isHidden());
}

TEST_F(CharacterTest, AnAsynchronousCharacterWhoseModelIsMissingIsRefused)
{
    start(2);
    // The missing model is noticed in the call itself, not in a later update. The caller gets -1
    // and no record is left loading.
    EXPECT_EQ(mng->setCharacterAsyncSameName("p404", 0), -1);
    EXPECT_NE(console().find("[CCharacterMng::setCharacterAsync()] failed!!\n"), std::string::npos);
    EXPECT_FALSE(mng->isAnyLoading());
}

TEST_F(CharacterTest, AnEmptyManagerIsNeverLoading)
{
    // With a maximum of 0 there are no records to look through, so both loading queries answer
    // false and a set-up finds no place.
    start(0);
    EXPECT_FALSE(mng->isAnyLoading());
    EXPECT_FALSE(mng->isAnyMotionLoading());
    EXPECT_EQ(mng->setCharacterSameName("p001", 0), -1);
}

TEST_F(CharacterTest, EveryPerCharacterOperationIgnoresABadIndex)
{
    // Three records with only the first in use provide both kinds of bad index: outside the table,
    // and inside it but empty.
    start(3);
    ASSERT_EQ(mng->setCharacterSameName("p001", 0), 0);
    // These values are chosen to be noticed. If a setter wrote to character 0 its position would
    // no longer be zero, and if getRotation wrote its outputs x, y and z would lose 5, 6 and 7.
    FixedVec3 v{11, 22, 33};
    FixedMatrix43 m{};
    m.m[0][0] = 77;
    u16 x = 5, y = 6, z = 7;
    const FixedVec3 one{4096, 4096, 4096};
    CCharacterMng& c = *mng;
    // Each entry returns true when the calls did nothing or gave their neutral answer. Entries
    // that end in a plain "return true" check only that the calls come back; the state checks
    // after the loop cover part of their effect.
    const std::pair<const char*, std::function<bool(s32)>> ops[] = {
        {"getName", [&](s32 i) { return c.getName(i) == nullptr; }},
        {"getModel", [&](s32 i) { return c.getModel(i) == nullptr; }},
        {"getTextureResource", [&](s32 i) { return c.getTextureResource(i) == nullptr; }},
        {"isLoading", [&](s32 i) { return !c.isLoading(i); }},
        {"isModelReady", [&](s32 i) { return !c.isModelReady(i) && !c.isTextureReady(i) && !c.isMotionReady(i); }},
        {"isSubTextureReady", [&](s32 i) { return !c.isSubTextureReady(i) && !c.isPaletteTextureReady(i); }},
        {"polls", [&](s32 i) {
             // The polls answer true for a bad index, the opposite of the readiness queries. Code
             // that repeats a poll until it is true therefore does not wait forever on a character
             // that is not there.
             return c.pollModelLoad(i) && c.pollTextureLoad(i) && c.pollMotionLoad(i) && c.pollSubTextureLoad(i) &&
                    c.pollPaletteTextureLoad(i);
         }},
        {"copyCharacter", [&](s32 i) { return c.copyCharacter(i, 0) == -1; }},
        {"addMotion", [&](s32 i) { c.addMotion(i, "e01"); c.addMotionAsync(i, "e01"); c.addMotionAsyncFromDir(i, "e01", "/M"); c.addMotionFromMass(i, nullptr, "e01"); return true; }},
        {"removeMotion", [&](s32 i) { c.removeMotion(i, "e01"); c.removeAllMotions(i); return true; }},
        {"isMotionRegistered", [&](s32 i) { return !c.isMotionRegistered(i, 1) && c.getMotionCount(i) == 0; }},
        {"startMotion", [&](s32 i) { c.startMotion(i, 1, true, 0); c.setMotionFrame(i, 3); c.setMotionSpeed(i, 8192); c.setMotionPause(i, true); return true; }},
        {"isMotionEnd", [&](s32 i) { return !c.isMotionEnd(i); }},
        {"getMotionId", [&](s32 i) { return c.getMotionId(i) == -1 && c.getMotionFrame(i) == 0 && c.getMotionLastFrame(i) == 0 && c.getMotionSpeed(i) == 0; }},
        {"changeAnimation", [&](s32 i) { return !c.changeAnimation(i, 0, 0, 4096); }},
        {"animation setters", [&](s32 i) { c.setAnimationFrame(i, 1, 4); c.setAnimationLoop(i, false, 4); c.setAnimationPause(i, true, 4); return true; }},
        {"placement setters", [&](s32 i) { c.setPosition(i, &v); c.setRotation(i, 1, 2, 3); c.addRotation(i, 1, 1, 1); c.setScale(i, &one); c.setMatrix(i, &m); c.setOffsetPosition(i, &v); c.setViewClip(i, true); return true; }},
        {"getPosition", [&](s32 i) { FixedVec3 o{1, 2, 3}; c.getPosition(i, &o); c.getScale(i, &o); return o.x == 1 && o.y == 2 && o.z == 3; }},
        {"getRotation", [&](s32 i) { c.getRotation(i, &x, &y, &z); return x == 5 && y == 6 && z == 7; }},
        {"getMatrix", [&](s32 i) { FixedMatrix43 o{}; o.m[1][1] = 9; c.getMatrix(i, &o); return o.m[1][1] == 9 && o.m[0][0] == 0; }},
        {"isViewClipped", [&](s32 i) { return !c.isViewClipped(i); }},
        {"joints", [&](s32 i) { FixedMatrix43 o{}; return !c.registerJoint(i, "root") && !c.getJointMatrix(i, "root", &o, true); }},
        {"clearJoints", [&](s32 i) { c.clearJoints(i); c.reregisterShadowJoint(i); return true; }},
        {"lights", [&](s32 i) { c.enableLights(i); c.disableLights(i); c.setLightMask(i, 3); c.setLight(i, 0, {0, -4096, 0}, 0x7FFF); return !c.isLightEnabled(i); }},
        {"colours", [&](s32 i) { c.setDiffuse(i, 1); c.setAmbient(i, 2); c.setSpecular(i, 3); c.setEmission(i, 4); c.setFogEnable(i, true); c.setPolygonMode(i, 2); c.addPaletteColor(i, 0x1F); return true; }},
        {"hidden", [&](s32 i) { c.setHidden(i, true); return !c.isHidden(i); }},
        {"alpha", [&](s32 i) { c.setAlpha(i, 50); c.setAlphaRaw(i, 3); return c.getAlphaPercent(i) == 0 && c.getAlphaRaw(i) == 0; }},
        {"shadow", [&](s32 i) { c.setShadowEnable(i, true); c.setShadowType(i, 0); c.setShadowAlphaRaw(i, 3); c.setShadowAlpha(i, 50); c.setShadowScale(i, &one); c.setShadowHeight(i, 4); c.setShadowGround(i, nullptr); c.setShadowJoint(i, "root", true); c.setShadowJointOffset(i, v); c.setShadowJointOffsetEnable(i, true); return !c.isShadowEnabled(i) && c.getShadowAlphaRaw(i) == -1 && c.getShadowAlpha(i) == -1; }},
        {"getShadowScale", [&](s32 i) { FixedVec3 o{1, 2, 3}; c.getShadowScale(i, &o); return o.x == 1; }},
        {"textures", [&](s32 i) { c.setSubTexture(i, "p001"); c.setSubTextureAsync(i, "p001"); c.releaseSubTexture(i); c.setPaletteTexture(i, "p001"); c.setPaletteTextureAsync(i, "p001"); c.rebindPaletteTexture(i); c.releasePaletteTexture(i); c.releaseMainTexture(i); c.requestTextureRelease(i); return true; }},
        {"palettes", [&](s32 i) { c.loadPaletteFromFile(i, "p001"); c.savePalette(i, "p001"); return true; }},
        {"face packs", [&](s32 i) { c.delChainTexture(i); c.bindChainTexel(i, 0, nullptr); c.bindChainPltt(i, 0, nullptr); return !c.setChainTexture(i, nullptr, "f") && !c.setChainTextureAsync(i, nullptr, "f"); }},
        {"deleteCharacter", [&](s32 i) { c.deleteCharacter(i); return true; }},
    };
    // The four values are one below the range, the maximum itself, a free record inside the range,
    // and the largest value a signed byte can hold.
    for (s32 bad : {-1, 3, 1, 127}) {
        for (const auto& [what, op] : ops) {
            SCOPED_TRACE(std::string(what) + " of " + std::to_string(bad));
            EXPECT_TRUE(op(bad));
        }
    }
    // The character that exists was left alone.
    EXPECT_STREQ(mng->getName(0), "p001");
    // The vector starts at 1 so that reading 0 proves getPosition wrote it. A stray setPosition
    // would have left 11 here.
    FixedVec3 p{1, 1, 1};
    mng->getPosition(0, &p);
    EXPECT_EQ(p.x, 0);
    EXPECT_FALSE(mng->isHidden(0));
    // The table set and released textures named "p001", the same name character 0 uses. A count
    // still at 1 shows that none of those calls took or dropped a reference.
    EXPECT_EQ(mng->texturePool().entry(mng->record(0)->mainTexture)->useCount, 1u);
    const std::string& out = console();
    EXPECT_NE(out.find("[ CCharacterMng ] addMotion failed. character is invalid.\n"), std::string::npos);
}

}  // namespace

namespace {

// Asynchronous set-ups with a texture of another name: the shared kind finds the texture
// already loaded, the own-texture kind loads an entry of its own each time; both finish
// through the loaders.
TEST_F(CharacterTest, AnAsynchronousOwnTextureIsNeverShared)
{
    // The texture has a name of its own, so the calls below must pass it separately from the model
    // name.
    put("t02.ntxp.lz", staging_fixture::Texture(0x7C00));
    start(4);
    const s32 a = mng->setCharacterAsyncWithTexture("p001", "t02", 0);
    const s32 b = mng->setCharacterAsyncWithTexture("p001", "t02", 0);
    const s32 c = mng->setCharacterAsyncOwnTextureWithTexture("p001", "t02", 0);
    const s32 d = mng->setCharacterAsyncOwnTextureWithTexture("p001", "t02", 0);
    // The four set-ups fill the table exactly. Their indices are checked first because the record
    // lookups below dereference the result.
    ASSERT_EQ((std::vector<s32>{a, b, c, d}), (std::vector<s32>{0, 1, 2, 3}));
    const s8 shared = mng->record(a)->mainTexture;
    ASSERT_GE(shared, 0);
    // Entries and counts are settled at set-up, before any load has finished, so b already shares
    // the entry that a is still loading.
    EXPECT_EQ(mng->record(b)->mainTexture, shared);
    EXPECT_EQ(mng->texturePool().entry(shared)->useCount, 2u);
    const s8 ownC = mng->record(c)->mainTexture, ownD = mng->record(d)->mainTexture;
    ASSERT_GE(ownC, 0);
    ASSERT_GE(ownD, 0);
    // Each own-texture record differs from the shared entry and from the other one, so the same
    // name now occupies three pool entries with counts 2, 1 and 1.
    EXPECT_NE(ownC, shared);
    EXPECT_NE(ownD, shared);
    EXPECT_NE(ownC, ownD);
    EXPECT_EQ(mng->texturePool().entry(ownC)->useCount, 1u);
    EXPECT_EQ(mng->texturePool().entry(ownD)->useCount, 1u);

    // Each round finishes the file loads, flushes the texture transfers and lets update() take up
    // both. The limit of three rounds turns a stalled load into a failed check below instead of an
    // endless loop.
    for (int i = 0; i < 3 && mng->isAnyLoading(); ++i) {
        finishLoads();
        TexDivideLoader::instance().tdlFlush();
        mng->update();
    }
    EXPECT_FALSE(mng->isAnyLoading());
    EXPECT_TRUE(mng->isTextureReady(c));
    EXPECT_TRUE(mng->isModelReady(d));
}

}  // namespace
