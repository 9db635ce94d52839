/*
 * Checks the character definition parser in two ways: parseText on strings in memory, with its
 * printed output captured, and parse on files put into a scratch data tree. Each parse yields a
 * success result, a flag for each of the four sections and a name for each flag that is set. The
 * result and the flags are independent, so a failed parse can still leave sections set.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tests/support/scratch_data_tree_test.h"
#include "tools/viewer/viewer_writer.h"
#include "user/viewer/def/chara_definition.h"

namespace {

using kgs::vs::CharaDefinition;
using kgs::vs::CharaSection;

// A wrong application or version in this line fails the parse, yet the line may be absent: several
// cases below start straight at a section and still succeed.
constexpr const char* kHeader = ".def KgsCharaViewer ver1.0\r\n";

// Flags and names follow the CharaSection order: model, texture, joint animation, material
// animation. The texts may list the sections in another order.
struct DefCase {
    const char* label;
    std::string text;
    bool ok;
    std::array<u8, 4> flags;
    std::array<const char*, 4> names;  // checked where the flag is set
    const char* message;               // a line the parse prints, or null
};

TEST(ViewerCharaDefinition, ParsesHeaderSectionsAndEnd)
{
    // Declared before the table because a case keeps its c_str() pointer, which must stay valid
    // while the loop runs. With 127 characters it is the longest name accepted; the case that adds
    // one more is refused and its flag stays clear.
    const std::string n127(127, 'n');
    // Success depends on reaching .end: the "no end" text sets the model flag and still returns
    // false. A later section replaces an earlier one, and a null name clears its flag, as .ncap
    // does after holding "c". Just the three spellings null, Null and NULL mean no name; "nUll" is
    // kept as a file name.
    const DefCase cases[] = {
        {"model only", std::string(kHeader) + ".nmdp p001.nmdp.lz\r\n.ntxp null\r\n.end\r\n", true, {1, 0, 0, 0},
         {"p001.nmdp.lz", "", "", ""}, nullptr},
        {"no end", std::string(kHeader) + ".nmdp p001.nmdp.lz\r\n.ntxp null\r\n", false, {1, 0, 0, 0},
         {"p001.nmdp.lz", "", "", ""}, nullptr},
        {"all four, any order", std::string(kHeader) + ".namp m.namp\r\n.ncap j.ncap\n.ntxp t.ntxp\r\n.nmdp a.nmdp\r\n.end",
         true, {1, 1, 1, 1}, {"a.nmdp", "t.ntxp", "j.ncap", "m.namp"}, nullptr},
        {"last section wins", std::string(kHeader) + ".nmdp a\r\n.nmdp b\r\n.ncap c\r\n.ncap NULL\r\n.end", true,
         {1, 0, 0, 0}, {"b", "", "", ""}, nullptr},
        {"Null spellings", std::string(kHeader) + ".nmdp Null\r\n.ntxp NULL\r\n.ncap null\r\n.namp nUll\r\n.end", true,
         {0, 0, 0, 1}, {"", "", "", "nUll"}, nullptr},
        {"keys are whole and case-sensitive", ".NMDP a\r\n.nmdpx b\r\nx.nmdp c\r\n.end", true, {0, 0, 0, 0},
         {"", "", "", ""}, nullptr},
        {"end ends before later sections", ".ntxp t\r\n.end\r\n.nmdp late\r\n", true, {0, 1, 0, 0},
         {"", "t", "", ""}, nullptr},
        {"wrong application", ".def KgsCharaViewer2 ver1.0\r\n.end\r\n", false, {0, 0, 0, 0}, {"", "", "", ""},
         "アプリ名が不適正です"},
        {"wrong version", ".def KgsCharaViewer ver1.1\r\n.end\r\n", false, {0, 0, 0, 0}, {"", "", "", ""},
         "バージョンが一致しません"},
        {"127-character name", ".nmdp " + n127 + "\r\n.end\r\n", true, {1, 0, 0, 0}, {n127.c_str(), "", "", ""},
         nullptr},
        {"128-character name refused", ".nmdp " + n127 + "x\r\n.end\r\n", false, {0, 0, 0, 0}, {"", "", "", ""},
         "ファイル名が長すぎます"},
        {"section at the end of the text", ".nmdp", false, {0, 0, 0, 0}, {"", "", "", ""}, nullptr},
        {"empty text", "", false, {0, 0, 0, 0}, {"", "", "", ""}, nullptr},
    };
    for (const DefCase& c : cases) {
        CharaDefinition def;
        // The capture surrounds the parse alone, so the output of a failed expectation below isn't
        // swallowed.
        testing::internal::CaptureStdout();
        const bool ok = def.parseText(c.text.c_str());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.ok) << c.label;
        for (u32 s = 0; s < 4; ++s) {
            const auto section = static_cast<CharaSection>(s);
            EXPECT_EQ(def.has(section), c.flags[s] != 0) << c.label << " section " << s;
            if (c.flags[s]) {
                EXPECT_STREQ(def.name(section), c.names[s]) << c.label << " section " << s;
            }
        }
        if (c.message) {
            EXPECT_NE(out.find(c.message), std::string::npos) << c.label;
        } else {
            // A case without a message must print nothing at all, even when it fails: a missing
            // .end, a section key with no name after it and an empty text are silent failures.
            EXPECT_EQ(out, "") << c.label;
        }
    }
}

class ViewerCharaDefinitionFile : public orvtest::ScratchDataTreeTest {};

TEST_F(ViewerCharaDefinitionFile, ReadsTheWrittenFileAndFreesItsBuffer)
{
    // The empty fourth name must come back as a section that isn't set, which the has() check
    // below confirms.
    put("p001.def",
        orvtool::ViewerCharaDefinition({"p001.nmdp.lz", "p001.ntxp.lz", "f_p001.ncap.lz", ""}));
    const s32 before = ds::CHeap::get_block_count_app();
    CharaDefinition def;
    ASSERT_TRUE(def.parse("VIEWER/CHARA/p001.def"));
    // The object is still alive and holds its names here, so an equal count shows that neither the
    // file buffer nor the names keep a heap block.
    EXPECT_EQ(ds::CHeap::get_block_count_app(), before);
    EXPECT_STREQ(def.modelName(), "p001.nmdp.lz");
    EXPECT_STREQ(def.textureName(), "p001.ntxp.lz");
    EXPECT_STREQ(def.jointAnimationName(), "f_p001.ncap.lz");
    EXPECT_FALSE(def.has(kgs::vs::kSectionMaterialAnimation));

    // The same definition read again from a text without the other sections: their flags clear.
    ASSERT_TRUE(def.parseText(".nmdp n021.nmdp\r\n.end\r\n"));
    // Reusing the same object must not leak sections from the earlier file: only the model is
    // named this time, so the texture and joint flags have to drop.
    EXPECT_STREQ(def.modelName(), "n021.nmdp");
    EXPECT_TRUE(def.has(kgs::vs::kSectionModel));
    EXPECT_FALSE(def.has(kgs::vs::kSectionTexture));
    EXPECT_FALSE(def.has(kgs::vs::kSectionJointAnimation));
}

TEST_F(ViewerCharaDefinitionFile, MissingFileFailsWithTheNotFoundLine)
{
    CharaDefinition def;
    EXPECT_FALSE(def.parse("VIEWER/CHARA/none.def"));
    // The printed line carries the path as it was passed to parse, folders included.
    EXPECT_NE(console().find("ファイルが見つかりません [ VIEWER/CHARA/none.def ]"), std::string::npos);
}

}  // namespace
