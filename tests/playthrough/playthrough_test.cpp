// The game played from start-up on the sample tree by a pad script, checked at named
// checkpoints; and two runs of it giving identical states, pictures and saves.
//
// With ORV_PLAYTHROUGH_RECORD=<folder> the play-through also writes there the state line of
// every frame (states.txt), each checkpoint's picture and the SAVE.BIN it made: the run
// comparison below runs it twice that way in child processes.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "system/ds/device/card/ds_card.h"
#include "tests/support/playthrough/play_session.h"
#include "tests/support/run_paths.h"
#include "tests/support/temp_dir.h"
#include "tools/orv-mkdata/sample_tree_front.h"
#include "user/part/backup/backup_rom_format_part.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using playthrough::Picture;
using playthrough::PlaySession;

constexpr const char* kFirstPartsTest = "Playthrough.StartUpFormatsTheBackupAndGoesOnToTheLogo";
constexpr s32 kBackupCheckPart = 23;
constexpr s32 kLogoPart = 1;
constexpr std::size_t kSaveSize = 65536;
constexpr u32 kOpaqueBlack = 0x000000FF;

std::string ReadFile(const fs::path& path)
{
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();
    return bytes.str();
}

// Keeps what the run comparison needs when asked to: every frame's state line, the
// checkpoint pictures and the save.
class Recorder {
public:
    explicit Recorder(PlaySession& session) : session_(session)
    {
        const char* dir = std::getenv("ORV_PLAYTHROUGH_RECORD");
        if (!dir || !*dir) return;
        dir_ = dir;
        fs::create_directories(dir_);
        states_.open(dir_ / "states.txt");
        session_.setFrameObserver([this](const PlaySession& s) { states_ << s.stateLine() << '\n'; });
    }
    ~Recorder() { session_.setFrameObserver(nullptr); }

    Picture checkpoint(const std::string& name)
    {
        if (!dir_.empty()) session_.saveShownFrame((dir_ / (name + ".png")).string());
        return session_.shownFrame();
    }

    void keepSave()
    {
        if (!dir_.empty()) fs::copy_file(session_.savePath(), dir_ / "SAVE.BIN", fs::copy_options::overwrite_existing);
    }

private:
    PlaySession& session_;
    fs::path dir_;
    std::ofstream states_;
};

TEST(Playthrough, StartUpFormatsTheBackupAndGoesOnToTheLogo)
{
    playthrough::PadScript script;
    std::string error;
    ASSERT_TRUE(script.load(orvtest::RunPath("PLAYTHROUGH_SCRIPTS") + "/first_parts.pad", &error)) << error;
    PlaySession session;
    if (!session.start(script)) {
        if (session.displayMissing()) GTEST_SKIP() << session.error();
        FAIL() << session.error();
    }
    Recorder run(session);
    const fs::path save = session.savePath();
    ASSERT_FALSE(fs::exists(save));

    // The start-up frame makes the backup check current; no SAVE.BIN, so it formats one.
    ASSERT_TRUE(session.step(1));
    EXPECT_EQ(session.partId(), kBackupCheckPart);
    const part::BackupRomFormatPart& check = part::BackupRomFormatPart::instance();
    ASSERT_NE(check.formatSequence(), nullptr);
    EXPECT_EQ(session.worldStateName(), "");
    EXPECT_EQ(session.stateLine(), "frames 1 part 23 play 0s world '' flags counters");

    // While the marker is written and the slots are stamped the screen stays black (the
    // blinking text has no font yet).
    ASSERT_TRUE(session.step(9));
    const Picture black = Picture::Filled(480, 320, kOpaqueBlack);
    EXPECT_TRUE(playthrough::CheckpointMatches("backup-check", run.checkpoint("backup-check"), black));

    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 60));
    EXPECT_EQ(session.frame(), 23u);
    EXPECT_TRUE(playthrough::CheckpointMatches("logo", run.checkpoint("logo"), black));
    EXPECT_EQ(session.stateLine(), "frames 23 part 1 play 0s world '' flags counters");
    const std::string formatted = ReadFile(save);
    ASSERT_EQ(formatted.size(), kSaveSize);
    EXPECT_STREQ(formatted.c_str() + kSaveSize - ds::CCard::kInitCodeArea, ds::CCard::kInitCode);

    // A wrong expected picture fails and leaves the three pictures behind.
    TempDir out;
    Picture wrong = black;
    wrong.fill(220, 140, 40, 40, 0xFFFFFFFF);
    EXPECT_FALSE(playthrough::CheckpointMatches("wrong", session.shownFrame(), wrong, {8, 1599}, out.path()));
    for (const char* file : {"wrong.actual.png", "wrong.expected.png", "wrong.diff.png"})
        EXPECT_TRUE(out.exists(file)) << file;

    // The soft-reset chord (held on frames 60 and 61) returns to the backup check, which
    // now finds the marker: no second format, and the logo follows at once.
    ASSERT_TRUE(session.step(60 - session.frame()));
    EXPECT_EQ(session.partId(), kLogoPart);
    ASSERT_TRUE(session.step(2));
    EXPECT_EQ(session.partId(), kBackupCheckPart);
    EXPECT_EQ(check.formatSequence(), nullptr);
    ASSERT_TRUE(session.stepUntilPart(kLogoPart, 5));
    EXPECT_EQ(session.frame(), 64u);
    ASSERT_TRUE(session.step(6));
    // Six frames into the fade-in the first logo screen shows at 3/16 of its brightness: its
    // picture (the writer's 480 x 320 picture, written with every pixel doubled, so the frame
    // shows it pixel for pixel) with every channel scaled, give or take the blend's rounding.
    error.clear();
    const lettering::Picture logo = orvtool::ScreenPicture(1, &error);
    ASSERT_EQ(logo.width(), 480) << error;
    Picture logoFading = Picture::Filled(480, 320, kOpaqueBlack);
    for (std::size_t i = 0; i < logoFading.rgba.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c) logoFading.rgba[i + c] = static_cast<u8>((logo.bytes()[i + c] * 3 + 8) / 16);
    EXPECT_TRUE(playthrough::CheckpointMatches("logo-after-reset", run.checkpoint("logo-after-reset"), logoFading,
                                               {1, 0}));
    EXPECT_EQ(ReadFile(save), formatted);
    // 70 frames of 33 ms on the fixed clock.
    EXPECT_EQ(session.playSeconds(), 2u);
    run.keepSave();
}

// Runs the play-through in a child process recording into `dir`; its exit code.
int RunRecorded(const fs::path& dir)
{
    const std::string filter = std::string("--gtest_filter=") + kFirstPartsTest;
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<char*> argv = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    setenv("ORV_PLAYTHROUGH_RECORD", dir.c_str(), 1);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), environ);
    unsetenv("ORV_PLAYTHROUGH_RECORD");
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(PlaythroughRuns, TwoRunsGiveIdenticalStatesPicturesAndSaves)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no display available";
    TempDir scratch;
    const fs::path dir = scratch.path();
    ASSERT_EQ(RunRecorded(dir / "first"), 0);
    ASSERT_EQ(RunRecorded(dir / "second"), 0);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / "first")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SAVE.BIN", "backup-check.png", "logo-after-reset.png", "logo.png",
                                               "states.txt"}));
    for (const std::string& name : names) {
        const std::string first = ReadFile(dir / "first" / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == ReadFile(dir / "second" / name)) << name << " differs between the runs";
    }
}

}  // namespace
