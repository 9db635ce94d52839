// The shared data pools: capacity, lookup order, reference counts and the face packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "system/ds/device/file/ds_mass_file.h"
#include "tests/user/egs/staging_fixture.h"
#include "tools/mass/mass_writer.h"
#include "user/egs/chain_texture.h"
#include "user/egs/face_pack.h"
#include "user/egs/motion_data_mng.h"
#include "user/egs/object_mng.h"
#include "user/egs/texture_mng.h"

namespace {

using staging_fixture::StagingTest;

// Exercises the object, motion and texture pools and the face packs on files staged by put(),
// which the pools read either at once or through the divided loader that finishLoads() runs to its
// end. Results are judged by the entry numbers returned, the use counts and byte totals, and the
// messages gathered by console(). Face packs are read out of an archive file, so their fixture
// writes and opens FACE.dat before each load. One further test spells out the face pack's bytes by
// hand and holds both the parser and the writer to them.
std::string Name(const char* prefix, int i)
{
    char buf[16];
    // Two digits at least, so prefix "o" with 7 gives "o07"; snprintf cuts anything longer than
    // the buffer.
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, i);
    return buf;
}

class PoolsTest : public StagingTest {};

TEST_F(PoolsTest, EachPoolRefusesTheEntryPastItsCapacity)
{
    // Each pool gets one file more than it has entries (38, 32 and 37), so the last load fails for
    // want of room and not for want of a file.
    for (int i = 0; i < 39; ++i) put(Name("o", i) + ".nmdp.lz", staging_fixture::Model());
    for (int i = 0; i < 33; ++i) put(Name("e", i) + ".ncap.lz", staging_fixture::Motion({i}));
    for (int i = 0; i < 38; ++i) put(Name("t", i) + ".ntxp.lz", staging_fixture::Texture());

    auto objects = std::make_unique<CObjectDataMng>();
    auto motions = std::make_unique<CMotionDataMng>();
    auto textures = std::make_unique<CTextureDataMng>();
    // No file called "none" is staged, and the loads succeed all the same. An empty pool hands out
    // its entries in rising order.
    for (int i = 0; i < 38; ++i) ASSERT_EQ(objects->setData(Name("o", i).c_str(), "none", false), i);
    EXPECT_EQ(objects->setData(Name("o", 38).c_str(), "none", false), -1);
    for (int i = 0; i < 32; ++i) ASSERT_EQ(motions->load(Name("e", i).c_str(), false), i);
    EXPECT_EQ(motions->load(Name("e", 32).c_str(), false), -1);
    for (int i = 0; i < 37; ++i) ASSERT_EQ(textures->load(Name("t", i).c_str(), false), i);
    EXPECT_EQ(textures->load(Name("t", 37).c_str(), false), -1);
    const std::string& out = console();
    EXPECT_NE(out.find("[CObjectDataMng::setData()] failed!! (objectData max)\n"), std::string::npos);
    EXPECT_NE(out.find("MotionData is full!!\n"), std::string::npos);
    EXPECT_NE(out.find("TextureData is full!!\n"), std::string::npos);
}

TEST_F(PoolsTest, ObjectLookupTakesTheHighestEntryAndTextureLookupTheLowest)
{
    put("o01.nmdp.lz", staging_fixture::Model());
    put("t01.ntxp.lz", staging_fixture::Texture());
    CObjectDataMng objects;
    EXPECT_EQ(objects.setData("o01", "o01", false), 0);
    // setData() does not look for an entry of the same name, so a second call makes a second
    // entry.
    EXPECT_EQ(objects.setData("o01", "o01", false), 1);
    EXPECT_EQ(objects.find("o01"), 1);
    // The name is found at entry 1, so that entry gains a reference, 1 + 1 = 2, and no third entry
    // is made.
    EXPECT_EQ(objects.findOrLoad("o01", "/OBJ/OBJECT/o01", "o01", false), 1);
    EXPECT_EQ(objects.entry(1)->useCount, 2);
    EXPECT_EQ(objects.entry(0)->useCount, 1);

    CTextureDataMng textures;
    EXPECT_EQ(textures.load("t01", false), 0);
    EXPECT_EQ(textures.load("t01", false), 1);
    // The same duplicate set-up as above, but this search starts from the bottom, so entry 0 gains
    // the reference.
    EXPECT_EQ(textures.findOrLoad("t01", false), 0);
    EXPECT_EQ(textures.entry(0)->useCount, 2u);
    EXPECT_EQ(textures.entry(1)->useCount, 1u);
    EXPECT_TRUE(textures.isReady(0));
}

TEST_F(PoolsTest, MissingFilesGiveTheirEntriesBack)
{
    put("o01.nmdp.lz", staging_fixture::Model());
    CObjectDataMng objects;
    CTextureDataMng textures;
    CMotionDataMng motions;
    EXPECT_EQ(objects.setData("gone", "gone", false), -1);
    EXPECT_EQ(textures.load("gone", false), -1);
    EXPECT_EQ(motions.load("gone", false), -1);
    // Taking entry 0 shows that the failed call before it left no entry occupied.
    EXPECT_EQ(objects.setData("o01", "o01", false), 0);
    EXPECT_EQ(objects.entry(1)->inUse, 0);
    EXPECT_EQ(textures.entry(0)->inUse, 0);
    // Motion entries show that they are taken through setUp, where the other two pools use inUse.
    EXPECT_EQ(motions.entry(0)->setUp, 0);
}

TEST_F(PoolsTest, ReleasingBeyondTheReferencesIsReportedAndChangesNothing)
{
    put("e01.ncap.lz", staging_fixture::Motion({7}));
    put("t01.ntxp.lz", staging_fixture::Texture());
    put("o01.nmdp.lz", staging_fixture::Model());
    CMotionDataMng motions;
    ASSERT_EQ(motions.load("e01", false), 0);
    // A motion loaded again by name shares its entry, unlike setData() and the texture pool's
    // load(), which make a new one.
    ASSERT_EQ(motions.load("e01", false), 0);
    EXPECT_EQ(motions.entry(0)->useCount, 2);
    const u32 total = motions.total();
    motions.release(0);
    // One of two references is left, so the bytes still count; they leave the total with the
    // second release.
    EXPECT_EQ(motions.total(), total);
    motions.release(0);
    EXPECT_EQ(motions.total(), 0u);
    EXPECT_EQ(motions.entry(0)->massEntry, CMotionDataMng::kNoMassEntry);
    // This third release has no reference to give back: it prints a message and must leave the
    // entry free.
    motions.release(0);
    EXPECT_EQ(motions.entry(0)->setUp, 0);

    CTextureDataMng textures;
    ASSERT_EQ(textures.load("t01", false), 0);
    textures.release(0);
    textures.release(0);
    CObjectDataMng objects;
    ASSERT_EQ(objects.setData("o01", "o01", false), 0);
    objects.initValue(0);
    objects.initValue(0);
    // Entries run from 0 to 37, so 38 is the first number past the end. For -1 the test asks only
    // that the total stays 0.
    objects.initValue(38);
    objects.initValue(-1);
    EXPECT_EQ(objects.total(), 0u);
    const std::string& out = console();
    // This message comes from the second load of e01, which is reported although it succeeds.
    EXPECT_NE(out.find("e01 is already loaded.\n"), std::string::npos);
    EXPECT_NE(out.find("Nobady uses this MotionData!!\n"), std::string::npos);
    EXPECT_NE(out.find("Nobady uses this TextureData!!\n"), std::string::npos);
    EXPECT_NE(out.find("[ObjectDataMng::initValue()] DataNo 38 does not exists!!\n"), std::string::npos);
}

TEST_F(PoolsTest, AsynchronousLoadsCompleteThroughTheDividedLoader)
{
    put("o01.nmdp.lz", staging_fixture::Model());
    put("o01.namp.lz", orvtool::LzCompress(fixture_sys3d::JointNamp()));
    put("e01.ncap.lz", staging_fixture::Motion({3}));
    put("t01.ntxp.lz", staging_fixture::Texture());
    CObjectDataMng objects;
    CMotionDataMng motions;
    CTextureDataMng textures;
    // The entry number is returned at once, before the file has been read; isDone() and isReady()
    // tell when the data may be used.
    const s32 o = objects.setData("o01", "o01", true);
    const s32 m = motions.load("e01", true);
    const s32 t = textures.load("t01", true);
    ASSERT_EQ(o, 0);
    ASSERT_EQ(m, 0);
    ASSERT_EQ(t, 0);
    EXPECT_FALSE(objects.isDone(o));
    EXPECT_FALSE(motions.isDone(m));
    EXPECT_FALSE(textures.isReady(t));
    finishLoads();
    EXPECT_TRUE(objects.isDone(o));
    EXPECT_NE(objects.entry(o)->files[CObjectDataMng::FILE_ANIM].data(), nullptr);
    // No o01.ntxp.lz is staged, so the texture file stays empty, yet the object still counts as
    // done: only the animation was there to be read.
    EXPECT_EQ(objects.entry(o)->files[CObjectDataMng::FILE_TEX].data(), nullptr);
    EXPECT_TRUE(motions.isDone(m));
    EXPECT_TRUE(textures.isReady(t));
    EXPECT_NE(console().find("TexData setupAsync failed\n"), std::string::npos);
}

TEST_F(PoolsTest, MotionsFromAnArchiveKeepTheirEntryNumber)
{
    orvtool::MassWriter mass;
    // A file placed in front gives b_run archive entry 1, so the check below cannot pass on a
    // number left at 0.
    mass.add("other.bin", {1, 2, 3, 4});
    mass.add("b_run.ncap.lz", staging_fixture::Motion({5}));
    put("MOT.dat", mass.build());
    ds::fs::CMassFile file;
    file.open("MOT.dat");
    CMotionDataMng motions;
    // The pool adds .ncap.lz to the name before searching the archive, as the message below shows.
    // The failure uses up no entry, so b_run then gets 0.
    EXPECT_EQ(motions.loadFromMass("b_walk", &file), -1);
    ASSERT_EQ(motions.loadFromMass("b_run", &file), 0);
    EXPECT_EQ(motions.entry(0)->massEntry, 1);
    EXPECT_STREQ(motions.entry(0)->name, "b_run");
    motions.dumpMotionData();
    const std::string& out = console();
    EXPECT_NE(out.find("MotionDataFile[ b_walk.ncap.lz ] not found\n"), std::string::npos);
    EXPECT_NE(out.find("INDEX : 0\nFLAG  : 0x1\nNAME  : b_run\nUSE COUNT : 1\nMASS ID : 1\n"), std::string::npos);
    // The dump covers free entries too; such an entry shows archive number -1, because 0 would be
    // a valid one.
    EXPECT_NE(out.find("INDEX : 1\nFLAG  : 0x0\nNAME  : \nUSE COUNT : 0\nMASS ID : -1\n"), std::string::npos);
}

// Face packs.

stagetool::FacePackDesc FivePack()
{
    stagetool::FacePackDesc d;
    d.texelNames = {"tex"};
    d.paletteNames = {"tex_pl"};
    // Five texture sets that differ only in colour, so valid indices run from 0 to 4.
    for (u16 c : {0x001F, 0x03E0, 0x7C00, 0x7FFF, 0x0000}) d.textures.push_back(stagetool::SolidTextureSet(c));
    return d;
}

// Holds one archive and one pack. loadPack() compresses the given bytes, stores them as the only
// entry of FACE.dat and loads them at once, so a test can hand over damaged bytes inside a sound
// compressed file. Members are destroyed in reverse order, so the pack goes before the file it was
// loaded from.
class FacePackTest : public StagingTest {
protected:
    bool loadPack(const std::vector<u8>& bytes)
    {
        orvtool::MassWriter mass;
        mass.add("face01.face.lz", orvtool::LzCompress(bytes));
        put("FACE.dat", mass.build());
        file.open("FACE.dat");
        return pack.load(&file, "face01");
    }
    ds::fs::CMassFile file;
    sys::ChainTextureManager pack;
};

TEST_F(FacePackTest, APackSetsUpOneTexturePerEntryAndChecksTheBoundIndex)
{
    ASSERT_TRUE(loadPack(stagetool::WriteFacePack(FivePack())));
    EXPECT_TRUE(pack.isLoaded());
    EXPECT_EQ(pack.count(), 5u);
    std::vector<u8> set = stagetool::FlatQuadModel(0x1F, 4096, 0);
    ds::sys3d::CModelSet model;
    model.load(set.data(), set.size());
    EXPECT_TRUE(pack.bindTexel(&model, 4, nullptr));
    // With five textures, 5 is the first index past the end.
    EXPECT_FALSE(pack.bindTexel(&model, 5, nullptr));
    EXPECT_FALSE(pack.bindPltt(nullptr, 0, nullptr));
    pack.release();
    // Index 0 was valid before the release; now it is refused because no pack is loaded.
    EXPECT_FALSE(pack.bindTexel(&model, 0, "tex"));
    const std::string& out = console();
    // The three messages belong to the three refusals above: index 5, the null model and the
    // released pack.
    EXPECT_NE(out.find("Specify Invalidate Index.\n"), std::string::npos);
    EXPECT_NE(out.find("ModelSet Is Null.\n"), std::string::npos);
    EXPECT_NE(out.find("Not Load PackFile.\n"), std::string::npos);
}

TEST_F(FacePackTest, BrokenPacksAreRefused)
{
    struct Case {
        const char* what;
        u32 magic;
        // -1 keeps the writer's own count. The type is 64 bits wide so that a count such as
        // 0xF0000000 stays positive and apart from -1.
        s64 texelCount, paletteCount;
        bool chopPack;
    };
    // In the wrapping case, names take 16 bytes each: 0x10000000 * 16 is 0x100000000 and
    // 0xF0000000 * 16 is 0xF00000000, both 0 in 32 bits. Tables measured in 32 bits would seem to
    // take no room and to fit.
    const Case cases[] = {
        {"wrong magic", 0x50545251, -1, -1, false},
        {"texel names past the end", 0x5054524E, 1000, -1, false},
        {"palette names past the end", 0x5054524E, -1, 0x7FFFFFFF, false},
        {"counts that wrap", 0x5054524E, 0x10000000, 0xF0000000, false},
        {"pack entry cut short", 0x5054524E, -1, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stagetool::FacePackDesc d = FivePack();
        d.magic = c.magic;
        d.texelCountOverride = c.texelCount;
        d.paletteCountOverride = c.paletteCount;
        std::vector<u8> bytes = stagetool::WriteFacePack(d);
        // The cut is made before compression, so the file expands without trouble and it is the
        // last texture that runs past the end.
        if (c.chopPack) bytes.resize(bytes.size() - 8);
        // The archive is closed first because loadPack() writes FACE.dat anew and opens it again.
        file.close();
        EXPECT_FALSE(loadPack(bytes));
        EXPECT_FALSE(pack.isLoaded());
        // A refused pack must leave nothing behind, as the same pack object is used for the next
        // case.
        EXPECT_EQ(pack.count(), 0u);
    }
    // The archive from the last case is still open; it holds face01 only, so the search by name
    // fails.
    EXPECT_FALSE(pack.load(&file, "face02"));
    EXPECT_NE(console().find("ChainTexDataFile[ face02.face.lz ] not found\n"), std::string::npos);
}

TEST_F(FacePackTest, AnAsynchronousPackIsSetUpOnceItsReadIsDone)
{
    orvtool::MassWriter mass;
    mass.add("face01.face.lz", orvtool::LzCompress(stagetool::WriteFacePack(FivePack())));
    put("FACE.dat", mass.build());
    file.open("FACE.dat");
    ASSERT_TRUE(pack.loadAsync(&file, "face01"));
    EXPECT_TRUE(pack.isReading());
    EXPECT_FALSE(pack.isReadDone());
    finishLoads();
    // A finished read is not yet a usable pack: finishAsync() has to follow to set up the
    // textures, and isReading() turns false only after it.
    EXPECT_TRUE(pack.isReadDone());
    EXPECT_TRUE(pack.finishAsync());
    EXPECT_FALSE(pack.isReading());
    EXPECT_EQ(pack.count(), 5u);
}

}  // namespace

namespace {

// The face pack layout written by hand: counts at +8 and +12, the name tables from +32, then
// the pack file.
TEST(FacePackLayoutTest, CountsAndTablesLieWhereTheHeaderSays)
{
    std::vector<u8> b(32, 0);
    // Read as a little-endian word, these four letters are 0x5054524E, the magic used in the cases
    // above.
    b[0] = 'N', b[1] = 'R', b[2] = 'T', b[3] = 'P';
    b[4] = 0x55;  // not read
    b[8] = 2;     // texel names
    b[12] = 1;    // palette names
    for (const char* n : {"eye_l", "mouth", "face_pl"}) {
        // Each name fills a 16-byte field padded with zeros, texel names first and palette names
        // after them.
        std::vector<u8> field(16, 0);
        std::copy(n, n + std::strlen(n), field.begin());
        b.insert(b.end(), field.begin(), field.end());
    }
    const std::vector<u8> tex = stagetool::SolidTextureSet(0x001F);
    // The pack begins with 16 bytes of header and 8 bytes for its one entry, so the texture data
    // starts at 16 + 8 = 24.
    std::vector<u8> pack(24, 0);
    pack[0] = 1;   // one entry
    pack[16] = 24;  // at +24
    // Only the low two bytes of the size are written; the rest stay 0, which holds for a texture
    // set below 65536 bytes.
    pack[20] = static_cast<u8>(tex.size() & 0xFF);
    pack[21] = static_cast<u8>(tex.size() >> 8);
    pack.insert(pack.end(), tex.begin(), tex.end());
    b.insert(b.end(), pack.begin(), pack.end());
    egs::FacePackView v;
    ASSERT_TRUE(egs::ParseFacePack(ByteSpan(b.data(), b.size()), &v));
    EXPECT_EQ(v.texelNames, 2u);
    EXPECT_EQ(v.paletteNames, 1u);
    EXPECT_EQ(v.textureCount, 1u);
    // Room for a full 16-character name and the closing zero.
    char name[17];
    egs::FacePackName(v.texelTable, 1, name);
    EXPECT_STREQ(name, "mouth");
    // Indices count within their own table, so palette name 0 is the third field in the file.
    egs::FacePackName(v.paletteTable, 0, name);
    EXPECT_STREQ(name, "face_pl");
    // The 32-byte header and three 16-byte names make 32 + 48 = 80. The view points into b itself,
    // so b must not be resized or destroyed while the view is in use.
    EXPECT_EQ(v.pack.data, b.data() + 80);
    // The writer lays a pack out the same way.
    stagetool::FacePackDesc d;
    d.texelNames = {"eye_l", "mouth"};
    d.paletteNames = {"face_pl"};
    d.textures = {tex};
    std::vector<u8> written = stagetool::WriteFacePack(d);
    // The byte set to 0x55 to show that the parser ignores it goes back to 0, the value the writer
    // puts there.
    b[4] = 0;
    EXPECT_EQ(written, b);
}

}  // namespace

namespace {

// The texture pool's byte total: each load adds its file's size, a shared name adds nothing,
// and a texture's size leaves the total with its last reference.
TEST_F(PoolsTest, TheTexturePoolsByteTotalFollowsItsLoadsAndLastReleases)
{
    // The total counts expanded bytes: the files are stored compressed, but these plain sizes are
    // what it is compared with.
    const std::vector<u8> small = stagetool::SolidTextureSet(0x001F, 4), large = stagetool::SolidTextureSet(0x7C00, 16);
    // With equal sizes the totals below could not show which texture had left.
    ASSERT_NE(small.size(), large.size());
    put("t01.ntxp.lz", orvtool::LzCompress(small));
    put("t02.ntxp.lz", orvtool::LzCompress(large));
    CTextureDataMng textures;
    EXPECT_EQ(textures.total(), 0u);
    ASSERT_EQ(textures.findOrLoad("t01", false), 0);
    EXPECT_EQ(textures.total(), small.size());
    ASSERT_EQ(textures.findOrLoad("t02", false), 1);
    // t01 now has two references, so only the second of the releases below takes its bytes away.
    ASSERT_EQ(textures.findOrLoad("t01", false), 0);
    EXPECT_EQ(textures.total(), small.size() + large.size());
    textures.release(0);
    EXPECT_EQ(textures.total(), small.size() + large.size()) << "t01 still has a reference";
    textures.release(0);
    EXPECT_EQ(textures.total(), large.size());
    textures.release(1);
    EXPECT_EQ(textures.total(), 0u);
}

}  // namespace
