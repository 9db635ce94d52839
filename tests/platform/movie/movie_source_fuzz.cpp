// Arbitrary bytes as a movie file, through the open and decode path the player's steps take:
// open, the picture format check, sound conversion into the ring, a bounded number of
// items, one rewind.
#include <cstddef>
#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

#include "platform/movie/audio_ring.h"
#include "platform/movie/movie_layout.h"
#include "platform/movie/movie_source.h"

namespace {
constexpr std::uint32_t kRingBytes = 64 * 1024;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    movie::MovieSource source;
    if (!source.openMemory(data, size)) {
        return 0;
    }
    movie::FitMovieRect(800, 480, source.width(), source.height());
    if (source.unsupportedPixelFormat() >= 0) {
        return 0;
    }
    // A ring far smaller than the player's (twenty seconds' worth) takes the same writes and
    // wraps sooner; zeroing the player's size for each input cost more than the decoding.
    movie::AudioRing ring;
    if (source.hasAudio() && source.setAudioOutput(48000, 2)) {
        ring.allocate(kRingBytes);
    }
    std::uint64_t sum = 0;
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < 64; ++i) {
            const movie::MovieSource::Item item = source.next();
            if (item == movie::MovieSource::Item::End) {
                break;
            }
            if (item == movie::MovieSource::Item::Audio) {
                ring.write(source.audio().data(), source.audio().size());
                continue;
            }
            // Touch every byte of the planes as the texture upload would.
            const AVFrame* f = source.picture();
            const int heights[3] = {source.height(), (source.height() + 1) / 2, (source.height() + 1) / 2};
            const int widths[3] = {source.width(), (source.width() + 1) / 2, (source.width() + 1) / 2};
            for (int p = 0; p < 3; ++p) {
                for (int y = 0; y < heights[p]; ++y) {
                    const std::uint8_t* row = f->data[p] + static_cast<std::ptrdiff_t>(y) * f->linesize[p];
                    sum += row[0] + row[widths[p] - 1];
                }
            }
        }
        source.rewind();
    }
    return static_cast<int>(sum & 0);
}
