/*
 * Checks how the 2D data holders get, share, unpack and give back their buffers. A holder either
 * loads a buffer from a file or archive and owns it, or adopts a pointer another holder has; both
 * paths go through one global registry that counts references per pointer. Release lowers that
 * count, and its result tells whether the buffer was freed. The later tests look at what unpacking
 * yields for each kind of data, and at how an animation picks sequences and frames from its bank.
 * Fatal errors are checked as program exits with code 1 and a message.
 */
#include "system/ds/sys2d/ds_sys2d_ncd.h"

#include <gtest/gtest.h>

#include <functional>

#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/heap/ds_heap.h"
#include "tests/system/ds/sys2d/sys2d_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace {

using namespace sys2dtest;
namespace reg = sys2d::NCDataRegistry;

// Cell 0 has one quad and cell 1 has two, so the tests can tell the cells apart by quadCount, and
// index 2 is the first one out of range.
const std::vector<std::vector<Quad2d>> kCells = {{{0, 0, 16, 16, 0, 0, 0}}, {{4, 4, 8, 8, 16, 0, 0}, {0, 0, 2, 2, 0, 0, 0}}};

using NcdTest = Sys2dTest;
using NcdDeathTest = Sys2dTest;

TEST_F(NcdTest, RegistryCountsReferencesAndKeepsArrivalOrder)
{
    int a = 0, b = 0, c = 0;
    EXPECT_TRUE(reg::add(&a));
    EXPECT_TRUE(reg::add(&b));
    EXPECT_TRUE(reg::add(&a));
    EXPECT_TRUE(reg::add(&c));
    // Four adds but three pairs: the second add of a only raised its count to 2.
    EXPECT_EQ(reg::count(), 3u);
    EXPECT_EQ(reg::refCount(&a), 2u);

    EXPECT_TRUE(reg::remove(&a));  // 2 -> 1: the pair stays
    EXPECT_EQ(reg::count(), 3u);
    EXPECT_TRUE(reg::remove(&b));  // the later pairs move down in order
    EXPECT_EQ(reg::count(), 2u);
    EXPECT_EQ(reg::dataAt(0), &a);
    EXPECT_EQ(reg::dataAt(1), &c);
    EXPECT_EQ(reg::dataAt(2), nullptr);

    int unknown = 0;
    EXPECT_FALSE(reg::remove(&unknown));
    EXPECT_EQ(reg::count(), 2u);
    EXPECT_TRUE(reg::remove(&a));
    EXPECT_TRUE(reg::remove(&c));
    EXPECT_EQ(reg::count(), 0u);
    EXPECT_FALSE(reg::remove(&c)) << "an empty table has nothing to remove";
}

TEST_F(NcdDeathTest, The128thDistinctDataStopsTheProgram)
{
    // Only the addresses matter here: 128 distinct pointers, one more than the 127 pairs the table
    // takes.
    static char data[128];
    for (int i = 0; i < 127; ++i) ASSERT_TRUE(reg::add(&data[i]));
    EXPECT_EQ(reg::count(), 127u);
    // Tried with the table already full, so it shows that the lookup for a known pointer comes
    // before the check for room.
    EXPECT_TRUE(reg::add(&data[3])) << "a further reference to registered data takes no pair";
    EXPECT_EXIT(reg::add(&data[127]), testing::ExitedWithCode(1), "読み込むデータが多すぎました");
}

// An owner and two adopters: only the owner frees, and only when its release is the last.
TEST_F(NcdTest, OwnedBufferIsFreedOnlyByTheLastReleaseWhenThatIsTheOwner)
{
    put("cells.NCER", Ncer(kCells));
    struct Case {
        const char* name;
        int order[3];  // 0 owner, 1 and 2 adopters
        bool freed;
    };
    const Case cases[] = {
        {"owner last", {1, 2, 0}, true},
        {"owner first", {0, 1, 2}, false},
        {"owner between", {1, 0, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Baseline for the leak check: one more block than this means the buffer is still
        // allocated, an equal count means it was freed exactly once.
        const s32 blocksBefore = ds::CHeap::get_block_count_app();
        sys2d::Ncer holders[3];
        ASSERT_TRUE(holders[0].loadFile("cells.NCER", true));
        void* data = holders[0].data();
        EXPECT_NE(holders[0].size(), 0u);
        EXPECT_TRUE(holders[1].set(data, true));
        EXPECT_TRUE(holders[2].set(data, true));
        // An adopter reports size 0 because it does not own the buffer; the usable size comes from
        // the registry instead, which is why the unpacking below still works.
        EXPECT_EQ(holders[1].size(), 0u);
        ASSERT_NE(holders[2].bank(), nullptr) << "an adopter unpacks with the size the owner registered";
        EXPECT_EQ(holders[2].bank()->cellCount, 2u);
        EXPECT_EQ(reg::count(), 1u);
        EXPECT_EQ(reg::refCount(data), 3u);

        bool freed = false;
        // Only the result of the last release survives the loop. For {1, 2, 0} the count goes 3,
        // 2, 1, 0 and the owner makes the final step, so it frees. For {0, 1, 2} the owner leaves
        // at 3 to 2 and frees nothing; adopter 2 then removes the pair but returns false.
        for (int who : c.order) {
            freed = holders[who].release();
            EXPECT_EQ(holders[who].data(), nullptr);
            EXPECT_EQ(holders[who].view(), nullptr);
        }
        EXPECT_EQ(freed, c.freed);
        EXPECT_EQ(reg::count(), 0u);
        if (!c.freed) {
            EXPECT_EQ(ds::CHeap::get_block_count_app(), blocksBefore + 1) << "nobody frees the buffer";
            // The pair is gone but the memory is not, so the test frees it through the pointer
            // saved before the holders were cleared.
            ds::CHeap::free_app(data);
        }
        EXPECT_EQ(ds::CHeap::get_block_count_app(), blocksBefore);
    }
}

TEST_F(NcdDeathTest, LoadingOverOwnedDataIsFatalAndOverAdoptedDataReplacesIt)
{
    put("cells.NCER", Ncer(kCells));
    sys2d::Ncer owner;
    ASSERT_TRUE(owner.loadFile("cells.NCER", true));
    // EXPECT_EXIT runs its statement in a child process, so the owner in this process is unchanged
    // and can be used again below.
    EXPECT_EXIT(owner.loadFile("cells.NCER", true), testing::ExitedWithCode(1),
                "以前読み込んだファイルを開放せずにLoadを実行しようとしている。");
    EXPECT_EXIT(owner.set(owner.data(), true), testing::ExitedWithCode(1),
                "以前読み込んだファイルを開放せずにSetを実行しようとしている。");

    sys2d::Ncer adopter;
    adopter.set(owner.data(), true);
    // An adopter owns nothing, so loading over it is allowed. The new buffer gets a pair of its
    // own, while the old pair keeps the count of 2 made up of the owner and the earlier adoption.
    ASSERT_TRUE(adopter.loadFile("cells.NCER", true));
    EXPECT_NE(adopter.data(), owner.data());
    EXPECT_EQ(reg::refCount(owner.data()), 2u) << "the adopted reference is not given back";
    EXPECT_EQ(reg::count(), 2u);
    // Saved first, because release clears the holder's pointer and the buffer must still be freed
    // at the end.
    void* ownerData = owner.data();
    adopter.release();
    // The count drops from 2 to 1, not to 0, so even the owner does not free here.
    EXPECT_FALSE(owner.release());
    EXPECT_EQ(reg::count(), 1u) << "the dropped reference keeps the pair alive";
    ds::CHeap::free_app(ownerData);
}

TEST_F(NcdTest, MissingFileOrEmptyEntryHoldsAndRegistersNothing)
{
    sys2d::Ncer h;
    EXPECT_FALSE(h.loadFile("missing.NCER", true));
    EXPECT_FALSE(h.loadFile(nullptr, true));
    orvtool::MassWriter w;
    // An entry that exists but has no bytes must fail in the same way as a missing file.
    w.add("empty.bin", {});
    put("ARC.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");
    EXPECT_FALSE(h.load(&mass, 0, false, true));
    EXPECT_EQ(h.data(), nullptr);
    EXPECT_EQ(reg::count(), 0u);
    EXPECT_FALSE(h.release());
}

TEST_F(NcdTest, LoadsPlainAndCompressedArchiveEntries)
{
    orvtool::MassWriter w;
    w.add("plain.NCER", Ncer(kCells));
    w.add("packed.NANR", orvtool::LzCompress(Nanr({TwoFrames(0, 1, 2), TwoFrames(1, 0, 3)})));
    put("ARC.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");

    sys2d::Ncer cells;
    ASSERT_TRUE(cells.load(&mass, 0, false, true));
    ASSERT_NE(cells.bank(), nullptr);
    EXPECT_EQ(cells.cell(1)->quadCount, 2u);
    EXPECT_EQ(cells.cell(2), nullptr);

    sys2d::Nanr anim;
    // The third argument says that the entry is compressed, the fourth asks for unpacking right
    // after the load.
    ASSERT_TRUE(anim.load(&mass, 1, true, true));
    EXPECT_EQ(anim.size(), Nanr({TwoFrames(0, 1, 2), TwoFrames(1, 0, 3)}).size()) << "the expanded size";
    ASSERT_NE(anim.bank(), nullptr);
    EXPECT_EQ(anim.bank()->sequenceCount, 2u);

    sys2d::Ncer later;
    ASSERT_TRUE(later.load(&mass, 0, false, false));
    EXPECT_EQ(later.view(), nullptr) << "not unpacked when not asked";
    // Entry 0 was loaded twice, each time into a buffer of its own, so there are three pairs. Each
    // holder is the sole reference to its buffer, and each release below frees.
    EXPECT_EQ(reg::count(), 3u);
    EXPECT_TRUE(cells.release());
    EXPECT_TRUE(anim.release());
    EXPECT_TRUE(later.release());
}

TEST_F(NcdDeathTest, BrokenCompressedEntryIsFatalNamingTheArchive)
{
    Bytes packed = orvtool::LzCompress(Ncer(kCells));
    packed.resize(packed.size() / 2);  // cut short
    orvtool::MassWriter w;
    w.add("cut.NCER", packed);
    put("ARC.dat", w.build());
    ds::fs::CMassFile mass;
    mass.open("ARC.dat");
    sys2d::Ncer h;
    EXPECT_EXIT(h.load(&mass, 0, true, true), testing::ExitedWithCode(1), "ARC.dat: entry 0 cannot be expanded");
}

TEST_F(NcdTest, AdoptedSizesNeverExceedWhatTheOwnerLoaded)
{
    put("cells.NCER", Ncer(kCells));
    sys2d::Ncer owner, claims, empty;
    ASSERT_TRUE(owner.loadFile("cells.NCER", true));
    // Claims 1 GiB for a small file; without the cut, unpacking could read far past the end of the
    // buffer.
    claims.setSized(owner.data(), 1u << 30, false);
    EXPECT_EQ(claims.bytes().size, owner.size()) << "a larger claim is cut to the loaded size";
    // Adopting null succeeds as a call but leaves nothing to give back, so the release that
    // follows returns false.
    EXPECT_TRUE(empty.set(nullptr, false));
    EXPECT_EQ(reg::count(), 1u) << "null data takes no pair";
    EXPECT_FALSE(empty.release());
    claims.release();
    EXPECT_TRUE(owner.release());
}

TEST_F(NcdTest, UpperCaseExtensionsFindLowerCaseFiles)
{
    put("face.ncer", Ncer(kCells));
    sys2d::Ncer h;
    ASSERT_TRUE(h.loadFile("face.NCER", true));
    EXPECT_NE(h.bank(), nullptr);
    h.release();
}

TEST_F(NcdDeathTest, EachKindStopsWithItsMessageWhenItsBlockIsMissing)
{
    // A block file with a signature and a block that none of the kinds looks for, so the load
    // itself succeeds and the unpacking is what fails.
    Bytes wrong = gfx2dtool::WriteBlockFile("XXXX", {{"NONE", Bytes(8)}});
    put("wrong.bin", wrong);
    struct Case {
        const char* message;
        // The load is deferred in a callable so that it runs, and exits, inside EXPECT_EXIT's
        // child process.
        std::function<void()> load;
    };
    const Case cases[] = {
        {"キャラクターデータが作成できませんでした", [] { sys2d::Ncgr h; h.loadFile("wrong.bin"); }},
        {"キャラクターデータが作成できませんでした", [] { sys2d::Ncbr h; h.loadFile("wrong.bin", true); }},
        {"キャラクターデータが作成できませんでした", [] { sys2d::Ncgr h; h.unpackCharacter(); }},
        {"カラーパレットデータが作成できませんでした", [] { sys2d::Nclr h; h.loadFile("wrong.bin", true); }},
        {"スクリーンデータが作成できませんでした", [] { sys2d::Nscr h; h.loadFile("wrong.bin", true); }},
        {"セルデータが作成できませんでした", [] { sys2d::Ncer h; h.loadFile("wrong.bin", true); }},
        {"アニメーションデータが作成できませんでした", [] { sys2d::Nanr h; h.loadFile("wrong.bin", true); }},
        // Adopted data of unknown size is not read past its start.
        {"セルデータが作成できませんでした", [] {
             // The cell data itself is good, so the failure comes only from its size never having
             // been registered.
             static Bytes cells = Ncer(kCells);
             sys2d::Ncer h;
             h.set(cells.data(), true);
         }},
    };
    for (const Case& c : cases) EXPECT_EXIT(c.load(), testing::ExitedWithCode(1), c.message);
}

TEST_F(NcdTest, ScreenWithoutScrnBlockKeepsItsCellBankInTheSecondView)
{
    put("cells.NSCR", NscrWithCells(kCells));
    put("plain.NSCR", NscrWithScreen(Bytes(20, 7)));
    sys2d::Nscr a, b;
    ASSERT_TRUE(a.loadFile("cells.NSCR", true));
    // The bank is offered only through the second view; the first stays null because it stands for
    // the SCRN block, which this file lacks.
    EXPECT_EQ(a.view(), nullptr);
    ASSERT_NE(a.cellBank(), nullptr);
    EXPECT_EQ(a.view2(), a.cellBank());
    EXPECT_EQ(a.cellBank()->cellCount, 2u);
    ASSERT_TRUE(b.loadFile("plain.NSCR", true));
    EXPECT_NE(b.view(), nullptr);
    EXPECT_EQ(b.view2(), nullptr);
    EXPECT_EQ(b.screen().size, 20u);
}

TEST_F(NcdTest, CharacterWordsComeFromTheBlockOrFromThePngItself)
{
    put("block.NCGR", NcgrBlock(1, 0x1234));
    const Bytes png = gfx2dtool::WritePng(2, 3, Bytes(2 * 3 * 4, 255));
    put("image.NCGR", png);
    sys2d::Ncgr block, image, empty;
    block.loadFile("block.NCGR");
    EXPECT_EQ(block.imageWord(), 1u);
    EXPECT_EQ(block.szByte(), 0x1234u);
    image.loadFile("image.NCGR");
    EXPECT_EQ(image.character().data, image.data()) << "a PNG is its own view";
    // Rebuilds the expected words from the PNG's own bytes, lowest byte first. PNG stores numbers
    // highest byte first, so the header length 13 at offset 8 reads as 0x0D000000 and the width 2
    // at offset 16 as 0x02000000.
    const auto le = [&](int at) { return u32(png[at]) | u32(png[at + 1]) << 8 | u32(png[at + 2]) << 16 | u32(png[at + 3]) << 24; };
    EXPECT_EQ(image.imageWord(), le(8));
    EXPECT_EQ(image.szByte(), le(16));
    EXPECT_EQ(empty.imageWord(), 0u);
    EXPECT_EQ(empty.szByte(), 0u);

    // The block body is 6 bytes of 0xFF, so a read that ignored the block's end would not give the
    // zeros expected below.
    Bytes shortBlock = gfx2dtool::WriteBlockFile("RGCN", {{"CHAR", Bytes(6, 0xFF)}});
    sys2d::Ncgr cut;
    cut.setSized(shortBlock.data(), static_cast<u32>(shortBlock.size()), false);
    cut.unpackCharacter();
    EXPECT_EQ(cut.imageWord(), 0u) << "words past a short block read as 0";
    EXPECT_EQ(cut.szByte(), 0u);
}

TEST_F(NcdTest, PlayBindsValidSequencesOnly)
{
    sys2d::Nanr none;
    EXPECT_EQ(none.Play(0), nullptr);

    put("a.NANR", Nanr({TwoFrames(0, 1, 2), TwoFrames(1, 0, 3)}));
    put("cells.NCER", Ncer(kCells));
    sys2d::Ncer cells;
    cells.loadFile("cells.NCER", true);
    sys2d::Nanr anim;
    anim.loadFile("a.NANR", true);
    anim.start(cells.bank());
    EXPECT_EQ(anim.controller.sequence, &anim.bank()->sequences[0]);
    // The first frame lasts 2, and a frame is left only once its duration is exceeded: two ticks
    // still show frame 0, the third moves to frame 1.
    anim.tick();
    anim.tick();
    anim.tick();
    EXPECT_EQ(anim.controller.frameIndex, 1u);

    EXPECT_EQ(anim.Play(0xFFFF), &anim.controller);
    EXPECT_EQ(anim.controller.frameIndex, 1u) << "0xFFFF keeps the bound sequence running";
    // With two sequences, 2 is the first invalid number. Frame 1 is still current, so an unwanted
    // restart would show as index 0.
    anim.Play(2);
    EXPECT_EQ(anim.controller.sequence, &anim.bank()->sequences[0]) << "a number past the count changes nothing";
    EXPECT_EQ(anim.controller.frameIndex, 1u);
    anim.Play(1);
    EXPECT_EQ(anim.controller.sequence, &anim.bank()->sequences[1]);
    EXPECT_EQ(anim.controller.frameIndex, 0u);
    EXPECT_EQ(anim.controller.active, 1u);
    // Sequence 1 starts on cell 1, and Play binds that cell at once, before any tick.
    EXPECT_EQ(anim.controller.cell, cells.cell(1));

    // Play has just put the time at 0, so a tick at speed 0 must leave it there.
    anim.speed = 0;
    anim.tick();
    EXPECT_EQ(anim.controller.time, 0) << "ticks advance by speed";
}

// Character data adopted from another holder is unpacked at once; nothing to adopt stops.
TEST_F(NcdTest, AdoptedCharacterDataIsUnpackedAtOnce)
{
    Bytes data = NcgrBlock(3, 0x2468);
    // The helper's registration counts as the first holder, which is why adopting brings the count
    // to 2 and releasing returns it to 1.
    void* held = Registered(data);
    sys2d::Ncgr adopter;
    EXPECT_TRUE(adopter.set(held));
    EXPECT_EQ(adopter.data(), held);
    EXPECT_EQ(adopter.size(), 0u) << "adopted, not owned";
    EXPECT_EQ(reg::refCount(held), 2u);
    EXPECT_EQ(adopter.imageWord(), 3u);
    EXPECT_EQ(adopter.szByte(), 0x2468u);
    EXPECT_FALSE(adopter.release()) << "the first holder keeps it";
    EXPECT_EQ(reg::refCount(held), 1u);
}

TEST_F(NcdDeathTest, AdoptingNoCharacterDataStops)
{
    Bytes palette = Nclr(Bytes(32, 1));
    // Registered, so its size is known: the stop is caused by the kind of data and not by a
    // missing size.
    void* wrong = Registered(palette);
    EXPECT_EXIT(
        {
            sys2d::Ncgr h;
            h.set(wrong);
        },
        testing::ExitedWithCode(1), "キャラクターデータが作成できませんでした");
    EXPECT_EXIT(
        {
            sys2d::Ncgr h;
            h.set(nullptr);
        },
        testing::ExitedWithCode(1), "キャラクターデータが作成できませんでした");
}

// The palette's view is its colour block; unpacking clears the compression word.
TEST_F(NcdTest, PaletteViewIsTheColourBlock)
{
    Bytes colours;
    // Values run from 1 to 156 without repeating, so a shifted or reordered colour block cannot
    // compare equal.
    for (u8 i = 0; i < 32; ++i) colours.push_back(static_cast<u8>(i * 5 + 1));
    put("p.NCLR", Nclr(colours));
    sys2d::Nclr pal;
    EXPECT_EQ(pal.palette().size, 0u);
    // Set to a non-zero value first, so that the 0 checked after loading proves that unpacking
    // wrote it.
    pal.compressedInfo = 0x77;
    ASSERT_TRUE(pal.loadFile("p.NCLR", true));
    ASSERT_EQ(pal.palette().size, colours.size());
    EXPECT_EQ(Bytes(pal.palette().data, pal.palette().data + pal.palette().size), colours);
    EXPECT_EQ(pal.view(), static_cast<const void*>(pal.palette().data));
    EXPECT_EQ(pal.compressedInfo, 0u);
    pal.release();
    EXPECT_EQ(pal.palette().size, 0u);
}

// The current frame is read through the animation controller.
TEST_F(NcdTest, CurrentFrameIsTheControllers)
{
    put("a.NANR", Nanr({TwoFrames(0, 1, 2), TwoFrames(1, 0, 3)}));
    put("cells.NCER", Ncer(kCells));
    sys2d::Ncer cells;
    cells.loadFile("cells.NCER", true);
    sys2d::Nanr anim;
    anim.loadFile("a.NANR", true);
    anim.start(cells.bank());
    EXPECT_EQ(anim.getCurrentFrame(), &anim.controller);
    // Compares addresses: the controller points into the bank's own frame array and holds no copy,
    // so the bank must outlive its use.
    EXPECT_EQ(anim.getCurrentFrame()->frame, &anim.bank()->sequences[0].frames[0]);
    anim.Play(1);
    EXPECT_EQ(anim.getCurrentFrame()->frame, &anim.bank()->sequences[1].frames[0]);
    EXPECT_EQ(anim.getCurrentFrame()->frame->cellIndex, 1u);
    for (int i = 0; i < 3; ++i) anim.tick();
    EXPECT_EQ(anim.getCurrentFrame()->frame, &anim.bank()->sequences[1].frames[0]) << "three frames of three";
    // The fourth tick passes the duration of 3 and moves on to the second frame, which shows cell
    // 0.
    anim.tick();
    EXPECT_EQ(anim.getCurrentFrame()->frame, &anim.bank()->sequences[1].frames[1]);
    EXPECT_EQ(anim.getCurrentFrame()->frame->cellIndex, 0u);
}

}  // namespace
