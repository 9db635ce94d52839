/*
 * Checks the store client: parsing of its user id and achievement files, and its life from init
 * through setting, storing and callbacks to shutdown. An achievement passes through three stages:
 * setAchievement marks it in memory, storeStats writes it, and runCallbacks delivers the
 * notification. The client is a singleton, so the fixture gives it a temporary folder before init
 * and resets folder and warning hook afterwards. Tests write the files by hand, or restart the
 * client, to see what a later run would read.
 */
#include "platform/store/store_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// Gives an empty string for a missing file as well as for an empty one.
std::string ReadText(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Replaces the whole file. The folder must already exist, and a failed write is not reported.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

TEST(StoreUserId, ParseTable)
{
    // White space is allowed around the digits but not between them. The largest 64-bit value
    // passes, and one more is refused instead of wrapping to 0. The value column is compared only
    // where ok is true.
    const struct {
        const char* text;
        bool ok;
        u64 value;
    } cases[] = {
        {"12345", true, 12345},
        {"  42\n", true, 42},
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"0", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"-5", false, 0},
        {"1 2", false, 0},
    };
    for (const auto& c : cases) {
        u64 v = 7;
        EXPECT_EQ(store::ParseUserId(c.text, std::strlen(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(StoreAchievementFile, ParseSkipsMalformedLinesAndDuplicates)
{
    const std::string longName(128, 'x');
    // Five of these twelve lines survive. A name of 128 characters is too long and one of 127
    // fits; 4294967296 is 2^32, one past the largest 32-bit time.
    const std::string text = "100 ACH_ONE\n"
                             "200 ACH_TWO\r\n"
                             "300 ACH_ONE\n"           // repeated
                             "ACH_NO_TIME\n"
                             "4294967296 ACH_BIG\n"     // time past 32 bits
                             "5 \n"                      // empty name
                             "6  ACH_SPACE\n"            // name starting with a space is kept as is
                             "7 ACH\tTAB\n"              // control character
                             "8 " + longName + "\n"
                             "9 " + longName.substr(1) + "\n"
                             "\n"
                             "10 ACH_LAST";              // no line end
    const auto entries = store::ParseAchievementFile(text.data(), text.size());
    std::vector<std::string> names;
    for (const auto& e : entries) names.push_back(e.name);
    EXPECT_THAT(names, ::testing::ElementsAre("ACH_ONE", "ACH_TWO", " ACH_SPACE", longName.substr(1), "ACH_LAST"));
    // The first of two equal names wins: 100 stays and the later 300 is dropped.
    EXPECT_EQ(entries[0].unlockTime, 100u);
    EXPECT_EQ(entries[1].unlockTime, 200u);
    EXPECT_EQ(entries[4].unlockTime, 10u);

    // Formatting and parsing again must give the same entries, including the name that starts with
    // a space, so only the first space may act as separator.
    const std::string again = store::FormatAchievementFile(entries);
    const auto reparsed = store::ParseAchievementFile(again.data(), again.size());
    ASSERT_EQ(reparsed.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(reparsed[i].name, entries[i].name);
        EXPECT_EQ(reparsed[i].unlockTime, entries[i].unlockTime);
    }
}

class StoreClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(temp.path().empty());
        // Set before init, which reads the user id and the achievements from this folder.
        client().setFolder(folder);
    }
    void TearDown() override
    {
        client().shutdown();
        client().setFolder("");
        client().setWarningHook(nullptr);
    }
    static store::Client& client() { return store::Client::instance(); }
    TempDir temp;
    // Ends in a slash because the tests append file names directly. It is built from temp, so it
    // must stay declared after it.
    const std::string folder = temp.path() + "/";
};

struct Recorder {
    std::vector<std::string> names;
    // Copies the name, so nothing refers to the record after the call returns.
    void onStored(const store::AchievementStored* r) { names.emplace_back(r->name); }
};

TEST_F(StoreClientTest, UserIdIsTheSameOnEveryRun)
{
    ASSERT_TRUE(client().init());
    EXPECT_EQ(client().userId(), store::kDefaultUserId);
    EXPECT_EQ(ReadText(folder + "user.id"), std::to_string(store::kDefaultUserId) + "\n");
    client().shutdown();
    ASSERT_TRUE(client().init());
    EXPECT_EQ(client().userId(), store::kDefaultUserId);

    client().shutdown();
    // A valid id already in the file wins over the default.
    WriteText(folder + "user.id", "76543210\n");
    ASSERT_TRUE(client().init());
    EXPECT_EQ(client().userId(), 76543210u);

    client().shutdown();
    // Text that does not parse is replaced: the client takes the default id and writes it back to
    // the file.
    WriteText(folder + "user.id", "garbage");
    ASSERT_TRUE(client().init());
    EXPECT_EQ(client().userId(), store::kDefaultUserId);
    EXPECT_EQ(ReadText(folder + "user.id"), std::to_string(store::kDefaultUserId) + "\n");
}

TEST_F(StoreClientTest, AchievementsPersistAndNotifyOnce)
{
    Recorder rec;
    store::MemberCallback<Recorder, store::AchievementStored> cb(&rec, &Recorder::onStored);
    // Registered before init, and still in place after the shutdown and second init below.
    client().registerCallback(&cb, store::kAchievementStoredCallbackId);
    EXPECT_TRUE(cb.registered());
    EXPECT_EQ(cb.recordSize(), sizeof(store::AchievementStored));

    ASSERT_TRUE(client().init());
    // Both start with the opposite of the expected result, so the checks prove that the call
    // writes them. A name that was never set still returns true, with achieved false and time 0.
    bool achieved = true;
    u32 when = 1;
    ASSERT_TRUE(client().getAchievement("ACH_A", &achieved, &when));
    EXPECT_FALSE(achieved);
    EXPECT_EQ(when, 0u);

    EXPECT_TRUE(client().setAchievement("ACH_A"));
    EXPECT_TRUE(client().setAchievement("ACH_A"));  // already set: no second notification
    ASSERT_TRUE(client().getAchievement("ACH_A", &achieved, &when));
    EXPECT_TRUE(achieved);  // set, not yet stored
    client().runCallbacks();
    EXPECT_TRUE(rec.names.empty());  // nothing stored yet
    EXPECT_TRUE(client().storeStats());
    EXPECT_TRUE(rec.names.empty());  // delivered by runCallbacks only
    client().runCallbacks();
    EXPECT_THAT(rec.names, ::testing::ElementsAre("ACH_A"));
    client().runCallbacks();
    EXPECT_EQ(rec.names.size(), 1u);

    client().shutdown();
    EXPECT_FALSE(client().getAchievement("ACH_A", &achieved, &when));
    ASSERT_TRUE(client().init());
    ASSERT_TRUE(client().getAchievement("ACH_A", &achieved, &when));
    EXPECT_TRUE(achieved);
    // Setting and storing an achievement loaded from disk succeeds but must not queue another
    // notification.
    EXPECT_TRUE(client().setAchievement("ACH_A"));
    EXPECT_TRUE(client().storeStats());
    client().runCallbacks();
    EXPECT_EQ(rec.names.size(), 1u);  // stored in an earlier run

    // The callback and its recorder are locals while the client lives on, so this must happen
    // before they go out of scope.
    client().unregisterCallback(&cb);
    EXPECT_FALSE(cb.registered());
    EXPECT_TRUE(client().setAchievement("ACH_B"));
    EXPECT_TRUE(client().storeStats());
    client().runCallbacks();
    EXPECT_EQ(rec.names.size(), 1u);
}

TEST_F(StoreClientTest, RefusesBadNamesAndCallsBeforeStart)
{
    EXPECT_FALSE(client().setAchievement("ACH_A"));
    EXPECT_FALSE(client().storeStats());
    bool achieved = false;
    EXPECT_FALSE(client().getAchievement("ACH_A", &achieved, nullptr));

    ASSERT_TRUE(client().init());
    EXPECT_FALSE(client().setAchievement(nullptr));
    EXPECT_FALSE(client().setAchievement(""));
    // The file holds one entry per line, so a line end inside a name would split it.
    EXPECT_FALSE(client().setAchievement("two\nlines"));
    EXPECT_FALSE(client().setAchievement(std::string(128, 'a').c_str()));
    // 127 characters is the longest name accepted, the same limit the file parser keeps.
    EXPECT_TRUE(client().setAchievement(std::string(127, 'a').c_str()));
}

// The start-failure setting: only the value "1" refuses the start; a refused start leaves
// the client stopped (nothing is set, read or written) and says why on the debugger output.
TEST_F(StoreClientTest, StartFailSettingRefusesTheStart)
{
    const struct {
        const char* value;
        bool starts;
    } cases[] = {{"1", false}, {"0", true}, {"", true}, {"yes", true}, {"11", true}};
    for (const auto& c : cases) {
        setenv(store::kStartFailSetting, c.value, 1);
        testing::internal::CaptureStderr();
        const bool started = client().init();
        const std::string err = testing::internal::GetCapturedStderr();
        unsetenv(store::kStartFailSetting);
        EXPECT_EQ(started, c.starts) << "\"" << c.value << "\"";
        EXPECT_EQ(client().started(), c.starts) << "\"" << c.value << "\"";
        // The message must name the setting exactly when the start is refused, so a normal start
        // may not mention it.
        EXPECT_EQ(err.find("ORV_STORE_START_FAIL") != std::string::npos, !c.starts) << err;
        // Each case has to begin with a stopped client.
        client().shutdown();
    }

    // A refused start after a running one stops the client and writes nothing.
    ASSERT_TRUE(client().init());
    // Set but not stored, so it exists only in memory when the refused start comes.
    ASSERT_TRUE(client().setAchievement("ACH_BEFORE"));
    setenv(store::kStartFailSetting, "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(client().init());
    testing::internal::GetCapturedStderr();
    unsetenv(store::kStartFailSetting);
    EXPECT_FALSE(client().started());
    EXPECT_FALSE(client().setAchievement("ACH_AFTER"));
    EXPECT_FALSE(client().storeStats());
    bool achieved = false;
    EXPECT_FALSE(client().getAchievement("ACH_BEFORE", &achieved, nullptr));
    // Empty text shows that neither the refused start nor the calls after it saved ACH_BEFORE.
    EXPECT_EQ(ReadText(folder + "achievements"), "");
}

std::string g_warnings;
// The hook is a plain function with no context argument, so the text is gathered in a global that
// the test clears first.
void CollectWarning(int, const char* text) { g_warnings += text; }

TEST_F(StoreClientTest, UnwritableFolderStillStartsWithTheDefaultId)
{
    // A regular file where a parent folder is needed makes creation fail whatever the user's
    // rights, which a permission change would not do for root.
    WriteText(folder + "plainfile", "x");
    client().setFolder(folder + "plainfile/store");
    client().setWarningHook(&CollectWarning);
    g_warnings.clear();
    ASSERT_TRUE(client().init());
    EXPECT_EQ(client().userId(), store::kDefaultUserId);
    EXPECT_TRUE(client().setAchievement("ACH_MEM"));
    // Storing reports the failure, but the achievement set above stays readable for this run.
    EXPECT_FALSE(client().storeStats());
    bool achieved = false;
    ASSERT_TRUE(client().getAchievement("ACH_MEM", &achieved, nullptr));
    EXPECT_TRUE(achieved);  // kept in memory
    EXPECT_NE(g_warnings.find("user id"), std::string::npos);
    EXPECT_NE(g_warnings.find("cannot be written"), std::string::npos);
}

TEST_F(StoreClientTest, FileAtTheSizeLimitLoadsEveryName)
{
    std::string text;
    int count = 0;
    // Adds whole lines while they fit, so the file ends at the limit or less than one line below
    // it. The names are all different, so the parser must return exactly count entries, the last
    // being number count - 1.
    for (;;) {
        const std::string line = "1 ACH_" + std::to_string(count) + "\n";
        if (text.size() + line.size() > store::kMaxStoreFileBytes) break;
        text += line;
        ++count;
    }
    WriteText(folder + "achievements", text);
    ASSERT_TRUE(client().init());
    bool achieved = false;
    ASSERT_TRUE(client().getAchievement(("ACH_" + std::to_string(count - 1)).c_str(), &achieved, nullptr));
    EXPECT_TRUE(achieved);
    EXPECT_EQ(store::ParseAchievementFile(text.data(), text.size()).size(), static_cast<std::size_t>(count));
}

TEST_F(StoreClientTest, OversizedAchievementFileIsIgnored)
{
    // Grows in lines of 8 bytes and stops at the first size past the limit, so the file is at most
    // 8 bytes too large.
    std::string big;
    while (big.size() <= store::kMaxStoreFileBytes) big += "1 ACH_X\n";
    WriteText(folder + "achievements", big);
    ASSERT_TRUE(client().init());
    // Starts as true, so the false below must come from the client. The lines themselves are
    // valid; had the file been cut at the limit instead of ignored, ACH_X would be found.
    bool achieved = true;
    ASSERT_TRUE(client().getAchievement("ACH_X", &achieved, nullptr));
    EXPECT_FALSE(achieved);
}

}  // namespace
