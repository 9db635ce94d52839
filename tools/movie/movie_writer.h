// Writer of short generated movies for the movie player: Matroska with planar YUV 4:2:0
// MPEG-4 part 2 pictures and a stereo FLAC sine tone, both from FFmpeg's own encoders so no
// external command is needed.
#pragma once

#include <functional>
#include <string>
#include <vector>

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

// Writes the movie to `path`; false with the reason in `error` when FFmpeg refuses. The
// pictures are the test pattern above, the sound a sine tone of spec.toneHz.
bool WriteMovie(const std::string& path, const MovieWriteSpec& spec, std::string* error = nullptr);

// Fills `rgb` (width * height * 3 bytes: R, G, B per pixel, rows from the top) with picture n.
using PictureSource = std::function<void(int n, std::vector<u8>& rgb)>;
// The same with the caller's pictures and sound: `samples` holds mono sound at
// spec.sampleRate (silence where it ends; spec.toneHz is not used). The file is the same
// bytes for the same input.
bool WriteMovie(const std::string& path, const MovieWriteSpec& spec, const PictureSource& pictures,
                const std::vector<s16>& samples, std::string* error = nullptr);

}  // namespace movietool
