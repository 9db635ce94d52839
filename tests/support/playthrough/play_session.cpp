#include "tests/support/playthrough/play_session.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "platform/frame/frame_state.h"
#include "program/main_loop.h"
#include "platform/frame/pacing.h"
#include "platform/frame/view.h"
#include "platform/nitro/math/random.h"
#include "platform/nitro/os/clock.h"
#include "platform/overlay/kept_frame.h"
#include "platform/port/data_folder.h"
#include "platform/port/data_tree.h"
#include "platform/store/steam_manager.h"
#include "system/ds/device/pad/ds_clock.h"
#include "tests/support/main_loop_driver.h"
#include "tests/support/sample_tree_use.h"
#include "tools/orv-mkdata/sample_tree.h"
#include "user/state/flags/counter_manager.h"
#include "user/state/flags/flag_manager.h"
#include "user/framework/part/part_api.h"

namespace playthrough {

namespace {

// A window of the options' size (by default 480x320, the frame one to one), windowed,
// stepping on when another window on the shared display takes the focus.
std::string Config(const SessionOptions& options)
{
    return "[Video]\nWidth = " + std::to_string(options.windowWidth) + "\nHeight = " +
           std::to_string(options.windowHeight) + "\nFullscreen = 0\nPauseOnFocusLoss = 0\n";
}

// The fixed clock: microseconds since frame 0, advanced only by the loop's pacing sleep.
// The loop paces by it, and the game's play-time clock reads its calendar time from it.
class FixedClock final : public frame::PacingClock {
public:
    static constexpr u64 kTicksPerSecond = 1000000;

    u64 Now() override { return ticks; }
    u64 TicksPerSecond() override { return kTicksPerSecond; }
    void Sleep(u64 sleepTicks) override { ticks += sleepTicks; }

    u64 ticks = 0;
    s64 startSeconds = 0;
};

FixedClock g_clock;
bool g_sessionRan = false;
WorldStateNameSource g_worldStateName = nullptr;

s32 FixedDateTime(ClockDate* date, ClockTime* time)
{
    *date = ClockDate();
    *time = ClockTime();
    date->seconds = g_clock.startSeconds + static_cast<s64>(g_clock.ticks / FixedClock::kTicksPerSecond);
    return 0;
}

}  // namespace

void SetWorldStateNameSource(WorldStateNameSource source) { g_worldStateName = source; }

PlaySession::~PlaySession()
{
    if (started_) {
        looptest::StopMainLoop();
        frame::State().pacingClock = nullptr;
        SteamManager::instance().shutdown();
    }
    if (!dataRoot_.empty()) OS_SetDataRoot(nullptr);
    std::error_code ec;
    if (!home_.empty()) std::filesystem::remove_all(home_, ec);
    if (ownTree_) std::filesystem::remove_all(dataRoot_, ec);
}

bool PlaySession::start(const PadScript& script, const SessionOptions& options)
{
    if (g_sessionRan) {
        error_ = "a process runs one play-through session (the game keeps process-wide state)";
        return false;
    }
    script_ = script;
    randomSeed_ = options.randomSeed;
    home_ = looptest::PrepareLoopHome("orv-playthrough-");
    std::ofstream(home_ / "orvane" / "ORV.ini") << Config(options);

    dataRoot_ = options.dataRoot;
    if (dataRoot_.empty()) {
        dataRoot_ = (home_.parent_path() / (home_.filename().string() + "-data")).string();
        std::filesystem::remove_all(dataRoot_);
        ownTree_ = true;
        std::string why;
        if (!orvtest::UseSampleTree(dataRoot_, &why)) {
            error_ = "the sample tree could not be written: " + why;
            return false;
        }
    }
    OS_SetDataRoot(dataRoot_.c_str());

    if (!SteamManager::instance().start()) {
        error_ = "the store client did not start";
        return false;
    }
    // Sessions always run on Mesa's software GL and SDL's dummy audio driver, so that their
    // pictures do not depend on the machine and no sound device is needed.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    g_clock.ticks = 0;
    g_clock.startSeconds = options.startSeconds;
    if (!looptest::StartMainLoop(nullptr, true)) {
        SteamManager::instance().shutdown();
        error_ = "no display available";
        displayMissing_ = true;
        return false;
    }
    frame::State().pacingClock = &g_clock;
    ds::CClock::instance() = ds::CClock(FixedDateTime);
    started_ = true;
    g_sessionRan = true;
    return true;
}

void PlaySession::injectPad(u32 held) const
{
    // Each button is played by the first key row that has it, as a held key would be.
    u8* pressed = frame::KeyPressed();
    const frame::InputRow* rows = frame::KeyTable();
    u32 left = held;
    for (int row = 0; row < frame::kInputRows; ++row) {
        const bool take = rows[row].padBit != 0 && (left & rows[row].padBit) == rows[row].padBit;
        pressed[row] = take ? 1 : 0;
        if (take) left &= ~rows[row].padBit;
    }
}

bool PlaySession::step(u64 frames)
{
    if (!started_) return false;
    for (u64 i = 0; i < frames; ++i) {
        injectPad(script_.heldAt(frame_));
        const bool goOn = frame::RunLoopIteration();
        // The start-up (frame 0) seeds the random source from the calendar time.
        if (frame_ == 0) RandomSeed(randomSeed_);
        ++frame_;
        if (observer_) observer_(*this);
        if (!goOn) return false;
    }
    return true;
}

bool PlaySession::stepUntilPart(s32 part, u64 limit)
{
    for (u64 i = 0; i < limit && partId() != part; ++i) {
        if (!step(1)) return false;
    }
    return partId() == part;
}

s32 PlaySession::partId() const { return gmGetCurrentPartId(); }

u32 PlaySession::playSeconds() const { return ds::CClock::instance().getPlaySeconds(); }

std::string PlaySession::worldStateName() const { return g_worldStateName ? g_worldStateName() : std::string(); }

bool PlaySession::flag(u32 bank, s32 index) const { return evt::FlagManager::isOn(bank, index); }

s32 PlaySession::counter(s32 index) const { return evt::CounterManager::get(index); }

Picture PlaySession::shownFrame() const
{
    // The loop keeps each shown frame on the GPU; it is read back with the game's context.
    frame::FrameState& state = frame::State();
    frame::MakeContextCurrent(state, state.gameContext);
    std::vector<u8> kept;
    s32 w = 0, h = 0;
    if (!overlay::ReadKeptFrame(&kept, &w, &h)) return Picture();
    const ViewportRect box = frame::WindowLetterbox();
    return PictureFromGlRows(kept.data(), w, h, box.x, box.y, box.width, box.height);
}

std::filesystem::path PlaySession::savePath() const { return OS_GetSaveFilePath(); }

std::string PlaySession::stateLine() const
{
    std::ostringstream line;
    line << "frames " << frame_ << " part " << partId() << " play " << playSeconds() << "s world '"
         << worldStateName() << "' flags";
    for (u32 bank = 0; bank < evt::FlagManager::kBankCount; ++bank) {
        for (s32 i = 0; i < evt::FlagManager::kFlagsPerBank; ++i) {
            if (flag(bank, i)) line << ' ' << bank << ':' << i;
        }
    }
    line << " counters";
    for (s32 i = 0; i < evt::CounterManager::kCounterCount; ++i) {
        if (const s32 value = counter(i)) line << ' ' << i << '=' << value;
    }
    return line.str();
}

}  // namespace playthrough
