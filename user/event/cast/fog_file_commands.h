// Fog, file-table and localizer commands: depth fog over the stage and the characters (their
// shadows off while it lasts), the file-system table, and the localizer.
#pragma once

#include "platform/base/types.h"
#include "user/script/command_table.h"

namespace evt {

enum FogFileOpcode : u16 {
    kOpLocalizerOperation = 168,
    kOpChangeRootDirectory = 169,
    kOpSetFog = 347,
    kOpUnloadFileTable = 458,
    kOpLoadFileTable = 459,
};
// Every row of the family (the script fuzzer leaves them out: they need a field).
inline constexpr u16 kFogFileOpcodes[] = {kOpLocalizerOperation, kOpChangeRootDirectory, kOpSetFog, kOpUnloadFileTable,
                                          kOpLoadFileTable};

struct FogPreset {
    u32 near;
    u32 far;
    u16 colour;  // Rgb555
};
inline constexpr FogPreset kFogPresets[] = {{0, 4854, 0x0400}, {0, 4854, 0x0087}};
inline constexpr u32 kFogPresetCount = 2;
inline constexpr u32 kFogShadowRecords = 128;

// The characters' side of the fog: their fog flags and shadows.
class FogCharacters {
public:
    virtual ~FogCharacters() = default;
    virtual u32 count() const = 0;
    virtual void setFog(u32 index, bool on) = 0;
    virtual bool shadowOn(u32 index) const = 0;
    virtual void setShadow(u32 index, bool on) = 0;
};

// Fog on: every character's fog flag set, its shadow remembered and switched off. Fog off:
// the fog flags cleared and the remembered shadows restored, then forgotten. A second fog on
// remembers the shadows as the first one left them (off).
void morvoApplyFogToCharacters(bool on, FogCharacters& characters);

// The fog command: the stage fog, its range and colour, then the characters; a preset other
// than 0 or 1 is refused (false) and changes nothing.
bool morvoSetFog(u8 on, u8 preset, FogCharacters& characters);

void registerFogFileCommands(CommandTable& table);

}  // namespace evt
