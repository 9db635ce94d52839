/*
 * Checks a camera motion file once and then serves views of it. validate goes through the header,
 * the motion table, the records and their channels, halts on the first error and otherwise returns
 * a view that copies nothing. findMotion scans the table for an id and yields a view of its
 * record, and getChannel turns an offset in that record into a pointer. Offsets in the table count
 * from the start of the file, those in a record from the start of the record.
 */
#include "system/ds/sys3d/camera/ds_sys3d_camera_motion.h"

#include <cstring>

#include "platform/base/panic.h"
#include "system/ds/utility/ds_keyframe.h"

namespace ds::sys3d {

namespace {

constexpr const char* kSource = "ds_sys3d_camera_motion";
constexpr u32 kCountOffset = 40;
constexpr u32 kTableEntrySize = 8;
// Tag and record size take 4 bytes and four 32-bit fields take 16, so the eight channel offsets
// start at 20 and end at 52, the record size.
constexpr u32 kChannelTableOffset = 20;

// Checks one motion record at `offset`: inside the data, tagged "CM", 52 bytes, and every
// channel a whole key channel inside the data.
CameraMotionSetError CheckRecord(ByteSpan bytes, u64 offset)
{
    if (!bytes.contains(offset, CameraMotion::kRecordSize)) return CameraMotionSetError::Record;
    u16 tag = 0, recordSize = 0;
    bytes.readU16(offset, tag);
    bytes.readU16(offset + 2, recordSize);
    if (tag != 0x4D43) return CameraMotionSetError::Record;  // "CM"
    if (recordSize != CameraMotion::kRecordSize) return CameraMotionSetError::RecordSize;
    for (u32 ch = 0; ch < CameraMotion::kChannelCount; ++ch) {
        u32 channelOffset = 0;
        bytes.readU32(offset + kChannelTableOffset + 4 * ch, channelOffset);
        // Added in 64 bits, as a 32-bit sum of two large offsets could wrap round to a place
        // inside the data.
        const u64 at = offset + channelOffset;
        // Has to come before the next line, where size - at would wrap for a position past the
        // end.
        if (at >= bytes.size) return CameraMotionSetError::Record;
        if (!isKeyChannelValid(bytes.data + at, bytes.size - at)) return CameraMotionSetError::Record;
    }
    return CameraMotionSetError::None;
}

const char* Message(CameraMotionSetError e)
{
    switch (e) {
        case CameraMotionSetError::Signature:
        case CameraMotionSetError::Table: return "Invalid camera motion set data";
        case CameraMotionSetError::Version: return "Camera motion set data version error";
        case CameraMotionSetError::HeaderSize: return "Failed assertion sizeof(CameraMotionSet) == hsize_";
        case CameraMotionSetError::Record: return "Invalid camera motion data";
        case CameraMotionSetError::RecordSize: return "Failed assertion sizeof( CameraMotion ) == hsize_";
        case CameraMotionSetError::None: break;
    }
    return "";
}

}  // namespace

u32 CameraMotion::word(u32 offset) const
{
    u32 v = 0;
    m_record.readU32(offset, v);
    return v;
}

u32 CameraMotion::getLoopCount() const { return word(4); }
u32 CameraMotion::getStartDelay() const { return word(8); }
u32 CameraMotion::getLoopDelay() const { return word(12); }
u32 CameraMotion::getFrameCount() const { return word(16); }

const void* CameraMotion::getChannel(s32 ch) const
{
    if (ch < 0 || ch >= static_cast<s32>(kChannelCount)) OS_PanicHalt(kSource, __LINE__, "Failed assertion ch <= kCHUNNEL_COUNT");
    if (isNull()) return nullptr;
    const u32 offset = word(kChannelTableOffset + 4 * static_cast<u32>(ch));
    // Checked when the set was validated; a record view never outlives its set's bytes.
    return m_record.contains(offset, 4) ? m_record.data + offset : nullptr;
}

CameraMotionSetError CameraMotionSet::check(const void* data, std::size_t size)
{
    const ByteSpan bytes(data, size);
    if (!bytes.contains(0, kHeaderSize) || std::memcmp(bytes.data, kSignature, 4) != 0)
        return CameraMotionSetError::Signature;
    u32 version = 0, count = 0;
    u16 headerSize = 0;
    bytes.readU32(4, version);
    bytes.readU16(8, headerSize);
    bytes.readU32(kCountOffset, count);
    // The converted mark is masked out, so a set that relocate has already marked passes again.
    if ((version & ~kConvertedFlag) != kVersion) return CameraMotionSetError::Version;
    if (headerSize != kHeaderSize) return CameraMotionSetError::HeaderSize;
    // The product needs 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32 bits and pass
    // the test.
    if (!bytes.contains(kHeaderSize, static_cast<u64>(count) * kTableEntrySize)) return CameraMotionSetError::Table;
    for (u32 i = 0; i < count; ++i) {
        u32 offset = 0;
        bytes.readU32(kHeaderSize + kTableEntrySize * i + 4, offset);
        const CameraMotionSetError e = CheckRecord(bytes, offset);
        if (e != CameraMotionSetError::None) return e;
    }
    return CameraMotionSetError::None;
}

void CameraMotionSet::relocate(void* data, std::size_t size, const char* name)
{
    // Checked whether or not the set is marked converted: the mark comes from the file too.
    const CameraMotionSetError e = check(data, size);
    if (e != CameraMotionSetError::None) {
        if (name) OS_PanicHalt(kSource, __LINE__, "%s [ %s ]", Message(e), name);
        OS_PanicHalt(kSource, __LINE__, "%s", Message(e));
    }
    // Byte 3 of the little-endian version word holds bits 24-31, so 0x80 there is kConvertedFlag:
    // 0x00030000 becomes 0x80030000.
    u8* version = static_cast<u8*>(data) + 4;
    version[3] = static_cast<u8>(version[3] | 0x80);
}

CameraMotionSet CameraMotionSet::validate(void* data, std::size_t size, const char* name)
{
    relocate(data, size, name);
    return CameraMotionSet(ByteSpan(data, size));
}

u32 CameraMotionSet::getMotionCount() const
{
    u32 count = 0;
    m_bytes.readU32(kCountOffset, count);
    return count;
}

CameraMotion CameraMotionSet::findMotion(s32 id) const
{
    const u32 count = getMotionCount();
    for (u32 i = 0; i < count; ++i) {
        u32 entryId = 0, offset = 0;
        if (!m_bytes.readU32(kHeaderSize + kTableEntrySize * i, entryId)) break;
        m_bytes.readU32(kHeaderSize + kTableEntrySize * i + 4, offset);
        // Ids compare as signed values, so -1 finds an entry stored as 0xFFFFFFFF.
        if (static_cast<s32>(entryId) != id) continue;
        if (!m_bytes.contains(offset, CameraMotion::kRecordSize)) return CameraMotion();
        // The view runs on to the end of the file, not just over the 52 bytes, because the channel
        // offsets may lead to key data beyond the record.
        return CameraMotion(m_bytes.sub(offset, m_bytes.size - offset));
    }
    return CameraMotion();
}

}  // namespace ds::sys3d
