// The 36-byte header at the start of every save slot and of the common block, and the 6-byte
// save date inside it. Both are byte layouts of SAVE.BIN: the fields are read and written
// byte by byte, little-endian.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/os/clock.h"

namespace ds {

// Bit fields over six bytes; bits not named keep their value when a field is set.
// Byte 0 bits 0-6 year; byte 1 bits 0-3 month; byte 2 bits 0-4 day, 5-7 weekday;
// byte 3 bits 0-4 hour; byte 4 bits 0-5 minute; byte 5 bits 0-5 second.
struct SaveDate {
    u8 bytes[6] = {};

    // Either record may be null (that part stays as it was).
    void Set(const ClockDate* date, const ClockTime* time);
    // Earlier by (year, month, day), then by (hour, minute, second); false when equal.
    bool IsBefore(const SaveDate& other) const;

    u32 GetYear() const { return bytes[0] & 0x7Fu; }
    u32 GetMonth() const { return bytes[1] & 0x0Fu; }
    u32 GetDay() const { return bytes[2] & 0x1Fu; }
    u32 GetWeekday() const { return bytes[2] >> 5; }
    u32 GetHour() const { return bytes[3] & 0x1Fu; }
    u32 GetMinute() const { return bytes[4] & 0x3Fu; }
    u32 GetSecond() const { return bytes[5] & 0x3Fu; }
};
static_assert(sizeof(SaveDate) == 6);

struct SaveHeader {
    static constexpr std::size_t kSize = 36;
    static constexpr std::size_t kCodeLength = 7;
    static constexpr std::size_t kDateOffset = 14;

    char systemCode[kCodeLength] = {};  // "cd1000": stamped by every slot save
    char gameCode[kCodeLength] = {};    // "MORvo" padded with zeros
    SaveDate date;
    u16 version = 0;
    u16 unused = 0;
    u32 generation = 0;  // save counter: the highest is the newest copy
    u32 checkSum = 0;    // of the payload that follows the header
    u32 payloadSize = 0;

    SaveHeader() = default;

    // Field by field from / to 36 little-endian bytes.
    static SaveHeader FromBytes(const u8* src);
    void ToBytes(u8* dst) const;

    // The game code compared or copied as at most 7 characters.
    bool IsGameCode(const char* code) const;
    void SetGameCode(const char* code);
    bool IsVersion(u16 v) const { return version == v; }
    void SetVersion(u16 v) { version = v; }
    u32 GetGeneration() const { return generation; }
    void SetGeneration(u32 g) { generation = g; }
    void IncGeneration() { ++generation; }
    u32 GetCheckSum() const { return checkSum; }
    void SetCheckSum(u32 sum) { checkSum = sum; }
    u32 GetPayloadSize() const { return payloadSize; }
    void SetPayloadSize(u32 size) { payloadSize = size; }
};
static_assert(sizeof(SaveHeader) == SaveHeader::kSize);
static_assert(offsetof(SaveHeader, gameCode) == 7);
static_assert(offsetof(SaveHeader, date) == 14);
static_assert(offsetof(SaveHeader, version) == 20);
static_assert(offsetof(SaveHeader, generation) == 24);
static_assert(offsetof(SaveHeader, checkSum) == 28);
static_assert(offsetof(SaveHeader, payloadSize) == 32);

}  // namespace ds
