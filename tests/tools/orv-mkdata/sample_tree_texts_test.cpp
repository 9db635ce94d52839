// The sample's texts as a player meets them: every message number names one text across the
// message files the game loads together, the talker and the asker say different things, the
// characters' own words are not place names, and the shop's goods have names and help lines.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "tests/support/scratch_data_tree.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "tools/orv-mkdata/sample_tree_prescmd.h"
#include "tools/orv-mkdata/sample_tree_shop.h"
#include "tools/orv-mkdata/sample_tree_talk.h"

namespace {

constexpr u32 kMsdHeader = 16, kMsdElement = 12;
constexpr u32 kCharacterWordFirst = 51000;

u32 U32(const std::string& b, std::size_t at)
{
    return static_cast<u32>(static_cast<u8>(b[at])) | static_cast<u32>(static_cast<u8>(b[at + 1])) << 8 |
           static_cast<u32>(static_cast<u8>(b[at + 2])) << 16 | static_cast<u32>(static_cast<u8>(b[at + 3])) << 24;
}

// Message number -> first line, in ASCII (the sample's texts are).
std::map<u32, std::string> ReadMsd(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::map<u32, std::string> texts;
    if (b.size() < kMsdHeader) return texts;
    const u32 count = U32(b, 8);
    for (u32 i = 0; i < count && kMsdHeader + (i + 1) * kMsdElement <= b.size(); ++i) {
        const std::size_t at = kMsdHeader + i * kMsdElement;
        std::string line;
        for (std::size_t p = U32(b, at + 8); p + 1 < b.size() && (b[p] || b[p + 1]); p += 2) line += b[p];
        texts[U32(b, at)] = line;
    }
    return texts;
}

class SampleTexts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_tree = new orvtest::ScratchDataTree("orv-sample-texts");
        ASSERT_TRUE(orvtool::MakeSampleTree(s_tree->root()));
        for (const char* file : {"morvo_common.msd", "morvo_menu.msd", "morvo_item.msd", "morvo_ability.msd",
                                 "morvo_farseeo.msd", "morvo_battle.msd"})
            s_files[file] = ReadMsd(s_tree->root() + "/files/" + file);
    }
    static void TearDownTestSuite()
    {
        delete s_tree;
        s_tree = nullptr;
    }
    // The text of `number` wherever it is; empty when no file holds it.
    static std::string Text(u32 number)
    {
        for (const auto& [file, texts] : s_files)
            if (auto it = texts.find(number); it != texts.end()) return it->second;
        return "";
    }
    static orvtest::ScratchDataTree* s_tree;
    static std::map<std::string, std::map<u32, std::string>> s_files;
};
orvtest::ScratchDataTree* SampleTexts::s_tree = nullptr;
std::map<std::string, std::map<u32, std::string>> SampleTexts::s_files;

TEST_F(SampleTexts, EachMessageNumberNamesOneTextAcrossTheFiles)
{
    std::map<u32, std::string> owner;
    for (const auto& [file, texts] : s_files) {
        EXPECT_FALSE(texts.empty()) << file;
        for (const auto& [number, text] : texts) {
            // The same number in two files must be the same text (Yes and No are).
            const auto [it, fresh] = owner.emplace(number, file);
            if (!fresh) {
                EXPECT_EQ(s_files[it->second][number], text)
                    << "message " << number << " is in " << it->second << " and " << file;
            }
        }
    }
}

TEST_F(SampleTexts, PeopleAndPlacesHaveTextsOfTheirOwn)
{
    EXPECT_EQ(Text(orvtool::kPrescmdQuestion), "Shall the band play for you?");
    EXPECT_NE(orvtool::kSampleTalkerMessage, orvtool::kPrescmdQuestion);
    EXPECT_EQ(Text(orvtool::kSampleTalkerMessage), "Mind my steps, I like to pace.");
    // The characters' own words: none is a place.
    const std::string places[] = {"Sample Town", "Sample Field", "After the Journey"};
    EXPECT_EQ(Text(kCharacterWordFirst), "Sword hand");
    for (u32 character = 0; character < 16; ++character) {
        const std::string word = Text(kCharacterWordFirst + character);
        EXPECT_FALSE(word.empty()) << character;
        for (const std::string& place : places) EXPECT_NE(word, place) << character;
    }
}

TEST_F(SampleTexts, TheShopsAndTheTalkersGoodsHaveNamesAndHelp)
{
    const struct {
        u16 name, help;
        const char* expected;
    } goods[] = {
        {orvtool::kSamplePotionName, orvtool::kSamplePotionHelp, "Potion"},
        {orvtool::kSampleTonicName, orvtool::kSampleTonicHelp, "Tonic"},
        {orvtool::kSampleSwordName, orvtool::kSampleSwordHelp, "Short Sword"},
        {orvtool::kSampleHelmetName, orvtool::kSampleHelmetHelp, "Leather Cap"},
    };
    for (const auto& g : goods) {
        EXPECT_EQ(s_files["morvo_item.msd"][g.name], g.expected);
        EXPECT_FALSE(s_files["morvo_item.msd"][g.help].empty()) << g.expected;
    }
}

}  // namespace
