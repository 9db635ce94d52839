// The names of a party member's battle files, as handed to the character manager (which adds
// folders and extensions): models and textures by character and form, the motion files, the
// victory motions and the stone palettes; and the per-character tables of body form and
// model height.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace btl {

inline constexpr u32 kPlayerCharacterCount = 15;
inline constexpr std::size_t kPlayerNameSize = 32;

// The form a member's model shows.
enum class PlayerForm : u8 { kHuman, kFrog, kPig, kAlternate };

// Character 0-14 tables (0 outside).
s32 PlayerBodyForm(s32 characterId);
Fixed32 PlayerHeightOffset(s32 characterId);

// "p%02d_00" of the character; the frog and pig models are shared ("p25_00", "p41_00") with
// a texture per character (id + 25, id + 41); the alternate form is "p22_00".
void PlayerModelName(char* out, std::size_t size, s32 characterId, PlayerForm form);
void PlayerTextureName(char* out, std::size_t size, s32 characterId, PlayerForm form);

// The motion files every model gets, in their loading order: "b_p_common",
// "b_pc_form_%02d" (form 2 in the alternate form), "b_%04d" extra, "b_poise%03d", "b_p%04d".
struct CommonMotionNames {
    static constexpr u32 kCount = 5;
    char names[kCount][kPlayerNameSize];
};
CommonMotionNames PlayerCommonMotions(s32 characterId, bool alternateForm, s32 extraNumber, s32 poiseNumber,
                                      s32 motionSetNumber);

void PlayerPoiseMotionName(char* out, std::size_t size, s32 number);
void PlayerWeaponMotionName(char* out, std::size_t size, s32 number);
void PlayerAbilityMotionName(char* out, std::size_t size, s32 ability);
inline constexpr const char* kMagicMotion = "b_b02_040";
inline constexpr const char* kMagicMotion2 = "b_b02_021";

// "b_pig_ending", "b_frog_ending", else "b_pl%02d_ending".
void PlayerVictoryMotionName(char* out, std::size_t size, s32 characterId, PlayerForm form);

// The stone palette: "p%02d_00_stone" (+ 25 as a frog), "p41_00_stone" as a pig.
void PlayerStonePaletteName(char* out, std::size_t size, s32 characterId, PlayerForm form);
// The palette that ends the stone look: "p%02d_00" (+ 25 as a frog), "n100_00" as a pig,
// "p22_00" in the alternate form, else the texture name.
void PlayerNormalPaletteName(char* out, std::size_t size, s32 characterId, PlayerForm form);

}  // namespace btl
