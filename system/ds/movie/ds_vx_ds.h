// The engine's glue for the handheld's movie codec, which streams one movie file per screen.
// The codec does not exist on the PC: initialising a context always fails (the console is
// never the handheld) and playing does no work, so the movie part goes straight on to its
// closing fade. The PC's opening movie is the platform's movie player.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/fs/emu_file.h"

namespace ds {

// Told about every decoded frame (never, on the PC). The movie part derives from it.
class MHDSNotifier {
public:
    virtual ~MHDSNotifier() = default;
    virtual void notify() = 0;
};

namespace vx {

// One movie: the two screens' files and codec state.
struct MovieContext {
    EmuFile upperFile;
    EmuFile lowerFile;
    void* upperCodec;
    void* lowerCodec;
    void* upperWork;
    void* lowerWork;
    u32 upperWorkSize;
    u32 lowerWorkSize;
    u32 soundPacketsRead;
    u32 soundPacketsPlayed;
    u32 soundPacketCapacity;
    u32 currentFrame;
    u32 lastFrame;
    u32 loopFrame;
    bool stereo;
    bool initialized;
    bool playing;
    bool paused;
    bool waiting;
    MHDSNotifier* notifier;
};

// A cleared context from the application heap.
MovieContext* createMovie();
// Frees the work buffers through the sound hook, then the context; null does nothing.
void destroyMovie(MovieContext* movie);

// Fails with a console line: already initialised, a null path, or (always, on the PC) a
// console that is not the handheld.
bool initMovie(MovieContext* movie, const char* upperPath, const char* lowerPath,
               MHDSNotifier* notifier, bool stereo);
// The codec's decode loop; empty work on the PC.
void playMovie(MovieContext* movie);
// Skip: clears the playing flag.
void requestStop(MovieContext* movie);
// Closes the files and frees the work buffers when initialised; else nothing.
void finalizeMovie(MovieContext* movie);

// Swaps in the movie's vertical-blank handler, keeping the current one; displayEnd puts it
// back. While it is installed the engine's blanking tasks do not run.
void displaySetup();
void displayEnd();
// The movie's vertical-blank handler: when no swap is pending, marks one pending and shows
// the other sub-screen plane (BG2 and OBJ, alternating).
void onMovieVBlank();
// A decoded frame clears the pending swap (the codec's side; never on the PC).
void onFrameShown();
// Resets the handler's swap state (tests, a new movie).
void resetDisplayState();

}  // namespace vx
}  // namespace ds
