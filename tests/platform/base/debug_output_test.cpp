// The traces' route: by default the program sends standard output and the debug channel to
// its log file, and the console (standard error) keeps only what a player needs. Each case
// runs in a child process, whose standard output and error are pipes the test reads.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/debug_output.h"

namespace {

struct ChildRun {
    std::string console;  // standard error
    std::string out;      // standard output left on the terminal
    bool routed = false;
};

std::string Drain(int fd)
{
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return text;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// In a child: route to `log`, then a trace by printf, one by the debug channel and a warning.
ChildRun RouteAndPrint(const std::string& log)
{
    std::fflush(nullptr);
    int err[2], out[2];
    EXPECT_EQ(::pipe(err), 0);
    EXPECT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(err[0]), ::close(err[1]), ::close(out[0]), ::close(out[1]);
        const bool routed = OS_RouteTracesToLog(log, nullptr);
        std::printf("- TitlePart::doInitialize().\n");
        OS_OutputDebugFormat("startMapLogic : %d \n", 51);
        std::fprintf(stderr, "SAVE.BIN not read: a file\n");
        std::fflush(nullptr);
        ::_exit(routed ? 0 : 7);
    }
    ::close(err[1]), ::close(out[1]);
    ChildRun run;
    run.out = Drain(out[0]);
    run.console = Drain(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.routed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

class TraceRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orv-trace-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf " + m_dir).c_str()); }
    std::string m_dir;
};

TEST_F(TraceRouteTest, TracesGoToTheLogAndTheConsoleKeepsTheWarning)
{
    const std::string log = m_dir + "/orvane.log";
    std::ofstream(log) << "the last run's traces\n";
    const ChildRun run = RouteAndPrint(log);
    EXPECT_TRUE(run.routed);
    EXPECT_EQ(run.console, "SAVE.BIN not read: a file\n");
    EXPECT_EQ(run.out, "");
    // Emptied first, then both traces in the order written.
    EXPECT_EQ(ReadFile(log), "- TitlePart::doInitialize().\nstartMapLogic : 51 \n");
}

// A FIFO, a folder or a link in the log's place is refused at once: nothing is rerouted, the
// traces stay where they were (the debug channel on the console).
TEST_F(TraceRouteTest, ASpecialFileInTheLogsPlaceLeavesTheTracesWhereTheyWere)
{
    const std::string log = m_dir + "/orvane.log";
    const std::string target = m_dir + "/elsewhere.log";
    std::ofstream(target) << "kept\n";
    for (const char* what : {"fifo", "folder", "link"}) {
        SCOPED_TRACE(what);
        const std::string kind = what;
        int made = -1;
        if (kind == "fifo") made = ::mkfifo(log.c_str(), 0600);
        if (kind == "folder") made = ::mkdir(log.c_str(), 0700);
        if (kind == "link") made = ::symlink(target.c_str(), log.c_str());
        ASSERT_EQ(made, 0);
        const ChildRun run = RouteAndPrint(log);
        EXPECT_FALSE(run.routed);
        EXPECT_EQ(run.out, "- TitlePart::doInitialize().\n");
        EXPECT_EQ(run.console, "startMapLogic : 51 \nSAVE.BIN not read: a file\n");
        EXPECT_EQ(ReadFile(target), "kept\n");
        if (kind == "folder") ::rmdir(log.c_str());
        else ::unlink(log.c_str());
    }
}

}  // namespace
