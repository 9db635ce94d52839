/*
 * Runs the script commands for depth fog, the file table and the localizer. A fog command sets the
 * stage fog, then the 3D engine's range and colour, and last the characters, which it reaches
 * through an interface. The shadow states wait in one file-wide array between fog on and fog off,
 * so a character must keep its index in between.
 */
#include "user/event/cast/fog_file_commands.h"

#include <cstdio>
#include <cstring>

#include "platform/nitro/gfx3d/geo3d.h"
#include "system/ds/device/file/ds_file.h"
#include "user/egs/character_mng.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/stage_mng.h"
#include "user/script/script_machine.h"

namespace evt {
namespace {
constexpr Fixed32 kFogRangeStart = -512 * 4096;
constexpr Fixed32 kFogRangeEnd = 512 * 4096;

// Byte i is 1 when character i had its shadow on at the last fog on.
u8 g_savedShadows[kFogShadowRecords] = {};

class ManagerFogCharacters : public FogCharacters {
public:
    u32 count() const override { return CCharacterMng::instance().maximum(); }
    void setFog(u32 index, bool on) override { CCharacterMng::instance().setFogEnable(static_cast<s32>(index), on); }
    bool shadowOn(u32 index) const override
    {
        return CCharacterMng::instance().isShadowEnabled(static_cast<s32>(index));
    }
    void setShadow(u32 index, bool on) override
    {
        CCharacterMng::instance().setShadowEnable(static_cast<s32>(index), on);
    }
};

void setFog(VMContext& c)
{
    const u8 on = c.readU8();
    const u8 preset = c.readU8();
    if (c.faulted()) return;
    ManagerFogCharacters characters;
    morvoSetFog(on, preset, characters);
}

void loadFileTable(VMContext&) { ds::g_File.loadTable(); }
void unloadFileTable(VMContext&) { ds::g_File.unloadTable(); }

void changeRootDirectory(VMContext& c)
{
    // Neither operand is used, but both must be consumed or the script would go on reading from
    // the wrong place.
    c.readU32();
    c.readU32();
    if (c.faulted()) return;
    // Making the localizer is what counts; the data root needs no change here.
    egsGetLocalizer()->localizer->selectRomRoot();
}

void localizerOperation(VMContext& c)
{
    c.readU32();
    c.readU32();
    if (!c.faulted()) egsGetLocalizer()->localizer->selectPaintFolder();
}

}  // namespace

bool morvoSetFog(u8 on, u8 preset, FogCharacters& characters)
{
    // The check comes before any change and covers fog off too, so an off command also has to name
    // preset 0 or 1.
    if (preset >= kFogPresetCount) {
        // Only two presets exist; anything else would read past them.
        std::printf("fog: preset %u refused\n", preset);
        return false;
    }
    const FogPreset& p = kFogPresets[preset];
    CStageMng::instance().setFog(on, p.near, p.far, 0);
    Geo3dSetFogRange(kFogRangeStart, kFogRangeEnd);
    Geo3dSetFogColor(p.colour);
    morvoApplyFogToCharacters(on != 0, characters);
    return true;
}

void morvoApplyFogToCharacters(bool on, FogCharacters& characters)
{
    // Characters beyond the 128 records are left alone: with 200 of them, only 0 to 127 change.
    const u32 n = characters.count() < kFogShadowRecords ? characters.count() : kFogShadowRecords;
    if (on) std::memset(g_savedShadows, 0, n);
    for (u32 i = 0; i < n; ++i) {
        characters.setFog(i, on);
        if (on) {
            // The shadow has to be read before it is switched off, or each record would hold 0.
            g_savedShadows[i] = characters.shadowOn(i) ? 1 : 0;
            characters.setShadow(i, false);
        } else {
            characters.setShadow(i, g_savedShadows[i] != 0);
        }
    }
    if (!on) std::memset(g_savedShadows, 0, sizeof g_savedShadows);
}

void registerFogFileCommands(CommandTable& t)
{
    t.rows[kOpLocalizerOperation] = localizerOperation;
    t.rows[kOpChangeRootDirectory] = changeRootDirectory;
    t.rows[kOpSetFog] = setFog;
    t.rows[kOpUnloadFileTable] = unloadFileTable;
    t.rows[kOpLoadFileTable] = loadFileTable;
}

}  // namespace evt
