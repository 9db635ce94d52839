// The percent line under a target.
#include <gtest/gtest.h>

#include <string>

#include "tests/user/battle/hud/window/recording_text.h"
#include "user/battle/hud/list/percent_line.h"

namespace {

// Expands small templates into a fixed buffer and compares the narrowed result. A %chr...% tag
// gives the number whatever digits it holds, %percent% gives the sign, and a lone or unclosed
// percent sign is copied as it stands.
TEST(PercentLineTest, TagsBecomeTheNumberAndAPercentSign)
{
    const struct {
        const char16_t* templ;
        s32 percent;
        const char* line;
    } cases[] = {
        {u"%chr05%%percent%", 42, "42%"},
        {u"Hit %chr1% %percent% ok", 7, "Hit 7 % ok"},
        {u"%chr9%", 100, "100"},
        {u"plain % text", 3, "plain % text"},
        {u"%perc", 1, "%perc"},
        {u"", 5, ""},
    };
    for (const auto& c : cases) {
        char16_t out[btl::kPercentLineUnits];
        btl::expandPercentLine(c.templ, c.percent, out);
        EXPECT_EQ(hudtest::Narrow(out), c.line) << c.line;
    }
}

TEST(PercentLineTest, SixtyThreeUnitsFitAndSixtyFourHalt)
{
    char16_t out[btl::kPercentLineUnits];
    // "%chr%" with 12 writes two units, so 61 + 2 = 63 fits and the 62 below makes 64, which must
    // halt the program.
    const std::u16string fits = std::u16string(61, u'a') + u"%chr%";
    btl::expandPercentLine(fits.c_str(), 12, out);
    EXPECT_EQ(hudtest::Narrow(out).size(), 63u);
    const std::u16string over = std::u16string(62, u'a') + u"%chr%";
    EXPECT_DEATH(btl::expandPercentLine(over.c_str(), 12, out), "percent line over.");
}

}  // namespace
