// Decoding cost of a movie at the game's screen size: demux, pictures and sound converted
// for the mixer, from memory.
#include <benchmark/benchmark.h>

#include <vector>

extern "C" {
#include <libavutil/log.h>
}

#include "platform/movie/movie_source.h"
#include "tests/platform/movie/movie_files.h"

namespace {

// Made once and kept for the whole run, so ffmpeg's time stays out of the measured loop. The
// scratch folder is gone when the lambda returns; only the bytes remain. A failure is cached too,
// as an empty vector.
const std::vector<unsigned char>& Movie()
{
    static const std::vector<unsigned char> bytes = [] {
        movie_test::ScratchDir dir;
        movie_test::MovieSpec spec;
        spec.segments = {{"red", 1.0}, {"blue", 1.0}};
        spec.width = 480;
        spec.height = 320;
        spec.fps = 30;
        const std::string path = dir.file("bench.mkv");
        return movie_test::MakeMovie(spec, path) ? movie_test::ReadBytes(path)
                                                 : std::vector<unsigned char>{};
    }();
    return bytes;
}

void BM_DecodeMovie(benchmark::State& state)
{
    av_log_set_level(AV_LOG_QUIET);
    const std::vector<unsigned char>& bytes = Movie();
    if (bytes.empty()) {
        state.SkipWithError("the ffmpeg command could not make the movie");
        return;
    }
    int pictures = 0;
    for (auto _ : state) {
        movie::MovieSource source;
        if (!source.openMemory(bytes.data(), bytes.size())) {
            // SkipWithError does not leave the loop by itself, hence the return.
            state.SkipWithError("the movie did not open");
            return;
        }
        source.setAudioOutput(48000, 2);
        // Reset on each iteration, so the counter reports one pass and not the sum: two seconds at
        // 30 a second is about 60 pictures.
        pictures = 0;
        for (;;) {
            const movie::MovieSource::Item item = source.next();
            if (item == movie::MovieSource::Item::End) {
                break;
            }
            // Adds 1 for a picture and 0 for other items, which are still decoded and timed.
            pictures += item == movie::MovieSource::Item::Picture;
        }
        benchmark::DoNotOptimize(pictures);
    }
    state.counters["pictures"] = pictures;
}
BENCHMARK(BM_DecodeMovie)->Unit(benchmark::kMillisecond);

}  // namespace
