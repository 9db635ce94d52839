/*
 * Draws and packs the title's cells, the logo and background screens, and the opening movie with
 * its tune. AddFrontSample drives it all: it builds both archives in memory, then has the movie
 * written frame by frame. A drawing that fails returns an empty Picture, which the archive
 * builders pass on as an empty byte vector with the reason left in error, and AddFrontSample tests
 * for that before it writes. Title cells and screens are laid out in points and stored at twice
 * that size, while the movie is drawn at its own size.
 */
#include "tools/orv-mkdata/sample_tree_front.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/nitro/gfx2d/cell_data.h"
#include "tools/akb/tune.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/lettering/text.h"
#include "tools/mass/mass_writer.h"
#include "tools/movie/movie_writer.h"
#include "tools/orv-mkdata/sample_parts.h"
#include "tools/orv-mkdata/sample_tree_music.h"

namespace orvtool {

using lettering::Face;
using lettering::Picture;
using lettering::Rgba;
using lettering::TextStyle;

// The position in this table is the cell number that the bitmap's bands, the cell bank, kNameCell
// and kBottomCell go by, so the order is fixed. Rectangles are in points and centred on the
// origin: x -80 with width 160 runs from -80 to 80.
const TitleCellSpec kTitleCells[kTitleCellCount] = {
    {-80, -12, 160, 24, 240, 200, 40, "New game"},  {-80, -12, 160, 24, 40, 160, 240, "Load"},
    {-100, -20, 200, 40, 28, 36, 84, "Orvane"},     {-80, -12, 160, 24, 60, 220, 90, "Continue"},
    {-120, -6, 240, 12, 150, 90, 200, "A sample world made by orv-mkdata"},
    {-80, -12, 160, 24, 220, 60, 60, "Quit"},
};

// ScreenPicture switches on the row number here, so a row that moves needs its case moved too. The
// two numbers are the archive entries of the screen's picture and of its cell.
const CommonScreenSpec kCommonScreens[kCommonScreenCount] = {
    {"logo_second", 9, 8},
    {"logo_first", 15, 14},
    {"title_back", 19, 18},
};

namespace {

// Rows of kTitleCells that get a lettering style of their own.
constexpr u32 kNameCell = 2, kBottomCell = 4;
// Texels are twice the screen points; each cell has its own band of the bitmap.
constexpr u32 kBandH = 80, kBitmapW = 480;

// The landscape of the title and the movie: sky, sun, two rows of hills and a few houses.
Picture Landscape(int width, int height)
{
    const int pan = 0;
    Picture p(width, height, {0, 0, 0, 255});
    // Everything is sized from width and height, so one scene serves both the title and the wide
    // movie panorama. With a height of 160 the horizon is row 100.
    const int horizon = height * 5 / 8;
    p.verticalGradient(0, horizon, {52, 96, 178, 255}, {196, 222, 240, 255});
    p.fill(0, horizon, width, height - horizon, {70, 128, 64, 255});
    // The sun's place depends on the height alone, so a wider picture keeps it at the same
    // distance from the left edge. The box passed to shape has a small margin so that cutting to
    // whole numbers does not clip the disc.
    const double sunX = height * 1.2, sunY = height * 0.2, sunR = height * 0.07;
    p.shape(static_cast<int>(sunX - sunR) - 1, static_cast<int>(sunY - sunR) - 1, static_cast<int>(sunX + sunR) + 2,
            static_cast<int>(sunY + sunR) + 2, {255, 238, 170, 255}, [&](double x, double y) {
        return (x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= sunR * sunR;
    });
    // The weights 0.6 and 0.4 add up to 1, so a ridge never strays more than amp from base. Rows
    // count downwards, hence the minus for a rise.
    auto hills = [&](double base, double amp, double wave, double shift, double parallax, Rgba c) {
        p.below(c, [&](double x) {
            const double u = x + pan * parallax;
            return base - amp * (0.6 * std::sin(u / wave + shift) + 0.4 * std::sin(u / (wave * 0.37) + 2 * shift));
        });
    };
    // The far ridge has to be drawn first, as the near one covers its foot. With a height of 160
    // the far ridge lies between rows 79.2 and 108, the near one between 100 and 119.2.
    hills(horizon - height * 0.04, height * 0.09, width * 0.11, 0.7, 0.4, {104, 150, 132, 255});
    hills(horizon + height * 0.06, height * 0.06, width * 0.07, 2.1, 0.8, {62, 124, 70, 255});
    // A small town on the near hills: walls and roofs.
    for (int k = 0; k < 4; ++k) {
        // Odd houses are larger: a height of 160 gives widths 13, 17, 13 and 17.
        const int w = height / 12 + (k % 2) * height / 40;
        const int x = static_cast<int>(width * 0.07 + k * w * 1.35 - pan);
        const int y = horizon + height / 10 - (k % 3) * height / 60;
        p.fill(x, y, w, w * 3 / 4, {226, 214, 186, 255});
        p.fill(x + w / 3, y + w * 3 / 8, w / 4, w * 3 / 8, {96, 64, 40, 255});
        // The roof is a triangle that overhangs the walls by 2 on each side. Its half width grows
        // from 0 at the top to the full half at the base: for a house 13 wide, from 0 to 8.5.
        const double ax = x - 2, bx = x + w + 2, top = y - w * 0.55, base = y;
        p.shape(static_cast<int>(ax), static_cast<int>(top) - 1, static_cast<int>(bx) + 1, y + 1, {168, 58, 44, 255},
                [=](double px, double py) {
                    if (py > base || py < top) return false;
                    const double half = (bx - ax) / 2 * (py - top) / (base - top);
                    return std::abs(px - (ax + bx) / 2) <= half;
                });
    }
    return p;
}

// The first logo: the makers' emblem and name on a dark blue.
Picture FirstLogo(std::string* error)
{
    Picture p(kScreenW, kScreenH, {0, 0, 0, 255});
    p.verticalGradient(0, kScreenH, {24, 30, 64, 255}, {6, 8, 22, 255});
    // The emblem is a ring 9 thick round the letter; its outer radius of 46 fits the box, which
    // reaches 60 from the centre.
    const double cx = 240, cy = 120;
    p.shape(180, 60, 300, 180, {232, 190, 80, 255}, [=](double x, double y) {
        const double d = std::hypot(x - cx, y - cy);
        return d <= 46 && d >= 37;
    });
    // The chain stops at the first text that fails, so error keeps that reason, and the half-drawn
    // logo is dropped for an empty picture.
    bool ok = lettering::CentreText(p, {Face::kTitle, 44, {232, 190, 80, 255}}, "O", 240, 120, error);
    ok = ok && lettering::CentreText(p, {Face::kTitle, 30, {240, 240, 248, 255}}, "The Orvane Project", 240, 212, error);
    ok = ok && lettering::CentreText(p, {Face::kPlain, 15, {150, 160, 200, 255}}, "presents", 240, 246, error);
    return ok ? p : Picture();
}

// The second logo: what the program is built with.
Picture SecondLogo(std::string* error)
{
    Picture p(kScreenW, kScreenH, {236, 236, 242, 255});
    p.fill(0, 96, kScreenW, 2, {180, 60, 60, 255});
    p.fill(0, 222, kScreenW, 2, {180, 60, 60, 255});
    bool ok = lettering::CentreText(p, {Face::kLabel, 24, {40, 40, 56, 255}}, "Made with free software", 240, 128, error);
    ok = ok && lettering::CentreText(p, {Face::kPlain, 16, {60, 60, 80, 255}}, "SDL2  \u00b7  OpenGL  \u00b7  FFmpeg  \u00b7  FreeType",
                                     240, 166, error);
    ok = ok && lettering::CentreText(p, {Face::kPlain, 12, {100, 100, 120, 255}}, "Lettering: DejaVu fonts", 240, 194, error);
    return ok ? p : Picture();
}

std::vector<u8> Png(const Picture& p)
{
    return gfx2dtool::WritePng(static_cast<u32>(p.width()), static_cast<u32>(p.height()), p.bytes());
}

std::vector<u8> Bitmap(std::string* error)
{
    // The widest cell, 240 points, fills the 480 texels across, and the tallest, 40 points, fills
    // a whole band of 80. A larger cell would need both constants raised.
    Picture sheet(kBitmapW, kBandH * kTitleCellCount);
    for (u32 k = 0; k < kTitleCellCount; ++k) {
        const Picture cell = TitleCellPicture(k, error);
        if (cell.empty()) return {};
        sheet.over(cell, 0, static_cast<int>(k * kBandH));
    }
    return Png(sheet);
}

std::vector<u8> Cells()
{
    std::vector<std::vector<Quad2d>> cells;
    for (u32 k = 0; k < kTitleCellCount; ++k) {
        const TitleCellSpec& c = kTitleCells[k];
        // The source row must match the band Bitmap drew the cell in. Cell 2 becomes a quad at
        // -200, -40, sized 400 by 80, read from row 160.
        cells.push_back({Quad2d{static_cast<s16>(c.x * 2), static_cast<s16>(c.y * 2), static_cast<s16>(c.w * 2),
                                static_cast<s16>(c.h * 2), 0, static_cast<s16>(k * kBandH), 0}});
    }
    return gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(cells)}});
}

std::vector<u8> Animation()
{
    std::vector<gfx2dtool::AnimSequenceSpec> seqs(1);
    seqs[0].frames = {AnimFrame{8, 4, 0, 0, 0, 0, 0}};
    return gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(seqs)}});
}

// A full background screen: one cell whose single quad covers the frame.
std::vector<u8> ScreenCells()
{
    // The quad starts half its size before the origin, which centres it. The cast to s32 comes
    // before the minus so that the negation is signed.
    const Quad2d whole{static_cast<s16>(-static_cast<s32>(kScreenTexW / 2)),
                       static_cast<s16>(-static_cast<s32>(kScreenTexH / 2)),
                       static_cast<s16>(kScreenTexW),
                       static_cast<s16>(kScreenTexH),
                       0,
                       0,
                       0};
    return gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{whole}})}});
}

std::vector<u8> TitleCommonArchive(std::string* error)
{
    // The readers take entries by number: unused numbers hold empty entries.
    MassWriter mass;
    for (u32 index = 0; index < kCommonEntryCount; ++index) {
        // Stays -1 when no row of kCommonScreens claims this number, which makes the entry an
        // empty one.
        int screen = -1;
        bool isScreen = false;
        for (u32 s = 0; s < kCommonScreenCount; ++s) {
            if (kCommonScreens[s].characterIndex == index) screen = static_cast<int>(s);
            if (kCommonScreens[s].screenIndex == index) screen = static_cast<int>(s), isScreen = true;
        }
        const std::string number = std::to_string(index);
        if (screen < 0) {
            mass.add("unused" + number + ".bin", {});
        } else if (isScreen) {
            // Despite its extension this entry holds a cell bank, and the .NCGR entry below holds
            // a PNG at twice the screen's points.
            mass.add(std::string(kCommonScreens[screen].name) + ".NSCR", ScreenCells());
        } else {
            const Picture picture = ScreenPicture(static_cast<u32>(screen), error);
            if (picture.empty()) return {};
            mass.add(std::string(kCommonScreens[screen].name) + ".NCGR", Png(picture.doubled()));
        }
    }
    return mass.build();
}

Picture MovieName(std::string* error)
{
    return lettering::Text({Face::kTitle, 40, {240, 200, 90, 255}, 2, {8, 10, 30, 255}}, "Orvane", error);
}

// The movie's landscape: wide enough for its pan.
constexpr int kMoviePanStep = 2;
// The extra width is one pan step for each frame, so the crop in MovieFrame stays inside the
// picture.
Picture MoviePanorama() { return Landscape(kOpeningMovie.width + kMoviePanStep * kOpeningMovie.frames, kOpeningMovie.height); }

// The camera pans over the landscape from the right to the left; in the second half the name
// fades in over it.
Picture MovieFrame(int n, const Picture& panorama, const Picture& name)
{
    const int w = kOpeningMovie.width, h = kOpeningMovie.height;
    // Frame 0 shows the rightmost part, and each frame moves 2 to the left; the last one, frames -
    // 1, starts at column 2.
    Picture p = panorama.crop(kMoviePanStep * (kOpeningMovie.frames - n), 0, w, h);
    const int half = kOpeningMovie.frames / 2;
    if (n >= half) {
        // The fade takes 12 frames: opacity is 0 at the halfway frame, 127 six frames later and
        // 255 after twelve, where min holds it.
        const u32 opacity = static_cast<u32>(std::min(255, (n - half) * 255 / 12));
        p.over(name, (w - name.width()) / 2, h / 3 - name.height() / 2, opacity);
    }
    return p;
}

void CopyRgb(const Picture& p, std::vector<u8>& rgb)
{
    // Drops every fourth byte, the alpha. The caller must have sized rgb already; copying stops at
    // the end of the shorter buffer.
    for (std::size_t i = 0, o = 0; i + 3 < p.bytes().size() && o + 2 < rgb.size(); i += 4, o += 3) {
        rgb[o] = p.bytes()[i];
        rgb[o + 1] = p.bytes()[i + 1];
        rgb[o + 2] = p.bytes()[i + 2];
    }
}

}  // namespace

Picture TitleCellPicture(u32 cell, std::string* error)
{
    // A number past the table gives an empty picture and leaves error as it was.
    if (cell >= kTitleCellCount) return {};
    const TitleCellSpec& c = kTitleCells[cell];
    const int w = c.w * 2, h = c.h * 2;
    Picture p(w, h);
    const Rgba plate{c.r, c.g, c.b, 255};
    TextStyle style{Face::kLabel, 30, {24, 24, 32, 255}};
    if (cell == kNameCell) {
        style = {Face::kTitle, 60, {240, 200, 90, 255}, 2, {8, 10, 30, 255}};
    } else if (cell == kBottomCell) {
        style = {Face::kPlain, 17, {250, 250, 255, 255}};
    }
    p.plate(0, 0, w, h, h / 4, plate);
    // The smaller plate leaves the table's colour as a rim 4 texels wide. Its radius is 4 less as
    // well, 16 inside 20, so the rim keeps its width round the corners.
    if (cell == kNameCell) p.plate(4, 4, w - 8, h - 8, h / 4 - 4, {48, 60, 128, 255});
    if (!lettering::CentreText(p, style, c.text, w / 2, h / 2, error)) return {};
    return p;
}

Picture ScreenPicture(u32 screen, std::string* error)
{
    switch (screen) {
    case 0: return SecondLogo(error);
    case 1: return FirstLogo(error);
    case 2: return Landscape(kScreenW, kScreenH);
    default: return {};
    }
}

// Draws the name and the whole panorama anew for a single frame; AddFrontSample draws them once
// and reuses them for the whole movie.
Picture OpeningMoviePicture(int n, std::string* error)
{
    const Picture name = MovieName(error);
    return name.empty() ? Picture() : MovieFrame(n, MoviePanorama(), name);
}

void AddFrontSample(SampleTree& tree)
{
    std::string error;
    const std::vector<u8> bitmap = Bitmap(&error);
    const std::vector<u8> common = TitleCommonArchive(&error);
    const Picture name = MovieName(&error);
    // All the pictures are checked before the first putFile, so a failed drawing leaves none of
    // these files written.
    if (bitmap.empty() || common.empty() || name.empty()) {
        tree.fail("the front end's pictures: " + error);
        return;
    }
    MassWriter mass;
    mass.add("title.NANR", Animation());
    mass.add("title.NCBR", bitmap);
    mass.add("title.NCER", Cells());
    tree.putFile("TITLE_Localize.dat", mass.build());
    // The + 1 steps over the first character of the constant's path.
    tree.putFile(kTitleCommonArchive + 1, common);

    // The movie is written by FFmpeg's muxer straight into the tree.
    std::error_code ignored;
    // The result is ignored because a folder that cannot be made shows up as a failed movie write
    // below.
    std::filesystem::create_directories(tree.root() + "/files", ignored);
    const Picture panorama = MoviePanorama();
    // Rendered at the movie's own sample rate, so the samples match the rate given to the writer.
    const std::vector<s16> tune = akbtool::RenderTune(OpeningTune(), static_cast<u32>(kOpeningMovie.sampleRate));
    if (!movietool::WriteMovie(tree.root() + "/files/" + kOpeningMovieName, kOpeningMovie,
                               [&](int n, std::vector<u8>& rgb) { CopyRgb(MovieFrame(n, panorama, name), rgb); }, tune,
                               &error))
        tree.fail(std::string(kOpeningMovieName) + ": " + error);
}

}  // namespace orvtool
