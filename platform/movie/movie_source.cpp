/*
 * Feeds a movie to FFmpeg from a file or a memory block and hands back decoded pictures and
 * converted sound one item at a time. The open calls fill m_reader, and openWithIo builds the I/O
 * context, demuxer and decoders on top of it. next() then moves packets from the demuxer into the
 * decoders until a picture sits in m_picture or sound in m_audioBytes; both are reused, so a
 * result must be consumed before the following call. setAudioOutput has to follow a successful
 * open, because close(), which starts each open, drops the converter.
 */
#include "platform/movie/movie_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
}

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/port/regular_file.h"

namespace movie {
namespace {

constexpr int kIoBufferSize = 32 * 1024;
// Larger pictures than any texture can hold are refused at open.
constexpr int kMaxPictureSide = 4096;
// Pacing spins for one frame period, so a damaged rate must not make that period long.
constexpr double kMinFramesPerSecond = 1.0;
// With both limits a frame period lies between 1 ms and 1 s.
constexpr double kMaxFramesPerSecond = 1000.0;
// The rate limits apply to the movie's own sound and also to the output rate asked of
// setAudioOutput.
constexpr int kMinSampleRate = 1000;
constexpr int kMaxSampleRate = 384000;
// Limits the movie's channels only; the output is restricted to one or two in setAudioOutput.
constexpr int kMaxChannels = 8;

// The demuxer may not open further resources (playlists, references to other files).
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**)
{
    return AVERROR(EPERM);
}

}  // namespace

MovieSource::~MovieSource() { close(); }

// Serves both kinds of input. The position is counted for files too, so seek can work out relative
// targets the same way for either.
int MovieSource::readPacket(void* opaque, u8* buffer, int size)
{
    Reader& r = *static_cast<Reader*>(opaque);
    if (size <= 0) {
        return 0;
    }
    if (r.file) {
        const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), r.file);
        // A short read is passed on as it is; only a read of zero bytes ends the input, and a read
        // error that delivers nothing ends it as well.
        if (n == 0) {
            return AVERROR_EOF;
        }
        r.position += static_cast<s64>(n);
        return static_cast<int>(n);
    }
    const s64 left = r.size - r.position;
    if (left <= 0) {
        return AVERROR_EOF;
    }
    // The minimum is taken in 64 bits before narrowing, so a large block cannot overflow int. With
    // size 100, position 90 and 32 bytes wanted, 10 are copied and the next call reports the end.
    const int n = static_cast<int>(std::min<s64>(left, size));
    std::copy(r.data + r.position, r.data + r.position + n, buffer);
    r.position += n;
    return n;
}

s64 MovieSource::seek(void* opaque, s64 offset, int whence)
{
    Reader& r = *static_cast<Reader*>(opaque);
    // This is a question about the length, not a move, so the position stays untouched.
    if (whence & AVSEEK_SIZE) {
        return r.size;
    }
    s64 target = 0;
    // FFmpeg may combine the force flag with the origin; it is masked off so that the cases still
    // match.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = r.position + offset;
        break;
    case SEEK_END:
        target = r.size + offset;
        break;
    default:
        return -1;
    }
    // A target equal to the size is allowed: the next read then reports the end of the input.
    if (target < 0 || target > r.size) {
        return -1;
    }
    // The file moves first and the position follows only on success, so the two stay in step.
    if (r.file && fseeko(r.file, static_cast<off_t>(target), SEEK_SET) != 0) {
        return -1;
    }
    r.position = target;
    return target;
}

bool MovieSource::openFile(const char* path)
{
    // Opened without blocking and only when it is a regular file: a FIFO or device in the
    // movie's place is refused at once instead of waiting for a writer for ever.
    const int fd = path ? OS_OpenRegularFile(path) : -1;
    return openDescriptor(fd, path);
}

bool MovieSource::openDescriptor(int fd, const char* name)
{
    // Closing first also clears the name, so m_name must be set after it.
    close();
    m_name = name ? name : "(null)";
    // On success the FILE owns the descriptor and close() releases both; on failure the descriptor
    // is still ours and is closed below.
    m_reader.file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
    if (!m_reader.file) {
        if (fd >= 0) {
            ::close(fd);
        }
        std::fprintf(stderr, "couldn't open movie file: %s\n", m_name.c_str());
        return false;
    }
    // The size comes from seeking to the end; going back to the start matches the position of 0
    // left by close().
    if (fseeko(m_reader.file, 0, SEEK_END) != 0 || (m_reader.size = ftello(m_reader.file)) < 0 ||
        fseeko(m_reader.file, 0, SEEK_SET) != 0) {
        // Printed before close(), which empties m_name.
        std::fprintf(stderr, "couldn't open movie file: %s\n", m_name.c_str());
        close();
        return false;
    }
    if (!openWithIo()) {
        return false;
    }
    return true;
}

// The bytes are not copied: they must stay valid and unchanged until the source is closed. Null
// data counts as an empty input.
bool MovieSource::openMemory(const u8* data, std::size_t size)
{
    close();
    m_name = "(memory)";
    m_reader.data = data;
    m_reader.size = data ? static_cast<s64>(size) : 0;
    return openWithIo();
}

bool MovieSource::openWithIo()
{
    // Must come from FFmpeg's allocator, since the I/O layer may free or replace this buffer
    // itself.
    u8* buffer = static_cast<u8*>(av_malloc(kIoBufferSize));
    m_io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, &m_reader, &readPacket, nullptr, &seek)
                  : nullptr;
    AVFormatContext* format = m_io ? avformat_alloc_context() : nullptr;
    if (!format) {
        // Once the I/O context exists it holds the buffer and close() frees both; without it the
        // buffer has to be freed here.
        if (!m_io) {
            av_free(buffer);
        }
        std::fprintf(stderr, "couldn't open movie file: %s\n", "out of memory");
        close();
        return false;
    }
    format->pb = m_io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &RefuseNestedOpen;
    if (avformat_open_input(&format, nullptr, nullptr, nullptr) < 0) {
        // avformat_open_input frees the context on failure.
        std::fprintf(stderr, "couldn't open movie file: %s\n", m_name.c_str());
        close();
        return false;
    }
    // Stored only after success, so close() never sees a context that the failed open has already
    // freed.
    m_format = format;
    if (avformat_find_stream_info(m_format, nullptr) < 0) {
        std::printf("couldn't find stream info\n");
        close();
        return false;
    }
    // The first stream of each kind is used; later ones are ignored.
    for (unsigned i = 0; i < m_format->nb_streams; ++i) {
        const AVMediaType type = m_format->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO && m_videoStream < 0) {
            m_videoStream = static_cast<s32>(i);
        } else if (type == AVMEDIA_TYPE_AUDIO && m_audioStream < 0) {
            m_audioStream = static_cast<s32>(i);
        }
    }
    if (m_videoStream < 0) {
        std::printf("no video stream found\n");
        close();
        return false;
    }
    if (m_audioStream < 0) {
        std::printf("no audio stream found\n");
    }
    if (!openDecoder(m_videoStream, &m_video, "no video codec found\n", "couldn't open video codec\n")) {
        close();
        return false;
    }
    // A sound stream whose decoder cannot be opened fails the whole open, while a movie with no
    // sound stream goes on silently.
    if (m_audioStream >= 0 &&
        !openDecoder(m_audioStream, &m_audio, "no audio codec found\n", "couldn't open audio codec\n")) {
        close();
        return false;
    }
    // Fixed for as long as the movie is open: takePicture drops pictures that differ from this
    // size.
    m_width = m_video->width;
    m_height = m_video->height;
    if (m_width <= 0 || m_height <= 0 || m_width > kMaxPictureSide || m_height > kMaxPictureSide) {
        std::printf("unsupported video size (%ix%i)\n", m_width, m_height);
        close();
        return false;
    }
    AVStream* stream = m_format->streams[m_videoStream];
    const AVRational rate = av_guess_frame_rate(m_format, stream, nullptr);
    m_fps = (rate.num > 0 && rate.den > 0) ? av_q2d(rate) : 0.0;
    // An unknown rate was turned into 0.0 above and is refused here too.
    if (!(m_fps >= kMinFramesPerSecond && m_fps <= kMaxFramesPerSecond)) {
        std::printf("unsupported frame rate (%f)\n", m_fps);
        close();
        return false;
    }
    // The container's duration is in microseconds: 90500000 becomes 90.5 seconds. An unknown one
    // becomes 0.
    m_duration = m_format->duration > 0 ? static_cast<double>(m_format->duration) / 1000000.0 : 0.0;
    if (m_audio) {
        const int sampleRate = m_audio->sample_rate;
        const int channels = m_audio->ch_layout.nb_channels;
        if (sampleRate < kMinSampleRate || sampleRate > kMaxSampleRate || channels < 1 ||
            channels > kMaxChannels) {
            std::printf("unsupported audio format (%i Hz, %i channels), the movie plays silent\n",
                        sampleRate, channels);
            // This also sets m_audio to null, so hasAudio() turns false and next() passes over the
            // sound packets.
            avcodec_free_context(&m_audio);
            m_audioStream = -1;
        }
    }
    m_picture = av_frame_alloc();
    m_sound = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_picture || !m_sound || !m_packet) {
        std::fprintf(stderr, "couldn't open movie file: %s\n", "out of memory");
        close();
        return false;
    }
    return true;
}

// Writes *out only on success, so after a failure the member stays null and close() has nothing to
// free for it.
bool MovieSource::openDecoder(s32 streamIndex, AVCodecContext** out, const char* noCodec,
                              const char* noOpen)
{
    const AVCodecParameters* params = m_format->streams[streamIndex]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(params->codec_id);
    if (!codec) {
        std::printf("%s", noCodec);
        return false;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context || avcodec_parameters_to_context(context, params) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        std::printf("%s", noOpen);
        return false;
    }
    *out = context;
    return true;
}

// Works on a source opened only halfway, because the free functions accept null and reset the
// pointers they are given. The demuxer goes before the I/O context it reads through, and that goes
// before the file.
void MovieSource::close()
{
    swr_free(&m_resampler);
    avcodec_free_context(&m_video);
    avcodec_free_context(&m_audio);
    if (m_format) {
        avformat_close_input(&m_format);  // custom I/O: the context stays ours
    }
    if (m_io) {
        // Freed through the context because FFmpeg may have replaced the buffer allocated at open,
        // and freeing the context does not free it.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    av_frame_free(&m_picture);
    av_frame_free(&m_sound);
    av_packet_free(&m_packet);
    if (m_reader.file) {
        std::fclose(m_reader.file);
    }
    m_reader = Reader{};
    m_name.clear();
    m_audioBytes.clear();
    m_videoStream = m_audioStream = -1;
    m_width = m_height = 0;
    m_fps = m_duration = 0.0;
    m_outRate = m_outChannels = 0;
    m_videoFlushed = m_ended = false;
}

const char* MovieSource::videoCodecName() const { return m_video ? m_video->codec->name : "null"; }

const char* MovieSource::audioCodecName() const { return m_audio ? m_audio->codec->name : nullptr; }

s32 MovieSource::unsupportedPixelFormat() const
{
    if (!m_video || m_video->pix_fmt == AV_PIX_FMT_YUV420P) {
        return -1;
    }
    return m_video->pix_fmt;
}

s32 MovieSource::audioSampleRate() const { return m_audio ? m_audio->sample_rate : 0; }

s32 MovieSource::audioChannels() const { return m_audio ? m_audio->ch_layout.nb_channels : 0; }

bool MovieSource::setAudioOutput(s32 rate, s32 channels)
{
    // The old converter goes before the checks, so a refused request leaves the sound undecoded
    // rather than in the former format.
    swr_free(&m_resampler);
    m_outRate = m_outChannels = 0;
    if (!m_audio || rate < kMinSampleRate || rate > kMaxSampleRate || channels < 1 || channels > 2) {
        return false;
    }
    AVChannelLayout in = {};
    // Such a stream gives only a channel count, so the usual layout for that count is assumed for
    // the converter.
    if (m_audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
        av_channel_layout_default(&in, m_audio->ch_layout.nb_channels);
    } else if (av_channel_layout_copy(&in, &m_audio->ch_layout) < 0) {
        return false;
    }
    AVChannelLayout outLayout = {};
    av_channel_layout_default(&outLayout, channels);
    const int result = swr_alloc_set_opts2(&m_resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &in,
                                           m_audio->sample_fmt, m_audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&outLayout);
    if (result < 0 || swr_init(m_resampler) < 0) {
        swr_free(&m_resampler);
        return false;
    }
    m_outRate = rate;
    m_outChannels = channels;
    return true;
}

// Takes pictures from the decoder until one fits; false means that it needs another packet or is
// fully drained.
bool MovieSource::takePicture()
{
    while (avcodec_receive_frame(m_video, m_picture) == 0) {
        // Positive line sizes are required as well, which excludes pictures stored bottom-up.
        if (m_picture->format == AV_PIX_FMT_YUV420P && m_picture->width == m_width &&
            m_picture->height == m_height && m_picture->data[0] && m_picture->data[1] &&
            m_picture->data[2] && m_picture->linesize[0] > 0 && m_picture->linesize[1] > 0 &&
            m_picture->linesize[2] > 0) {
            return true;
        }
        av_frame_unref(m_picture);  // a picture the textures cannot take
    }
    return false;
}

bool MovieSource::decodeAudio(AVPacket* packet)
{
    // Cleared first, so audio() never shows the previous packet's sound after a failure.
    m_audioBytes.clear();
    if (!m_resampler || avcodec_send_packet(m_audio, packet) < 0) {
        return false;
    }
    // One packet may hold several frames; their converted samples are appended to one block.
    while (avcodec_receive_frame(m_audio, m_sound) == 0) {
        // The decoder may change its format mid-stream (a damaged file): such frames are
        // dropped rather than fed to a converter set up for another format.
        if (m_sound->format != m_audio->sample_fmt || m_sound->sample_rate != m_audio->sample_rate ||
            m_sound->ch_layout.nb_channels != m_audio->ch_layout.nb_channels) {
            av_frame_unref(m_sound);
            continue;
        }
        // An upper bound that includes samples still held in the converter, so the block is grown
        // to it and trimmed afterwards.
        const int capacity = swr_get_out_samples(m_resampler, m_sound->nb_samples);
        if (capacity > 0) {
            const std::size_t frameBytes = static_cast<std::size_t>(m_outChannels) * 2;
            const std::size_t start = m_audioBytes.size();
            m_audioBytes.resize(start + static_cast<std::size_t>(capacity) * frameBytes);
            u8* outPlanes[1] = {m_audioBytes.data() + start};
            const int got = swr_convert(m_resampler, outPlanes, capacity,
                                        const_cast<const u8**>(m_sound->extended_data),
                                        m_sound->nb_samples);
            // For stereo, a capacity of 1056 grows the block by 4224 bytes; if 1024 samples per
            // channel arrive, 4096 remain. A conversion error counts as zero.
            m_audioBytes.resize(start + static_cast<std::size_t>(std::max(got, 0)) * frameBytes);
        }
        av_frame_unref(m_sound);
    }
    return !m_audioBytes.empty();
}

MovieSource::Item MovieSource::next()
{
    if (!m_format) {
        return Item::End;
    }
    for (;;) {
        // Pictures are collected before another packet is read: one packet can release several,
        // and a full decoder would refuse more input.
        if (takePicture()) {
            return Item::Picture;
        }
        if (m_ended) {
            return Item::End;
        }
        if (av_read_frame(m_format, m_packet) < 0) {
            // End of input (or a read error, which ends it too): drain the delayed pictures.
            if (!m_videoFlushed) {
                m_videoFlushed = true;
                // A null packet starts the drain; the following rounds return the delayed
                // pictures, and the next failed read then sets m_ended.
                avcodec_send_packet(m_video, nullptr);
                continue;
            }
            m_ended = true;
            continue;
        }
        bool sound = false;
        if (m_packet->stream_index == m_videoStream) {
            avcodec_send_packet(m_video, m_packet);  // a broken packet is passed over
        } else if (m_audio && m_packet->stream_index == m_audioStream) {
            sound = decodeAudio(m_packet);
        }
        // The packet is reused for each read, so its data is released before returning.
        av_packet_unref(m_packet);
        if (sound) {
            return Item::Audio;
        }
    }
}

bool MovieSource::rewind()
{
    if (!m_format) {
        return false;
    }
    const bool ok = av_seek_frame(m_format, -1, 0, AVSEEK_FLAG_BACKWARD) >= 0;
    // Flushed even when the seek failed: a drained decoder accepts no packets until then, and old
    // reference pictures must not reach the new position.
    avcodec_flush_buffers(m_video);
    if (m_audio) {
        avcodec_flush_buffers(m_audio);
    }
    m_videoFlushed = m_ended = false;
    return ok;
}

}  // namespace movie
