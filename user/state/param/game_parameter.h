// GameParameter: the whole saveable state of a game in progress. Its image is exactly one
// save slot (GameParameterImage); saving writes the image after prepareSave, loading reads a
// slot into it and then gpApplyLoadedData (user/backup/flow). The 15th character record and the expanded
// navigation map live beside the image and are not saved as they stand.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "user/state/param/game_parameter_image.h"

// Aligned so the block's 4-byte fields sit on their natural boundaries in memory.
class alignas(16) GameParameter {
public:
    static constexpr u32 kCharacterCount = 15;  // records 0-13 in the block, 14 outside
    static constexpr u8 kDefaultSettings[8] = {0x17, 0x28, 0x7F, 0x7F, 0x7F, 0, 0, 0};
    static constexpr u32 kVersion = 32;
    static constexpr const char* kGameCode = "MORvo";
    static constexpr s32 kSaveCounterFlag = 987;  // bank 0: a save counts while it is set
    static constexpr u8 kScreenFlipOffBit = 0x08;  // settings byte 1
    static constexpr u32 kVolumeSetting = 2;       // settings 2-4: volumes of sound players 0-2
    static constexpr u32 kSoundPlayerCount = 3;

    // Constructs every record and writes the block tags.
    GameParameter();

    // New-game defaults.
    void initialize();
    // "PRTY", "WRLD", "EVNT", "NAVI", "BTTL", "PLSR" with a zero on the next field's first
    // byte, "VSTY" without one, and the byte after "VSTY" cleared.
    void writeBlockTags();
    void buildPartyInfo();
    // Between the flag manager's banks 0 and 1 and the packed area at 9344.
    void packEventFlags();
    void unpackEventFlags();
    // Compresses the navigation map into the work area; returns its size.
    u32 compressNaviMap();
    // The step before every save; returns the compressed map's size.
    u32 prepareSave();
    // The block's own step after every load: event flags, the play clock, the navigation map.
    // The settings it carries are applied by the game (gpApplyLoadedData).
    void applyLoadedData();

    // Record 0-13 inside the block; 14 the one outside it; other indexes null.
    pl::CharacterRecord* getCharacterRecord(s32 index);
    ItemBag* getItemBag() { return &m_image.itemBag; }
    u32 getMurnel() const { return m_image.money; }
    void setMurnel(u32 money) { m_image.money = money; }
    u32 getLeaderId() const { return m_image.leaderId; }
    void setLeaderId(u32 id) { m_image.leaderId = id; }
    u8 getFormation() const { return m_image.formation; }
    void setFormation(u8 formation) { m_image.formation = formation; }
    // Flips the formation and returns the new value.
    u8 toggleFormation();
    u8 getSaveCounter() const { return m_image.saveCounter; }
    void setSaveCounter(u8 counter) { m_image.saveCounter = counter; }
    // Zero-terminated within 17 units.
    char16_t* getSpecialName() { return m_image.specialName; }
    CustomCreatureRecord* getCustomCreature() { return &m_image.creature; }
    u8 getBattleModeFlag() const { return m_image.battleMode; }
    void setBattleModeFlag(u8 flag) { m_image.battleMode = flag; }
    FixedVec3 getOmbraskPosOffsetOnMoonChip() const;
    void setOmbraskPosOffsetOnMoonChip(const FixedVec3& offset) { m_image.moonShipOffset = offset; }
    u32 getPlaySeconds() const { return m_image.playSeconds; }
    void setPlaySeconds(u32 seconds) { m_image.playSeconds = seconds; }
    u8 getSetting(u32 index) const;
    void setSetting(u32 index, u8 value);
    // The save's location text (a message number), kept in the party summary; buildPartyInfo
    // leaves it as the field stored it.
    s32 getSaveLocationText() const { return m_image.partyInfo.locationText; }
    void setSaveLocationText(s32 text) { m_image.partyInfo.locationText = text; }

    // World fields, written by the field when it stores its state.
    u8 getVehicleContextByteA() const { return m_image.vehicleContextA; }
    void setVehicleContextByteA(u8 value) { m_image.vehicleContextA = value; }
    u8 getVehicleContextByteB() const { return m_image.vehicleContextB; }
    void setVehicleContextByteB(u8 value) { m_image.vehicleContextB = value; }
    // Zero-terminated within 16 bytes; a longer name is cut.
    const char* getMapName() const { return m_image.mapName; }
    void setMapName(const char* name);
    FixedVec3 getPartyPosition() const { return m_image.partyPosition; }
    void setPartyPosition(const FixedVec3& position) { m_image.partyPosition = position; }
    void getPartyDirection(u16 out[3]) const;
    void setPartyDirection(const u16 direction[3]);
    // Vehicle record slots 0-7: the vehicle types 0-5, then the two slots the block keeps
    // after them (other slots stop with the fatal check).
    FixedVec3 getVehiclePosition(u32 slot) const;
    void setVehiclePosition(u32 slot, const FixedVec3& position);
    void getVehicleDirection(u32 slot, u16 out[3]) const;
    void setVehicleDirection(u32 slot, const u16 direction[3]);
    // Vehicle types 0-5 (other indexes stop with the fatal check).
    u8 getVehicleField(u32 type) const;
    void setVehicleField(u32 type, u8 field);
    FixedVec3 getVehiclePositionA() const { return m_image.vehiclePositionA; }
    void setVehiclePositionA(const FixedVec3& position) { m_image.vehiclePositionA = position; }
    // Position B is vehicle 4's entry.
    FixedVec3 getVehiclePositionB() const { return getVehiclePosition(4); }
    void setVehiclePositionB(const FixedVec3& position) { setVehiclePosition(4, position); }
    // Position C is slot 7.
    FixedVec3 getVehiclePositionC() const { return getVehiclePosition(7); }
    void setVehiclePositionC(const FixedVec3& position) { setVehiclePosition(7, position); }
    const char* getJumpNodeName() const { return m_image.jumpNodeName; }
    void setJumpNodeName(const char* name);
    FixedVec3 getJumpPosition() const { return m_image.jumpPosition; }
    void setJumpPosition(const FixedVec3& position) { m_image.jumpPosition = position; }
    void getJumpDirection(u16 out[3]) const;
    void setJumpDirection(const u16 direction[3]);
    u8 getFieldStored() const { return m_image.fieldStored; }
    void setFieldStored() { m_image.fieldStored = 1; }
    // Hidden-item entries 0-1 (other indexes stop with the fatal check).
    const char* getHiddenItemName(u32 index) const;
    void setHiddenItemName(u32 index, const char* name);
    FixedVec3 getHiddenItemPosition(u32 index) const;
    void setHiddenItemPosition(u32 index, const FixedVec3& position);
    void getHiddenItemDirection(u32 index, u16 out[3]) const;
    void setHiddenItemDirection(u32 index, const u16 direction[3]);

    // The world block's records under the names the reset after the ending uses: the
    // location is the current map and the party's place, the vehicle flags are the vehicles'
    // staying fields, the return location is the map-jump target, the record word is vehicle
    // context position A, the record byte is the stored-state byte (the two map-jump records'
    // present flag), and the pairs are those two map-jump records.
    void setLocationName(const char* name) { setMapName(name); }
    void setLocationPosition(const FixedVec3& position) { setPartyPosition(position); }
    void setLocationDirection(const u16 direction[3]) { setPartyDirection(direction); }
    void setVehicleFlag(u32 index, u8 value) { setVehicleField(index, value); }
    void setReturnName(const char* name) { setJumpNodeName(name); }
    void setReturnPosition(const FixedVec3& position) { setJumpPosition(position); }
    void setReturnDirection(const u16 direction[3]) { setJumpDirection(direction); }
    void setRecordWord(const FixedVec3& value) { setVehiclePositionA(value); }
    void setRecordByte(u8 value) { m_image.fieldStored = value; }
    void setPairName(u32 index, const char* name) { setHiddenItemName(index, name); }
    void setPairPosition(u32 index, const FixedVec3& position) { setHiddenItemPosition(index, position); }
    void setPairDirection(u32 index, const u16 direction[3]) { setHiddenItemDirection(index, direction); }

    // The record back to a new game's: the default name, its parameters and byte 144
    // cleared, the comment emptied.
    static void resetCustomCreature(CustomCreatureRecord* record);

    // Navigation map: row table (150 entries, 0xFFFF unset) and the field-code byte.
    u16 getNaviMapRowIndex(u32 row) const;
    void setNaviMapRowIndex(u32 row, u16 value);
    u8 getNaviMapByte() const { return m_image.naviByte; }
    void setNaviMapByte(u8 value) { m_image.naviByte = value; }
    u8* naviMap() { return m_naviMap; }

    // The slot image, as saved.
    GameParameterImage& image() { return m_image; }
    const GameParameterImage& image() const { return m_image; }
    u8* bytes() { return reinterpret_cast<u8*>(&m_image); }
    const u8* bytes() const { return reinterpret_cast<const u8*>(&m_image); }

private:
    void clearImage();

    GameParameterImage m_image;
    pl::CharacterRecord m_extraRecord;
    u8 m_naviMap[gp::kNaviMapBytes];
};

// The program-wide game parameters.
GameParameter* gpGetGameParameter();
// The 96-byte row of the navigation map (row below 150, else the fatal check).
u8* gpGetNaviMapRow(u32 row);
// The bestiary: 256 u16 counts.
u16* mmGetMonsterMania();

// The slot last saved or loaded: 0-2, or 255 after a suspend save.
inline constexpr u8 kSuspendSlotByte = 255;
u8 gpGetCurrentSlot();
void gpSetCurrentSlot(u8 slot);
