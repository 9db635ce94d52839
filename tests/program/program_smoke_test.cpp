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

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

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
    std::ofstream(home / "orvane" / "ORV.ini") << "[Video]\nWidth = 640\nHeight = 400\n";
    const fs::path out = home / "stdout.txt";

    setenv("XDG_DATA_HOME", home.c_str(), 1);
    setenv("ORV_NO_MESSAGE_BOX", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The display libraries keep allocations until exit; the in-process loop tests check
    // the frame's own memory, so the child does not report leaks.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char program[] = ORVANE_PATH;
    char* argv[] = {program, nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    std::this_thread::sleep_for(std::chrono::seconds(3));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program ended on its own";
    kill(pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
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

}  // namespace
