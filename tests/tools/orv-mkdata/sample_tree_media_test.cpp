// The sample tree's generated media: the same bytes every time it is made, and sound files the
// sound library accepts at the names the program asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sound/file/akb.h"
#include "tests/support/temp_dir.h"
#include "tools/akb/tune.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_music.h"

namespace {

namespace fs = std::filesystem;
using namespace KOVA;

std::string Read(const fs::path& path)
{
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// Every file under root, as paths relative to it, sorted.
std::vector<std::string> Files(const fs::path& root)
{
    std::vector<std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) out.push_back(fs::relative(entry.path(), root).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(SampleTreeMedia, TwoTreesAreTheSameBytes)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(orvtool::MakeSampleTree((fs::path(dir.path()) / "a").string(), &error)) << error;
    ASSERT_TRUE(orvtool::MakeSampleTree((fs::path(dir.path()) / "b").string(), &error)) << error;
    const std::vector<std::string> files = Files(fs::path(dir.path()) / "a");
    EXPECT_EQ(files, Files(fs::path(dir.path()) / "b"));
    for (const char* made : {"files/opening.mkv", "files/TITLE_Localize.dat", "files/TITLE_Localize_Common.dat",
                             "files/SOUND/BGM/BGM01.akb", "files/SOUND/SE/SE000_05.akb"})
        EXPECT_NE(std::find(files.begin(), files.end(), made), files.end()) << made;
    for (const std::string& file : files)
        EXPECT_TRUE(Read(fs::path(dir.path()) / "a" / file) == Read(fs::path(dir.path()) / "b" / file)) << file << " differs";
}

// Music under SOUND/BGM as BGM<nn>.akb, effects under SOUND/SE as SE<archive>_<index>.akb: each
// passes the library's checks, is 16-bit PCM at the tree's rate, holds the generated samples,
// and loops when it is music.
TEST(SampleTreeMedia, SoundsAreWhereTheProgramLooksAndTheLibraryTakesThem)
{
    TempDir dir;
    std::string error;
    ASSERT_TRUE(orvtool::MakeSampleTree(dir.path(), &error)) << error;
    ASSERT_FALSE(orvtool::SampleSounds().empty());
    for (const orvtool::SampleSound& sound : orvtool::SampleSounds()) {
        SCOPED_TRACE(sound.name);
        const std::string name = sound.name;
        const bool bgm = name.rfind("BGM", 0) == 0;
        ASSERT_TRUE(bgm || name.rfind("SE", 0) == 0);
        std::string image = Read(fs::path(dir.path()) / "files/SOUND" / (bgm ? "BGM" : "SE") / (name + ".akb"));
        ASSERT_FALSE(image.empty());
        const void* material = AkbCheckImage(image.data(), static_cast<u32>(image.size()));
        ASSERT_NE(material, nullptr) << "refused by the sound library";
        EXPECT_EQ(AkbGetAudioFormat(material), AKB_FORMAT_PCM16);
        EXPECT_EQ(AkbGetChannels(material), 1);
        EXPECT_EQ(AkbGetSampleRate(material), orvtool::kSampleSoundRate);
        const std::vector<s16> samples = orvtool::SampleSoundSamples(sound);
        ASSERT_GT(samples.size(), orvtool::kSampleSoundRate / 50) << "shorter than a frame";
        EXPECT_EQ(AkbGetSampleCount(material), samples.size());
        EXPECT_EQ(AkbHasLoop(material), sound.music);
        if (sound.music) {
            EXPECT_GT(samples.size(), orvtool::kSampleSoundRate * 8) << "a tune of a few seconds at least";
        }
        // Not silence: the loudest sample is well above the noise floor.
        s16 peak = 0;
        for (s16 s : samples) peak = std::max<s16>(peak, static_cast<s16>(std::abs(s)));
        EXPECT_GT(peak, 4000);
    }
}

// The tune writer: lengths follow the tempo and the note lengths, rests are silent, and a
// note sounds at its pitch (zero crossings of a lone sine-like bell).
TEST(Tune, LengthsRestsAndPitch)
{
    const u32 rate = 8000;
    const akbtool::Tune tune{120, {{akbtool::Instrument::kBell, 0.5, "- A4*2 C5/2 ."}}};
    // 1 + 2 + 0.5 + 0.125 beats at half a second each.
    EXPECT_EQ(akbtool::TuneFrames(tune, rate), 14500u);
    const std::vector<s16> s = akbtool::RenderTune(tune, rate);
    ASSERT_EQ(s.size(), 14500u);
    EXPECT_TRUE(std::all_of(s.begin(), s.begin() + 4000, [](s16 v) { return v == 0; })) << "the rest";
    int crossings = 0;
    for (u32 i = 4001; i < 4000 + rate / 4; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_NEAR(crossings, 2 * 440 / 4, 2) << "A4 for a quarter second";
    EXPECT_EQ(akbtool::RenderTune(tune, rate), s) << "the same tune, the same samples";
}

}  // namespace
