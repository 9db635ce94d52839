/*
 * Computes the total size of a camera motion set, then fills one zeroed buffer by offset. Offsets
 * in the table count from the start of the file, while channel offsets count from the start of
 * their record. MotionBytes and the fill loop each work out a record's length, and the two have to
 * agree or records would overrun the buffer.
 */
#include "tools/camera/camera_motion_writer.h"

#include "tools/common/byte_writer.h"

namespace orvtool {

namespace {

// Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
std::size_t Align4(std::size_t n) { return (n + 3) & ~static_cast<std::size_t>(3); }

constexpr std::size_t kHeaderSize = 44;
constexpr std::size_t kRecordSize = 52;

std::size_t MotionBytes(const CameraMotionDesc& m)
{
    std::size_t n = kRecordSize;
    for (const auto& ch : m.channels) n += Align4(ch.size());
    return n;
}

}  // namespace

u32 CameraMotionRecordOffset(const std::vector<CameraMotionDesc>& motions, u32 i)
{
    // An index at or past the count gives the end of the file.
    std::size_t at = kHeaderSize + 8 * motions.size();
    for (u32 k = 0; k < i && k < motions.size(); ++k) at += MotionBytes(motions[k]);
    return static_cast<u32>(at);
}

std::vector<u8> WriteCameraMotionSet(const std::vector<CameraMotionDesc>& motions)
{
    std::size_t total = kHeaderSize + 8 * motions.size();
    for (const auto& m : motions) total += MotionBytes(m);
    std::vector<u8> out(total, 0);
    out[0] = 'D';
    out[1] = 'O';
    out[2] = 'Z';
    out[3] = '2';
    le::PutU32(out, 4, 0x30000);
    le::PutU16(out, 8, kHeaderSize);
    le::PutU32(out, 40, static_cast<u32>(motions.size()));
    std::size_t at = kHeaderSize + 8 * motions.size();
    for (std::size_t i = 0; i < motions.size(); ++i) {
        const CameraMotionDesc& m = motions[i];
        le::PutU32(out, kHeaderSize + 8 * i, static_cast<u32>(m.id));
        le::PutU32(out, kHeaderSize + 8 * i + 4, static_cast<u32>(at));
        out[at] = 'C';
        out[at + 1] = 'M';
        le::PutU16(out, at + 2, kRecordSize);
        le::PutU32(out, at + 4, m.loopCount);
        le::PutU32(out, at + 8, m.startDelay);
        le::PutU32(out, at + 12, m.loopDelay);
        le::PutU32(out, at + 16, m.frameCount);
        std::size_t channelAt = kRecordSize;
        for (std::size_t ch = 0; ch < m.channels.size(); ++ch) {
            le::PutU32(out, at + 20 + 4 * ch, static_cast<u32>(channelAt));
            for (std::size_t b = 0; b < m.channels[ch].size(); ++b) out[at + channelAt + b] = m.channels[ch][b];
            // Padding keeps the next channel on a four-byte boundary. An empty channel takes no
            // room and shares its offset with the next.
            channelAt += Align4(m.channels[ch].size());
        }
        at += channelAt;
    }
    return out;
}

}  // namespace orvtool
