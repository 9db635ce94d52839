/*
 * Builds, cuts, loads and saves RGBA pictures, and judges a checkpoint by comparing two of them
 * pixel by pixel. CheckpointMatches runs the comparison first and, only on a mismatch, writes the
 * actual, expected and difference pictures as PNG files and puts the numbers in the failure
 * message. All pictures share one layout, four bytes per pixel with no padding between rows, and
 * the index sums throughout depend on it.
 */
#include "tests/support/playthrough/picture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/lz/lz_writer.h"

namespace playthrough {

namespace {

// Matching pixels in the difference picture reach at most 63 per colour channel, so neither marker
// colour can be mistaken for one.
constexpr std::array<u8, 4> kDiffering = {255, 0, 0, 255};
constexpr std::array<u8, 4> kOutside = {255, 0, 255, 255};

// The highest byte is red: 0xFF8000FF becomes 255, 128, 0, 255.
std::array<u8, 4> Colour(u32 rgba)
{
    return {static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8),
            static_cast<u8>(rgba)};
}

// Takes the largest channel difference, not the sum: differences of 3, 10, 5 and 0 give 10.
int Distance(const std::array<u8, 4>& a, const std::array<u8, 4>& b)
{
    int largest = 0;
    for (int c = 0; c < 4; ++c) largest = std::max(largest, std::abs(int(a[c]) - int(b[c])));
    return largest;
}

// Tests only the upper edges, so x and y must not be negative; the loop that calls it counts from
// 0.
bool Inside(const Picture& p, int x, int y) { return x < p.width && y < p.height; }

}  // namespace

Picture Picture::Filled(int width, int height, u32 colour)
{
    Picture p;
    p.width = width;
    p.height = height;
    p.rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    p.fill(0, 0, width, height, colour);
    return p;
}

void Picture::fill(int x, int y, int w, int h, u32 colour)
{
    const std::array<u8, 4> c = Colour(colour);
    // Clipping moves the edges and not the rectangle: x = -2 with w = 5 paints columns 0 to 2.
    for (int row = std::max(y, 0); row < std::min(y + h, height); ++row) {
        for (int col = std::max(x, 0); col < std::min(x + w, width); ++col) {
            std::copy(c.begin(), c.end(), rgba.begin() + (static_cast<std::ptrdiff_t>(row) * width + col) * 4);
        }
    }
}

Picture Picture::crop(int x, int y, int w, int h) const
{
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
    Picture out;
    // A rectangle that misses the picture, or has no area, gives a 0x0 picture.
    if (x1 <= x0 || y1 <= y0) return out;
    out.width = x1 - x0;
    out.height = y1 - y0;
    out.rgba.reserve(static_cast<std::size_t>(out.width) * out.height * 4);
    for (int row = y0; row < y1; ++row) {
        const auto first = rgba.begin() + (static_cast<std::ptrdiff_t>(row) * width + x0) * 4;
        out.rgba.insert(out.rgba.end(), first, first + static_cast<std::ptrdiff_t>(out.width) * 4);
    }
    return out;
}

std::array<u8, 4> Picture::at(int x, int y) const
{
    // Unlike fill and crop, this does no clipping, so the caller must keep x and y inside the
    // picture.
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Picture PictureFromGlRows(const u8* rows, int width, int height, int x, int y, int w, int h)
{
    // A rectangle that is partly outside is refused, not clipped, so a caller never gets a picture
    // of another size than it asked for, except the empty one.
    if (!rows || x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > width || y + h > height) return Picture();
    Picture picture = Picture::Filled(w, h, 0);
    for (int row = 0; row < h; ++row) {
        // Rows are taken from the top of the rectangle down: with y = 10 and h = 100, picture row
        // 0 comes from GL row 109 and row 99 from GL row 10.
        const u8* from = rows + (static_cast<std::size_t>(y + h - 1 - row) * static_cast<std::size_t>(width) +
                                 static_cast<std::size_t>(x)) * 4;
        std::copy(from, from + static_cast<std::size_t>(w) * 4,
                  picture.rgba.begin() + static_cast<std::ptrdiff_t>(row) * w * 4);
    }
    return picture;
}

bool SavePng(const std::string& path, const Picture& picture)
{
    const std::vector<u8> png =
        gfx2dtool::WritePng(static_cast<u32>(picture.width), static_cast<u32>(picture.height), picture.rgba);
    // An empty encoding counts as a failure, and no file is written for it.
    return !png.empty() && orvtool::WriteBytes(path, png);
}

bool LoadPng(const std::string& path, Picture& picture)
{
    // Emptied before anything can fail, so no early return leaves the previous picture behind.
    picture = Picture();
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return false;
    // RGBA32 means the bytes R, G, B, A in memory order on any byte order, which is the layout of
    // Picture::rgba.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // The conversion made a surface of its own, so the loaded one is freed before the check and
    // does not leak when the conversion fails.
    SDL_FreeSurface(loaded);
    if (!rgba) return false;
    picture.width = rgba->w;
    picture.height = rgba->h;
    picture.rgba.resize(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // A surface row may be padded, so rows are found by pitch and only w * 4 bytes of each are
        // copied.
        const u8* row = static_cast<const u8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy(row, row + rgba->w * 4, picture.rgba.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

Comparison ComparePictures(const Picture& actual, const Picture& expected, const Tolerance& tolerance)
{
    Comparison result;
    result.sameSize = actual.width == expected.width && actual.height == expected.height;
    // Pictures of different sizes never match, and their pixel counts stay 0 because no pixel is
    // compared.
    if (!result.sameSize) return result;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const int d = Distance(actual.at(x, y), expected.at(x, y));
            result.largestDistance = std::max(result.largestDistance, d);
            // The limit itself still passes: with perChannel 2, a distance of 2 is accepted and 3
            // is counted. largestDistance also takes in the accepted pixels.
            if (d > tolerance.perChannel) ++result.differing;
        }
    }
    result.matches = result.differing <= tolerance.differingPixels;
    return result;
}

Picture DifferencePicture(const Picture& actual, const Picture& expected, const Tolerance& tolerance)
{
    // Takes the larger width and height, so that pixels only one picture has get a place too.
    Picture diff = Picture::Filled(std::max(actual.width, expected.width), std::max(actual.height, expected.height), 0);
    for (int y = 0; y < diff.height; ++y) {
        for (int x = 0; x < diff.width; ++x) {
            std::array<u8, 4> c = kOutside;
            if (Inside(actual, x, y) && Inside(expected, x, y)) {
                const std::array<u8, 4> e = expected.at(x, y);
                // The same test as in ComparePictures, so for pictures of equal size the red
                // pixels are exactly the ones it counted. A matching channel of 200 is shown as
                // 50.
                c = Distance(actual.at(x, y), e) > tolerance.perChannel
                        ? kDiffering
                        : std::array<u8, 4>{static_cast<u8>(e[0] / 4), static_cast<u8>(e[1] / 4),
                                            static_cast<u8>(e[2] / 4), 255};
            }
            std::copy(c.begin(), c.end(), diff.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * diff.width + x) * 4);
        }
    }
    return diff;
}

testing::AssertionResult CheckpointMatches(const std::string& name, const Picture& actual, const Picture& expected,
                                           const Tolerance& tolerance, const std::string& dir)
{
    const Comparison c = ComparePictures(actual, expected, tolerance);
    if (c.matches) return testing::AssertionSuccess();
    std::error_code ec;
    // With an error code the call does not throw when the folder cannot be made; the test still
    // fails with its message, which tells whether the pictures were written.
    std::filesystem::create_directories(dir, ec);
    const std::string base = dir + "/" + name;
    const bool written = SavePng(base + ".actual.png", actual) && SavePng(base + ".expected.png", expected) &&
                         SavePng(base + ".diff.png", DifferencePicture(actual, expected, tolerance));
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << "checkpoint '" << name << "' ";
    // The sizes are reported alone here, as the pixel numbers mean nothing when no pixel was
    // compared.
    if (!c.sameSize) {
        failure << "is " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
                << expected.height;
    } else {
        failure << "differs in " << c.differing << " pixels (allowed " << tolerance.differingPixels
                << " beyond " << tolerance.perChannel << " per channel; largest distance " << c.largestDistance << ")";
    }
    if (written) failure << "; see " << base << ".{actual,expected,diff}.png";
    else failure << "; the pictures could not be written to " << dir;
    return failure;
}

std::string TestOutputDir()
{
    std::string dir = (std::filesystem::current_path() / "playthrough-output").string();
    // Outside a running test there is no test info, and the folder stays plain playthrough-output.
    if (const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info())
        dir += std::string("/") + test->test_suite_name() + "." + test->name();
    return dir;
}

testing::AssertionResult CheckpointMatches(const std::string& name, const Picture& actual, const Picture& expected,
                                           const Tolerance& tolerance)
{
    return CheckpointMatches(name, actual, expected, tolerance, TestOutputDir());
}

}  // namespace playthrough
