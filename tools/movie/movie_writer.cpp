/*
 * Encodes pictures and sound into a Matroska file through the FFmpeg libraries. The shorter
 * WriteMovie computes a sine tone and passes it, with a callback that paints the test pattern, to
 * the longer one, which does the encoding. That one opens the encoders, creates the file and
 * writes the header; each picture then goes from the callback's RGB buffer through FillPicture to
 * Encode, followed by the sound that belongs to it. Both encoders are drained before the trailer
 * is written. FFmpeg objects are held by unique_ptrs with their own deleters, so a failing step
 * can simply return through Fail.
 */
#include "tools/movie/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace movietool {
namespace {

// Freeing the format context does not close its output file, so that happens first. pb is still
// null when setup fails before avio_open.
struct FormatFree {
    void operator()(AVFormatContext* f) const
    {
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
    }
};
struct CodecFree {
    void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
};
struct FrameFree {
    void operator()(AVFrame* f) const { av_frame_free(&f); }
};
struct PacketFree {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Format = std::unique_ptr<AVFormatContext, FormatFree>;
using Codec = std::unique_ptr<AVCodecContext, CodecFree>;
using Frame = std::unique_ptr<AVFrame, FrameFree>;
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// The result is false in every case, so callers can write "return Fail(...)". FFmpeg's own text is
// appended only for a negative code; a null error drops the message.
bool Fail(std::string* error, const std::string& what, int code = 0)
{
    if (error) {
        *error = what;
        if (code < 0) {
            char text[AV_ERROR_MAX_STRING_SIZE] = {};
            av_strerror(code, text, sizeof text);
            *error += std::string(": ") + text;
        }
    }
    return false;
}

// Owns the encoder only: the AVStream belongs to the format context and is freed with it. An empty
// codec means the movie has no such stream.
struct Stream {
    Codec codec;
    AVStream* stream = nullptr;
};

// Sends one frame (or null to drain) and writes every packet the encoder gives back.
int Encode(AVFormatContext* format, Stream& s, AVFrame* frame, AVPacket* packet)
{
    int rc = avcodec_send_frame(s.codec.get(), frame);
    if (rc < 0) return rc;
    for (;;) {
        rc = avcodec_receive_packet(s.codec.get(), packet);
        // Neither result is a failure: EAGAIN means the encoder wants another frame before it
        // gives more packets, EOF that it is fully drained.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return 0;
        if (rc < 0) return rc;
        // Encoder timestamps count in frames or samples, but the muxer may pick its own stream
        // time base when the header is written. With 1/10 s frames and a 1/1000 s stream, frame 3
        // becomes 300.
        av_packet_rescale_ts(packet, s.codec->time_base, s.stream->time_base);
        packet->stream_index = s.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the same one can
        // be used again in the next round.
        rc = av_interleaved_write_frame(format, packet);
        if (rc < 0) return rc;
    }
}

// The range is tested before rounding, so the value cast always fits a byte.
u8 Clamp(double v) { return static_cast<u8>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

// The test pattern: the frame's colour with a light bar four pixels a frame to the right.
void PatternPicture(int n, const MovieWriteSpec& spec, std::vector<u8>& rgb)
{
    u8 r = 0, g = 0, b = 0;
    MovieFrameColour(n, spec.framesPerSecond, &r, &g, &b);
    // The bar wraps at the right edge: at width 64 it starts at column 60 in frame 15 and at
    // column 0 again in frame 16.
    const int band = (n * 4) % spec.width;
    for (int row = 0; row < spec.height; ++row)
        for (int col = 0; col < spec.width; ++col) {
            u8* p = &rgb[(static_cast<std::size_t>(row) * spec.width + col) * 3];
            const bool bar = col >= band && col < band + 4;
            p[0] = bar ? 255 : r;
            p[1] = bar ? 255 : g;
            p[2] = bar ? 255 : b;
        }
}

// RGB to BT.601 studio-range YUV 4:2:0 (as the decoders assume for untagged streams); each
// chroma sample is the mean of its 2 x 2 pixels.
void FillPicture(AVFrame* f, const std::vector<u8>& rgb, const MovieWriteSpec& spec)
{
    auto px = [&](int col, int row) { return &rgb[(static_cast<std::size_t>(row) * spec.width + col) * 3]; };
    for (int row = 0; row < spec.height; ++row)
        for (int col = 0; col < spec.width; ++col) {
            const u8* p = px(col, row);
            // Black gives 16 and white 16 + 219.859 * 255 / 256, rounded to 235. Rows are stepped
            // by linesize, not width, because FFmpeg may pad them.
            f->data[0][row * f->linesize[0] + col] = Clamp(16 + (65.738 * p[0] + 129.057 * p[1] + 25.064 * p[2]) / 256);
        }
    for (int row = 0; row < spec.height / 2; ++row)
        for (int col = 0; col < spec.width / 2; ++col) {
            double r = 0, g = 0, b = 0;
            // k visits the block as (0,0), (1,0), (0,1), (1,1). Even picture sizes make these
            // blocks cover the picture exactly.
            for (int k = 0; k < 4; ++k) {
                const u8* p = px(col * 2 + k % 2, row * 2 + k / 2);
                r += p[0] / 4.0;
                g += p[1] / 4.0;
                b += p[2] / 4.0;
            }
            // The weights of each chroma line add up to zero, so a grey pixel lands on the neutral
            // value 128.
            f->data[1][row * f->linesize[1] + col] = Clamp(128 + (-37.945 * r - 74.494 * g + 112.439 * b) / 256);
            f->data[2][row * f->linesize[2] + col] = Clamp(128 + (112.439 * r - 94.154 * g - 18.285 * b) / 256);
        }
}

bool OpenVideo(AVFormatContext* format, const MovieWriteSpec& spec, Stream* out, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) return Fail(error, "no MPEG-4 encoder");
    out->stream = avformat_new_stream(format, nullptr);
    out->codec.reset(avcodec_alloc_context3(codec));
    if (!out->stream || !out->codec) return Fail(error, "out of memory");
    AVCodecContext* c = out->codec.get();
    c->width = spec.width;
    c->height = spec.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, spec.framesPerSecond};
    c->framerate = AVRational{spec.framesPerSecond, 1};
    // Key frames are at most one second of pictures apart.
    c->gop_size = spec.framesPerSecond;
    c->bit_rate = 400000;
    c->flags |= AV_CODEC_FLAG_BITEXACT;  // no encoder version in the stream: same input, same bytes
    // Such containers keep the codec's setup data in their header instead of in the packets. The
    // flag must be set before avcodec_open2, which prepares that data.
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return Fail(error, "cannot open the picture encoder", rc);
    out->stream->time_base = c->time_base;
    out->stream->avg_frame_rate = c->framerate;
    // Copied only after the encoder is open, so that the setup data it produced goes along.
    rc = avcodec_parameters_from_context(out->stream->codecpar, c);
    return rc < 0 ? Fail(error, "picture stream parameters", rc) : true;
}

bool OpenAudio(AVFormatContext* format, const MovieWriteSpec& spec, Stream* out, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FLAC);
    if (!codec) return Fail(error, "no FLAC encoder");
    out->stream = avformat_new_stream(format, nullptr);
    out->codec.reset(avcodec_alloc_context3(codec));
    if (!out->stream || !out->codec) return Fail(error, "out of memory");
    AVCodecContext* c = out->codec.get();
    // Interleaved 16-bit samples: both channels share data[0], which the fill loop in WriteMovie
    // relies on.
    c->sample_fmt = AV_SAMPLE_FMT_S16;
    c->sample_rate = spec.sampleRate;
    av_channel_layout_default(&c->ch_layout, 2);
    // One tick is one sample, so sound timestamps are plain sample counts.
    c->time_base = AVRational{1, spec.sampleRate};
    c->flags |= AV_CODEC_FLAG_BITEXACT;
    if (format->oformat->flags & AVFMT_GLOBALHEADER) c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) return Fail(error, "cannot open the sound encoder", rc);
    out->stream->time_base = c->time_base;
    rc = avcodec_parameters_from_context(out->stream->codecpar, c);
    return rc < 0 ? Fail(error, "sound stream parameters", rc) : true;
}

}  // namespace

void MovieFrameColour(int frame, int framesPerSecond, u8* r, u8* g, u8* b)
{
    static constexpr u8 kColours[4][3] = {{200, 40, 40}, {40, 210, 60}, {40, 60, 200}, {180, 180, 40}};
    // Whole seconds choose the colour: at 10 frames a second, frame 25 is in second 2 and gets the
    // third colour, and second 4 starts over. A rate of zero or less stays on the first colour
    // instead of dividing by it.
    const u8* c = kColours[(framesPerSecond > 0 ? frame / framesPerSecond : 0) % 4];
    *r = c[0];
    *g = c[1];
    *b = c[2];
}

bool WriteMovie(const std::string& path, const MovieWriteSpec& spec, std::string* error)
{
    std::vector<s16> tone;
    // The other overload checks the spec, but only after this code has run, so the divisors are
    // guarded here. A bad spec leaves the tone empty and is then refused there.
    if (spec.framesPerSecond > 0 && spec.frames > 0 && spec.sampleRate > 0) {
        // Multiplied in 64 bits before dividing; the defaults give 30 * 44100 / 10 = 132300
        // samples, the same count the other overload works out as totalSamples.
        tone.resize(static_cast<std::size_t>(static_cast<s64>(spec.frames) * spec.sampleRate / spec.framesPerSecond));
        for (std::size_t i = 0; i < tone.size(); ++i) {
            const double t = static_cast<double>(i) / spec.sampleRate;
            tone[i] = static_cast<s16>(std::lround(8000.0 * std::sin(2 * M_PI * spec.toneHz * t)));
        }
    }
    // The lambda may hold spec by reference because it is used only during this call.
    return WriteMovie(
        path, spec, [&spec](int n, std::vector<u8>& rgb) { PatternPicture(n, spec, rgb); }, tone, error);
}

bool WriteMovie(const std::string& path, const MovieWriteSpec& spec, const PictureSource& pictures,
                const std::vector<s16>& samples, std::string* error)
{
    // The OR of both sizes is odd as soon as one of them is: 64 | 48 = 112 passes, 65 | 48 = 113
    // fails. A sample rate of 0 is valid and means no sound.
    if (spec.width <= 0 || spec.height <= 0 || (spec.width | spec.height) & 1 || spec.framesPerSecond <= 0 ||
        spec.frames <= 0 || spec.sampleRate < 0)
        return Fail(error, "bad movie size, rate or length");
    AVFormatContext* raw = nullptr;
    int rc = avformat_alloc_output_context2(&raw, nullptr, "matroska", path.c_str());
    if (rc < 0 || !raw) return Fail(error, "no Matroska muxer", rc);
    Format format(raw);
    format->flags |= AVFMT_FLAG_BITEXACT;  // no random segment id, no date

    Stream video, audio;
    // Both streams have to be added before the header is written, as the header describes them.
    if (!OpenVideo(format.get(), spec, &video, error)) return false;
    if (spec.sampleRate > 0 && !OpenAudio(format.get(), spec, &audio, error)) return false;
    // The file is created only once the encoders are open, so a failed setup does not touch an
    // existing file at this path.
    rc = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) return Fail(error, "cannot create " + path, rc);
    rc = avformat_write_header(format.get(), nullptr);
    if (rc < 0) return Fail(error, "cannot write the header", rc);

    Packet packet(av_packet_alloc());
    Frame picture(av_frame_alloc());
    if (!packet || !picture) return Fail(error, "out of memory");
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = spec.width;
    picture->height = spec.height;
    if ((rc = av_frame_get_buffer(picture.get(), 0)) < 0) return Fail(error, "picture buffer", rc);

    Frame sound;
    s64 samplesWritten = 0;
    if (audio.codec) {
        sound.reset(av_frame_alloc());
        if (!sound) return Fail(error, "out of memory");
        sound->format = AV_SAMPLE_FMT_S16;
        sound->sample_rate = spec.sampleRate;
        av_channel_layout_default(&sound->ch_layout, 2);
        // A frame_size of 0 means the encoder accepts any count, and 1024 is used. The buffer is
        // allocated for a full frame, so the short last one fits as well.
        sound->nb_samples = audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
        if ((rc = av_frame_get_buffer(sound.get(), 0)) < 0) return Fail(error, "sound buffer", rc);
    }
    const s64 totalSamples = static_cast<s64>(spec.frames) * spec.sampleRate / spec.framesPerSecond;

    std::vector<u8> rgb(static_cast<std::size_t>(spec.width) * spec.height * 3);
    for (int n = 0; n < spec.frames; ++n) {
        // The encoder may still hold a reference to the previous picture's buffer; this call
        // switches to a fresh copy in that case, so its data is not overwritten.
        if ((rc = av_frame_make_writable(picture.get())) < 0) return Fail(error, "picture buffer", rc);
        // Pixels the callback leaves alone come out black instead of showing the previous picture,
        // and an empty callback gives an all-black movie.
        std::fill(rgb.begin(), rgb.end(), 0);
        if (pictures) pictures(n, rgb);
        FillPicture(picture.get(), rgb, spec);
        // Counted in the encoder's time base of one picture.
        picture->pts = n;
        if ((rc = Encode(format.get(), video, picture.get(), packet.get())) < 0) return Fail(error, "picture", rc);
        // Sound up to the end of this picture, in whole encoder frames (the last one short).
        const s64 until = static_cast<s64>(n + 1) * spec.sampleRate / spec.framesPerSecond;
        // Sound may run ahead by less than one encoder frame. With 4410 samples a picture and
        // frames of 4096, picture 0 writes two frames (8192 samples) and picture 1 one more, as
        // 8192 is below 8820.
        while (sound && samplesWritten < until) {
            if ((rc = av_frame_make_writable(sound.get())) < 0) return Fail(error, "sound buffer", rc);
            const int count = static_cast<int>(std::min<s64>(audio.codec->frame_size > 0 ? audio.codec->frame_size
                                                                                         : 1024,
                                                             totalSamples - samplesWritten));
            if (count <= 0) break;
            sound->nb_samples = count;
            auto* out = reinterpret_cast<s16*>(sound->data[0]);
            for (int i = 0; i < count; ++i) {
                const std::size_t at = static_cast<std::size_t>(samplesWritten + i);
                // The mono sample goes to left and right. Input that ends early is continued with
                // zeros; input beyond totalSamples is never read.
                out[i * 2] = out[i * 2 + 1] = at < samples.size() ? samples[at] : 0;
            }
            sound->pts = samplesWritten;
            samplesWritten += count;
            if ((rc = Encode(format.get(), audio, sound.get(), packet.get())) < 0) return Fail(error, "sound", rc);
        }
    }
    // A null frame starts draining: the encoder hands out the packets it held back and takes no
    // more frames. Both streams need this before the trailer, or their last packets would be lost.
    if ((rc = Encode(format.get(), video, nullptr, packet.get())) < 0) return Fail(error, "picture flush", rc);
    if (audio.codec && (rc = Encode(format.get(), audio, nullptr, packet.get())) < 0)
        return Fail(error, "sound flush", rc);
    // Writes out packets still queued for interleaving and completes the container; the file
    // itself is closed when format is destroyed.
    rc = av_write_trailer(format.get());
    return rc < 0 ? Fail(error, "cannot finish " + path, rc) : true;
}

}  // namespace movietool
