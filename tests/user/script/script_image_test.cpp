// Loading script images: the header, entry table and label table are checked before any
// thread can run in them.
#include <gtest/gtest.h>

#include <functional>

#include "tools/common/byte_writer.h"
#include "tools/evscript/script_writer.h"
#include "user/script/script_image.h"

namespace {

using orvtool::ScriptAssembler;
// Builds a small script image, binds it and looks up its entries and labels, then damages a copy
// in one place at a time and expects a refusal. SampleImage is the common starting point, so a
// refused copy can be traced to its single change. kNone stands for a section that an entry does
// not have.
constexpr u32 kNone = ScriptAssembler::kNone;

std::vector<u8> SampleImage()
{
    ScriptAssembler a(0x1234, 2);
    const u32 code = a.here();
    // Labels are added out of numeric order on purpose; the table has to be in order for the image
    // to bind, so the assembler must sort it.
    a.label(900);
    a.op(5);
    a.label(7);
    a.op(17);
    a.label(0xFFFFFFF0);
    a.op(0);
    a.setEntry(0, 41, code, code + 2, kNone);
    a.setEntry(1, 41, kNone, code + 4, code);  // a second entry with the same id
    return a.build();
}

TEST(ScriptImageTest, ReadsHeaderEntriesAndLabels)
{
    const std::vector<u8> bytes = SampleImage();
    evt::ScriptImage image;
    ASSERT_EQ(evt::validateScriptImage(&image, bytes.data(), static_cast<u32>(bytes.size())), &image);
    EXPECT_EQ(image.scriptId(), 0x1234);
    EXPECT_EQ(image.entryCount(), 2);
    // A 16-byte header and two 16-byte entries put the code at offset 48. Each op takes two bytes,
    // hence the steps of 2 below.
    const u32 code = 16 + 2 * 16;
    evt::ScriptEntry e;
    ASSERT_TRUE(image.findEntry(41, &e));
    EXPECT_EQ(e.section[0], code);  // the first of two entries with this id
    EXPECT_EQ(e.section[1], code + 2);
    EXPECT_EQ(e.section[2], kNone);
    EXPECT_FALSE(image.findEntry(42, &e));
    const struct {
        u32 label;
        u32 offset;
    } labels[] = {{7, code + 2}, {900, code}, {0xFFFFFFF0, code + 4}};
    for (const auto& l : labels) {
        u32 at = 0;
        ASSERT_TRUE(image.findLabel(l.label, &at)) << l.label;
        EXPECT_EQ(at, l.offset) << l.label;
    }
    u32 at = 0;
    // These fall below, between and above the existing labels, so the search is tried at both ends
    // and in its gaps.
    for (u32 missing : {0u, 8u, 899u, 901u, 0xFFFFFFFFu}) EXPECT_FALSE(image.findLabel(missing, &at)) << missing;
}

TEST(ScriptImageTest, EmptyLabelTableFindsNothing)
{
    ScriptAssembler a(1, 0);
    a.op(5);
    const std::vector<u8> bytes = a.build();
    evt::ScriptImage image;
    ASSERT_TRUE(image.bind(bytes.data(), static_cast<u32>(bytes.size())));
    u32 at = 0;
    EXPECT_FALSE(image.findLabel(0, &at));
}

TEST(ScriptImageTest, DamagedImagesAreRefused)
{
    const std::vector<u8> good = SampleImage();
    // The header keeps the label table's offset from byte 8 on; its two low bytes are enough for
    // an image this small.
    const u32 labels = good[8] | good[9] << 8;
    const struct {
        const char* what;
        std::function<void(std::vector<u8>&)> damage;
    } cases[] = {
        {"magic", [](std::vector<u8>& b) { b[3] = 'T'; }},
        {"version", [](std::vector<u8>& b) { b[4] = 2; }},
        {"second version", [](std::vector<u8>& b) { b[6] = 0; }},
        {"shorter than the header", [](std::vector<u8>& b) { b.resize(15); }},
        {"entries past the end", [](std::vector<u8>& b) { orvtool::le::Put(b, 14, 0x0800, 2); }},
        {"label table past the end", [](std::vector<u8>& b) { orvtool::le::Put(b, 8, b.size() - 3, 4); }},
        {"label count past the end", [labels](std::vector<u8>& b) { orvtool::le::Put(b, labels, 4, 4); }},
        {"section past the end", [](std::vector<u8>& b) { orvtool::le::Put(b, 16 + 8, b.size(), 4); }},
        {"labels out of order", [labels](std::vector<u8>& b) { orvtool::le::Put(b, labels + 4, 0xFFFFFFFF, 4); }},
    };
    for (const auto& c : cases) {
        // Each case damages a fresh copy, so the changes do not add up.
        std::vector<u8> bytes = good;
        c.damage(bytes);
        evt::ScriptImage image;
        EXPECT_EQ(evt::validateScriptImage(&image, bytes.data(), static_cast<u32>(bytes.size())), nullptr) << c.what;
        EXPECT_FALSE(image.isBound()) << c.what;
    }
    evt::ScriptImage image;
    // A null pointer with size 0 is refused here, whereas the cast list accepts it.
    EXPECT_EQ(evt::validateScriptImage(&image, nullptr, 0), nullptr);
}

}  // namespace
