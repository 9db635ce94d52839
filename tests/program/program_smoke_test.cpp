// Runs the program's own entry (over the test game) headless: it starts, steps the game for
// a while and ends with result 0 when the desktop asks it to quit (SDL turns SIGTERM into a
// quit event).
#include <gtest/gtest.h>

#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/port/user_folder_lock.h"
#include "tests/support/program_output.h"
#include "tests/support/run_paths.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool DisplayAvailable()
{
    if (SDL_VideoInit(nullptr) != 0) {
        return false;
    }
    SDL_VideoQuit();
    return true;
}

TEST(ProgramSmokeTest, StartsRunsAndQuitsCleanly)
{
    if (!DisplayAvailable()) {
        GTEST_SKIP() << "no display available";
    }
    const fs::path home = fs::temp_directory_path() / ("orv-smoke-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home / "orvane");
    fs::create_directories(home / "data" / "files");
    std::ofstream(home / "orvane" / "ORV.ini") << "[Video]\nWidth = 640\nHeight = 400\n";
    const fs::path out = home / "stdout.txt";

    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("ORV_DATA_DIR", (home / "data").c_str(), 1);
    setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The display libraries keep allocations until exit; the in-process loop tests check
    // the frame's own memory, so the child does not report leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = orvtest::RunPath("ORVANE_PATH");
    // The start-up traces this test reads stay on the console (without --trace they go to the log).
    char trace[] = "--trace";
    char* argv[] = {program.data(), trace, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // Once the program answers the signal with a quit, it runs on for a few seconds.
    const bool started = orvtest::WaitUntilCaught(pid, SIGTERM);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
    EXPECT_TRUE(started);
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(orvtest::kProgramStartSeconds);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        FAIL() << "the program did not quit";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    // Start-up order: the configuration is read before SDL starts.
    const std::size_t config = text.str().find((home / "orvane" / "ORV.ini").string());
    const std::size_t sdl = text.str().find("joysticks were found.");
    EXPECT_NE(config, std::string::npos) << text.str();
    EXPECT_NE(sdl, std::string::npos) << text.str();
    EXPECT_LT(config, sdl) << text.str();
    // The save folder of the store user was created.
    bool userFolder = false;
    for (const auto& entry : fs::directory_iterator(home / "orvane")) {
        const std::string name = entry.path().filename().string();
        userFolder |= entry.is_directory() && !name.empty() &&
                      name.find_first_not_of("0123456789") == std::string::npos;
    }
    EXPECT_TRUE(userFolder);
    fs::remove_all(home);
}

// Runs the program with its standard output and error in one file and waits for it to end
// (at most kProgramStartSeconds); returns its exit code (-1 when it did not exit by itself) and fills
// `output`.
int RunToExit(const fs::path& home, const fs::path& data, std::string& output)
{
    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("ORV_DATA_DIR", data.c_str(), 1);
    setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    const fs::path out = home / "output.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = orvtest::RunPath("ORVANE_PATH");
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    unsetenv("ORV_DATA_DIR");
    if (rc != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(orvtest::kProgramStartSeconds);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    std::stringstream text;
    text << std::ifstream(out).rdbuf();
    output = text.str();
    return done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Both stop before the configuration, SDL or the store start, so no display is needed.
TEST(ProgramStartTest, MissingOrEmptyDataTreeStopsWithOneLineNamingTheFolder)
{
    TempDir home;
    fs::create_directories(home / "empty");
    for (const std::string& data : {home / "missing", home / "empty"}) {
        std::string output;
        EXPECT_EQ(RunToExit(home.path(), data, output), 1) << output;
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
        EXPECT_EQ(output.rfind("No game data: the data folder " + data + "/ ", 0), 0u) << output;
        EXPECT_NE(output.find("ORV_DATA_DIR=<folder>, or as ./scripts/run.sh <folder>."), std::string::npos)
            << output;
    }
    EXPECT_FALSE(home.exists("orvane/ORV.ini"));
    EXPECT_FALSE(home.exists("orvane/store"));  // the store client never started
}

TEST(ProgramStartTest, SecondCopyOnTheSameUserFolderStopsAtOnce)
{
    TempDir home;
    fs::create_directories(home / "data/files");
    fs::create_directories(home / "orvane");
    // The first copy of the program holds the folder's lock.
    ASSERT_EQ(OS_LockUserFolder(home / "orvane"), FolderLock::kLocked);
    std::string output;
    EXPECT_EQ(RunToExit(home.path(), home / "data", output), 1) << output;
    EXPECT_EQ(output, "Orvane is already running with the per-user folder " + (home / "orvane/") +
                          "; only one copy may use it.\n");
    EXPECT_FALSE(home.exists("orvane/store"));
    OS_UnlockUserFolder();
}

}  // namespace
