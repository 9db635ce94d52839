// The program itself over a scratch data tree: with every file the start-up reads it starts
// the game and keeps stepping it until asked to quit; without one of them it stops with the
// fatal check that names the file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/program_output.h"
#include "tests/support/run_paths.h"
#include "tests/user/main/startup_fixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !display[0]) GTEST_SKIP() << "no display available";
        home_ = fs::temp_directory_path() / ("orv-game-program-" + std::to_string(::getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_ / "orvane");
        // Windowed, and the game keeps stepping when another program's window takes the
        // focus (tests share one display).
        std::ofstream(home_ / "orvane" / "ORV.ini")
            << "[Video]\nWidth = 640\nHeight = 400\nFullscreen = 0\nPauseOnFocusLoss = 0\n";
        maintest::PutStartupData(tree_);
    }
    void TearDown() override { fs::remove_all(home_); }

    // Starts the program with its output in a file.
    pid_t spawn()
    {
        setenv("XDG_DATA_HOME", home_.c_str(), 1);
        setenv("ORV_DATA_DIR", tree_.root().c_str(), 1);
        setenv("ORV_NO_MESSAGE_BOX", "1", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        // The display libraries keep allocations until exit; the game's own memory is
        // checked by the in-process tests.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const std::string out = (home_ / "output.txt").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string program = orvtest::RunPath("ORVANE_PATH");
        // The traces this test reads stay on the console (without --trace they go to the log).
        char trace[] = "--trace";
        char* argv[] = {program.data(), trace, nullptr};
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        unsetenv("ORV_DATA_DIR");
        return rc == 0 ? pid : -1;
    }

    // Waits up to `seconds` for the program to end; its exit code, or -1 when it still runs
    // (then it is killed) or did not exit normally.
    static int waitExit(pid_t pid, int seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (done == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string output() const
    {
        std::stringstream text;
        text << std::ifstream(home_ / "output.txt").rdbuf();
        return text.str();
    }

    usertest::DataTree tree_;
    fs::path home_;
};

TEST_F(ProgramTest, StartsTheGameAndRunsUntilAskedToQuit)
{
    const pid_t pid = spawn();
    ASSERT_GT(pid, 0);
    // Once the program answers the signal with a quit, it runs on for a few seconds.
    const bool started = orvtest::WaitUntilCaught(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own:\n" << output();
    EXPECT_TRUE(started);
    kill(pid, SIGTERM);
    EXPECT_EQ(waitExit(pid, orvtest::kProgramStartSeconds), 0);
    const std::string text = output();
    EXPECT_NE(text.find("- Max MPData Number : [1]"), std::string::npos) << text;
    EXPECT_NE(text.find("Max Ability Number : [1]"), std::string::npos) << text;
    EXPECT_EQ(text.find("OS_PanicHalt"), std::string::npos) << text;

    // The first part found no SAVE.BIN and formatted one: 64 KB ending in the init marker.
    std::string save;
    for (const auto& entry : fs::recursive_directory_iterator(home_))
        if (entry.path().filename() == "SAVE.BIN") save = entry.path().string();
    ASSERT_FALSE(save.empty());
    std::stringstream bytes;
    bytes << std::ifstream(save, std::ios::binary).rdbuf();
    const std::string image = bytes.str();
    ASSERT_EQ(image.size(), 65536u);
    EXPECT_STREQ(image.c_str() + 65504, "This card was initialized.");
}

TEST_F(ProgramTest, StopsNamingTheFirstMissingDataFile)
{
    tree_.drop("efficacy.beld.lz");
    tree_.drop("monster_refer.bbd.lz");
    const pid_t pid = spawn();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(waitExit(pid, orvtest::kProgramStartSeconds), 1);
    const std::string text = output();
    EXPECT_NE(text.find("not load file [ efficacy.beld.lz ]"), std::string::npos) << text;
    EXPECT_EQ(text.find("monster_refer"), std::string::npos) << text;
}

}  // namespace
