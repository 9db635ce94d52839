// Pictures of the play-through checkpoints: RGBA rows top to bottom, PNG files, and the
// comparison of a shown frame with an expected picture.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/types.h"

namespace playthrough {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<u8> rgba;  // R, G, B, A per pixel, rows top to bottom

    // A picture of one colour (0xRRGGBBAA).
    static Picture Filled(int width, int height, u32 colour);
    // Paints a rectangle (clipped to the picture).
    void fill(int x, int y, int w, int h, u32 colour);
    std::array<u8, 4> at(int x, int y) const;
    // The rectangle x, y, w, h of the picture (clipped to it).
    Picture crop(int x, int y, int w, int h) const;
    bool operator==(const Picture&) const = default;
};

// The rectangle (x, y, w, h in GL's window coordinates, y counted from the bottom) of a
// width x height RGBA read-back whose rows run bottom-up, as a picture with its top row
// first. Empty when the rectangle does not lie inside the read-back.
Picture PictureFromGlRows(const u8* rows, int width, int height, int x, int y, int w, int h);

bool SavePng(const std::string& path, const Picture& picture);
// False (picture emptied) when the file is missing or not a picture.
bool LoadPng(const std::string& path, Picture& picture);

// How far a checkpoint may stray from its expected picture. A pixel differs when any of its
// four channels is further than perChannel from the expected value; the picture matches
// while no more than differingPixels pixels differ. The default is exact.
struct Tolerance {
    int perChannel = 0;
    std::size_t differingPixels = 0;
};

struct Comparison {
    bool sameSize = false;
    std::size_t differing = 0;  // pixels beyond the per-channel tolerance
    int largestDistance = 0;    // over every pixel and channel
    bool matches = false;
};

Comparison ComparePictures(const Picture& actual, const Picture& expected, const Tolerance& tolerance);

// The picture written beside a failed checkpoint: differing pixels red, matching ones the
// expected picture at a quarter brightness, and where only one picture has pixels magenta.
Picture DifferencePicture(const Picture& actual, const Picture& expected, const Tolerance& tolerance);

// Compares a checkpoint. On a mismatch writes <dir>/<name>.actual.png, .expected.png and
// .diff.png and fails naming them.
testing::AssertionResult CheckpointMatches(const std::string& name, const Picture& actual, const Picture& expected,
                                           const Tolerance& tolerance, const std::string& dir);
// The same with the folder of the running test: playthrough-output/<suite>.<test> under
// the working folder (ctest runs each test in its build folder).
testing::AssertionResult CheckpointMatches(const std::string& name, const Picture& actual, const Picture& expected,
                                           const Tolerance& tolerance = {});
std::string TestOutputDir();

}  // namespace playthrough
