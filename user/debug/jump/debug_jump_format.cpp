/*
 * Turns the bytes of one jump archive entry into a MapJumpEntry or an EventJumpEntry. Reads go
 * through a Cursor that remembers a failure, so a run of fields can be read without a test after
 * each one, as long as the failure is asked for before the result is accepted. Counts and text
 * lengths are checked before they are used to fill the fixed tables. The output may be partly
 * filled when an event entry is refused, so callers must look at the returned error first.
 */
#include "user/debug/jump/debug_jump_format.h"

#include <cstdio>
#include <cstring>

namespace world {

namespace {

// Little-endian reads from a bounded cursor; once a read would pass the end the cursor is
// marked failed and every later read gives 0.
class Cursor {
public:
    Cursor(const u8* data, u32 size) : m_data(data), m_size(size) {}

    bool failed() const { return m_failed; }

    u32 bytes(u32 n, const u8** at)
    {
        // m_pos never passes m_size, so the subtraction cannot wrap, while m_pos + n could. With
        // size 16 and position 14, a read of 4 fails because 2 bytes are left.
        if (m_failed || n > m_size - m_pos) {
            m_failed = true;
            *at = nullptr;
            return 0;
        }
        *at = m_data + m_pos;
        m_pos += n;
        return n;
    }
    s32 s32le()
    {
        const u8* p = nullptr;
        if (bytes(4, &p) != 4) return 0;
        // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more
        // would not fit a signed int after shifting by 24.
        return static_cast<s32>(static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
                                static_cast<u32>(p[3]) << 24);
    }
    s16 s16le()
    {
        const u8* p = nullptr;
        if (bytes(2, &p) != 2) return 0;
        // The cast restores the sign: bytes FF FF give -1.
        return static_cast<s16>(static_cast<u16>(p[0] | p[1] << 8));
    }

private:
    const u8* m_data;
    u32 m_size;
    u32 m_pos = 0;
    bool m_failed = false;
};

// Multiplied as unsigned, so that a large file value wraps instead of overflowing a signed
// integer: 3 gives 12288 and -1 gives -4096.
Fixed32 units(s32 whole) { return static_cast<Fixed32>(static_cast<u32>(whole) * static_cast<u32>(kJumpUnit)); }

// A text chunk into out (kEventJumpTextLimit + 1 bytes).
EventJumpError readText(Cursor& in, char* out)
{
    in.s16le();  // not used
    const s16 length = in.s16le();
    if (in.failed()) return EventJumpError::kTruncated;
    // Checked before the copy: 7 characters and the terminator fill the 8-byte buffers of the
    // callers exactly.
    if (length < 0 || static_cast<u32>(length) > kEventJumpTextLimit) return EventJumpError::kTextTooLong;
    const u8* text = nullptr;
    in.bytes(static_cast<u32>(length), &text);
    // On failure text is null, so this test has to come before the copy.
    if (in.failed()) return EventJumpError::kTruncated;
    std::memcpy(out, text, static_cast<u32>(length));
    out[length] = '\0';
    return EventJumpError::kNone;
}

FixedVec3 readPosition(Cursor& in)
{
    FixedVec3 v;
    // Separate statements fix the order of the reads as x, y, z.
    v.x = units(in.s32le());
    v.y = units(in.s32le());
    v.z = units(in.s32le());
    return v;
}

// A count within 0..limit, else `over`; kTruncated when the entry ends first.
EventJumpError readCount(Cursor& in, u32 limit, EventJumpError over, u32* out)
{
    const s32 count = in.s32le();
    if (in.failed()) return EventJumpError::kTruncated;
    // The loops that follow a count rely on this limit to stay inside their tables.
    if (count < 0 || static_cast<u32>(count) > limit) return over;
    *out = static_cast<u32>(count);
    return EventJumpError::kNone;
}

}  // namespace

bool parseMapJumpEntry(const u8* data, u32 size, MapJumpEntry* out)
{
    if (!data || size < kMapJumpEntryBytes || size > kMapJumpEntryLimit) return false;
    // Without a terminator in these 8 bytes, later uses of mapName as a string would run on into
    // the position.
    if (!std::memchr(data, '\0', kMapJumpNameBytes)) return false;
    std::memcpy(out->mapName, data, kMapJumpNameBytes);
    // At least 8 bytes are left after the name and the three coordinates take 6, so these reads
    // cannot fail and failed() is not asked.
    Cursor in(data + kMapJumpNameBytes, size - kMapJumpNameBytes);
    out->position.x = units(in.s16le());
    out->position.y = units(in.s16le());
    out->position.z = units(in.s16le());
    return true;
}

const char* eventJumpErrorText(EventJumpError error)
{
    switch (error) {
    case EventJumpError::kNone: return "";
    case EventJumpError::kTruncated: return "entry ends early";
    case EventJumpError::kTextTooLong: return "text too long";
    case EventJumpError::kItemOver: return "item buffer over!!";
    case EventJumpError::kMemberOver: return "member buffer over!!";
    case EventJumpError::kFlagOver: return "flag buffer over!!";
    case EventJumpError::kVehicleOver: return "vehicle buffer over!!";
    case EventJumpError::kBadFlag: return "flag number over";
    case EventJumpError::kBadMember: return "character id over";
    }
    return "";
}

EventJumpError parseEventJumpEntry(const u8* data, u32 size, EventJumpEntry* out)
{
    if (!data) return EventJumpError::kTruncated;
    Cursor in(data, size);
    EventJumpError e = EventJumpError::kNone;

    char first[kEventJumpTextLimit + 1] = {};
    char second[kEventJumpTextLimit + 1] = {};
    if ((e = readText(in, first)) != EventJumpError::kNone) return e;
    if ((e = readText(in, second)) != EventJumpError::kNone) return e;
    // "f05" and "03" give "f05_03". Two halves of 7 characters, the underscore and the terminator
    // take all 16 bytes.
    std::snprintf(out->mapName, sizeof out->mapName, "%s_%s", first, second);
    out->position = readPosition(in);
    out->money = in.s32le();

    if ((e = readCount(in, kEventJumpItemLimit, EventJumpError::kItemOver, &out->itemCount)) != EventJumpError::kNone) return e;
    // An entry that ends inside this loop fills the rest with 0; the readCount after it then
    // reports kTruncated.
    for (u32 i = 0; i < out->itemCount; ++i) out->items[i] = in.s32le();

    if ((e = readCount(in, kEventJumpMemberLimit, EventJumpError::kMemberOver, &out->memberCount)) != EventJumpError::kNone)
        return e;
    for (u32 i = 0; i < out->memberCount; ++i) {
        EventJumpMember& m = out->members[i];
        m.characterId = in.s32le();
        // After a failed read the id is 0 and says nothing about the file, so the range is judged
        // only for bytes that were really read.
        if (!in.failed() && (m.characterId < 0 || m.characterId >= kJumpCharacterCount)) return EventJumpError::kBadMember;
        m.level = in.s32le();
        for (s32& id : m.equipment) id = in.s32le();
    }

    if ((e = readCount(in, kEventJumpFlagLimit, EventJumpError::kFlagOver, &out->flagCount)) != EventJumpError::kNone) return e;
    for (u32 i = 0; i < out->flagCount; ++i) {
        out->flags[i] = in.s32le();
        if (!in.failed() && (out->flags[i] < 0 || out->flags[i] >= kJumpFlagCount)) return EventJumpError::kBadFlag;
    }

    if ((e = readCount(in, kEventJumpVehicleLimit, EventJumpError::kVehicleOver, &out->vehicleCount)) != EventJumpError::kNone)
        return e;
    for (u32 i = 0; i < out->vehicleCount; ++i) {
        EventJumpVehicle& v = out->vehicles[i];
        v.vehicleId = in.s32le();
        if ((e = readText(in, v.stayMap)) != EventJumpError::kNone) return e;
        v.position = readPosition(in);
    }
    // Catches an entry that ends in the last vehicle's position, after which no other check
    // follows. Bytes left over behind the last field are accepted.
    return in.failed() ? EventJumpError::kTruncated : EventJumpError::kNone;
}

s32 jumpStayWorld(const char* mapName)
{
    // The second character is tested so that the third is not read past the terminator. "f01_02"
    // gives 1; "f1" has its terminator there and gives -1.
    if (!mapName || mapName[0] != 'f' || mapName[1] == '\0') return -1;
    const char digit = mapName[2];
    return digit >= '0' && digit <= '2' ? digit - '0' : -1;
}

}  // namespace world
