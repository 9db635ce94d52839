// Checkpoint pictures: PNG files, the comparison with its two tolerances, and the three
// pictures a failed checkpoint leaves behind.
#include "tests/support/playthrough/picture.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace {

using playthrough::Comparison;
using playthrough::ComparePictures;
using playthrough::Picture;
using playthrough::Tolerance;

using Rgba = std::array<u8, 4>;

// Fills three areas with four different bytes each, so a swapped channel, a dropped alpha or an
// unclipped fill shows up. Colours are packed 0xRRGGBBAA: 0x10203040 reads back as 0x10, 0x20,
// 0x30, 0x40.
TEST(CheckpointPicture, PngKeepsEveryChannel)
{
    TempDir dir;
    Picture p = Picture::Filled(5, 3, 0x10203040);
    // The arguments are x, y, width, height, so this covers columns 1 and 2 of row 1, and (3, 1)
    // must keep the background.
    p.fill(1, 1, 2, 1, 0xC0804000);  // a transparent pixel pair keeps its colour too
    p.fill(4, 2, 9, 9, 0x01020304);  // clipped to the corner pixel
    EXPECT_EQ(p.at(4, 2), (Rgba{1, 2, 3, 4}));
    EXPECT_EQ(p.at(2, 1), (Rgba{0xC0, 0x80, 0x40, 0}));
    EXPECT_EQ(p.at(3, 1), (Rgba{0x10, 0x20, 0x30, 0x40}));
    ASSERT_TRUE(playthrough::SavePng(dir / "p.png", p));
    Picture back;
    ASSERT_TRUE(playthrough::LoadPng(dir / "p.png", back));
    EXPECT_EQ(back, p);
    // The target still holds the 5x3 picture from the load before; a failed load must empty it, so
    // no caller compares stale pixels.
    EXPECT_FALSE(playthrough::LoadPng(dir / "missing.png", back));
    EXPECT_EQ(back.width, 0);
}

// A rectangle cut out of a picture keeps its pixels in place and is clipped to the picture.
TEST(CheckpointPicture, CropKeepsTheRectangleAndClipsIt)
{
    Picture p = Picture::Filled(6, 4, 0x000000FF);
    p.fill(2, 1, 1, 1, 0x112233FF);
    p.fill(5, 3, 1, 1, 0x445566FF);
    // Takes columns 2 to 4 and rows 1 to 2: (2, 1) becomes (0, 0), and the mark at (5, 3) falls
    // outside.
    const Picture c = p.crop(2, 1, 3, 2);
    ASSERT_EQ(c.width, 3);
    ASSERT_EQ(c.height, 2);
    EXPECT_EQ(c.at(0, 0), (Rgba{0x11, 0x22, 0x33, 0xFF}));
    EXPECT_EQ(c.at(2, 1), (Rgba{0, 0, 0, 0xFF}));
    // From (4, 2) only 6 - 4 = 2 columns and 4 - 2 = 2 rows remain, so the mark at (5, 3) lands on
    // (1, 1).
    const Picture corner = p.crop(4, 2, 10, 10);
    ASSERT_EQ(corner.width, 2);
    ASSERT_EQ(corner.height, 2);
    EXPECT_EQ(corner.at(1, 1), (Rgba{0x44, 0x55, 0x66, 0xFF}));
    // A rectangle wholly outside gives an empty picture, whether it starts past the right edge or,
    // as below, ends before the origin (-3 + 2 = -1).
    EXPECT_EQ(p.crop(7, 0, 2, 2).width, 0);
    EXPECT_EQ(p.crop(-3, -3, 2, 2).rgba.size(), 0u);
}

// A letterboxed read-back: the frame's rectangle cut out and turned top row first.
TEST(CheckpointPicture, GlRowsAreCutAndTurnedTopFirst)
{
    // 4x3, bottom-up: pixel (x, glRow) = {x, glRow, 10 * x + glRow, 200 + x}.
    std::vector<u8> rows;
    for (int glRow = 0; glRow < 3; ++glRow)
        for (int x = 0; x < 4; ++x)
            rows.insert(rows.end(), {u8(x), u8(glRow), u8(10 * x + glRow), u8(200 + x)});
    // The rectangle is given in GL coordinates, counted from the bottom: columns 1 to 2 of GL rows
    // 1 to 2, so GL row 2 becomes row 0 of the result.
    const Picture p = playthrough::PictureFromGlRows(rows.data(), 4, 3, 1, 1, 2, 2);
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.at(0, 0), (Rgba{1, 2, 12, 201}));  // top-left: the higher GL row
    EXPECT_EQ(p.at(1, 0), (Rgba{2, 2, 22, 202}));
    EXPECT_EQ(p.at(0, 1), (Rgba{1, 1, 11, 201}));
    EXPECT_EQ(p.at(1, 1), (Rgba{2, 1, 21, 202}));
    // Unlike crop, a box that leaves the 4x3 source is refused, not clipped: 3 + 2 exceeds the
    // width 4, 2 + 2 exceeds the height 3, then come a negative origin and a zero width.
    for (const auto& box : {std::array<int, 4>{3, 0, 2, 1}, {0, 2, 1, 2}, {-1, 0, 1, 1}, {0, 0, 0, 1}})
        EXPECT_EQ(playthrough::PictureFromGlRows(rows.data(), 4, 3, box[0], box[1], box[2], box[3]).width, 0);
    EXPECT_EQ(playthrough::PictureFromGlRows(nullptr, 4, 3, 0, 0, 1, 1).width, 0);
}

// A pixel differs when a channel is more than perChannel away, and the pictures match when no more
// than the allowed number of pixels differ. With distances 3, 5 and 2, a limit of 2 leaves two
// differing pixels, 4 leaves one and 5 leaves none.
TEST(CheckpointPicture, ToleranceCountsPixelsBeyondThePerChannelDistance)
{
    const Picture expected = Picture::Filled(4, 4, 0x808080FF);
    Picture actual = expected;
    actual.fill(0, 0, 1, 1, 0x838080FF);  // red 3 away
    actual.fill(1, 0, 1, 1, 0x80807BFF);  // blue 5 away
    actual.fill(2, 0, 1, 1, 0x808080FD);  // alpha 2 away
    const struct {
        int perChannel;
        std::size_t pixels;
        std::size_t differing;
        bool matches;
    } cases[] = {
        {0, 0, 3, false}, {0, 3, 3, true},  {2, 0, 2, false}, {2, 1, 2, false},
        {2, 2, 2, true},  {4, 0, 1, false}, {5, 0, 0, true},
    };
    for (const auto& c : cases) {
        const Comparison r = ComparePictures(actual, expected, Tolerance{c.perChannel, c.pixels});
        EXPECT_TRUE(r.sameSize);
        EXPECT_EQ(r.differing, c.differing) << c.perChannel << "/" << c.pixels;
        EXPECT_EQ(r.matches, c.matches) << c.perChannel << "/" << c.pixels;
        // The largest distance is measured whatever the tolerance, so it stays 5 even where no
        // pixel counts as differing.
        EXPECT_EQ(r.largestDistance, 5);
    }
    EXPECT_TRUE(ComparePictures(expected, expected, {}).matches);

    // A picture of another size never matches, whatever the tolerance.
    const Comparison other = ComparePictures(Picture::Filled(4, 3, 0x808080FF), expected, {255, 100});
    // The tolerance of 255 per channel and 100 pixels would accept any content of this size, so
    // only the size check can reject it.
    EXPECT_FALSE(other.sameSize);
    EXPECT_FALSE(other.matches);
}

// The result covers the larger width and the larger height, here 3x3 from 3x2 and 2x3. Pixels
// within tolerance show the expected colour dimmed (0x40, 0x80, 0xC0 become 0x10, 0x20, 0x30) with
// opaque alpha, differing ones are red, and those only one picture has are magenta.
TEST(CheckpointPicture, DifferencePictureMarksDifferingAndMissingPixels)
{
    Picture expected = Picture::Filled(3, 2, 0x4080C0FF);
    Picture actual = Picture::Filled(2, 3, 0x4080C0FF);
    actual.fill(1, 0, 1, 1, 0x4081C0FF);  // within a tolerance of 1
    actual.fill(0, 1, 1, 1, 0x000000FF);
    const Picture diff = playthrough::DifferencePicture(actual, expected, {1, 0});
    ASSERT_EQ(diff.width, 3);
    ASSERT_EQ(diff.height, 3);
    EXPECT_EQ(diff.at(0, 0), (Rgba{0x10, 0x20, 0x30, 255}));  // the expected at a quarter
    EXPECT_EQ(diff.at(1, 0), (Rgba{0x10, 0x20, 0x30, 255}));
    EXPECT_EQ(diff.at(0, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(diff.at(2, 0), (Rgba{255, 0, 255, 255}));  // only the expected has it
    EXPECT_EQ(diff.at(0, 2), (Rgba{255, 0, 255, 255}));  // only the actual has it
}

TEST(CheckpointPicture, FailedCheckpointWritesActualExpectedAndDifference)
{
    TempDir dir;
    const Picture expected = Picture::Filled(6, 4, 0x000000FF);
    Picture actual = expected;
    actual.fill(2, 1, 2, 2, 0xFFFFFFFF);

    // The 2x2 white square on black makes exactly 4 differing pixels, which this tolerance just
    // allows; a pass must not even create the output folder.
    const testing::AssertionResult passed =
        playthrough::CheckpointMatches("square", actual, expected, {0, 4}, dir / "out");
    EXPECT_TRUE(passed);
    EXPECT_FALSE(dir.exists("out"));

    // Black to white is 255 away, one beyond 254, so the same 4 pixels still differ, now against 3
    // allowed.
    const testing::AssertionResult failed =
        playthrough::CheckpointMatches("square", actual, expected, {254, 3}, dir / "out");
    ASSERT_FALSE(failed);
    const std::string message = failed.message();
    EXPECT_NE(message.find("checkpoint 'square' differs in 4 pixels (allowed 3 beyond 254 per channel; largest "
                           "distance 255)"),
              std::string::npos)
        << message;
    EXPECT_NE(message.find(dir / "out/square.{actual,expected,diff}.png"), std::string::npos) << message;
    Picture written;
    ASSERT_TRUE(playthrough::LoadPng(dir / "out/square.actual.png", written));
    EXPECT_EQ(written, actual);
    ASSERT_TRUE(playthrough::LoadPng(dir / "out/square.expected.png", written));
    EXPECT_EQ(written, expected);
    ASSERT_TRUE(playthrough::LoadPng(dir / "out/square.diff.png", written));
    // The written difference must use the checkpoint's own tolerance, so that its red pixels are
    // the ones counted in the message.
    EXPECT_EQ(written, playthrough::DifferencePicture(actual, expected, {254, 3}));
    EXPECT_EQ(written.at(2, 1), (Rgba{255, 0, 0, 255}));

    // On a size mismatch the message gives both sizes, the actual one first, and the difference
    // picture is still written.
    const testing::AssertionResult wrongSize =
        playthrough::CheckpointMatches("size", Picture::Filled(2, 2, 0xFF), expected, {}, dir / "out");
    EXPECT_NE(std::string(wrongSize.message()).find("checkpoint 'size' is 2x2, expected 6x4"), std::string::npos);
    EXPECT_TRUE(dir.exists("out/size.diff.png"));
}

}  // namespace
