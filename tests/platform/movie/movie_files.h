// Test movies made with the ffmpeg command in a scratch folder: coloured segments of a small
// picture with a sine tone.
#pragma once

#include <string>
#include <vector>

namespace movie_test {

struct Segment {
    const char* colour;  // an ffmpeg colour name
    double seconds;
};

struct MovieSpec {
    std::vector<Segment> segments;
    int width = 64;
    int height = 48;
    double fps = 10;
    int toneHz = 440;           // 0: no sound track
    int sampleRate = 48000;
    const char* videoCodec = "libx264 -preset ultrafast -tune zerolatency";
    const char* pixelFormat = "yuv420p";
    const char* audioCodec = "libvorbis";
    bool videoTrack = true;
};

// A scratch folder (removed by the destructor).
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

bool HaveFfmpeg();
// Writes the movie to `path`; false when ffmpeg failed.
bool MakeMovie(const MovieSpec& spec, const std::string& path);

std::vector<unsigned char> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace movie_test
