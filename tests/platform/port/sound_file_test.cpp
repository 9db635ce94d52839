/*
 * Checks how a sound name becomes a file under files/SOUND: which folders are tried, when ".akb"
 * is added, and which names find nothing. Each test writes files into a temporary data root, and
 * the fixture's load compares the existence test with the real load on each call.
 */
#include "platform/port/sound_file.h"

#include <gtest/gtest.h>

#include "platform/port/alloc.h"
#include "platform/port/data_tree.h"
#include "tests/support/temp_dir.h"

namespace {

class SoundFile : public testing::Test {
protected:
    void SetUp() override
    {
        tree.write("x", "");
        OS_SetDataRoot(tree.path().c_str());
    }
    void TearDown() override { OS_SetDataRoot(nullptr); }

    // The file's contents that the name loads, or "<none>"; checks that the existence test
    // agrees with the load.
    std::string load(const char* name)
    {
        u32 size = 0;
        void* data = OS_LoadSoundFile(name, &size);
        EXPECT_EQ(OS_SoundFileExists(name), data != nullptr) << name;
        if (!data) return "<none>";
        std::string text(static_cast<const char*>(data), size);
        OS_Free(data);
        return text;
    }

    TempDir tree;
};

TEST_F(SoundFile, ResourceNamesGetTheExtensionAndTheirFolder)
{
    tree.write("files/SOUND/BGM/BGM01.akb", "bgm");
    tree.write("files/SOUND/SE/SE001_00.akb", "se");
    EXPECT_EQ(load("BGM01"), "bgm");
    EXPECT_EQ(load("SE001_00"), "se");
    EXPECT_EQ(load("BGM02"), "<none>");
}

TEST_F(SoundFile, VoiceNamesAreTriedInEveryFolderThenAsEnglishVoice)
{
    // Files are added from the least to the most preferred place, so each load must switch to the
    // newest: en_c001, then VOICE, SE and BGM.
    tree.write("files/SOUND/VOICE/en_c001", "english");
    EXPECT_EQ(load("voice/c001"), "english");
    tree.write("files/SOUND/VOICE/voice/c001", "voice folder");
    EXPECT_EQ(load("voice/c001"), "voice folder");
    tree.write("files/SOUND/SE/voice/c001", "se folder");
    EXPECT_EQ(load("voice/c001"), "se folder");
    tree.write("files/SOUND/BGM/voice/c001", "bgm folder");
    EXPECT_EQ(load("voice/c001"), "bgm folder");
    tree.write("files/SOUND/VOICE/voice/c002.akb", "with extension");
    EXPECT_EQ(load("voice/c002"), "<none>");  // voice names get no extension
}

TEST_F(SoundFile, NamesAtOrAboveVoiceKeepTheirName)
{
    // "zz_extra" sorts after "voice" in byte order and gets no extension, while "BGM01" sorts
    // before it and does. The second file is a decoy for a search that adds one.
    tree.write("files/SOUND/SE/zz_extra", "as is");
    tree.write("files/SOUND/SE/ZZ_EXTRA.akb", "wrong");
    EXPECT_EQ(load("zz_extra"), "as is");
}

TEST_F(SoundFile, FolderCaseOnDiskDoesNotMatter)
{
    tree.write("files/sound/bgm/bgm03.AKB", "lower case tree");
    EXPECT_EQ(load("BGM03"), "lower case tree");
}

TEST_F(SoundFile, UnsafeAndOverlongNamesFindNothing)
{
    TempDir outside;
    outside.write("x.akb", "outside");
    const std::string leaf = std::filesystem::path(outside.path()).filename().string();
    const std::string overlong(300, 'v');
    // From files/SOUND/BGM, three steps up reach the tree root and the fourth its parent. The
    // voice name spells out ".akb" because none is added to it.
    for (const std::string& name :
         {"../../../../" + leaf + "/x", "voice/../../../../../" + leaf + "/x.akb", "/" + outside.path() + "/x",
          overlong}) {
        EXPECT_EQ(load(name.c_str()), "<none>") << name;
    }
    EXPECT_EQ(load(""), "<none>");
}

}  // namespace
