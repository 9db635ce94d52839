// The orv-akb command writes files the reader takes, in every form it offers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sound/file/akb.h"
#include "tests/support/run_paths.h"

using namespace KOVA;

namespace {

// Hands args to the tool through the shell and returns the bytes of the file it wrote. Every call
// writes to the same path, so the result is read into memory before the next run replaces it. A
// non-zero exit is recorded without stopping here, and a file that can't be opened gives an empty
// vector, which the caller has to check.
std::vector<u8> RunTool(const std::string& args)
{
    const std::string out = testing::TempDir() + "orv_akb_test.bin";
    // Leak checking is switched off for the child process, so in an AddressSanitizer build a leak
    // at exit can't turn a good run into a non-zero status.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + orvtest::RunPath("ORV_AKB_TOOL") + " " + out + " " + args;
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f(out, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

TEST(OrvAkb, WritesEveryForm)
{
    struct Case {
        const char* args;
        u8 format;
        u8 channels;
        bool container;
        bool scrambled;
    };
    const Case cases[] = {
        {"--format pcm --channels 1 --frames 100 --version 0", 1, 1, false, false},
        {"--format pcm --channels 2 --frames 100 --loop 10 90 --version 1", 1, 2, false, false},
        {"--format adpcm --channels 2 --frames 3000 --block 512 --scrambled", 2, 2, false, true},
        {"--format vorbis --channels 1 --frames 4000 --rate 16000 --scrambled", 5, 1, false, true},
        {"--format pcm --frames 64 --akb2", 1, 1, true, false},
        {"--format adpcm --frames 600 --block 128 --bank --scrambled", 2, 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const auto img = RunTool(c.args);
        ASSERT_FALSE(img.empty());
        const void* h = AkbCheckImage(img.data(), static_cast<u32>(img.size()));
        ASSERT_NE(h, nullptr);
        // A plain file is its own header, so the check returns the start of the image; with a
        // container the header lies further in. The material offset below therefore counts from h,
        // not from the image.
        EXPECT_EQ(h != img.data(), c.container);
        const u8* m = static_cast<const u8*>(h) + AkbGetMaterialOffset(h, 0);
        EXPECT_EQ(AkbGetAudioFormat(m), c.format);
        EXPECT_EQ(AkbGetChannels(m), c.channels);
        EXPECT_EQ(AkbIsScrambled(m), c.scrambled);
        EXPECT_GT(AkbGetDataSize(m), 0u);
    }
}

TEST(OrvAkb, RefusesBadArguments)
{
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 " + orvtest::RunPath("ORV_AKB_TOOL") + " " + testing::TempDir() +
                            "x.akb --channels 3 2>/dev/null";
    EXPECT_NE(std::system(cmd.c_str()), 0);
}
