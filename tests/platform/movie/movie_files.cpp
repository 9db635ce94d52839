/*
 * Builds small test movies by composing an ffmpeg command line and running it through the shell,
 * and moves whole files between disk and memory. A scratch folder holds the results and must
 * outlive the use of its paths. Failures come back as false or as empty data, not as exceptions
 * from the command.
 */
#include "tests/platform/movie/movie_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace movie_test {

ScratchDir::ScratchDir()
{
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/orv_movie_XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? made : "/tmp";
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // /tmp itself is the fallback when no folder could be made, and it must not be deleted.
    if (m_path != "/tmp") {
        std::filesystem::remove_all(m_path, ignored);
    }
}

bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

bool MakeMovie(const MovieSpec& spec, const std::string& path)
{
    std::ostringstream cmd;
    cmd << "ffmpeg -hide_banner -loglevel error -y";
    double total = 0;
    if (spec.videoTrack) {
        for (const Segment& s : spec.segments) {
            cmd << " -f lavfi -i color=c=" << s.colour << ":s=" << spec.width << "x" << spec.height
                << ":r=" << spec.fps << ":d=" << s.seconds;
            total += s.seconds;
        }
    } else {
        total = spec.segments.empty() ? 1.0 : spec.segments[0].seconds;
    }
    const int inputs = spec.videoTrack ? static_cast<int>(spec.segments.size()) : 0;
    if (spec.toneHz > 0) {
        cmd << " -f lavfi -i sine=frequency=" << spec.toneHz << ":sample_rate=" << spec.sampleRate
            << ":duration=" << total;
    }
    if (spec.videoTrack) {
        cmd << " -filter_complex \"";
        for (int i = 0; i < inputs; ++i) {
            cmd << "[" << i << ":v]";
        }
        cmd << "concat=n=" << inputs << ":v=1:a=0,format=" << spec.pixelFormat << "[v]\" -map \"[v]\""
            << " -c:v " << spec.videoCodec;
    }
    if (spec.toneHz > 0) {
        // The tone is the input after the colour segments: with two segments they are 0 and 1, so
        // the sound is 2:a. Without video it is 0:a.
        cmd << " -map " << inputs << ":a -c:a " << spec.audioCodec;
    }
    cmd << " \"" << path << "\" < /dev/null";
    return std::system(cmd.str().c_str()) == 0;
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    // Opening has already truncated the file, so an empty vector leaves an empty file.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace movie_test
