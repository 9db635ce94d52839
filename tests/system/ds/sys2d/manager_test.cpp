/*
 * Tests the sprite manager together with the sprites it lists. The manager is one shared instance,
 * so the fixture initialises it before each test and empties its list afterwards. The first tests
 * follow registration, order and the per-frame update, and later ones check how sprites share cell
 * banks, animations and images and give them back. Reference counts and the image table's count
 * serve as evidence that nothing is lost or freed twice. The last tests provoke the checks that
 * end the program.
 */
#include "system/ds/sys2d/ds_sys2d_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "system/ds/sys2d/ds_sys2d_cell.h"
#include "system/ds/sys2d/ds_sys2d_sprite.h"
#include "system/ds/sys2d/ds_sys2d_sprite3d.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"
#include "tests/system/ds/sys2d/sys2d_fixture.h"

namespace {

using namespace sys2dtest;
using sys2d::Manager;

// A sprite that records what the manager and the loader ask of it.
class TestSprite : public sys2d::Sprite {
public:
    explicit TestSprite(u8 p = sys2d::DS2D_OBJ_PLANE_MAIN2D, s32 prio = 0x100000)
    {
        plane = p;
        priority = prio;
    }
    void loadMass(u32, const sys2d::SpriteMassDesc*) override {}
    void loadFiles(u32 p, const char* a, const char* b, const char* c, const char* d) override
    {
        // A null name is recorded as "-", so the expected call strings can show which files were
        // left out.
        calls.push_back("files " + std::to_string(p) + " " + (a ? a : "-") + " " + (b ? b : "-") + " " +
                        (c ? c : "-") + " " + (d ? d : "-"));
    }
    void loadByName(u32 p, const char* base) override { calls.push_back("name " + std::to_string(p) + " " + base); }
    void release() override
    {
        // The count shows when the manager releases a sprite. The parts are really released as
        // well, because several tests compare registry reference counts afterwards.
        ++releases;
        cellBank.release();
        animation.release();
        palette.release();
    }
    std::vector<std::string> calls;
    int releases = 0;
};

class ManagerTest : public Sys2dTest {
protected:
    void SetUp() override
    {
        Sys2dTest::SetUp();
        mgr().initialize(false);
    }
    void TearDown() override
    {
        // The list holds plain pointers to sprites that belong to the tests, so it must be emptied
        // before the next test walks it.
        mgr().clearSprites();
        Sys2dTest::TearDown();
    }
    static Manager& mgr() { return Manager::instance(); }

    std::vector<sys2d::Sprite*> order() const
    {
        std::vector<sys2d::Sprite*> out;
        for (u32 i = 0; i < mgr().spriteCount(); ++i) out.push_back(mgr().spriteAt(i));
        return out;
    }

    // Cells 0-2 and an animation whose sequence 0 shows cell 0 then cell 1, two frames each.
    void animate(sys2d::Sprite& s)
    {
        s.setCellData(Registered(cells_));
        s.setAnimData(Registered(anim_));
    }

    Bytes cells_ = Ncer({{{0, 0, 8, 8, 0, 0, 0}}, {{0, 0, 4, 4, 0, 0, 0}}, {{0, 0, 2, 2, 0, 0, 0}}});
    Bytes anim_ = Nanr({TwoFrames(0, 1, 2)});
};

TEST_F(ManagerTest, HoldsAtMost511Sprites)
{
    // One sprite more than the list can hold, so the last one can be refused.
    std::vector<std::unique_ptr<TestSprite>> sprites;
    for (int i = 0; i < 512; ++i) sprites.push_back(std::make_unique<TestSprite>());
    for (int i = 0; i < 511; ++i) ASSERT_TRUE(mgr().addSprite(sprites[i].get())) << i;
    EXPECT_EQ(mgr().spriteCount(), 511u);
    EXPECT_FALSE(mgr().addSprite(sprites[511].get()));
    // A refused sprite must not carry the registered bit, or later calls would take it for a
    // member of the list.
    EXPECT_EQ(sprites[511]->flags & sys2d::SPRITE_REGISTERED, 0u);
    EXPECT_EQ(sprites[0]->flags & sys2d::SPRITE_REGISTERED, sys2d::SPRITE_REGISTERED);

    // A freed node is used again.
    EXPECT_TRUE(mgr().removeSprite(sprites[100].get()));
    EXPECT_EQ(sprites[100]->flags & sys2d::SPRITE_REGISTERED, 0u);
    // The same sprite was refused a moment ago. It gets in now only because removing sprite 100
    // freed a place.
    EXPECT_TRUE(mgr().addSprite(sprites[511].get()));
    EXPECT_FALSE(mgr().removeSprite(sprites[100].get())) << "an unregistered sprite is not removed";
}

TEST_F(ManagerTest, OrdersEachPlaneByPriorityNewestFirstAmongEquals)
{
    // The arguments are plane and priority, so three sprites share plane 1, two share plane 2 and
    // one has plane 0.
    TestSprite first(1, 5), second(1, 5), third(1, 9), sub(2, 7), flat(0, 1), sub2(2, 3);
    for (sys2d::Sprite* s : std::initializer_list<sys2d::Sprite*>{&first, &second, &third})
        ASSERT_TRUE(mgr().addSprite(s));
    // The higher priority comes first, so 9 leads. Of the two with priority 5 the one added later
    // stands in front.
    EXPECT_EQ(order(), (std::vector<sys2d::Sprite*>{&third, &second, &first}));

    mgr().addSprite(&sub);   // no sprite of its plane yet: at the head
    mgr().addSprite(&flat);  // plane 0: always at the head
    mgr().addSprite(&sub2);  // lower than every sprite of plane 2: after the last of them
    // The planes form separate runs in the list, and priorities count only within a run: sub2 with
    // 3 follows sub with 7, yet both stand before third with 9.
    EXPECT_EQ(order(), (std::vector<sys2d::Sprite*>{&flat, &sub, &sub2, &third, &second, &first}));
    EXPECT_EQ(mgr().indexOfSprite(&sub2), 2);
    EXPECT_EQ(mgr().indexOfSprite(nullptr), -1);

    // Raising 5 to 10 lifts this sprite above the 9 of third, but only to the front of its own
    // plane's run.
    first.setPriority(10);  // re-inserted by the same rules
    EXPECT_EQ(order(), (std::vector<sys2d::Sprite*>{&flat, &sub, &sub2, &first, &third, &second}));
    flat.setPriority(100);  // plane 0 keeps its place
    EXPECT_EQ(flat.priority, 100);
    EXPECT_EQ(mgr().indexOfSprite(&flat), 0);

    TestSprite last(1, 1);
    mgr().addSprite(&last);  // after the last of plane 1, which is the tail
    // Six sprites occupy positions 0 to 5, so the new tail is number 6.
    EXPECT_EQ(mgr().spriteAt(6), &last);
    mgr().removeSprite(&last);
    TestSprite again(1, 0);
    // If the manager kept a stale tail after the removal above, this insertion would hang on a
    // node that is no longer in the list.
    mgr().addSprite(&again);
    EXPECT_EQ(mgr().spriteAt(6), &again) << "the tail follows removals";
}

TEST_F(ManagerTest, ClearingForgetsRegistrationsButNotTheSpritesBits)
{
    TestSprite a, b;
    mgr().addSprite(&a);
    mgr().addSprite(&b);
    // Clearing empties the list without visiting the sprites, so their registered bits go stale.
    // The manager must therefore not take the bit alone as proof of membership.
    mgr().clearSprites();
    EXPECT_EQ(mgr().spriteCount(), 0u);
    EXPECT_NE(a.flags & sys2d::SPRITE_REGISTERED, 0u);
    a.setPriority(3);  // the stale bit must not touch the list
    EXPECT_EQ(mgr().spriteCount(), 0u);
    // The stale bit must not block a new registration either. The initialize call that follows
    // also empties the list, this time with a sprite in it.
    EXPECT_TRUE(mgr().addSprite(&a));
    mgr().initialize(false);
    EXPECT_EQ(mgr().spriteCount(), 0u);
    EXPECT_EQ(mgr().planeRecord(2).surface.type, 2u);
    EXPECT_EQ(mgr().planeRecord(1).surface.viewSize[0], 0x1E0000);
}

TEST_F(ManagerTest, UpdateAdvancesReleasesFinishedOneShotsAndLeavesStoppedOnes)
{
    // The first three share the same two-frame animation and differ only in flags and playing
    // state. The fourth has the release flag but nothing to play.
    TestSprite oneShot, stopped, looping, plain;
    animate(oneShot);
    animate(stopped);
    animate(looping);
    oneShot.flags |= sys2d::SPRITE_RELEASE_AT_END;
    plain.flags |= sys2d::SPRITE_RELEASE_AT_END;  // no animation: never released here
    stopped.setAnimPlaying(false);
    for (sys2d::Sprite* s : std::initializer_list<sys2d::Sprite*>{&oneShot, &stopped, &looping, &plain})
        mgr().addSprite(s);

    mgr().update();
    mgr().update();
    mgr().update();  // the last frame is reached: the controller is no longer active
    EXPECT_FALSE(oneShot.getAnimController()->active);
    EXPECT_EQ(oneShot.releases, 0) << "released in the next update";
    EXPECT_EQ(stopped.animation.controller.frameIndex, 0u);
    EXPECT_EQ(stopped.animation.controller.time, 0);
    EXPECT_EQ(looping.animation.controller.frameIndex, 1u);

    // The finished sprite is released and taken out of the list during the update itself. The
    // other three must stay listed, which shows that the walk survives the removal.
    mgr().update();
    EXPECT_EQ(oneShot.releases, 1);
    EXPECT_EQ(oneShot.flags & sys2d::SPRITE_REGISTERED, 0u);
    EXPECT_EQ(mgr().indexOfSprite(&oneShot), -1);
    EXPECT_EQ(plain.releases, 0);
    EXPECT_EQ(mgr().spriteCount(), 3u);

    stopped.setAnimPlaying(true);
    EXPECT_TRUE(stopped.isAnimPlaying());
    mgr().update();
    EXPECT_GT(stopped.animation.controller.time, 0);
}

TEST_F(ManagerTest, FixedCellOverridesTheAnimationWhileItsFramesAdvance)
{
    TestSprite s;
    animate(s);
    const CellAnimation* c = s.getAnimController();
    ASSERT_NE(c, nullptr);
    // Before any tick the controller already stands on the first frame of sequence 0, which is
    // cell 0.
    EXPECT_EQ(c->cell, s.cellBank.cell(0));
    // Cell 2 appears in neither frame of the animation, so seeing it later proves that the choice
    // was not overwritten by the advancing frames.
    s.setCell(2);
    EXPECT_NE(s.flags & sys2d::SPRITE_FIXED_CELL, 0u);
    for (int i = 0; i < 3; ++i) s.tickAnim();
    EXPECT_EQ(s.animation.controller.frameIndex, 1u) << "frames keep advancing";
    EXPECT_EQ(s.getAnimController()->cell, s.cellBank.cell(2));
    EXPECT_TRUE(s.isAnimFinished());

    TestSprite still;  // without an animation: only the selection changes
    still.setCellData(Registered(cells_));
    still.setCell(1);
    EXPECT_EQ(still.currentCell, still.cellBank.cell(1));
    EXPECT_EQ(still.flags & sys2d::SPRITE_FIXED_CELL, 0u);
    EXPECT_TRUE(still.isAnimFinished());
    // The bank holds cells 0 to 2. An index past the end clears the selection and does not keep
    // the previous cell.
    still.setCell(9);
    EXPECT_EQ(still.currentCell, nullptr);
    s.release();
    still.release();
}

TEST_F(ManagerTest, AssignSharesTheFilesAndTheLoadedImage)
{
    TestSprite a;
    animate(a);
    // These values differ from each other, so a field that assign mixed up or left out would show
    // in the copy.
    a.position[0] = 123;
    a.color = 0x102030;
    a.imageProxy.width = 77;
    a.setCell(1);
    TestSprite b;
    b.assign(a);
    // Assigning adds a reference to the shared file and copies no data: one is held by the test,
    // one by each sprite.
    EXPECT_EQ(sys2d::NCDataRegistry::refCount(cells_.data()), 3u) << "test + a + b";
    EXPECT_EQ(b.position[0], 123);
    EXPECT_EQ(b.color, 0x102030u);
    EXPECT_EQ(b.imageProxy.width, 77);
    EXPECT_EQ(b.currentCell, a.currentCell);
    // The original goes first on purpose. The copy holds its own references, so its banks stay
    // valid, and the fixed cell 1 it took over still wins after a tick.
    a.release();  // b's controller stays usable on the shared banks
    b.tickAnim();
    EXPECT_EQ(b.getAnimController()->cell, b.cellBank.cell(1));
    b.release();
    EXPECT_EQ(sys2d::NCDataRegistry::refCount(cells_.data()), 1u);
}

TEST_F(ManagerTest, ReplacingTheCellBankMovesARunningAnimationOntoIt)
{
    TestSprite s;
    animate(s);
    // Two cells are enough, since the running sequence uses only cells 0 and 1. The new data lies
    // at another address, so a controller left on the old bank would be caught.
    Bytes other = Ncer({{{0, 0, 6, 6, 0, 0, 0}}, {{0, 0, 6, 6, 0, 0, 0}}});
    // Releasing the bank alone leaves the controller with pointers into the old data. setCellData
    // has to turn both its bank and its cell to the new file.
    s.cellBank.release();
    s.setCellData(Registered(other));
    EXPECT_EQ(s.getAnimController()->bank, s.cellBank.bank());
    EXPECT_EQ(s.getAnimController()->cell, s.cellBank.cell(0));
    s.release();
}

TEST_F(ManagerTest, AsynchronousRingRunsQueuedLoadsInOrder)
{
    mgr().initialize(true);
    EXPECT_TRUE(mgr().isAsync());
    TestSprite s;
    // The second field selects the kind of load, 1 by base name and 0 by single files, and the
    // third is the plane, as the recorded calls below confirm.
    sys2d::SpriteAsyncLoadRequest byName{&s, 1, 1, "menu/cursor", "", "", ""};
    sys2d::SpriteAsyncLoadRequest byFiles{&s, 0, 2, "a.NCER", "", "c.NCGR", ""};
    ASSERT_TRUE(mgr().queueRequest(byName));
    ASSERT_TRUE(mgr().queueRequest(byFiles));
    // Both requests concern the same sprite. It is marked as pending from queueing on, and the
    // mark must be gone once the second load is done.
    EXPECT_NE(s.flags & sys2d::SPRITE_ASYNC_PENDING, 0u);
    // The loader is called directly and returns with the ring empty, so the checks that follow
    // need no waiting.
    mgr().runAsyncLoader();
    EXPECT_EQ(s.calls, (std::vector<std::string>{"name 1 menu/cursor", "files 2 a.NCER - c.NCGR -"}));
    EXPECT_EQ(s.flags & sys2d::SPRITE_ASYNC_PENDING, 0u);
    EXPECT_EQ(mgr().pendingRequests(), 0u);

    for (int i = 0; i < 16; ++i) ASSERT_TRUE(mgr().queueRequest(byName)) << i;
    EXPECT_FALSE(mgr().queueRequest(byName)) << "17 entries hold 16 requests";
    mgr().terminate();  // empties the ring without loading
    EXPECT_EQ(mgr().pendingRequests(), 0u);
    // The manager goes back to synchronous mode, so that the fixture's cleanup and later tests
    // find it initialised.
    mgr().initialize(false);
}

TEST_F(ManagerTest, CellLoadsFromAnArchiveAndAdvancesThePlanesCharacterOffset)
{
    orvtool::MassWriter w;
    w.add("c.NCER", cells_);
    w.add("c.NANR", orvtool::LzCompress(anim_));
    w.add("c.NCGR", NcgrBlock(0, 100));  // no image to put into character memory
    put("OBJ.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("OBJ.dat");
    // The indices name cells, animation, characters and palette in this order, with 0xFFFFFFFF for
    // no palette. The single 1 among the last three values marks the animation, the only packed
    // file.
    const sys2d::SpriteMassDesc desc{&mass, 0, 1, 2, 0xFFFFFFFF, 0, 1, 0};
    sys2d::Cell a, b;
    a.loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &desc);
    b.loadMass(sys2d::DS2D_OBJ_PLANE_SUB2D, &desc);
    EXPECT_EQ(a.plane, sys2d::DS2D_OBJ_PLANE_SUB2D);
    EXPECT_EQ(mgr().planeRecord(2).charOffset, 2u * 112u) << "szByte 100 rounded up to 16, twice";
    // The offset is kept per plane, so loads for the sub engine leave the main engine's at 0.
    EXPECT_EQ(mgr().planeRecord(1).charOffset, 0u);
    EXPECT_FALSE(a.isLoaded()) << "no image was loaded";
    ASSERT_NE(a.getAnimController(), nullptr);
    EXPECT_EQ(a.getAnimController()->cell, a.cellBank.cell(0));
    // Two sprites with three files each give six entries, even though both read from the same
    // archive.
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 6u);

    // New data taken over from elsewhere replaces each file.
    Bytes other = Ncer({{{0, 0, 6, 6, 0, 0, 0}}});
    // Only the cell data is replaced; the null arguments leave the rest in place. The animation
    // keeps running and must point at the new bank afterwards.
    a.setData(Registered(other), nullptr, nullptr, nullptr);
    EXPECT_EQ(a.cellBank.data(), other.data());
    EXPECT_EQ(a.getAnimController()->bank, a.cellBank.bank());
    a.release();
    b.release();
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 1u) << "only the test's own reference is left";

    sys2d::Cell none;
    // With no file names at all the call still stores the plane and leaves the selection empty.
    none.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN2D, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(none.plane, sys2d::DS2D_OBJ_PLANE_MAIN2D);
    EXPECT_EQ(none.currentCell, nullptr);
}

// The image table holds 64 images for the whole program: a sprite that loaded an image gives
// it back when it is released, destroyed or loads another, and a copy never takes it away
// from the sprite it was copied from.
TEST_F(ManagerTest, SpritesGiveTheirImagesBackAndCopiesLeaveThemToTheirOwner)
{
    const Bytes png = gfx2dtool::WritePng(4, 4, Bytes(4 * 4 * 4, 200));
    put("a.NCGR", png);
    put("a.NCBR", png);
    put("a.NCER", cells_);
    // The table is shared by the whole program, so every check is relative to the count found
    // here.
    const int before = Emu2dImageTableCount();
    // Each round loads three images. One that was not given back would leave the count above its
    // starting value at the end of the round.
    for (int round = 0; round < 20; ++round) {
        // The sprites live on the heap so that the test can choose which of owner and copy is
        // destroyed first.
        auto* owner = new sys2d::Cell;
        owner->loadFiles(sys2d::DS2D_OBJ_PLANE_SUB2D, "a.NCER", nullptr, "a.NCGR", nullptr);
        ASSERT_TRUE(owner->isLoaded()) << round;
        owner->releaseImage();  // the file goes, the image stays
        EXPECT_TRUE(owner->isLoaded()) << round;
        owner->ceLoadCgByName(sys2d::DS2D_OBJ_PLANE_SUB2D, "a.NCGR");  // a new image in place of the old
        auto* copy = new sys2d::Cell;
        copy->assign(*owner);
        // Two loads and one copy add up to a single image: the second load gave the first image
        // back, and the copy only refers to the owner's.
        EXPECT_EQ(Emu2dImageTableCount(), before + 1) << round;
        delete copy;
        EXPECT_TRUE(owner->isLoaded()) << "the copy went without the owner's image, round " << round;
        // This copy outlives its owner. It must notice that the image is gone and report itself as
        // not loaded, and deleting it must not give the image back a second time.
        auto* late = new sys2d::Cell;
        late->assign(*owner);
        delete owner;
        EXPECT_FALSE(late->isLoaded()) << "the owner took its image along, round " << round;
        delete late;
        EXPECT_EQ(Emu2dImageTableCount(), before) << round;

        sys2d::Sprite3d s3d;
        s3d.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN3D, "a.NCER", nullptr, "a.NCBR", nullptr);
        // This gives up the character file while the texture stays in the table; only the full
        // release returns it.
        s3d.releaseImage(false);
        EXPECT_EQ(Emu2dImageTableCount(), before + 1) << "the texture is kept, round " << round;
        s3d.release();
        EXPECT_EQ(Emu2dImageTableCount(), before) << round;
    }

    // An owner that copies another sprite gives its own image back; one that copies itself keeps it.
    sys2d::Cell a, b;
    a.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN2D, "a.NCER", nullptr, "a.NCGR", nullptr);
    b.loadFiles(sys2d::DS2D_OBJ_PLANE_MAIN2D, nullptr, nullptr, "a.NCGR", nullptr);
    EXPECT_EQ(Emu2dImageTableCount(), before + 2);
    // Assigning a sprite to itself must not first give up its image, because there would be
    // nothing left to copy.
    a.assign(a);
    EXPECT_TRUE(a.ownsImage());
    // The count drops from two to one here. b returns its own image and goes on showing the one
    // that a owns.
    b.assign(a);
    EXPECT_FALSE(b.ownsImage());
    EXPECT_EQ(Emu2dImageTableCount(), before + 1);
    EXPECT_TRUE(b.isLoaded());
    // The owner returns the last image. The release of b after it must leave the count alone,
    // since b owns nothing.
    a.release();
    b.release();
    EXPECT_EQ(Emu2dImageTableCount(), before);
}

// Planes 0 and 1 share the main engine's pair of object-memory hooks, plane 2 has the sub
// engine's; a hook given a pointer does nothing and answers 0.
TEST_F(ManagerTest, PlanesCarryTheirEnginesHooks)
{
    // The address of this variable is passed to the hooks, and its unchanged value at the end
    // shows that none of them wrote through it.
    int memory = 0;
    for (u32 plane = 0; plane < 3; ++plane) {
        const sys2d::RenderSurface& surface = mgr().planeRecord(plane).surface;
        EXPECT_EQ(surface.objectCallback, plane == 2 ? &sys2d::Sub2dObjectHook : &sys2d::Main2dObjectHook) << plane;
        EXPECT_EQ(surface.matrixCallback, plane == 2 ? &sys2d::Sub2dMatrixHook : &sys2d::Main2dMatrixHook) << plane;
        EXPECT_EQ(surface.objectCallback(&memory), 0) << plane;
        EXPECT_EQ(surface.matrixCallback(&memory), 0) << plane;
        EXPECT_EQ(surface.type, plane);
    }
    EXPECT_EQ(memory, 0);
}

// The base sprite never reports itself loaded, whatever it holds.
TEST_F(ManagerTest, BaseSpriteIsNeverLoaded)
{
    put("a.NCER", cells_);
    TestSprite s;
    // A cell file is really loaded first, so the answer of isLoaded does not merely come from an
    // empty sprite.
    ASSERT_TRUE(s.cellBank.loadFile("a.NCER", true));
    EXPECT_FALSE(s.isLoaded());
    s.release();
}

using ManagerDeathTest = ManagerTest;

// gtest runs test suites whose names end in DeathTest before the others, which is why this one has
// a name of its own for the same fixture.
TEST_F(ManagerDeathTest, ThreeDimensionalSpriteChecksPlaneTextureSizeAndTexture)
{
    orvtool::MassWriter w;
    w.add("s.NCBR", NcgrBlock(0, 100));
    w.add("s.NCER", cells_);
    put("S3D.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("S3D.dat");
    const sys2d::SpriteMassDesc desc{&mass, 1, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0, 0, 0};
    // The bitmap's 100 bytes round up to 112, far more than the 16 offered. The sprite lives
    // inside the statement and so exists only in the child process.
    EXPECT_EXIT(
        {
            sys2d::Sprite3d s;
            s.s3dLoadCb(&desc, 16);
        },
        testing::ExitedWithCode(1), "Failed assertion cb_size >= ds::alignment\\( m_Ncbr.pDataCb\\(\\)->szByte, 16 \\)");
    sys2d::Sprite3d ok;
    // Exactly 112 bytes are accepted, which shows that the limit itself still passes.
    ok.s3dLoadCb(&desc, 112);
    EXPECT_TRUE(ok.isLoaded());
    EXPECT_EQ(ok.plane, sys2d::DS2D_OBJ_PLANE_MAIN3D);
    EXPECT_NE(ok.currentCell, nullptr);
    ok.releaseImage(false);
    EXPECT_TRUE(ok.isLoaded()) << "the texture is kept";
    ok.release();
    EXPECT_FALSE(ok.isLoaded());
    EXPECT_EQ(sys2d::NCDataRegistry::count(), 0u);

    sys2d::Sprite3d s;
    // Plane 1 belongs to the main engine's flat sprites. The plane is checked although all file
    // names are null.
    EXPECT_EXIT(s.loadFiles(1, nullptr, nullptr, nullptr, nullptr), testing::ExitedWithCode(1),
                "Failed assertion plane == DS2D_OBJ_PLANE_MAIN3D");
    // These bytes carry no image a texture could be made from, so the check of the texture key
    // ends the program.
    Bytes bitmap = NcgrBlock(0, 4);
    EXPECT_EXIT(s.setData(nullptr, nullptr, Registered(bitmap), nullptr), testing::ExitedWithCode(1),
                "Failed assertion m_TexKey != NNS_GFD_ALLOC_ERROR_TEXKEY");
}

TEST_F(ManagerDeathTest, MainMatrixHookChecksItsPointer)
{
    EXPECT_EXIT(mgr().planeRecord(1).surface.matrixCallback(nullptr), testing::ExitedWithCode(1),
                "Pointer must not be NULL \\(pMtx\\)");
}

TEST_F(ManagerDeathTest, PlaneHooksAndCellPlanesAreChecked)
{
    // The hooks are called directly here, whereas the test before goes through the plane record. A
    // null pointer ends the program, while a valid one is answered with 0.
    EXPECT_EXIT(sys2d::Main2dObjectHook(nullptr), testing::ExitedWithCode(1), "Pointer must not be NULL \\(pOam\\)");
    EXPECT_EXIT(sys2d::Sub2dMatrixHook(nullptr), testing::ExitedWithCode(1), "Pointer must not be NULL \\(pMtx\\)");
    int dummy = 0;
    EXPECT_EQ(sys2d::Sub2dObjectHook(&dummy), 0);
    sys2d::Cell cell;
    // Planes 0 and 3 lie on either side of the two that a cell accepts, one tried by file names
    // and the other by base name. The bars and brackets in the pattern are escaped because gtest
    // reads it as a regular expression.
    EXPECT_EXIT(cell.loadFiles(0, nullptr, nullptr, nullptr, nullptr), testing::ExitedWithCode(1),
                "Failed assertion plane == DS2D_OBJ_PLANE_MAIN2D \\|\\| plane == DS2D_OBJ_PLANE_SUB2D");
    EXPECT_EXIT(cell.loadByName(3, "x"), testing::ExitedWithCode(1), "DS2D_OBJ_PLANE_MAIN2D");
    // The failed loads ran in child processes, so the cell in this process is still as it was
    // constructed.
    EXPECT_FALSE(cell.isLoaded()) << "a cell without a plane";
}

}  // namespace
