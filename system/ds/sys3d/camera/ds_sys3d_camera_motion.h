// Camera motion set files ("DOZ2"): a 44-byte header, a table of {s32 id; u32 offset} and
// 52-byte motion records ("CM") of eight key-framed channels (rotation quaternion x, y, z, w;
// translation x, y, z; field-of-view angle). The data are outside input: every offset, count
// and size is checked against the bytes held, and offsets stay offsets (resolved on access).
#pragma once

#include <cstddef>

#include "platform/base/byte_span.h"
#include "platform/base/types.h"

namespace ds::sys3d {

// One motion record inside a checked set; a null view when the set lacks the motion.
class CameraMotion {
public:
    static constexpr u32 kChannelCount = 8;
    static constexpr u32 kRecordSize = 52;

    CameraMotion() = default;

    bool isNull() const { return m_record.data == nullptr; }
    u32 getLoopCount() const;   // 0 = for ever
    u32 getStartDelay() const;
    u32 getLoopDelay() const;
    u32 getFrameCount() const;
    // Key data of channel ch (0-7); 8 or more is fatal.
    const void* getChannel(s32 ch) const;

private:
    friend class CameraMotionSet;
    explicit CameraMotion(ByteSpan fromRecord) : m_record(fromRecord) {}
    u32 word(u32 offset) const;

    ByteSpan m_record;  // from the record's start to the end of the file
};

// What check() found wrong with a set; the fatal messages follow these.
enum class CameraMotionSetError : u8 {
    None,
    Signature,    // "Invalid camera motion set data"
    Version,      // "Camera motion set data version error"
    HeaderSize,   // "Failed assertion sizeof(CameraMotionSet) == hsize_"
    Table,        // motion table past the end of the data
    Record,       // "Invalid camera motion data": record outside, bad tag or bad channel
    RecordSize,   // "Failed assertion sizeof( CameraMotion ) == hsize_"
};

// A checked camera motion set: a view of the loaded bytes (the owner keeps them alive).
class CameraMotionSet {
public:
    static constexpr u32 kHeaderSize = 44;
    static constexpr u32 kVersion = 0x30000;
    static constexpr u32 kConvertedFlag = 0x80000000u;
    static constexpr char kSignature[4] = {'D', 'O', 'Z', '2'};

    CameraMotionSet() = default;

    // Checks the whole set without side effects.
    static CameraMotionSetError check(const void* data, std::size_t size);
    // Checks the set (fatal stop on damage, naming `name` when given) and marks it converted
    // (bit 31 of the version); a second call changes nothing.
    static void relocate(void* data, std::size_t size, const char* name = nullptr);
    // relocate, then the view of the set.
    static CameraMotionSet validate(void* data, std::size_t size, const char* name = nullptr);

    bool isNull() const { return m_bytes.data == nullptr; }
    u32 getMotionCount() const;
    // The record of the first table entry with that id; a null view when there is none.
    CameraMotion findMotion(s32 id) const;

private:
    explicit CameraMotionSet(ByteSpan bytes) : m_bytes(bytes) {}

    ByteSpan m_bytes;
};

}  // namespace ds::sys3d
