/*
 * Plays one movie at a time: pictures go through a queue of streaming textures to the SDL
 * renderer, sound goes through an AudioRing to a music hook of SDL_mixer. The window size and
 * renderer are set first, then MoviePlayerOpen prepares the movie, MoviePlayerResume starts it,
 * and MoviePlayerStep is called for each picture until it returns false. A step decodes, presents,
 * and then waits on the clock, which drives the pace. The player state is shared with the audio
 * thread, so the hook must be taken out before the ring is released.
 */
#include "platform/movie/movie_player.h"

#include <SDL.h>
#include <SDL_mixer.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/movie/audio_ring.h"
#include "platform/movie/movie_layout.h"
#include "platform/movie/movie_player_status.h"
#include "platform/movie/movie_source.h"
#include "platform/port/data_tree.h"

namespace {

constexpr s32 kRingTextures = 10;
constexpr int kMixerChunk = 4096;
constexpr u32 kResyncInterval = 900;
constexpr double kMaxLagMs = 1000.0;
constexpr u32 kHookWaitMs = 5;
constexpr const char* kSilentDriver = "dummy";

// The one movie player of the process.
struct Player {
    movie::MovieSource source;
    // A circular queue: uploadIndex is the next texture to fill, displayIndex the next to show.
    // Both are equal when the queue is empty and also when it has just been filled.
    SDL_Texture* textures[kRingTextures] = {};
    s32 uploadIndex = 0;
    s32 displayIndex = 0;
    // Counts decode steps, and so sets when the next picture is due. Zero makes the next step
    // start the clock.
    u32 frameCounter = 0;
    u64 startTick = 0;
    u64 frequency = 0;
    double fps = 0.0;
    double duration = 0.0;
    s32 frameCount = 0;
    movie::AudioRing ring;
    std::atomic<bool> playing{false};
    // Set by MoviePlayerResume and used up by one rewind at the movie's end.
    bool restart = false;
    bool ended = false;
    bool musicFinished = false;
    // True from opening the sound until the hook is installed. Pause and resume leave the mixer's
    // music alone during that time.
    bool audioHookPending = false;
    bool hookInstalled = false;
    // The hook plays silence while the movie's music is paused, and gives up waiting for
    // sound once the player removes it.
    std::atomic<bool> musicPaused{false};
    std::atomic<bool> hookLeaving{false};
    s32 audioRate = 0;
    s32 audioChannels = 0;
    s32 windowWidth = 0;
    s32 windowHeight = 0;
    SDL_Rect dest = {0, 0, 0, 0};
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    void* rendererContext = nullptr;
    void* gameContext = nullptr;
    // Replacement clock; while null, SDL's performance counter is used.
    u64 (*counter)() = nullptr;
    u64 counterFrequency = 0;
};

Player& P()
{
    static Player player;
    return player;
}

u64 Now()
{
    Player& p = P();
    return p.counter ? p.counter() : SDL_GetPerformanceCounter();
}

u64 Frequency()
{
    Player& p = P();
    return p.counter ? p.counterFrequency : SDL_GetPerformanceFrequency();
}

// Milliseconds the movie is behind picture `frameCounter` (negative: ahead).
double BehindMs(u64 now)
{
    // At 1,000,000 ticks a second and 25 FPS a picture lasts 40,000 ticks, so picture 50 is due at
    // 2,000,000. With 2,100,000 ticks gone the result is 100 ms. The signed cast keeps a start
    // tick later than `now` negative instead of huge.
    Player& p = P();
    const double ticks = static_cast<double>(static_cast<s64>(now - p.startTick)) -
                         (static_cast<double>(p.frequency) / p.fps) * p.frameCounter;
    // At least 1, so a clock slower than 1000 ticks a second does not divide by zero.
    const u64 perMs = p.frequency / 1000 ? p.frequency / 1000 : 1;
    return ticks / static_cast<double>(perMs);
}

bool PacingReached(u64 now)
{
    // The same difference as in BehindMs, left in ticks: true once picture `frameCounter` is due.
    Player& p = P();
    return static_cast<double>(static_cast<s64>(now - p.startTick)) -
               (static_cast<double>(p.frequency) / p.fps) * p.frameCounter >=
           0.0;
}

void FailOpen()
{
    MoviePlayerRelease();
    P().frameCounter = 0;
}

// Opens the movie in the data tree, at its root, else among the data files: without blocking,
// a regular file only, checked on its descriptor to lie inside the tree. -1 when none opens.
int OpenMovie(const char* name)
{
    if (!name) {
        return -1;
    }
    const int fd = OS_OpenDataFile(name);
    return fd >= 0 ? fd : OS_OpenDataFile((std::string("files/") + name).c_str());
}

// SDL's "dummy" driver plays nothing and opens one device at a time: while the game's own
// sound holds it, the mixer cannot open, and the movie plays silently with nothing lost.
bool SilentDeviceTaken()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver && std::strcmp(driver, kSilentDriver) == 0;
}

void OpenMovieAudio()
{
    Player& p = P();
    movie::MovieSource& s = p.source;
    const s32 rate = s.audioSampleRate();
    // The mixer is asked for stereo at most; sources with more channels are also opened as two.
    const s32 channels = s.audioChannels() >= 2 ? 2 : 1;
    // Cleared first, so the status reports 0 for both when no sound can be set up.
    p.audioRate = p.audioChannels = 0;
    if (Mix_OpenAudio(rate, AUDIO_S16SYS, channels, kMixerChunk) != 0) {
        if (!SilentDeviceTaken()) {
            std::printf("couldn't create sound buffer (%i, %i, %i, %i)\n", rate, AUDIO_S16SYS, channels,
                        kMixerChunk);
        }
        p.ring.release();
    } else {
        // The mixer may keep a device opened earlier with another rate or channel count:
        // the sound is converted to whatever it really plays.
        int playRate = 0;
        Uint16 playFormat = 0;
        int playChannels = 0;
        Mix_QuerySpec(&playRate, &playFormat, &playChannels);
        // The hook copies ring bytes straight into the mixer's stream, so the ring must hold
        // exactly the mixer's format, rate and channel count.
        if (playFormat == AUDIO_S16SYS && s.setAudioOutput(playRate, playChannels)) {
            // Twenty bytes per sample frame's worth of rate: 48000 Hz gives 960,000 bytes, which
            // is 5 seconds of 16-bit stereo or 10 seconds of mono.
            p.ring.allocate(static_cast<u32>(playRate) * 20);
            p.audioRate = playRate;
            p.audioChannels = playChannels;
        } else {
            std::printf("couldn't create sound buffer (%i, %i, %i, %i)\n", playRate, playFormat,
                        playChannels, kMixerChunk);
            p.ring.release();
        }
    }
    // Only marks the hook as due. MoviePlayerDecodeStep installs it after its first decoding loop,
    // when the ring already holds sound, and only if the ring exists.
    p.audioHookPending = true;
    Mix_HookMusicFinished(&MoviePlayerOnMusicFinished);
    p.frameCounter = 0;
}

}  // namespace

void MoviePlayerInit()
{
    Player& p = P();
    const int devices = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < devices; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        std::printf("Audio device %d: %s\n", i, name ? name : "");
    }
    // Mix_Init returns the formats that are ready, so the Ogg bit is tested. A failure here or in
    // opening the device is printed and does not stop the set-up.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != MIX_INIT_OGG) {
        std::printf("MIX_Init: Failed to init required ogg support!\n");
        std::printf("MIX_Init: %s\n", Mix_GetError());
    }
    if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, kMixerChunk) != 0 && !SilentDeviceTaken()) {
        std::printf("Unable to initialize audio: %s\n", Mix_GetError());
    }
    p.frequency = Frequency();
}

void MoviePlayerSetRenderer(SDL_Window* window, SDL_Renderer* renderer, void* rendererContext,
                            void* gameContext)
{
    Player& p = P();
    p.window = window;
    p.renderer = renderer;
    p.rendererContext = rendererContext;
    p.gameContext = gameContext;
}

void MoviePlayerSetWindowSize(s32 width, s32 height)
{
    // Call this before MoviePlayerOpen, which replaces the full-window rectangle with one fitted
    // to the movie's shape.
    Player& p = P();
    p.windowWidth = width;
    p.windowHeight = height;
    p.dest = {0, 0, width, height};
}

void MoviePlayerOpen(const char* name)
{
    Player& p = P();
    if (p.source.isOpen()) {
        MoviePlayerRelease();  // a second open never leaks the first movie
    }
    // Covers an open without MoviePlayerInit; the pacing divides by values derived from the
    // frequency.
    if (p.frequency == 0) {
        p.frequency = Frequency();
    }
    const int fd = OpenMovie(name);
    if (fd < 0) {
        std::fprintf(stderr, "couldn't open movie file: %s\n", name ? name : "(null)");
        FailOpen();
        return;
    }
    if (!p.source.openDescriptor(fd, name)) {
        FailOpen();
        return;
    }
    movie::MovieSource& s = p.source;
    p.fps = s.framesPerSecond();
    p.duration = s.durationSeconds();
    // Rounds to the nearest whole picture: 4.01 seconds at 25 FPS is 100.25, so 100.
    p.frameCount = static_cast<s32>(std::floor(p.duration * p.fps + 0.5));
    const movie::MovieRect r = movie::FitMovieRect(p.windowWidth, p.windowHeight, s.width(), s.height());
    p.dest = {r.x, r.y, r.width, r.height};
    std::printf("%s; %s/%s %ix%i, %f FPS, duration: %f, frames: %i\n", name, s.videoCodecName(),
                s.hasAudio() ? s.audioCodecName() : "null", s.width(), s.height(), p.fps, p.duration,
                p.frameCount);
    // Equal indexes mean an empty queue; the first upload goes to texture 0.
    p.uploadIndex = p.displayIndex = 0;
    // Pictures the textures cannot take are refused here, before anything is shown.
    const s32 format = s.unsupportedPixelFormat();
    if (format >= 0) {
        std::printf("unsupported video codec output format (%i)\n", format);
        MoviePlayerStop();
        return;
    }
    p.ended = false;
    p.musicFinished = false;
    p.musicPaused = false;
    p.audioHookPending = false;
    p.frameCounter = 0;
    if (s.hasAudio()) {
        OpenMovieAudio();
    }
}

bool MoviePlayerResume()
{
    Player& p = P();
    std::printf("start_movie\n");
    // Set even when the movie is already playing, so each call arms the rewind again.
    p.restart = true;
    if (!p.playing) {
        p.playing = true;
        // Before the hook is installed there is no movie music to resume; the first decode step
        // starts it. The clock is not moved for the time spent paused: a lag of over a second is
        // absorbed by the next step's lag test, a shorter one is caught up by steps that do not
        // wait.
        if (!p.audioHookPending && p.ring.exists()) {
            p.musicPaused = false;
            Mix_ResumeMusic();
        }
    }
    return true;
}

namespace {

void PausePlayback()
{
    Player& p = P();
    if (!p.playing) {
        return;
    }
    // Cleared before the mixer is called, so a hook that is waiting for more sound sees it and
    // returns.
    p.playing = false;
    p.ended = false;
    if (!p.audioHookPending && p.ring.exists()) {
        p.musicPaused = true;
        Mix_PauseMusic();
    }
}

}  // namespace

bool MoviePlayerPause()
{
    std::printf("stop_movie\n");
    PausePlayback();
    return true;
}

void MoviePlayerStop()
{
    std::printf("release_movie_objects\n");
    std::printf("stop_movie\n");
    // The order matters: pausing lets a waiting hook go, releasing takes the hook out and frees
    // the ring, and only then is the mixer closed.
    PausePlayback();
    MoviePlayerRelease();
    Mix_CloseAudio();
}

bool MoviePlayerIsPlaying() { return P().playing; }

bool MoviePlayerStep()
{
    Player& p = P();
    if (!p.playing) {
        return false;
    }
    for (;;) {
        const bool ok = MoviePlayerDecodeStep();
        p.ended = !ok;
        // The music-finished flag ends the movie even when the step itself succeeded.
        if (ok && !p.musicFinished) {
            return true;
        }
        std::printf("movie end\n");
        p.musicFinished = true;
        if (!p.restart) {
            p.musicFinished = false;
            MoviePlayerStop();
            return false;
        }
        // Kept as the player always did: a resumed movie rewinds once at its end, and the
        // set music-finished flag ends it after that one more step.
        p.restart = false;
        p.source.rewind();
    }
}

bool MoviePlayerDecodeStep()
{
    Player& p = P();
    if (!p.source.isOpen()) {
        return false;
    }
    // The first step measures time from here; when there is sound, the clock is started again as
    // the hook goes in.
    if (p.frameCounter == 0) {
        p.startTick = Now();
    }
    const u64 now = Now();
    // This only prints a line; the clock is corrected by the lag test below.
    if (p.frameCounter % kResyncInterval == 0) {
        std::printf("resyncing audio\n");
    }
    if (!p.audioHookPending) {
        const double lag = BehindMs(now);
        if (lag > kMaxLagMs) {
            std::printf("LAG: %f\n", lag);
            const u64 perMs = p.frequency / 1000 ? p.frequency / 1000 : 1;
            // Moves the start forward by the whole lag, so the current picture counts as due now.
            // A movie 1500 ms behind goes on at normal speed from where it is, with no pictures
            // skipped or rushed. Skipped while the hook is pending, because installing it restarts
            // the clock.
            p.startTick += static_cast<u64>(lag * static_cast<double>(perMs));
        }
    }
    bool inputEnded = false;
    for (;;) {
        const movie::MovieSource::Item item = p.source.next();
        if (item == movie::MovieSource::Item::End) {
            inputEnded = true;
            break;
        }
        if (item == movie::MovieSource::Item::Audio) {
            // Sound does not end the loop: it is stored, or dropped when there is no ring, and
            // decoding goes on to the next picture.
            const std::vector<u8>& bytes = p.source.audio();
            if (p.ring.exists()) {
                p.ring.write(bytes.data(), bytes.size());
            }
            continue;
        }
        const AVFrame* f = p.source.picture();
        MoviePlayerUploadFrame(f->data[0], f->data[1], f->data[2], f->linesize[0], f->linesize[1],
                               f->linesize[2]);
        // The upload has just advanced uploadIndex, so equality means all ten textures are filled.
        // The first step therefore takes ten pictures and shows texture 0; after that each new
        // picture reuses the texture shown last and the oldest waiting one is presented. Nine
        // pictures stay queued, and their sound is read ahead into the ring.
        if (p.uploadIndex == p.displayIndex) {
            MoviePlayerPresent(p.displayIndex);
            p.displayIndex = (p.displayIndex + 1) % kRingTextures;
            break;
        }
    }
    if (p.audioHookPending && p.ring.exists()) {
        // Restarted so that the time spent filling the queue does not count as lag and sound and
        // pictures begin together.
        p.startTick = Now();
        p.hookLeaving = false;
        Mix_HookMusic(&MoviePlayerAudioHook, &p.ring);
        p.hookInstalled = true;
        p.audioHookPending = false;
    }
    ++p.frameCounter;
    if (inputEnded) {
        // With no more input, each step shows one waiting picture. Nine queued pictures take nine
        // steps, and the ninth returns false without waiting for the clock.
        if (p.displayIndex != p.uploadIndex) {
            MoviePlayerPresent(p.displayIndex);
            p.displayIndex = (p.displayIndex + 1) % kRingTextures;
        }
        if (p.displayIndex == p.uploadIndex) {
            return false;  // every waiting picture has been shown
        }
    }
    // frameCounter has already been advanced, so this waits until the following picture is due. A
    // clock set with MoviePlayerSetClock has to move on by itself, or the loop does not end.
    while (!PacingReached(Now())) {
        // Spins: the picture is due within one frame period.
    }
    return true;
}

void MoviePlayerUploadFrame(const u8* y, const u8* u, const u8* v, s32 yPitch, s32 uPitch,
                            s32 vPitch)
{
    Player& p = P();
    if (yPitch < 0) {
        return;
    }
    SDL_Texture*& texture = p.textures[p.uploadIndex];
    // Created on first use at the movie's size and kept for later pictures; MoviePlayerRelease
    // destroys it, so the next movie can have another size.
    if (!texture && p.renderer) {
        texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING,
                                    p.source.width(), p.source.height());
    }
    if (texture && y && u && v) {
        SDL_UpdateYUVTexture(texture, nullptr, y, yPitch, u, uPitch, v, vPitch);
    }
    // Advances even when there was no texture or plane to fill, so the queue and the pacing work
    // without a renderer too.
    p.uploadIndex = (p.uploadIndex + 1) % kRingTextures;
}

void MoviePlayerPresent(s32 index)
{
    Player& p = P();
    if (!p.renderer || index < 0 || index >= kRingTextures) {
        return;
    }
    // Clearing the whole target paints the bars around the fitted rectangle black. A slot without
    // a texture shows as plain black.
    SDL_SetRenderDrawColor(p.renderer, 0, 0, 0, 255);
    SDL_RenderClear(p.renderer);
    if (p.textures[index]) {
        SDL_RenderCopy(p.renderer, p.textures[index], nullptr, &p.dest);
    }
    SDL_RenderPresent(p.renderer);
}

void MoviePlayerAudioHook(void* user, u8* stream, int length)
{
    Player& p = P();
    movie::AudioRing* ring = static_cast<movie::AudioRing*>(user);
    if (!ring || !stream || length <= 0 || !ring->exists() || p.musicPaused) {
        return;  // the mixer has already filled the stream with silence
    }
    const u32 want = static_cast<u32>(length);
    if (ring->writeOffset() != ring->readOffset()) {
        if (ring->writeOffset() < ring->readOffset()) {
            std::printf("WP < RP\n");
        }
        // Runs on the audio thread, which sleeps in 5 ms pieces until the ring holds a full
        // request. Giving up leaves the read offset where it was, so the unread sound remains for
        // the next call.
        while (ring->readable() < want) {
            if (!p.playing || p.hookLeaving) {
                return;
            }
            SDL_Delay(kHookWaitMs);
        }
    }
    ring->read(stream, want);
}

// Only sets the flag. MoviePlayerStep acts on it, so nothing is released from inside the mixer's
// callback.
void MoviePlayerOnMusicFinished() { P().musicFinished = true; }

void MoviePlayerRelease()
{
    Player& p = P();
    if (p.hookInstalled) {
        // Taking the hook out waits for a running hook (the mixer's lock), and the hook
        // leaves its wait at once: the ring is never freed under it.
        p.hookLeaving = true;
        Mix_HookMusic(nullptr, nullptr);
        p.hookInstalled = false;
        // Reset so that a hook installed for the next movie can wait for sound again.
        p.hookLeaving = false;
    }
    p.source.close();
    p.ring.release();
    for (SDL_Texture*& texture : p.textures) {
        if (texture) {
            SDL_DestroyTexture(texture);
            texture = nullptr;
        }
    }
}

MoviePlayerStatus MoviePlayerGetStatus()
{
    Player& p = P();
    // The ring offsets are loaded one after the other while the audio thread may be reading, so
    // they need not belong to the same moment.
    MoviePlayerStatus s = {};
    s.hasInput = p.source.isOpen();
    s.hasAudio = p.ring.exists();
    s.playing = p.playing;
    s.restart = p.restart;
    s.ended = p.ended;
    s.musicFinished = p.musicFinished;
    s.audioHookPending = p.audioHookPending;
    s.width = p.source.width();
    s.height = p.source.height();
    s.destX = p.dest.x;
    s.destY = p.dest.y;
    s.destWidth = p.dest.w;
    s.destHeight = p.dest.h;
    s.framesPerSecond = p.fps;
    s.durationSeconds = p.duration;
    s.frameCount = p.frameCount;
    s.framesStepped = p.frameCounter;
    s.uploadIndex = p.uploadIndex;
    s.displayIndex = p.displayIndex;
    s.audioRate = p.audioRate;
    s.audioChannels = p.audioChannels;
    s.ringSize = p.ring.size();
    s.ringWrite = p.ring.writeOffset();
    s.ringRead = p.ring.readOffset();
    return s;
}

void MoviePlayerSetClock(u64 (*counter)(), u64 frequency)
{
    // Passing null returns to SDL's clock. A start tick already taken is not converted, so change
    // clocks before a movie's first step.
    Player& p = P();
    p.counter = counter;
    p.counterFrequency = counter ? frequency : 0;
    p.frequency = Frequency();
}
