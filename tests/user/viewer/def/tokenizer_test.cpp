/*
 * Checks the tokenizer that cuts a text at any character of a separator set. readToken stops at
 * every single separator, so neighbouring ones give empty tokens, while nextToken passes over the
 * whole run after a token. Each cut puts its token into a buffer, internal or supplied by the
 * caller, and moves the position on; isEnd turns true as soon as the last token is cut.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "user/viewer/def/tokenizer.h"

namespace {

struct CutCase {
    const char* text;
    const char* separators;
    bool skipRuns;  // nextToken instead of readToken
    std::vector<std::string> tokens;
};

std::vector<std::string> Cut(const CutCase& c)
{
    ut::Tokenizer tokenizer(c.text, c.separators);
    std::vector<std::string> tokens;
    // The limit of 16 keeps a tokenizer that never reaches its end from hanging the test; the
    // longest case here gives three tokens.
    while (!tokenizer.isEnd() && tokens.size() < 16) {
        if (c.skipRuns) {
            tokenizer.nextToken();
        } else {
            tokenizer.readToken();
        }
        // The token is copied at once because the next cut writes into the same buffer.
        tokens.emplace_back(tokenizer.getToken());
    }
    return tokens;
}

TEST(ViewerTokenizer, CutsAtEverySeparatorOrPassesOverRuns)
{
    // With "ab\r\ncd" CR and LF each cut, which leaves an empty token between them. Skipping
    // passes a run after a token, not before one, so " ab" starts with an empty token in both
    // modes. Separators at the end of the text add no token when runs are skipped, and an empty
    // text gives none.
    const CutCase cases[] = {
        {"ab cd", " ", false, {"ab", "cd"}},
        {"ab  cd", " ", false, {"ab", "", "cd"}},
        {"ab  cd", " ", true, {"ab", "cd"}},
        {"ab\r\n\r\ncd\r\n", " \n\r", true, {"ab", "cd"}},
        {"ab\r\ncd", " \n\r", false, {"ab", "", "cd"}},
        {" ab", " ", false, {"", "ab"}},
        {" ab", " ", true, {"", "ab"}},
        {"ab", " ", false, {"ab"}},
        {"a,b;c", ",;", false, {"a", "b", "c"}},
        {"", " ", false, {}},
    };
    for (const CutCase& c : cases) {
        EXPECT_EQ(Cut(c), c.tokens) << "text \"" << c.text << "\" skip " << c.skipRuns;
    }
}

TEST(ViewerTokenizer, PositionPassesTheEndAfterTheLastToken)
{
    ut::Tokenizer tokenizer("one two", " ");
    EXPECT_FALSE(tokenizer.isEnd());
    EXPECT_STREQ(tokenizer.readToken(), "one");
    EXPECT_FALSE(tokenizer.isEnd());
    EXPECT_STREQ(tokenizer.readToken(), "two");
    // No further read is needed to notice the end, so a loop that tests isEnd before each cut gets
    // no spare token.
    EXPECT_TRUE(tokenizer.isEnd());
    EXPECT_EQ(tokenizer.tokenLength(), 3u);
}

TEST(ViewerTokenizer, TokenThatDoesNotFitIsEmptyAndCuttingGoesOn)
{
    char buffer[4];
    // "abc" fits in 4 bytes with its terminator; "abcd" does not.
    ut::Tokenizer tokenizer("abcd abc", " ", buffer, sizeof buffer);
    testing::internal::CaptureStdout();
    EXPECT_STREQ(tokenizer.readToken(), "");
    // A token too long is dropped whole, not shortened to fit, and its length reads 0.
    EXPECT_EQ(tokenizer.tokenLength(), 0u);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("内部バッファの長さが足りません"), std::string::npos);
    EXPECT_STREQ(tokenizer.readToken(), "abc");
    // The pointer handed out is the caller's own buffer, so the token lives only as long as that
    // array.
    EXPECT_EQ(tokenizer.getToken(), buffer);
}

TEST(ViewerTokenizer, InternalBufferTakes511Characters)
{
    // With its terminator a token of 511 characters takes 512 bytes; the second token, of 512
    // characters, is one too many.
    const std::string fits(511, 'x');
    const std::string text = fits + " " + std::string(512, 'y');
    ut::Tokenizer tokenizer(text.c_str(), " ");
    EXPECT_EQ(std::string(tokenizer.readToken()), fits);
    testing::internal::CaptureStdout();
    EXPECT_STREQ(tokenizer.readToken(), "");
    testing::internal::GetCapturedStdout();
    // The refused token was still consumed, so the position has passed the end.
    EXPECT_TRUE(tokenizer.isEnd());
}

TEST(ViewerTokenizerDeathTest, NullTextOrSeparatorsAreFatal)
{
    // The constructor itself stops the program, before any cut. EXPECT_DEATH matches against
    // stderr, whereas the message for a token that is too long is captured from stdout.
    EXPECT_DEATH(ut::Tokenizer(nullptr, " "), "対象文字列がNULL");
    EXPECT_DEATH(ut::Tokenizer("a", nullptr), "セパレータ文字列がNULL");
}

}  // namespace
