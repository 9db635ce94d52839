/*
 * Converts the save header and its packed date between memory and the little-endian bytes of a
 * save block. FromBytes and ToBytes use the same fixed offsets and must change together. SaveDate
 * packs clock records into bit fields and compares two dates through ordering keys.
 */
#include "system/ds/device/card/ds_save_header.h"

#include <cstring>

namespace ds {

namespace {

u16 ReadU16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }
u32 ReadU32(const u8* p)
{
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}
void WriteU16(u8* p, u16 v)
{
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void WriteU32(u8* p, u32 v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}

// Keeps the bits outside mask.
void SetBits(u8& byte, u8 mask, u32 value) { byte = static_cast<u8>((byte & ~mask) | (value & mask)); }

// An ordering key, not a count of real days. With months 1-12 and days 1-31 it rises with the
// date: 31 December of year 9 gives 3751 and 1 January of year 10 gives 3752.
u32 DayNumber(const SaveDate& d) { return (d.GetYear() * 12 + d.GetMonth()) * 31 + d.GetDay(); }
u32 SecondOfDay(const SaveDate& d) { return (d.GetHour() * 60 + d.GetMinute()) * 60 + d.GetSecond(); }

}  // namespace

void SaveDate::Set(const ClockDate* date, const ClockTime* time)
{
    if (date) {
        // Values are cut to the width of their field, so a year of 128 would be stored as 0.
        SetBits(bytes[0], 0x7F, static_cast<u32>(date->year));
        SetBits(bytes[1], 0x0F, static_cast<u32>(date->month));
        SetBits(bytes[2], 0x1F, static_cast<u32>(date->day));
        // The weekday shares its byte with the day: day 15 and weekday 3 give 0x6F.
        SetBits(bytes[2], 0xE0, static_cast<u32>(date->week) << 5);
    }
    if (time) {
        SetBits(bytes[3], 0x1F, static_cast<u32>(time->hour));
        SetBits(bytes[4], 0x3F, static_cast<u32>(time->minute));
        SetBits(bytes[5], 0x3F, static_cast<u32>(time->second));
    }
}

bool SaveDate::IsBefore(const SaveDate& other) const
{
    const u32 day = DayNumber(*this);
    const u32 otherDay = DayNumber(other);
    if (day != otherDay) return day < otherDay;
    return SecondOfDay(*this) < SecondOfDay(other);
}

// src must hold at least 36 bytes. Nothing is validated here; ScanSlots compares the system code
// before it uses the generation.
SaveHeader SaveHeader::FromBytes(const u8* src)
{
    SaveHeader h;
    std::memcpy(h.systemCode, src, kCodeLength);
    std::memcpy(h.gameCode, src + 7, kCodeLength);
    std::memcpy(h.date.bytes, src + kDateOffset, sizeof h.date.bytes);
    h.version = ReadU16(src + 20);
    h.unused = ReadU16(src + 22);
    h.generation = ReadU32(src + 24);
    h.checkSum = ReadU32(src + 28);
    h.payloadSize = ReadU32(src + 32);
    return h;
}

// Fills all 36 bytes without gaps, so dst needs no clearing beforehand.
void SaveHeader::ToBytes(u8* dst) const
{
    std::memcpy(dst, systemCode, kCodeLength);
    std::memcpy(dst + 7, gameCode, kCodeLength);
    std::memcpy(dst + kDateOffset, date.bytes, sizeof date.bytes);
    WriteU16(dst + 20, version);
    WriteU16(dst + 22, unused);
    WriteU32(dst + 24, generation);
    WriteU32(dst + 28, checkSum);
    WriteU32(dst + 32, payloadSize);
}

bool SaveHeader::IsGameCode(const char* code) const
{
    // The bound is needed because a stored code of seven characters has no terminator. A longer
    // argument matches when its first seven characters do.
    return std::strncmp(gameCode, code, kCodeLength) == 0;
}

void SaveHeader::SetGameCode(const char* code)
{
    // Padded with zeros, as the field is stored; a code of 7 has no terminator.
    std::memset(gameCode, 0, kCodeLength);
    std::memcpy(gameCode, code, strnlen(code, kCodeLength));
}

}  // namespace ds
