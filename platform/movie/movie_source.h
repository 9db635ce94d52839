// The movie's demuxer and decoders over FFmpeg. The file is read through our own I/O
// callbacks and the demuxer may open nothing else, so a movie file can never make FFmpeg
// reach another file or the network. Pictures come out as planar YUV 4:2:0 of the size
// found at open; sound as interleaved signed 16-bit at the rate and channel count the
// player asks for.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/types.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVIOContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;

namespace movie {

class MovieSource {
public:
    enum class Item { Picture, Audio, End };

    MovieSource() = default;
    ~MovieSource();
    MovieSource(const MovieSource&) = delete;
    MovieSource& operator=(const MovieSource&) = delete;

    // Open the container, read its stream information and open the decoders, printing the
    // player's console line for each failure. False leaves the source closed.
    // openFile opens `path` without blocking and takes only a regular file; openDescriptor
    // takes over an open descriptor (closed by the source, also on failure), named `name`.
    bool openFile(const char* path);
    bool openDescriptor(int fd, const char* name);
    bool openMemory(const u8* data, std::size_t size);
    void close();
    bool isOpen() const { return m_format != nullptr; }

    bool hasAudio() const { return m_audio != nullptr; }
    s32 width() const { return m_width; }
    s32 height() const { return m_height; }
    double framesPerSecond() const { return m_fps; }
    double durationSeconds() const { return m_duration; }
    const char* videoCodecName() const;
    const char* audioCodecName() const;  // null without audio
    // The decoder's picture format when it is not planar YUV 4:2:0 (else -1).
    s32 unsupportedPixelFormat() const;
    s32 audioSampleRate() const;
    s32 audioChannels() const;

    // Sound is decoded only once an output is set; false when it cannot be converted.
    bool setAudioOutput(s32 rate, s32 channels);

    // Reads on until a picture or a block of sound is ready, or the input ends. Pictures of
    // another size or format than the movie's (a damaged stream) are passed over.
    Item next();
    const AVFrame* picture() const { return m_picture; }
    const std::vector<u8>& audio() const { return m_audioBytes; }

    // Back to the start of the input; false when the demuxer cannot seek.
    bool rewind();

private:
    bool openWithIo();
    bool openDecoder(s32 streamIndex, AVCodecContext** out, const char* noCodec,
                     const char* noOpen);
    bool takePicture();
    bool decodeAudio(AVPacket* packet);

    struct Reader {
        std::FILE* file = nullptr;
        const u8* data = nullptr;
        s64 size = 0;
        s64 position = 0;
    };
    static int readPacket(void* opaque, u8* buffer, int size);
    static s64 seek(void* opaque, s64 offset, int whence);

    Reader m_reader;
    std::string m_name;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    SwrContext* m_resampler = nullptr;
    AVFrame* m_picture = nullptr;
    AVFrame* m_sound = nullptr;
    AVPacket* m_packet = nullptr;
    std::vector<u8> m_audioBytes;
    s32 m_videoStream = -1;
    s32 m_audioStream = -1;
    s32 m_width = 0;
    s32 m_height = 0;
    double m_fps = 0.0;
    double m_duration = 0.0;
    s32 m_outRate = 0;
    s32 m_outChannels = 0;
    bool m_videoFlushed = false;
    bool m_ended = false;
};

}  // namespace movie
