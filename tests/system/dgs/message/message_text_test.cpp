/*
 * Checks message lookup, tag expansion, layout and area clearing through returned texts and
 * rectangles, the list of text items and, in one test, pixels read back from GL. A typical test
 * loads files built by the msd writer, sets words or tag handlers, installs a text context, then
 * draws and inspects the items. The file, canvas and font lists, the current context and the words
 * are shared by the whole engine, so results depend on call order within a test. Fatal stops run
 * in the child process of EXPECT_EXIT, so the parent goes on with its state unchanged.
 */
#include "system/dgs/message/dgs_message_text.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/nitro/fs/emu_file.h"
#include "platform/port/data_tree.h"
#include "system/dgs/message/dgs_print_clear.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "tests/support/temp_dir.h"
#include "tests/system/dgs/message/message_fixture.h"
#include "tools/lz/lz_writer.h"
#include "tools/mass/mass_writer.h"

namespace {

using msgtest::Items;
using msgtest::MessageTest;
using msgtest::Width;

using MessageTextTest = MessageTest;

// Turns a failed lookup into a visible marker, since building a std::u16string from a null pointer
// is undefined.
std::u16string Text(const char16_t* t) { return t ? std::u16string(t) : u"<null>"; }

TEST_F(MessageTextTest, LookupByNumberLineAndFile)
{
    // Number 10 is in both files and 20 only in the older one, which tells the search order, the
    // fallback to older files and the limit to one file apart.
    DGSMsd* a = Load({{10, {u"a0", u"a1", u"a2"}}, {20, {u"twenty"}}}, "a.msd");
    DGSMsd* b = Load({{10, {u"b0"}}}, "b.msd");
    EXPECT_EQ(Text(DGSGetText(10, 0, DGSMsdAll())), u"b0") << "the newest file holding the number";
    EXPECT_EQ(Text(DGSGetText(20, 0, DGSMsdAll())), u"twenty");
    EXPECT_EQ(Text(DGSGetText(10, 2, a)), u"a2");
    EXPECT_EQ(Text(DGSGetText(10, 5, a)), u"a0") << "a line past the count gives line 0";
    EXPECT_EQ(DGSGetText(20, 0, b), nullptr) << "only the file given";
    EXPECT_EQ(DGSGetText(99, 0, DGSMsdAll()), nullptr);
    // found goes in as the scope of the search and comes back as the file that held the number.
    DGSMsd* found = DGSMsdAll();
    ASSERT_NE(DGSFindMessageElement(20, &found), nullptr);
    EXPECT_EQ(found, a);
    // Releasing the newer file uncovers the older file's message 10 again.
    DGSMsdRelease(b);
    EXPECT_EQ(Text(DGSGetText(10, 0, DGSMsdAll())), u"a0");
    DGSMsdRelease(a);
    EXPECT_EQ(DGSMsdList()->numObjects, 0);
    // An empty file list is a fatal stop, whereas a number missing from loaded files just gives
    // null, as with 99 above.
    EXPECT_EXIT(DGSGetText(10, 0, DGSMsdAll()), ::testing::ExitedWithCode(1),
                "Failed break dgsmMsdList.numObjects > 0, system/dgs/dgs_message");
}

TEST_F(MessageTextTest, DamagedFilesStopNamingTheFile)
{
    std::vector<u8> file = msdtool::WriteMsd({{1, {u"x"}}});
    // The signature is damaged in a copy, so file keeps a valid one and the second case gets past
    // the type check to the text bounds.
    std::vector<u8> sig = file;
    sig[0] = 'X';
    EXPECT_EXIT(DGSMsdLoadFromMemory(sig.data(), static_cast<u32>(sig.size()), "sig.msd"), ::testing::ExitedWithCode(1),
                "Failed break dgsmText->type == MSD_TYPE, system/dgs/dgs_message.*Damaged message file sig\\.msd: not a "
                "message file");
    msdtool::PatchU32(file, msdtool::ElementOffset(0) + 8, 0x7FFFFFF0);
    EXPECT_EXIT(DGSMsdLoadFromMemory(file.data(), static_cast<u32>(file.size()), "broken.msd"),
                ::testing::ExitedWithCode(1), "Damaged message file broken.msd: text runs past the end");
}

TEST_F(MessageTextTest, LoadsFromTheDataTreeAndFromArchives)
{
    TempDir root;
    std::filesystem::create_directories(root.path() + "/files");
    // The data root is global and the fixture does not restore it, so the test sets it back to
    // null at its end, while root still exists.
    OS_SetDataRoot(root.path().c_str());
    FS_ReleaseFileCache();
    const std::vector<u8> loose = msdtool::WriteMsd({{1, {u"loose"}}});
    const std::vector<u8> packed = msdtool::WriteMsd({{2, {u"packed", u"second"}}});
    const std::vector<u8> squeezed = msdtool::WriteMsd({{3, {u"squeezed text squeezed text"}}});
    ASSERT_TRUE(orvtool::WriteBytes(root.path() + "/files/loose.msd", loose));
    orvtool::MassWriter mass;
    // The order of adding gives the entry numbers used below: packed.msd is 0, squeezed.msd is 1.
    // The second goes in already compressed, so it is the one loaded with true.
    mass.add("packed.msd", packed);
    mass.add("squeezed.msd", orvtool::LzCompress(squeezed));
    ASSERT_TRUE(mass.write(root.path() + "/files/text.dat"));
    FS_ReleaseFileCache();

    DGSMsd* m = DGSMsdLoad("loose.msd");
    EXPECT_EQ(std::string(m->name), "loose.msd");
    EXPECT_EQ(Text(DGSGetText(1, 0, DGSMsdAll())), u"loose");
    // The (.|\n)* lets the pattern span the line breaks between the failed check and the file
    // name.
    EXPECT_EXIT(DGSMsdLoad("missing.msd"), ::testing::ExitedWithCode(1),
                "Failed break fsize > 0(.|\n)*\\[ missing.msd \\] not found!!");

    ds::fs::CMassFile archive;
    archive.open("text.dat");
    DGSMsdLoadFromMass(0, &archive, false);
    DGSMsdLoadFromMass(1, &archive, true);
    EXPECT_EQ(Text(DGSGetText(2, 1, DGSMsdAll())), u"second");
    EXPECT_EQ(Text(DGSGetText(3, 0, DGSMsdAll())), u"squeezed text squeezed text");
    EXPECT_EQ(DGSMsdList()->numObjects, 3);
    // The last argument is the room for the entry; four bytes are too few for packed.msd.
    EXPECT_EXIT(DGSMsdLoadFromMassEntry(0, &archive, 4), ::testing::ExitedWithCode(1), "Failed break filesize <= size");
    EXPECT_EXIT(DGSMsdLoadFromMass(0xFFFFFFFF, &archive, false), ::testing::ExitedWithCode(1),
                "Failed assertion -1 != file_index");
    // A compressed load of a plain entry: its first word is no compression header.
    EXPECT_EXIT(DGSMsdLoadFromMass(0, &archive, true), ::testing::ExitedWithCode(1), "text.dat\\[0\\]|compress_info");
    // Entry 0 loaded well earlier, so after closing, the archive's state is the only reason for
    // the next load to stop.
    archive.close();
    EXPECT_EXIT(DGSMsdLoadFromMass(0, &archive, false), ::testing::ExitedWithCode(1),
                "Failed assertion true == massfile.isOpen()");
    FS_ReleaseFileCache();
    OS_SetDataRoot(nullptr);
}

TEST_F(MessageTextTest, TagScanExpandsWordsHandlersAndDoubledSigns)
{
    // The handler gets the tag without its percent signs. It writes three units and no terminator,
    // and asks for room for four so that one is left for the end. Returning false for other tags
    // lets SCC2 still reach the word table.
    DGSAddTagHandler([](const char16_t* tag, char16_t* dst, u32 room) {
        if (std::u16string(tag) != u"B" || room < 4) return false;
        dst[0] = u'<';
        dst[1] = u'b';
        dst[2] = u'>';
        return true;
    });
    DGSSetWord(2, u"Mira");
    char16_t out[64];
    DGSExpandTags(u"A%%B", out, 64);
    EXPECT_EQ(std::u16string(out), u"A%<b>") << "one % written, the second opens the tag B";
    // Each doubled sign writes one and goes on at its second: three signs write two, and the
    // third opens the tag.
    DGSExpandTags(u"Hi %SCC2%, 100%%%B% done", out, 64);
    EXPECT_EQ(std::u16string(out), u"Hi Mira, 100%%<b> done");
    DGSExpandTags(u"end %SCC2", out, 64);
    EXPECT_EQ(std::u16string(out), u"end Mira") << "a tag cut by the text's end";
    // The room counts the terminator: of 6 units, 5 hold text, so Mira is cut after its second
    // letter.
    DGSExpandTags(u"Hi %SCC2%!", out, 6);
    EXPECT_EQ(std::u16string(out), u"Hi Mi") << "never past the room";

    Load({{5, {u"Dear %SCC2%", u"line two"}}});
    EXPECT_EQ(Text(DGSGetFormattedText(nullptr, 0, 5, 0, DGSMsdAll())), u"Dear %SCC2%");
    EXPECT_EQ(Text(DGSGetFormattedText(out, 64, 5, 0, DGSMsdAll())), u"Dear Mira");
    // Length without the terminator: five units for "Dear " and four for Mira. The raw form counts
    // the six units of the tag instead, giving 11.
    EXPECT_EQ(DGSGetFormattedLength(out, 64, 5), 9u);
    EXPECT_EQ(DGSGetFormattedLength(nullptr, 0, 5), 11u) << "raw without a buffer";
    // Unlike DGSGetText, which returns null for an unknown number, the formatted variant gives
    // back an empty string when it has a buffer.
    EXPECT_EQ(Text(DGSGetFormattedText(out, 64, 6, 0, DGSMsdAll())), u"") << "a missing number writes an empty text";
}

TEST_F(MessageTextTest, CanvasesStackTheirCharacterDataPerEngine)
{
    DGSCanvas* m1 = DGSCanvasCreate(0, 3, 0, 0, 60, 40);
    DGSCanvas* s1 = DGSCanvasCreate(1, 3, 0, 0, 10, 10);
    DGSCanvas* m2 = DGSCanvasCreate(0, 2, 0, 0, 8, 4);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m1->canvas.chars), 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s1->canvas.chars), 0u);
    // chars holds an offset here, not a usable address. Each engine counts from 0, so the second
    // canvas of engine 0 starts after the 4 * 60 * 40 = 9600 taken by the first, and the canvas on
    // engine 1 does not shift it.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(m2->canvas.chars), 4u * 60 * 40);
    EXPECT_EQ(m2->engine, 0u);
    EXPECT_EQ(DGSCanvasList()->numObjects, 3);

    DGSFont* f = DGSFontCreate(12);
    // The call reports success but f stays in the list and usable; the text canvases below still
    // draw with it.
    EXPECT_TRUE(DGSFontDelete(f, 63));
    EXPECT_EQ(DGSFontList()->numObjects, 1) << "fonts are never removed";
    EXPECT_EXIT(DGSFontDelete(nullptr, 63), ::testing::ExitedWithCode(1), "Failed break font,");

    Emu2dTextCanvas tm, ts;
    Emu2dTextCanvasInit(&tm, &m1->canvas, &f->font, 0, 0);
    Emu2dTextCanvasInit(&ts, &s1->canvas, &f->font, 0, 0);
    Emu2dTextCanvasDrawText(&tm, 0, 0, 1, 0, 0, u"main");
    Emu2dTextCanvasDrawText(&ts, 0, 0, 1, 0, 0, u"sub");
    // The deleted canvas had no text of its own; the items that vanish were drawn through m1 and
    // s1.
    DGSCanvasDelete(m2);
    EXPECT_TRUE(Items().empty()) << "deleting a canvas clears both screens";
    EXPECT_EQ(DGSCanvasList()->numObjects, 2);
}

TEST_F(MessageTextTest, ContextDefaultsAndChecks)
{
    DGSTextContext c;
    DGSGetTextContext(&c);
    EXPECT_EQ(c.colour, 1u);
    EXPECT_EQ(c.origin, 9u);
    EXPECT_EQ(c.font, nullptr);
    EXPECT_EQ(c.canvas, nullptr);
    // No font exists yet, so the check of the font list fires before the one for a null font in
    // the context. Once UseContext has made a font, the same null field reaches the second check.
    EXPECT_EXIT(DGSSetTextContext(&c), ::testing::ExitedWithCode(1), "dgsmFontList.numObjects != 0");
    EXPECT_EXIT(DGSTextDrawString(0, 0, u"x"), ::testing::ExitedWithCode(1), "dgsmCanvasList.numObjects > 0");
    UseContext();
    DGSGetTextContext(&c);
    // UseContext leaves the text member zeroed; setting the context is what links it to the font.
    EXPECT_EQ(c.text.font, &font_->font);
    c.font = nullptr;
    EXPECT_EXIT(DGSSetTextContext(&c), ::testing::ExitedWithCode(1), "Failed break context->font != NULL");
    // Passing null brings back the defaults, whose font is null, so drawing now stops at the font
    // check even though a canvas exists.
    DGSSetTextContext(nullptr);
    EXPECT_EQ(DGSCurrentTextContext().origin, 9u);
    EXPECT_EXIT(DGSTextDrawString(0, 0, u"x"), ::testing::ExitedWithCode(1), "dgstContext.font != NULL");
    // The context still has no font, so this message shows that the file list is checked first.
    EXPECT_EXIT(DGSTextDraw(0, 0, 1, 0, DGSMsdAll()), ::testing::ExitedWithCode(1), "dgsmMsdList.numObjects > 0");
}

TEST_F(MessageTextTest, StringsAreLaidOutGlyphByGlyph)
{
    UseContext(0, 2);
    // The carriage return and the line feed yield no items; together they start one new line at
    // the original x.
    DGSTextDrawString(10, 20, u"AB\r\nC");
    auto items = Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "A");
    EXPECT_EQ(items[0].x, 10);
    EXPECT_EQ(items[0].y, 20);
    EXPECT_EQ(items[1].x, 10 + Width("A"));
    EXPECT_EQ(items[2].text, "C");
    EXPECT_EQ(items[2].x, 10);
    EXPECT_EQ(items[2].y, 20 + 16 + 2) << "line height plus the vertical spacing";
    EXPECT_EQ(items[0].colour, Emu2dTextColour(3));
    EXPECT_EQ(items[0].priority, 2);

    struct Case {
        u32 origin;
        s32 x, y;
    };
    const s32 w = Width("Wide"), h = 16;
    // Centring rounds the half up: a height of 16 moves y by (16 + 1) / 2 = 8, to 92. HCENTER and
    // RIGHT do not exclude each other; with both set, their shifts add up.
    const Case cases[] = {
        {DGS_ORIGIN_HCENTER, 200 - (w + 1) / 2, 100},
        {DGS_ORIGIN_RIGHT, 200 - w, 100},
        {DGS_ORIGIN_HCENTER | DGS_ORIGIN_RIGHT, 200 - (w + 1) / 2 - w, 100},
        {DGS_ORIGIN_VCENTER, 200, 100 - (h + 1) / 2},
        {DGS_ORIGIN_BOTTOM, 200, 100 - h},
    };
    // Only the origin changes from case to case; font, canvas and spacing carry over from the
    // current context. Old items are freed first so that items[0] belongs to this case.
    for (const Case& c : cases) {
        Emu2dFreeAllTextItems();
        DGSTextContext ctx;
        DGSGetTextContext(&ctx);
        ctx.origin = c.origin;
        DGSSetTextContext(&ctx);
        DGSTextDrawString(200, 100, u"Wide");
        items = Items();
        ASSERT_EQ(items.size(), 4u);
        EXPECT_EQ(items[0].x, c.x) << std::hex << c.origin;
        EXPECT_EQ(items[0].y, c.y) << std::hex << c.origin;
    }

    // Centred glyph lines are centred on x = 128 one by one, at priority 0.
    Emu2dFreeAllTextItems();
    DGSTextContext centred;
    DGSGetTextContext(&centred);
    centred.origin = DGS_ORIGIN_HCENTER;
    DGSSetTextContext(&centred);
    // The x of 0 has no effect on centred lines. Half the width is rounded down here, not up as
    // for strings: a width of 31 starts at 128 - 15 = 113. The priority is 0 although the context
    // holds 2.
    DGSTextDrawGlyphs(0, 50, u"Wide\nA");
    items = Items();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].x, 128 - w / 2);
    EXPECT_EQ(items[4].x, 128 - Width("A") / 2);
    EXPECT_EQ(items[0].priority, 0);

    Emu2dFreeAllTextItems();
    DGSTextPrintf(5, 5, u"%d", 42);
    EXPECT_EQ(msgtest::Texts(), "42");
}

// The list band's flag reaches the text items; the page band's is not passed on.
TEST_F(MessageTextTest, ListTextsCarryTheListBandFlag)
{
    // The flag is expected just where origin has bit 0x2000 set: 0x6012 and 0x3000 have it, 0x1000
    // and 0x4020 do not.
    const struct {
        u32 origin;
        u32 flags;
    } cases[] = {{0x6012, EMU2D_TEXT_CLIP_BAND_V}, {0x1000, 0}, {0x4020, 0},
                 {0x3000, EMU2D_TEXT_CLIP_BAND_V}};
    for (const auto& c : cases) {
        Emu2dFreeAllTextItems();
        // Every pass creates another font and canvas and overwrites font_ and canvas_. Nothing is
        // lost, because the tear-down walks the engine's lists instead of these pointers.
        UseContext(c.origin);
        // Three items: A, b and one for the Thai consonant with its vowel sign. This checks the
        // flag on later lines and on clusters too.
        DGSTextDrawString(100, 40, u"Ab\n\u0E01\u0E34");
        int n = 0;
        for (const Emu2dTextItem* it = Emu2dFirstTextItem(); it; it = it->next, ++n) EXPECT_EQ(it->flags, c.flags) << c.origin;
        EXPECT_EQ(n, 3) << c.origin;
    }
}

TEST_F(MessageTextTest, ThaiClustersAreOneGlyph)
{
    UseContext();
    // ko kai with sara i and mai ek: one cluster of three units, then a plain character.
    const char16_t text[] = u"\u0E01\u0E34\u0E48A";
    DGSTextDrawString(0, 0, text);
    const auto items = Items();
    ASSERT_EQ(items.size(), 2u);
    // Items store UTF-8, so the three units of the cluster become nine bytes in a single item.
    EXPECT_EQ(items[0].text, "\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88");
    EXPECT_EQ(items[1].x, Width("\xE0\xB8\x81\xE0\xB8\xB4\xE0\xB9\x88"));
    // A run of marks longer than the cluster buffer is drawn in pieces, never past it.
    std::u16string marks = u"\u0E01" + std::u16string(600, u'\u0E48');
    Emu2dFreeAllTextItems();
    const char16_t* cursor = marks.c_str();
    // The cursor is moved through its address. Ending at index 254 means 255 of the 601 units were
    // used; a caller has to step one further before drawing the next piece.
    DGSDrawGlyph(&DGSCurrentTextContext().text, 0, 0, 1, 0, &cursor);
    EXPECT_EQ(cursor, marks.c_str() + 254) << "the cursor rests on the cluster's last unit";
}

TEST_F(MessageTextTest, AreasAndRectsFollowTheContext)
{
    UseContext(DGS_ORIGIN_HCENTER | DGS_ORIGIN_BOTTOM);
    DGSTextRect r;
    // The width is that of the widest line, not the sum, and the height is two lines of 16. The
    // centred, bottom-aligned origin does not change the size.
    DGSGetTextRect(&r, u"Wide\nA");
    EXPECT_EQ(r.width, static_cast<u32>(Width("Wide")));
    EXPECT_EQ(r.height, 32u);
    char16_t buffer[32];
    DGSSetWord(0, u"WideWide");
    // Tags are expanded into buffer before measuring, so the width is that of the word, not of the
    // literal %SCC0%.
    DGSGetTextRectExpandCtx(&DGSCurrentTextContext(), &r, u"%SCC0%", buffer, 32);
    EXPECT_EQ(r.width, static_cast<u32>(Width("WideWide")));
    Load({{4, {u"%SCC0%\nx"}}});
    DGSGetMessageRect(&r, 4, buffer, 32);
    EXPECT_EQ(r.width, static_cast<u32>(Width("WideWide")));
    EXPECT_EQ(r.height, 32u);

    // An item at (95, 50), its centre at y 58, against areas centred on x 100 and ending at y.
    DGSTextContext plain = DGSCurrentTextContext();
    // With origin 0 the item lands exactly at the given point, so the areas below can be worked
    // out from it.
    plain.origin = 0;
    DGSSetTextContext(&plain);
    DGSTextDrawString(95, 50, u"x");
    ASSERT_EQ(Items().size(), 1u);
    // The clear follows the origin of the context it is handed: ctx is centred and bottom-aligned
    // while the current context stays plain.
    DGSTextContext ctx = plain;
    ctx.origin = DGS_ORIGIN_HCENTER | DGS_ORIGIN_BOTTOM;
    DGSClearAreaCtx(&ctx, 100, 50, 20, 10);  // x 90-110, y 40-50: the item's centre is below
    EXPECT_EQ(Items().size(), 1u);
    DGSClearAreaCtx(&ctx, 100, 60, 20, 20);  // y 40-60
    EXPECT_TRUE(Items().empty());
    ctx.canvas = nullptr;
    EXPECT_EXIT(DGSClearAreaCtx(&ctx, 0, 0, 1, 1), ::testing::ExitedWithCode(1), "Failed break ctx->canvas != NULL");
}

TEST_F(MessageTextTest, DrawnMessageShowsItsColourInsideItsBox)
{
    UseContext();
    Load({{8, {u"HIH"}}});
    DGSTextDraw(100, 60, 8, 0, DGSMsdAll());
    GlTestContext::Shared().BeginFrame();
    glDisable(GL_CULL_FACE);
    // The 2 matches the priority that UseContext gives the items.
    Emu2dDrawTextItems(2);
    const auto img = GlTestContext::Shared().Read();
    const s32 width = Width("HIH");
    int lit = 0, litPerGlyph[3] = {};
    // The whole image is scanned, so ink anywhere outside the box fails, not just missing ink
    // inside it.
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 480; ++x) {
            const auto p = GlTestContext::At(img, 480, x, y);
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            ++lit;
            EXPECT_EQ(p[1], 0) << "red text only";
            EXPECT_EQ(p[2], 0);
            EXPECT_GE(x, 99);
            EXPECT_LE(x, 100 + width + 1);
            EXPECT_GE(y, 58);
            EXPECT_LE(y, 60 + 20);
            // Splits the measured width into thirds, only roughly the glyphs since their widths
            // may differ. With a width of 30, x = 115 gives 15 * 3 / 30 = 1, the middle one. Ink
            // at the right edge can give 3, which the range check drops, and max avoids a division
            // by zero.
            const s32 glyph = (x - 100) * 3 / std::max(width, 1);
            if (glyph >= 0 && glyph < 3) ++litPerGlyph[glyph];
        }
    EXPECT_GT(lit, 40);
    for (int n : litPerGlyph) EXPECT_GT(n, 8) << "every glyph has ink";
}

}  // namespace

namespace {

TEST_F(MessageTextTest, PrintClearZeroesTheCellTableOnly)
{
    static_assert(kDGSPrintClearBytes == 1536);
    DGSPrintGrid grid;
    DGSPrintClear(&grid);  // no buffer yet: nothing
    DGSPrintInitialize(&grid, 0, 0);
    ASSERT_NE(grid.buffer, nullptr);
    auto* bytes = static_cast<u8*>(grid.buffer);
    // Filled with a non-zero pattern, so zeros afterwards can only come from the clear, and byte
    // 1536, the first past the table, shows whether it went too far.
    std::fill(bytes, bytes + kDGSPrintBufferSize, 0xAB);
    // An identity projection has m[0] equal to 1, so a different value later proves that the clear
    // loaded its own.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    DGSPrintClear(&grid);
    EXPECT_TRUE(std::all_of(bytes, bytes + 1536, [](u8 b) { return b == 0; }));
    EXPECT_EQ(bytes[1536], 0xAB);
    float m[16];
    glGetFloatv(GL_PROJECTION_MATRIX, m);
    EXPECT_NE(m[0], 1.0f) << "the 2D projection was set";
    DGSPrintTerminate(&grid);
}

}  // namespace
