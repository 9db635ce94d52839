/*
 * Turns a character id and a form into the resource names of a battle model, its textures,
 * palettes and motions, and looks up two per-character numbers. The functions keep no state; apart
 * from the common motion set, which is returned by value, names are written into the caller's
 * buffer and cut to its size. Only the table lookups check the id, so the name builders format
 * whatever number they are given.
 */
#include "user/battle/player_model/player_model_names.h"

#include <cstdio>

namespace btl {

namespace {

// Indexed by character id; the value becomes the number in "b_pc_form_%02d". An entry beyond the
// character count would not compile, but a missing one would silently read as 0.
constexpr s32 kBodyForm[kPlayerCharacterCount] = {0, 0, 0, 1, 2, 1, 3, 2, 2, 0, 0, 0, 0, 3, 0};
// Fixed point with 4096 as 1.0, so 3244 is about 0.79. Ids 5 and 13 hold 0, which a caller cannot
// tell from the result for an id outside the table.
constexpr Fixed32 kHeightOffset[kPlayerCharacterCount] = {3244, 2761, 2978, 2793, 1733, 0,    3015, 1651,
                                                          1651, 4284, 2347, 2580, 2544, 0,    4383};
constexpr s32 kFrogTextureBase = 25;
constexpr s32 kPigTextureBase = 41;
constexpr s32 kAlternateBodyForm = 2;

bool InTable(s32 c) { return c >= 0 && c < static_cast<s32>(kPlayerCharacterCount); }

}  // namespace

s32 PlayerBodyForm(s32 characterId) { return InTable(characterId) ? kBodyForm[characterId] : 0; }

Fixed32 PlayerHeightOffset(s32 characterId) { return InTable(characterId) ? kHeightOffset[characterId] : 0; }

void PlayerModelName(char* out, std::size_t size, s32 characterId, PlayerForm form)
{
    switch (form) {
    case PlayerForm::kFrog: std::snprintf(out, size, "p25_00"); break;
    case PlayerForm::kPig: std::snprintf(out, size, "p41_00"); break;
    case PlayerForm::kAlternate: std::snprintf(out, size, "p22_00"); break;
    case PlayerForm::kHuman: std::snprintf(out, size, "p%02d_00", characterId); break;
    }
}

// For ids 0-14 the frog numbers run 25-39 and the pig numbers 41-55, so they never meet each other
// or the human 0-14. Character 3 as a frog gives "p28_00", worn on the shared model "p25_00".
void PlayerTextureName(char* out, std::size_t size, s32 characterId, PlayerForm form)
{
    switch (form) {
    case PlayerForm::kFrog: std::snprintf(out, size, "p%02d_00", characterId + kFrogTextureBase); break;
    case PlayerForm::kPig: std::snprintf(out, size, "p%02d_00", characterId + kPigTextureBase); break;
    case PlayerForm::kAlternate: std::snprintf(out, size, "p22_00"); break;
    case PlayerForm::kHuman: std::snprintf(out, size, "p%02d_00", characterId); break;
    }
}

CommonMotionNames PlayerCommonMotions(s32 characterId, bool alternateForm, s32 extraNumber, s32 poiseNumber,
                                      s32 motionSetNumber)
{
    CommonMotionNames n{};
    std::snprintf(n.names[0], kPlayerNameSize, "b_p_common");
    // The alternate form overrides the table: character 0 gets "b_pc_form_00" normally and
    // "b_pc_form_02" in that form.
    std::snprintf(n.names[1], kPlayerNameSize, "b_pc_form_%02d",
                  alternateForm ? kAlternateBodyForm : PlayerBodyForm(characterId));
    std::snprintf(n.names[2], kPlayerNameSize, "b_%04d", extraNumber);
    // Uses the shared builder so that a poise name made elsewhere for the same number matches this
    // one exactly.
    PlayerPoiseMotionName(n.names[3], kPlayerNameSize, poiseNumber);
    std::snprintf(n.names[4], kPlayerNameSize, "b_p%04d", motionSetNumber);
    return n;
}

void PlayerPoiseMotionName(char* out, std::size_t size, s32 number) { std::snprintf(out, size, "b_poise%03d", number); }

void PlayerWeaponMotionName(char* out, std::size_t size, s32 number) { std::snprintf(out, size, "b_w%02d", number); }

void PlayerAbilityMotionName(char* out, std::size_t size, s32 ability) { std::snprintf(out, size, "b_pa_%03d", ability); }

void PlayerVictoryMotionName(char* out, std::size_t size, s32 characterId, PlayerForm form)
{
    if (form == PlayerForm::kPig) std::snprintf(out, size, "b_pig_ending");
    else if (form == PlayerForm::kFrog) std::snprintf(out, size, "b_frog_ending");
    else std::snprintf(out, size, "b_pl%02d_ending", characterId);
}

// The frog number matches the frog texture's, so character 3 gives "p28_00_stone"; the pig name
// ignores the character.
void PlayerStonePaletteName(char* out, std::size_t size, s32 characterId, PlayerForm form)
{
    if (form == PlayerForm::kPig) std::snprintf(out, size, "p41_00_stone");
    else if (form == PlayerForm::kFrog) std::snprintf(out, size, "p%02d_00_stone", characterId + kFrogTextureBase);
    else std::snprintf(out, size, "p%02d_00_stone", characterId);
}

void PlayerNormalPaletteName(char* out, std::size_t size, s32 characterId, PlayerForm form)
{
    switch (form) {
    case PlayerForm::kFrog: std::snprintf(out, size, "p%02d_00", characterId + kFrogTextureBase); break;
    case PlayerForm::kPig: std::snprintf(out, size, "n100_00"); break;
    case PlayerForm::kAlternate: std::snprintf(out, size, "p22_00"); break;
    // Delegates so that the human palette name stays the same as the texture name.
    case PlayerForm::kHuman: PlayerTextureName(out, size, characterId, form); break;
    }
}

}  // namespace btl
