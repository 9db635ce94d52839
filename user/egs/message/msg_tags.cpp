// The game's text tags. A handler accepts a tag whose first (length - 1) characters equal its
// word, so a word one letter short already matches ("chr" is compared whole).
#include <cstdio>

#include "platform/frame/input.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/dgs/word/dgs_word.h"
#include "user/backup/flow/common_rom_save_data.h"
#include "user/state/param/custom_creature.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player.h"
#include "user/character/player/player_party.h"
#include "user/egs/message/msg_setup.h"

namespace {

constexpr u32 kNameUnits = 13;
constexpr u32 kNumberUnits = 48;
constexpr u32 kKeyMessageBase = 60000;
constexpr char16_t kQuote = 0x0022;

// Character ids of chr1 .. chr13.
constexpr u32 kPartyIds[13] = {1, 3, 2, 11, 5, 6, 9, 10, 8, 7, 12, 13, 14};
constexpr const char* kKeyNames[11] = {"left", "right", "up",  "down", "select", "cancel",
                                       "menu", "chat",  "zoom", "map",  "pause"};

s32 g_amount = 0;
s32 g_item = 0;
const s32 g_minigameItem = -1;  // nothing sets it
MsgStatusWordFormatter g_statusWord = nullptr;

// Stops at the first difference, so a tag shorter than the compared part ends the loop at its own
// terminator and nothing behind it is read.
bool Matches(const char16_t* tag, const char* word, u32 n)
{
    for (u32 i = 0; i < n; ++i)
        if (tag[i] != static_cast<char16_t>(word[i])) return false;
    return true;
}

bool Accepts(const char16_t* tag, const char* word)
{
    u32 n = 0;
    while (word[n]) ++n;
    // The word must not be empty, since n - 1 would wrap for n = 0. For "money" four characters
    // are compared, so "mone" is enough.
    return Matches(tag, word, n - 1);
}

// Copies at most n units of src (also stopping at its terminator) into dst of `room` units.
// A '%' becomes U+FF05: names come from saves and must not open tags when the text is scanned
// again.
void CopyName(char16_t* dst, u32 room, const char16_t* src, u32 n)
{
    if (room == 0) return;
    u32 i = 0;
    // The test i + 1 < room keeps a unit for the terminator: with room 5 at most four units are
    // copied, whatever n allows.
    for (; i < n && i + 1 < room && src[i]; ++i) dst[i] = src[i] == u'%' ? char16_t(0xFF05) : src[i];
    dst[i] = 0;
}

void CopyAscii(char16_t* dst, u32 room, const char* src, u32 n)
{
    if (room == 0) return;
    u32 i = 0;
    for (; i < n && i + 1 < room && src[i]; ++i) dst[i] = static_cast<char16_t>(src[i]);
    dst[i] = 0;
}

void PutDecimal(char16_t* dst, u32 room, s64 value)
{
    // The longest s64 takes 19 digits and a sign, so 24 bytes hold it with its terminator.
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(value));
    CopyAscii(dst, room, buf, kNumberUnits);
}

// Returns true even when the unit does not fit, so the tag counts as handled and dst gets at most
// an empty string.
bool PutSingle(char16_t* dst, u32 room, char16_t unit)
{
    if (room >= 2) {
        dst[0] = unit;
        dst[1] = 0;
    } else if (room == 1) {
        dst[0] = 0;
    }
    return true;
}

// Decimal number starting at p, stopping at the first non-digit; -1 when there is none.
s32 ReadNumber(const char16_t* p)
{
    if (*p < u'0' || *p > u'9') return -1;
    s32 v = 0;
    // The bound stops the loop once v has six digits, before it can overflow s32: "1234567" gives
    // 123456.
    for (; *p >= u'0' && *p <= u'9' && v < 100000; ++p) v = v * 10 + (*p - u'0');
    return v;
}

// The message text, or false when it does not exist.
bool PutMessage(char16_t* dst, u32 room, s32 number)
{
    // A negative number is stopped here; the cast to u32 would turn it into a huge message number.
    const char16_t* text = number < 0 ? nullptr : DGSGetText(static_cast<u32>(number), 0, DGSMsdAll());
    if (!text) return false;
    CopyName(dst, room, text, room);
    return true;
}

}  // namespace

void msgSetMessageAmount(s32 amount) { g_amount = amount; }
s32 msgGetMessageAmount() { return g_amount; }
void msgSetMessageItem(s32 itemId) { g_item = itemId; }
s32 msgGetMessageItem() { return g_item; }

bool msgTagCharacterName(const char16_t* tag, char16_t* dst, u32 room)
{
    if (!Matches(tag, "chr", 3)) return false;
    const s32 n = ReadNumber(tag + 3);
    if (n >= 1 && n <= 13) {
        // The tag number is a position in kPartyIds, not a character id: chr4 reads kPartyIds[3]
        // and prints the name of character 11.
        pl::Player* p = pl::PlayerParty::instance().getPlayer(kPartyIds[n - 1]);
        if (!p || p == pl::PlayerParty::nullPlayer()) return false;
        CopyName(dst, room, p->getName(), kNameUnits);
        return true;
    }
    if (n == 50) {
        CopyName(dst, room, gpGetGameParameter()->getSpecialName(), kNameUnits);
        return true;
    }
    if (n == 51) {
        PutDecimal(dst, room, CommonRomSaveData::getCoverNumber());
        return true;
    }
    if (n == 99) {
        const CustomCreatureRecord* c = pl::plGetCustomCreature();
        if (!c) return false;
        CopyName(dst, room, c->name, CustomCreatureRecord::kNameUnits);
        return true;
    }
    if (n >= 60) {
        char16_t word[kNumberUnits + 1] = {};
        // The number goes down by one, so chr60 asks for word 59. chr99 does not get here because
        // the custom creature's test above takes it. The buffer starts zeroed, so without a
        // formatter an empty word is copied.
        if (g_statusWord) g_statusWord(static_cast<u32>(n - 1), word, kNumberUnits);
        CopyName(dst, room, word, kNumberUnits);
        return true;
    }
    // 0, 14-49 and 52-59 have no entry: left to another handler.
    return false;
}

void msgSetStatusWordFormatter(MsgStatusWordFormatter formatter) { g_statusWord = formatter; }

bool msgTagMoney(const char16_t* tag, char16_t* dst, u32 room)
{
    if (!Accepts(tag, "money")) return false;
    PutDecimal(dst, room, g_amount);
    return true;
}

bool msgTagItem(const char16_t* tag, char16_t* dst, u32 room)
{
    if (!Accepts(tag, "item")) return false;
    // An item without text prints nothing but still counts as handled.
    if (!PutMessage(dst, room, g_item) && room > 0) dst[0] = 0;
    return true;
}

bool msgTagKey(const char16_t* tag, char16_t* dst, u32 room)
{
    if (!Accepts(tag, "key_")) return false;
    const char16_t* name = tag + 4;
    for (u32 row = 0; row < 11; ++row) {
        const char* word = kKeyNames[row];
        u32 n = 0;
        while (word[n]) ++n;
        // The name must match in full and end there: "key_up" fits row 2, "key_upper" fits none.
        // The row is then the argument of OS_GetKeyCode, so kKeyNames must keep its order.
        if (!Matches(name, word, n) || name[n] != 0) continue;
        const u32 icon = OS_GetKeyIconIndex(OS_GetKeyCode(row));
        const char16_t* text = DGSGetText(kKeyMessageBase + icon, 0, DGSMsdAll());
        // Three units are the minimum: two quotes and the terminator.
        if (room < 3) return false;
        u32 i = 0;
        dst[i++] = kQuote;
        // i + 2 < room leaves space for the closing quote and the terminator: with room 6, three
        // units of text fit. A missing text leaves just the two quotes.
        for (; text && *text && i + 2 < room; ++text) dst[i++] = *text;
        dst[i++] = kQuote;
        dst[i] = 0;
        return true;
    }
    return false;
}

bool msgTagDash(const char16_t* tag, char16_t* dst, u32 room)
{
    // dst is written only when the tag matches, since && skips PutSingle otherwise; the percent
    // and space handlers below work the same way.
    return Accepts(tag, "m_dush") && PutSingle(dst, room, 0x2014);
}

bool msgTagPercent(const char16_t* tag, char16_t* dst, u32 room)
{
    return Accepts(tag, "percent") && PutSingle(dst, room, 0xFF05);
}

bool msgTagOneDotSpace(const char16_t* tag, char16_t* dst, u32 room)
{
    return Accepts(tag, "1dot_space") && PutSingle(dst, room, 0xE03E);
}

bool msgTagThreeDotSpace(const char16_t* tag, char16_t* dst, u32 room)
{
    return Accepts(tag, "3dot_space") && PutSingle(dst, room, 0xE03F);
}

bool msgTagMinigameItem(const char16_t* tag, char16_t* dst, u32 room)
{
    if (!Accepts(tag, "minigame_getitem")) return false;
    return PutMessage(dst, room, g_minigameItem);
}
