// Writer of short generated movies for the movie player: Matroska with planar YUV 4:2:0
// MPEG-4 part 2 pictures and a stereo FLAC sine tone, both from FFmpeg's own encoders so no
// external command is needed.
#pragma once

#include <string>

#include "platform/base/types.h"

namespace movietool {

struct MovieWriteSpec {
    int width = 64, height = 48;  // even sizes: the chroma planes are halved
    int framesPerSecond = 10;
    int frames = 30;
    int sampleRate = 44100;  // 0: no sound stream
    int toneHz = 440;
};

// The picture of frame n: its colour band moves across and its hue steps every second, so a
// reader can tell frames apart. Returns the RGB colour of the frame's background.
void MovieFrameColour(int frame, int framesPerSecond, u8* r, u8* g, u8* b);

// Writes the movie to `path`; false with the reason in `error` when FFmpeg refuses.
bool WriteMovie(const std::string& path, const MovieWriteSpec& spec, std::string* error = nullptr);

}  // namespace movietool
