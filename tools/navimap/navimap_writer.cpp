/*
 * Turns plain description structs into the byte images of the navigation map and packs them, with
 * generated pictures, into one archive. The table and placement writers emit 16-bit fields in a
 * fixed order and write whole arrays, so their sizes do not depend on the counts. The picture
 * helpers paint RGBA buffers and wrap them as a cell bank plus a PNG. The archive writer takes
 * such results as finished bytes: it first lays out the entries found by index, padding the gaps,
 * then appends the named ones.
 */
#include "tools/navimap/navimap_writer.h"

#include "platform/nitro/gfx2d/quad2d.h"
#include "tools/common/byte_writer.h"
#include "tools/gfx2d/gfx2d_writer.h"
#include "tools/mass/mass_writer.h"

namespace orvtool {

namespace {
void Put16(std::vector<u8>& out, s16 v) { le::AppendU16(out, static_cast<u16>(v)); }

void PutArea(std::vector<u8>& out, const NaviAreaDesc& a)
{
    Put16(out, a.sizeX);
    Put16(out, a.sizeZ);
    Put16(out, a.shiftX);
    Put16(out, a.shiftZ);
}

// The picture's texels are twice the lower screen's pixels; the quad puts it at (112, 48)
// once the map's BG offset (0, 18) is applied.
constexpr u32 kTexW = 512, kTexH = 384;
// Quad units are texels, two to a pixel: x -256 with width 512 is centred, while y -188 with
// height 384 sits 4 texels (2 pixels) off centre.
constexpr Quad2d kPictureQuad{-256, -188, 512, 384, 0, 0, 0};

NaviPicture Picture(const std::vector<u8>& rgba)
{
    NaviPicture p;
    p.screen = gfx2dtool::WriteBlockFile("RCSN", {{"CEBK", gfx2dtool::WriteCellBank({{kPictureQuad}})}});
    p.character = gfx2dtool::WritePng(kTexW, kTexH, rgba);
    return p;
}

constexpr u32 kTemplateSide = 16;

// The image of a template: cell k's square in the colour of (colourKey, k).
std::vector<u8> TemplateImage(u32 colourKey)
{
    constexpr u32 kSide = kTemplateSide;
    std::vector<u8> rgba(kNaviTemplateCells * kSide * kSide * 4);
    for (u32 k = 0; k < kNaviTemplateCells; ++k) {
        const auto c = NaviTemplateColour(colourKey, k);
        for (u32 y = 0; y < kSide; ++y)
            for (u32 x = 0; x < kSide; ++x) {
                // The cells share each image row, which is 16 * 16 = 256 texels wide. For k = 2, y
                // = 1, x = 3 the texel is 256 + 32 + 3 = 291, at byte 1164.
                u8* p = &rgba[(y * kNaviTemplateCells * kSide + k * kSide + x) * 4];
                p[0] = c[0];
                p[1] = c[1];
                p[2] = c[2];
                p[3] = 255;
            }
    }
    return gfx2dtool::WritePng(kNaviTemplateCells * kSide, kSide, rgba);
}

// A template cell: kNaviTemplateCells cells side by side in one image, cell k a solid square
// of 16 × 16 texels (8 × 8 pixels) centred on the sprite's position, in its own colour; its
// animation has one sequence per direction, each showing the cell of its number.
void AddTemplate(std::vector<std::pair<u32, std::vector<u8>>>& at, u32 cells, u32 anim, u32 image)
{
    constexpr u32 kSide = kTemplateSide;
    std::vector<std::vector<Quad2d>> bank;
    // The k * 16 selects the cell's own columns of the shared image: cell 3 shows columns 48 to
    // 63.
    for (u32 k = 0; k < kNaviTemplateCells; ++k)
        bank.push_back({Quad2d{-8, -8, 16, 16, static_cast<s16>(k * kSide), 0, 0}});
    at.push_back({cells, gfx2dtool::WriteBlockFile("RECN", {{"CEBK", gfx2dtool::WriteCellBank(bank)}})});
    // Sequence k holds cell k (the vehicles play their direction, the stairs sequence 6).
    std::vector<gfx2dtool::AnimSequenceSpec> sequences(kNaviTemplateSequences);
    // There are 8 sequences for 16 cells, so cells 8 to 15 are in the bank but no sequence shows
    // them.
    for (u32 k = 0; k < kNaviTemplateSequences; ++k) sequences[k].frames = {AnimFrame{60, static_cast<u16>(k), 0, 0, 0, 0, 0}};
    at.push_back({anim, gfx2dtool::WriteBlockFile("RNAN", {{"ABNK", gfx2dtool::WriteAnimBank(sequences)}})});
    // The cell bank's index doubles as the colour key, which lets a reader of the screen work out
    // the template from NaviTemplateColour.
    at.push_back({image, TemplateImage(cells)});
}
}  // namespace

// A remainder below 192 plus 64 keeps each channel within 64 to 255, so the casts lose nothing.
// Green alone separates the 16 cells, since 15 * 12 = 180 does not wrap. Entry 924, cell 1 gives
// (76, 76, 243).
std::array<u8, 3> NaviTemplateColour(u32 cellsEntry, u32 cell)
{
    // Distinct per template and cell, never dark (the fog and the black screen stay apart).
    return {static_cast<u8>(64 + (cellsEntry * 53) % 192), static_cast<u8>(64 + (cell * 12) % 192),
            static_cast<u8>(64 + (cellsEntry * 29 + cell * 71) % 192)};
}

std::vector<u8> WriteNaviCellTable(const NaviCellTableDesc& d)
{
    std::vector<u8> out;
    Put16(out, d.chipCount);
    // Rows go out in y order, so cell[y][x] sits at byte 2 + (y * 32 + x) * 2; cell[1][0] is at
    // 66.
    for (const auto& row : d.cell)
        for (u16 c : row) le::AppendU16(out, c);
    return out;
}

std::vector<u8> WriteNaviTown(const NaviTownDesc& d)
{
    std::vector<u8> out;
    Put16(out, d.recordCount);
    for (s16 v : d.landmarkX) Put16(out, v);
    for (s16 v : d.landmarkZ) Put16(out, v);
    Put16(out, d.hiddenLandmarks);
    Put16(out, 0);
    PutArea(out, d.area);
    // The whole array is written whatever recordCount says, which fixes the size at 38 + 30 * 8 =
    // 278 bytes.
    for (const auto& r : d.records) {
        Put16(out, r.x);
        Put16(out, r.z);
        Put16(out, r.flag);
        Put16(out, r.kind);
    }
    return out;
}

std::vector<u8> WriteNaviWorld(const NaviWorldDesc& d)
{
    std::vector<u8> out;
    Put16(out, d.recordCount);
    PutArea(out, d.area);
    // Here type comes before flag, whereas a town record has its flag before its kind; the two
    // layouts are not interchangeable.
    for (const auto& r : d.records) {
        Put16(out, r.x);
        Put16(out, r.z);
        Put16(out, r.type);
        Put16(out, r.flag);
    }
    return out;
}

std::vector<u8> WriteNaviDungeon(const NaviDungeonDesc& d)
{
    std::vector<u8> out;
    // The counts run box, gated, stairs, but the arrays below run boxes, stairs, gated. Their
    // starts are fixed at bytes 24, 204 and 284.
    Put16(out, d.boxCount);
    Put16(out, d.gatedBoxCount);
    Put16(out, d.stairsCount);
    PutArea(out, d.area);
    Put16(out, d.exitX);
    Put16(out, d.exitZ);
    Put16(out, d.unused);
    Put16(out, d.completionFlag);
    Put16(out, d.saveVisits);
    for (const auto& b : d.boxes) {
        Put16(out, b.x);
        Put16(out, b.z);
        Put16(out, b.flag);
    }
    for (const auto& s : d.stairs) {
        Put16(out, s.x);
        Put16(out, s.z);
    }
    for (const auto& g : d.gated) {
        Put16(out, g.x);
        Put16(out, g.z);
        Put16(out, g.flag);
        Put16(out, g.condition);
    }
    return out;
}

NaviPicture MakeNaviPicture(u8 r, u8 g, u8 b) { return MakeNaviCheckerPicture({r, g, b}, {r, g, b}); }

NaviPicture MakeNaviCheckerPicture(const std::array<u8, 3>& a, const std::array<u8, 3>& b)
{
    std::vector<u8> rgba(kTexW * kTexH * 4);
    for (u32 y = 0; y < kTexH; ++y) {
        for (u32 x = 0; x < kTexW; ++x) {
            // Squares of 16 texels are 8 pixels. Texel (16, 0) gives 1 + 0, odd, so b; texel (16,
            // 16) gives 2, even, so a.
            const auto& c = ((x / 16 + y / 16) % 2 == 0) ? a : b;
            u8* p = &rgba[(y * kTexW + x) * 4];
            p[0] = c[0];
            p[1] = c[1];
            p[2] = c[2];
            p[3] = 255;
        }
    }
    return Picture(rgba);
}

std::vector<u8> WriteNaviArchive(const NaviArchiveDesc& d)
{
    std::vector<std::pair<u32, std::vector<u8>>> indexed;
    // The screen alone decides whether a fog is written; its character goes in with it.
    if (!d.smallFog.screen.empty()) {
        indexed.push_back({594, d.smallFog.screen});
        indexed.push_back({593, d.smallFog.character});
    }
    if (!d.worldFog.screen.empty()) {
        indexed.push_back({611, d.worldFog.screen});
        indexed.push_back({610, d.worldFog.character});
    }
    if (d.templates) {
        // Each row is {cells, animation, image}, the argument order of AddTemplate.
        static constexpr u32 kTemplates[][3] = {{924, 922, 925}, {927, 926, 928}, {920, 919, 921}, {596, 595, 597},
                                                {930, 929, 931}, {933, 932, 934}, {936, 935, 937}, {939, 938, 940},
                                                {942, 941, 943}, {945, 944, 946}, {616, 615, 617}, {613, 612, 614}};
        for (const auto& t : kTemplates) AddTemplate(indexed, t[0], t[1], t[2]);
        // A second image over the icon sheet's cells (the map view's floor marker).
        indexed.push_back({kNaviSheetSecondImage, TemplateImage(kNaviSheetSecondImage)});
    }
    // The highest index sets the slot count: with the templates it is 946, giving 947 slots.
    u32 last = 0;
    for (const auto& e : indexed) last = e.first > last ? e.first : last;

    MassWriter mass;
    std::vector<const std::vector<u8>*> slots(indexed.empty() ? 0 : last + 1, nullptr);
    // The slots point into indexed, so indexed must not be changed from here on. If an index
    // occurred twice, the later entry would win.
    for (const auto& e : indexed) slots[e.first] = &e.second;
    // Gaps are filled with one-byte pads so that the number of entries added before an indexed one
    // equals its index.
    for (u32 i = 0; i < slots.size(); ++i)
        mass.add(slots[i] ? "idx_" + std::to_string(i) : "pad_" + std::to_string(i),
                 slots[i] ? *slots[i] : std::vector<u8>{0});
    // Named entries follow the indexed block so that adding or leaving out a map cannot shift an
    // index.
    if (!d.markPalette.empty()) mass.add("map_mark.NCLR", d.markPalette);
    for (const auto& [name, m] : d.maps) {
        if (!m.picture.screen.empty()) {
            mass.add(name + "_00.NSCR", m.picture.screen);
            mass.add(name + ".NCGR", m.picture.character);
        }
        if (!m.cells.empty()) mass.add(name + ".nmd", m.cells);
        if (!m.placement.empty()) mass.add(name + ".nmi", m.placement);
    }
    return mass.build();
}

}  // namespace orvtool
