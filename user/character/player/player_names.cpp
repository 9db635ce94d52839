// Default names of the fifteen characters.
#include <cstring>

#include "user/character/player/player.h"
#include "user/character/player/player_party.h"

namespace pl {

namespace {
// The built-in names (characters 0 and 1 share one, as do 4 and 5).
constexpr const char16_t* kNames[kCharacterCount] = {
    u"Aren", u"Aren", u"Lyse", u"Dorn", u"Pico", u"Pico", u"Mirra", u"Tobin",
    u"Selka", u"Renn", u"Galder", u"Oswy", u"Kael", u"Fenna", u"Vessa",
};
constexpr char16_t kError[] = u"error.";
}  // namespace

void Player::getDefaultName(char16_t* out, s32 characterId)
{
    const char16_t* name = characterId >= 0 && characterId < static_cast<s32>(kCharacterCount) ? kNames[characterId] : kError;
    u32 i = 0;
    for (; i + 1 < kNameUnits && name[i]; ++i) out[i] = name[i];
    for (; i < kNameUnits; ++i) out[i] = 0;
}

void Player::setDefaultName() { getDefaultName(m_defaultName, m_characterId); }

}  // namespace pl
