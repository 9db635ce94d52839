/*
 * Checks how data file names are looked up: the order of the searched folders, matching without
 * regard to case, refusal of names and links that lead outside, and the choice of the root. The
 * fixture builds a throwaway tree and points the process-wide data root at it, then puts root and
 * language back, because both outlive a test. OS_LoadDataFile searches several folders for a bare
 * name, while OS_LoadFile, OS_DataFileExists and OS_OpenDataFile take a path from the tree root,
 * so several tests ask for one file in both forms.
 */
#include "platform/port/data_tree.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/port/alloc.h"
#include "platform/port/data_folder.h"
#include "platform/port/language.h"
#include "tests/support/temp_dir.h"

namespace {

// Owns a block returned by a loader.
struct Loaded {
    void* data = nullptr;
    ~Loaded() { OS_Free(data); }
    // The block carries no length of its own, so the caller passes the size the loader reported.
    // Check data for null first.
    std::string text(std::size_t size) const { return std::string(static_cast<const char*>(data), size); }
};

class DataTree : public testing::Test {
protected:
    void SetUp() override
    {
        tree.write("x", "");  // make the folder
        OS_SetDataRoot(tmp.path().c_str());
        OS_SetConfiguredLanguage(0);
        // The result is dropped. Each language change in this fixture is made with this pair of
        // calls, so keep them together.
        OS_GetLanguageCode();
    }
    void TearDown() override
    {
        // Runs before tmp is destroyed, so the process does not keep a root that belongs to a
        // finished test.
        OS_SetDataRoot(nullptr);
        OS_SetConfiguredLanguage(0);
        OS_GetLanguageCode();
    }

    // Turns a load into a string, so that one comparison covers both content and absence.
    // expectFound is looked at only on a miss; an unexpected hit shows up when the caller compares
    // with "<missing>".
    std::string loadData(const char* name, bool expectFound = true)
    {
        // A marker that no real size can equal, so an unchanged value proves that a miss does not
        // write it.
        s32 size = -7;
        Loaded block;
        block.data = OS_LoadDataFile(name, &size);
        if (!block.data) {
            EXPECT_FALSE(expectFound) << name;
            EXPECT_EQ(size, -7) << "size must stay untouched";
            return "<missing>";
        }
        return block.text(static_cast<std::size_t>(size));
    }

    TempDir tmp;
    // A const view of the same folder, not a second one.
    const TempDir& tree = tmp;
};

TEST_F(DataTree, LooseFilesWinOverSoundAndLanguageFolders)
{
    // a.bin lies in three folders, b.bin in two and c.bin in one, so the three results give the
    // whole order: files, sound, language.
    tree.write("files/a.bin", "files");
    tree.write("sound/a.bin", "sound");
    tree.write("en.lproj/a.bin", "lang");
    tree.write("sound/b.bin", "sound");
    tree.write("en.lproj/b.bin", "lang");
    tree.write("en.lproj/c.bin", "lang");
    EXPECT_EQ(loadData("a.bin"), "files");
    EXPECT_EQ(loadData("b.bin"), "sound");
    EXPECT_EQ(loadData("c.bin"), "lang");
}

TEST_F(DataTree, LanguageFolderFollowsTheConfiguredLanguage)
{
    tree.write("pt_BR.lproj/msg.bin", "ola");
    // With language 0 the search goes to en.lproj, so the file under pt_BR.lproj is invisible
    // until language 5 is set.
    EXPECT_EQ(loadData("msg.bin", false), "<missing>");
    OS_SetConfiguredLanguage(5);
    OS_GetLanguageCode();
    EXPECT_EQ(loadData("msg.bin"), "ola");
}

TEST_F(DataTree, MissingDataFileWarnsAndLeavesSizeUntouched)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadData("nothing.bin", false), "<missing>");
    // The line starts with a newline and ends without one; the exact match also shows that one
    // miss warns once.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nWARNING FILE nothing.bin NOT FOUND");
}

TEST_F(DataTree, NamesThatDifferOnlyInCaseAreFound)
{
    tree.write("files/Map/FIELD01.DAT", "field");
    tree.write("files/SOUND/bgm/Bgm01.akb", "music");
    EXPECT_EQ(loadData("map/field01.dat"), "field");
    EXPECT_EQ(loadData("MAP/Field01.Dat"), "field");
    u32 size = 0;
    Loaded music;
    music.data = OS_LoadFile("files/sound/BGM/BGM01.akb", &size);
    ASSERT_NE(music.data, nullptr);
    EXPECT_EQ(music.text(size), "music");
    EXPECT_TRUE(OS_DataFileExists("FILES/sound/bgm/bgm01.AKB"));
    EXPECT_FALSE(OS_DataFileExists("files/sound/bgm/bgm02.akb"));
}

TEST_F(DataTree, ExactNameIsPreferredWhenSeveralCasesExist)
{
    // Needs a case-sensitive file system, since otherwise the second write would replace the first
    // file.
    tree.write("files/abc.bin", "lower");
    tree.write("files/ABC.bin", "upper");
    EXPECT_EQ(loadData("abc.bin"), "lower");
    EXPECT_EQ(loadData("ABC.bin"), "upper");
}

TEST_F(DataTree, NamesLeavingTheTreeAreRefused)
{
    // A file just outside the tree that a traversal would reach.
    TempDir outside;
    outside.write("secret.bin", "secret");
    // For an outside folder named abc this is "../abc/secret.bin". Dropping its first three
    // characters puts a decoy at files/abc/secret.bin, which a lookup that merely stripped or
    // folded the dots would find.
    const std::string back = "../" + std::filesystem::path(outside.path()).filename().string() + "/secret.bin";
    tree.write("files/" + back.substr(3), "not reached either");

    testing::internal::CaptureStdout();
    // A climb at the start, a climb after an ordinary folder, an absolute path and a bare parent,
    // each tried through three entry points.
    for (const std::string& name : {"../../" + back, "files/" + back, "/" + (outside / "secret.bin"), std::string("..")}) {
        EXPECT_EQ(loadData(name.c_str(), false), "<missing>") << name;
        u32 size = 0;
        EXPECT_EQ(OS_LoadFile(name.c_str(), &size), nullptr) << name;
        EXPECT_FALSE(OS_DataFileExists(name.c_str())) << name;
    }
    testing::internal::GetCapturedStdout();
}

TEST(DataTreeNames, SafeNameRules)
{
    struct Case {
        const char* name;
        bool safe;
    };
    // The rule works on whole path components: "..a" and "a..b" pass, but a component that is
    // exactly ".." is refused even where the path would stay inside, as in "a/../b".
    const Case cases[] = {
        {"a.bin", true},      {"dir/a.bin", true},  {"a..b", true},     {"..a", true},
        {"./a", true},        {"a/./b", true},      {"", false},        {"/a", false},
        {"..", false},        {"../a", false},      {"a/..", false},    {"a/../b", false},
        {"a//../b", false},   {nullptr, false},
    };
    for (const Case& c : cases) EXPECT_EQ(OS_IsSafeDataName(c.name), c.safe) << (c.name ? c.name : "null");
}

TEST_F(DataTree, EmptyFileGivesAValidEmptyBlock)
{
    tree.write("files/empty.bin", "");
    s32 size = -1;
    Loaded block;
    // An empty file must differ from a missing one: the pointer is not null and size goes from -1
    // to 0.
    block.data = OS_LoadDataFile("empty.bin", &size);
    EXPECT_NE(block.data, nullptr);
    EXPECT_EQ(size, 0);
}

TEST_F(DataTree, FoldersAndOverlongNamesAreNotFiles)
{
    tree.write("files/dir.bin/inner", "x");
    tree.write("sound/dir.bin", "sound");
    EXPECT_EQ(loadData("dir.bin"), "sound");  // the folder under files/ is skipped
    EXPECT_FALSE(OS_DataFileExists("files/dir.bin"));

    // Longer than the usual Linux limits of 255 bytes for a name and 4096 for a path.
    const std::string overlong(5000, 'n');
    u32 size = 0;
    EXPECT_EQ(OS_LoadFile(overlong.c_str(), &size), nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(loadData(overlong.c_str(), false), "<missing>");
    testing::internal::GetCapturedStdout();
}

TEST_F(DataTree, LoadFileReadsFromTheTreeRootSilently)
{
    tree.write("files/SOUND/SE/SE001_00.akb", "se");
    u32 size = 0;
    Loaded block;
    testing::internal::CaptureStdout();
    block.data = OS_LoadFile("files/SOUND/SE/SE001_00.akb", &size);
    // This miss must leave size alone, because the last check still uses it as the length of
    // block.
    EXPECT_EQ(OS_LoadFile("files/none", &size), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(block.data, nullptr);
    EXPECT_EQ(block.text(size), "se");
}

TEST(DataTreeRoot, SettingOrTheFolderNextToTheProgram)
{
    OS_SetDataRoot(nullptr);
    {
        ScopedEnv env("ORV_DATA_DIR", "/srv/orvane/data");
        OS_SetDataRoot(nullptr);
        // A slash is added at the end, so names can be appended directly.
        EXPECT_EQ(OS_GetDataRoot(), "/srv/orvane/data/");
    }
    {
        ScopedEnv env("ORV_DATA_DIR", nullptr);
        OS_SetDataRoot(nullptr);
        EXPECT_EQ(OS_GetDataRoot(), OS_GetProgramDirectory() + "EXTRACTED_DATA/");
    }
    OS_SetDataRoot(nullptr);
}

}  // namespace

namespace {

class DataTreeLinks : public DataTree {
protected:
    // The target is stored as given. A relative one is read from the folder holding the link, so
    // "pipe.bin" at files/pipe_link.bin means files/pipe.bin. A failed assertion here leaves only
    // this helper, not the calling test.
    void link(const std::string& target, const std::string& relative)
    {
        ASSERT_EQ(::symlink(target.c_str(), (tmp / relative).c_str()), 0) << relative;
    }
    static bool loads(const char* name)
    {
        u32 size = 0;
        Loaded block;
        block.data = OS_LoadFile(name, &size);
        return block.data != nullptr;
    }
};

}  // namespace

// A FIFO (or a link to one) would block a reading open until a writer came: it is not found,
// at once, with the data lookup's warning line.
TEST_F(DataTreeLinks, FifosAreNotFoundAtOnce)
{
    // Creates files/, which mkfifo would not do by itself.
    tree.write("files/keep", "");
    ASSERT_EQ(::mkfifo((tmp / "files/pipe.bin").c_str(), 0600), 0);
    link("pipe.bin", "files/pipe_link.bin");
    for (const char* name : {"pipe.bin", "pipe_link.bin"}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(loadData(name, false), "<missing>") << name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string("\nWARNING FILE ") + name + " NOT FOUND");
        const std::string path = std::string("files/") + name;
        EXPECT_FALSE(loads(path.c_str())) << name;
        EXPECT_FALSE(OS_DataFileExists(path.c_str())) << name;
    }
}

TEST_F(DataTreeLinks, LinksOutOfTheTreeAreRefusedAndLinksInsideItWork)
{
    TempDir outside;
    outside.write("secret.bin", "secret");
    tree.write("sound/real.bin", "inside");
    tree.write("files/keep", "");
    link(outside / "secret.bin", "files/out.bin");
    link(outside.path(), "files/outdir");
    // Read from files/, the first ".." gives the tree root and the second its parent, where the
    // outside folder is expected to lie beside the tree.
    link("../../" + std::filesystem::path(outside.path()).filename().string() + "/secret.bin", "files/out_relative.bin");
    // Reading this device never reaches an end, so a loader that accepted it would not finish.
    link("/dev/zero", "files/device.bin");
    link(tmp / "sound/real.bin", "files/in.bin");
    link("../sound/real.bin", "files/in_relative.bin");
    link("../sound", "files/indir");

    testing::internal::CaptureStdout();
    // The upper-case spelling makes sure that the search without regard to case applies the link
    // check too.
    for (const char* name : {"out.bin", "outdir/secret.bin", "OUTDIR/Secret.bin", "out_relative.bin", "device.bin"}) {
        EXPECT_EQ(loadData(name, false), "<missing>") << name;
        const std::string path = std::string("files/") + name;
        std::string resolved;
        EXPECT_FALSE(OS_ResolveDataPath(path.c_str(), resolved)) << name;
        EXPECT_FALSE(loads(path.c_str())) << name;
        EXPECT_FALSE(OS_DataFileExists(path.c_str())) << name;
    }
    testing::internal::GetCapturedStdout();
    for (const char* name : {"in.bin", "in_relative.bin", "indir/real.bin", "InDir/REAL.bin"}) {
        EXPECT_EQ(loadData(name), "inside") << name;
        EXPECT_TRUE(OS_DataFileExists((std::string("files/") + name).c_str())) << name;
    }
}

// The file read is the one the descriptor holds: a link that led inside the tree at the lookup
// and was turned out of it before the open is refused on the opened file, not on the path.
TEST_F(DataTreeLinks, TheOpenedFileIsCheckedNotTheLookedUpPath)
{
    TempDir outside;
    outside.write("secret.bin", "secret");
    tree.write("sound/real.bin", "inside");
    tree.write("files/other.bin", "other");
    link("../sound/real.bin", "files/moving.bin");
    std::string resolved;
    // resolved is kept across the swap below and stands for the gap between lookup and open.
    ASSERT_TRUE(OS_ResolveDataPath("files/moving.bin", resolved));

    int fd = OS_OpenDataPath(resolved.c_str());
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);

    ASSERT_EQ(::unlink((tmp / "files/moving.bin").c_str()), 0);
    link(outside / "secret.bin", "files/moving.bin");
    fd = OS_OpenDataPath(resolved.c_str());
    EXPECT_EQ(fd, -1);
    if (fd >= 0) ::close(fd);
    EXPECT_EQ(OS_OpenDataFile("files/moving.bin"), -1);
}

// The descriptor the movie and other streaming readers take: regular files inside the tree only.
TEST_F(DataTreeLinks, OpenDataFileTakesOnlyRegularFilesOfTheTree)
{
    TempDir outside;
    outside.write("secret.bin", "secret");
    tree.write("files/movie.mkv", "movie");
    tree.write("files/dir.mkv/inner", "x");
    ASSERT_EQ(::mkfifo((tmp / "files/pipe.mkv").c_str(), 0600), 0);
    link(outside / "secret.bin", "files/out.mkv");
    for (const char* name : {"files/pipe.mkv", "files/dir.mkv", "files/out.mkv", "files/none.mkv", "../x"}) {
        const int fd = OS_OpenDataFile(name);
        EXPECT_EQ(fd, -1) << name;
        if (fd >= 0) ::close(fd);
    }
    const int fd = OS_OpenDataFile("FILES/Movie.MKV");
    ASSERT_GE(fd, 0);
    // Eight zeroed bytes leave a terminator after the five that are read, which the string
    // comparison needs.
    char bytes[8] = {};
    EXPECT_EQ(::read(fd, bytes, sizeof bytes), 5);  // reads block as usual
    EXPECT_STREQ(bytes, "movie");
    ::close(fd);
}
