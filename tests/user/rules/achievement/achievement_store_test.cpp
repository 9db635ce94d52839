// The achievement store: progress kept per id pointer, reports to the store client, and the
// pending list in the user's report_achi.bin.
#include "user/rules/achievement/store/achievement_store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "tests/support/read_only_folder.h"
#include "tests/user/rules/achievement/store_home.h"
#include "tools/achievement/achievement_writer.h"
#include "user/rules/achievement/store/achievement_api.h"
#include "user/rules/achievement/store/report_file.h"

namespace {

using achtest::Bytes;
using achtest::ReadFile;
using achtest::StoreHome;
using orvtool::ReportRecordDesc;
using orvtool::WriteReportFile;

// Copies the eight bytes out instead of casting, because a percent sits at odd offsets such as 257
// in the file. The caller must have checked that at + 8 lies within b.
f64 ReadDouble(const Bytes& b, std::size_t at)
{
    f64 v;
    std::memcpy(&v, &b[at], sizeof v);  // the test host is little-endian, as the file
    return v;
}

// Each test gets its own StoreHome, which ends the program-wide store before and after the test,
// so no list or progress passes from one test to the next. The home is a member, so it is built
// before SetUp starts the capture and destroyed after TearDown has thrown the captured text away.
// SetUp and TearDown must stay paired, since gtest allows one stdout capture at a time.
class AchievementStoreTest : public ::testing::Test {
protected:
    void SetUp() override { testing::internal::CaptureStdout(); }
    void TearDown() override { testing::internal::GetCapturedStdout(); }
    StoreHome home;
};

TEST_F(AchievementStoreTest, FirstSaveCreatesTheUsersFileOfZerosWithTheRecord)
{
    EXPECT_FALSE(std::filesystem::exists(home.reportFile()));
    EXPECT_EQ(achGetPendingCount(), 0);
    EXPECT_EQ(AchievementStore::instance().path(), home.reportFile());

    // The record starts after the count byte: the id field takes offsets 1 to 256 and the percent,
    // a double, 257 to 264. With one record, everything from 265 to the end of the 32768 bytes
    // must be zero.
    achSetPercent("A", 100.0f);
    const Bytes file = ReadFile(home.reportFile());
    ASSERT_EQ(file.size(), 32768u);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file[1], 'A');
    for (std::size_t i = 2; i < 257; ++i) ASSERT_EQ(file[i], 0) << i;
    EXPECT_EQ(ReadDouble(file, 257), 100.0);
    for (std::size_t i = 265; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;

    // The same id again changes the record in place.
    achSetPercent("A", 40.0f);
    EXPECT_EQ(achGetPendingCount(), 1);
    EXPECT_EQ(ReadDouble(ReadFile(home.reportFile()), 257), 40.0);
}

TEST_F(AchievementStoreTest, AnotherUserHasAnotherFileAndNoUserHasNone)
{
    // The file has to be in place before the first ach call, because the store is created on
    // demand and takes its list from the file then.
    home.putReportFile(WriteReportFile({{"ACH_OTHER", 100.0}}));
    EXPECT_EQ(achGetPendingCount(), 1);
    // Ends the store that read the first user's file, so that the checks below work on their own
    // local stores.
    AchievementStore::destroy();

    // A second store user of the machine does not see the first one's list.
    AchievementStore other(home.home() + "/orvane/42/");
    EXPECT_EQ(other.pendingCount(), 0);

    // Without a started store client there is no user, so nothing is read or written.
    SteamManager::instance().shutdown();
    // With the client shut down the default folder gives an empty path. The store still works in
    // memory, so the new id counts as pending while the first user's file keeps its exact bytes.
    AchievementStore none(AchievementStore::defaultFolder());
    EXPECT_EQ(none.path(), "");
    none.setPercent("ACH_X", 100.0f);
    EXPECT_EQ(none.pendingCount(), 1);
    EXPECT_EQ(ReadFile(home.reportFile()), WriteReportFile({{"ACH_OTHER", 100.0}}));
}

TEST_F(AchievementStoreTest, LoadKeepsFileOrderAndSavesItBack)
{
    home.putReportFile(WriteReportFile({{"ACH_B", 100.0}, {"ACH_A", 25.0}, {"ACH_C", 100.0}}));
    char** list = nullptr;
    s32 count = 0;
    achListPending(&list, &count);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(list[0], "ACH_B");
    EXPECT_STREQ(list[1], "ACH_A");
    EXPECT_STREQ(list[2], "ACH_C");
    // Pending records are found by the text of the id, so a literal finds one that came from the
    // file. A percent below 100 is loaded like the others.
    EXPECT_EQ(AchievementStore::instance().findPending("ACH_A")->percent, 25.0);

    achRemovePending("ACH_B");
    achListPending(&list, &count);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(list[0], "ACH_A");
    // The count must be the one that came with this list. The call takes the address of the
    // pointer so that it can set it to null.
    achFreeIdList(&list, count);
    EXPECT_EQ(list, nullptr);

    // The save overwrites the head only: the third record's old bytes stay, unread.
    const Bytes file = ReadFile(home.reportFile());
    ASSERT_EQ(file.size(), 32768u);
    // Record n starts at 1 + n * 264. With ACH_B gone, ACH_A moves to offset 1 and ACH_C to 265;
    // the written head ends at 529, where the earlier copy of ACH_C still begins.
    EXPECT_EQ(file[0], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[1]), "ACH_A");
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[1 + 264]), "ACH_C");
    EXPECT_STREQ(reinterpret_cast<const char*>(&file[1 + 2 * 264]), "ACH_C");
}

TEST_F(AchievementStoreTest, EmptyListsAreNullAndTheListingStaysEmpty)
{
    // The file does hold a whole record, but its count byte is 0. The count decides what is read,
    // so the lists come back as null with a count of 0.
    home.putReportFile(WriteReportFile({{"ACH_A", 100.0}}, 32768, 0));
    char** list = nullptr;
    s32 count = 0;
    achListPending(&list, &count);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
    achListAchievements(&list, &count);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(AchievementStoreTest, WrongSizedFileIsReplacedByZerosBeforeASave)
{
    struct Case {
        const char* name;
        std::size_t size;
    };
    for (const Case& c : {Case{"short", 600}, Case{"long", 40000}, Case{"empty", 0}}) {
        SCOPED_TRACE(c.name);
        // The store must end before each case, or it would go on with the list of the previous
        // case instead of reading the new file.
        AchievementStore::destroy();
        Bytes bytes = WriteReportFile({{"ACH_OLD", 100.0}, {"ACH_OLDER", 100.0}}, 0);
        // Two records take 1 + 2 * 264 = 529 bytes. The short and long cases pad them with 0xEE,
        // which makes any leftover byte visible after the save, while the empty case cuts
        // everything off.
        bytes.resize(c.size, 0xEE);
        home.putReportFile(bytes);
        achSetPercent("ACH_NEW", 100.0f);
        const Bytes file = ReadFile(home.reportFile());
        ASSERT_EQ(file.size(), 32768u);
        // Whole records are still loaded from a file of the wrong size. At 600 and 40000 bytes
        // both old ones survive and ACH_NEW is the third; at 0 bytes ACH_NEW stands alone.
        const s32 expected = c.size >= 1 + 2 * 264 ? 3 : 1;
        EXPECT_EQ(file[0], expected);
        // The records end at 793 for three and at 265 for one. Zeros from there on show that the
        // new file was built from zeros and took over none of the 0xEE padding.
        const std::size_t end = 1 + static_cast<std::size_t>(expected) * 264;
        for (std::size_t i = end; i < file.size(); ++i) ASSERT_EQ(file[i], 0) << i;
    }
}

// The file is replaced whole, never changed in place: a folder that cannot be written keeps
// the old file as it was, with nothing half written beside it.
TEST_F(AchievementStoreTest, UnwritableFolderKeepsTheOldFile)
{
    const Bytes old = WriteReportFile({{"ACH_OLD", 100.0}}, 0);
    home.putReportFile(old);
    // This save happens while the folder can still be written. It gives the full-sized file of two
    // records that the failing save below is compared with, and shows that success leaves no .tmp
    // file.
    achSetPercent("ACH_NEXT", 100.0f);
    EXPECT_FALSE(std::filesystem::exists(home.reportFile() + ".tmp"));
    const Bytes saved = ReadFile(home.reportFile());
    ASSERT_EQ(saved.size(), 32768u);
    EXPECT_EQ(saved[0], 2);

    const std::string folder = home.userFolder();
    // The block runs in a child process, so the permission change to the process and its exit do
    // not end the test run. Exit code 3 means the folder could not be made read-only, 2 that the
    // old file changed or a .tmp file was left, and 0 that all held. The pattern is matched
    // against the child's stderr.
    EXPECT_EXIT(
        {
            if (!orvtest::MakeFolderReadOnlyForThisProcess(folder)) _exit(3);
            achSetPercent("ACH_LAST", 100.0f);
            _exit(ReadFile(home.reportFile()) == saved && !std::filesystem::exists(home.reportFile() + ".tmp") ? 0
                                                                                                            : 2);
        },
        testing::ExitedWithCode(0), "report_achi.bin not written: Permission denied");
    // The folder's mode is on disk and outlives the child, so the parent has to put it back.
    orvtest::RestoreFolderMode(folder);
}

TEST_F(AchievementStoreTest, RemovingAnIdThatIsNotPendingLeavesTheFileAlone)
{
    // At 300 bytes the file is not the size a save produces, so any save would show. Removing
    // ACH_Z or null leaves these bytes as they are, while removing ACH_A rewrites the file to
    // 32768.
    const Bytes odd = WriteReportFile({{"ACH_A", 100.0}}, 300);
    home.putReportFile(odd);
    achRemovePending("ACH_Z");
    achRemovePending(nullptr);
    EXPECT_EQ(ReadFile(home.reportFile()), odd);
    achRemovePending("ACH_A");
    EXPECT_EQ(ReadFile(home.reportFile()).size(), 32768u);
    EXPECT_EQ(achGetPendingCount(), 0);
}

TEST_F(AchievementStoreTest, AddPercentReportsUntilFullThenRefuses)
{
    // Progress is looked up by the address of the id, so one array is used for all calls that
    // should meet the same record.
    static const char kId[] = "ACH_SIXTY";
    EXPECT_TRUE(achAddPercent(kId, 60.0f));
    EXPECT_TRUE(StoreHome::unlocked(kId));  // the service unlocks whatever the percent
    EXPECT_EQ(AchievementStore::instance().findKnown(kId)->percent, 60.0);
    // 60 + 60 would be 120, but the sum stops at 100. This call still reports because the record
    // was at 60 before it; the next one finds it full and returns false.
    EXPECT_TRUE(achAddPercent(kId, 60.0f));
    EXPECT_EQ(AchievementStore::instance().findKnown(kId)->percent, 100.0);
    EXPECT_FALSE(achAddPercent(kId, 60.0f));
    EXPECT_FALSE(achAddPercent(nullptr, 10.0f));
    EXPECT_EQ(achGetPercent(kId), 100.0f);
    EXPECT_EQ(achGetPercent("ACH_NEVER"), 0.0f);

    // Kept as designed: the same text at another address is another record.
    const std::string copy = kId;
    EXPECT_TRUE(achAddPercent(copy.c_str(), 100.0f));
    // One record for kId and one for the copy. The null id and the query for ACH_NEVER have added
    // none.
    EXPECT_EQ(AchievementStore::instance().knownCount(), 2);

    // Reset forgets the progress, so a report goes out again.
    achReset();
    EXPECT_EQ(AchievementStore::instance().knownCount(), 0);
    EXPECT_TRUE(achAddPercent(kId, 100.0f));
}

TEST_F(AchievementStoreTest, ResendReportsEveryPendingAchievementOncePerRun)
{
    home.putReportFile(WriteReportFile({{"ACH_ONE", 100.0}, {"ACH_TWO", 100.0}}));
    EXPECT_FALSE(StoreHome::unlocked("ACH_ONE"));
    achResendPending();
    EXPECT_TRUE(StoreHome::unlocked("ACH_ONE"));
    EXPECT_TRUE(StoreHome::unlocked("ACH_TWO"));
    EXPECT_EQ(AchievementStore::instance().knownCount(), 2);
    achResendPending();
    // Known records are matched by address, so a count still at 2 shows that the second pass met
    // the same id pointers and did not add new records.
    EXPECT_EQ(AchievementStore::instance().knownCount(), 2);
    // The list itself is kept for the next start.
    EXPECT_EQ(achGetPendingCount(), 2);
}

TEST_F(AchievementStoreTest, IdsOverTheFieldAndListsOverTheFileAreNotKept)
{
    // The id field has 256 bytes including the terminating zero, so 255 characters is the longest
    // id that fits. A longer one is refused, not shortened.
    const std::string tooLong(256, 'x');
    achSetPercent(tooLong.c_str(), 100.0f);
    EXPECT_EQ(achGetPendingCount(), 0);
    EXPECT_FALSE(achAddPercent(tooLong.c_str(), 100.0f));
    const std::string longest(255, 'y');
    achSetPercent(longest.c_str(), 100.0f);
    EXPECT_EQ(achGetPendingCount(), 1);

    // The 255-character id is already in the list, so of these 129 ids ACH_1 to ACH_123 fill it to
    // 124. That takes 1 + 124 * 264 = 32737 bytes; one more record would need 33001, over the
    // 32768 of the file.
    for (int i = 1; i < 130; ++i) achSetPercent(("ACH_" + std::to_string(i)).c_str(), 100.0f);
    EXPECT_EQ(achGetPendingCount(), 124);
    const Bytes file = ReadFile(home.reportFile());
    ASSERT_EQ(file.size(), 32768u);
    EXPECT_EQ(file[0], 124);
    // Forces a reload, so the count and the last id below come from the file and not from memory.
    // Index 123 holds ACH_123 because the long id has index 0.
    AchievementStore::destroy();
    EXPECT_EQ(achGetPendingCount(), 124);
    EXPECT_STREQ(AchievementStore::instance().pending(123).id, "ACH_123");
}

TEST_F(AchievementStoreTest, NonFinitePercentsAreBroughtIntoRange)
{
    const f64 inf = std::numeric_limits<f64>::infinity();
    achSetPercent("ACH_NAN", std::nanf(""));
    achSetPercent("ACH_INF", static_cast<f32>(inf));
    achSetPercent("ACH_NEG", -5.0f);
    AchievementStore& s = AchievementStore::instance();
    // NaN becomes 0, positive infinity is cut to 100 and a negative percent is raised to 0.
    EXPECT_EQ(s.findPending("ACH_NAN")->percent, 0.0);
    EXPECT_EQ(s.findPending("ACH_INF")->percent, 100.0);
    EXPECT_EQ(s.findPending("ACH_NEG")->percent, 0.0);
    EXPECT_TRUE(achAddPercent("ACH_NAN", std::nanf("")));
    EXPECT_TRUE(std::isfinite(s.findKnown("ACH_NAN")->percent));
}

TEST_F(AchievementStoreTest, CallbacksAreKeptAndNeverCalled)
{
    // Static, so the lambda needs no capture and can still convert to the plain function pointer
    // the store takes.
    static int calls = 0;
    const AchievementCallback cb = [](const char*, void*) { ++calls; };
    for (u32 kind = 0; kind < 5; ++kind) achSetCallback(kind, cb, nullptr);
    // The slots are 0 to 4. Kind 5 is ignored when set and gives null when read, so an index past
    // the end touches no slot.
    achSetCallback(5, cb, nullptr);
    EXPECT_EQ(AchievementStore::instance().callback(4), cb);
    EXPECT_EQ(AchievementStore::instance().callback(5), nullptr);
    achSetPercent("ACH_A", 100.0f);
    achAddPercent("ACH_A", 100.0f);
    SteamManager::instance().runCallbacks();
    EXPECT_EQ(calls, 0);
}

// The reader over damaged files.
TEST(ReportFile, DamagedFilesGiveOnlyWholeTerminatedRecords)
{
    // 256 characters fill the whole id field and leave no room for its terminating zero.
    const std::string full(256, 'z');
    struct Case {
        const char* name;
        Bytes bytes;
        std::size_t records;
        u32 missing, unterminated, overLimit, nonFinite;
    };
    // Both percents are not finite, yet both records are kept: the reader counts them in nonFinite
    // and brings the percent into range, as the loop at the end checks.
    Bytes nan = WriteReportFile({{"ACH_A", std::nan("")}, {"ACH_B", -std::numeric_limits<f64>::infinity()}});
    Bytes cut = WriteReportFile({{"ACH_A", 100.0}, {"ACH_B", 100.0}}, 0);
    // Leaves the count byte, one whole record and 100 bytes of the second, so one record is read
    // and one is counted as missing.
    cut.resize(1 + 264 + 100);
    std::vector<ReportRecordDesc> many;
    for (int i = 0; i < 200; ++i) many.push_back({"ACH_" + std::to_string(i), 100.0});
    // After the bytes come the expected records, missing, unterminated, overLimit and nonFinite. A
    // count byte of 9 with one record present gives 1 and 8; 200 records give 124 kept and 76 over
    // the limit.
    const Case cases[] = {
        {"empty", {}, 0, 0, 0, 0, 0},
        {"count only", {3}, 0, 3, 0, 0, 0},
        {"count zero", WriteReportFile({{"ACH_A", 100.0}}, 32768, 0), 0, 0, 0, 0, 0},
        {"cut record", cut, 1, 1, 0, 0, 0},
        {"count past size", Bytes(WriteReportFile({{"ACH_A", 100.0}}, 0, 9)), 1, 8, 0, 0, 0},
        {"unterminated id", WriteReportFile({{full, 100.0}, {"ACH_B", 100.0}}), 1, 0, 1, 0, 0},
        {"not finite", nan, 2, 0, 0, 0, 2},
        {"over 124", WriteReportFile(many, 0), 124, 0, 0, 76, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReportFileContents r = achParseReportFile(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(r.records.size(), c.records);
        EXPECT_EQ(r.missing, c.missing);
        EXPECT_EQ(r.unterminated, c.unterminated);
        EXPECT_EQ(r.overLimit, c.overLimit);
        EXPECT_EQ(r.nonFinite, c.nonFinite);
        for (const AchievementRecord& rec : r.records) {
            EXPECT_NE(std::memchr(rec.id, 0, sizeof rec.id), nullptr);
            // Written as two comparisons that must both be true, so a NaN would fail here as well.
            EXPECT_TRUE(rec.percent >= 0.0 && rec.percent <= 100.0);
        }
    }
}

TEST(ReportFile, EncodeThenParseGivesTheRecords)
{
    AchievementRecord a{}, b{};
    ASSERT_TRUE(achMakeRecord(a, "ACH_A", 12.5));
    ASSERT_TRUE(achMakeRecord(b, std::string(255, 'b').c_str(), 100.0));
    const Bytes head = achEncodeReportHead({&a, &b});
    // The head is the count byte and the records without the zeros that pad the file to 32768
    // bytes.
    ASSERT_EQ(head.size(), 1u + 2 * 264);
    const ReportFileContents r = achParseReportFile(head.data(), head.size());
    ASSERT_EQ(r.records.size(), 2u);
    // Compares whole records, so the bytes of the id field after its terminating zero must survive
    // the round trip too. That is why a and b start out zeroed.
    EXPECT_EQ(std::memcmp(&r.records[0], &a, sizeof a), 0);
    EXPECT_EQ(std::memcmp(&r.records[1], &b, sizeof b), 0);
    // The writer's bytes are the store's own.
    EXPECT_EQ(head, Bytes(WriteReportFile({{"ACH_A", 12.5}, {std::string(255, 'b'), 100.0}}, 0)));
}

}  // namespace
