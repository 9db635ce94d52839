// The configuration page: three sound volumes, the battle's wait mode and speed, a display
// option and the window colour, edited on a copy of the eight settings bytes (volumes and the
// colour act at once, the copy reaches the game block when the page is left), and a list of
// help topics with their texts.
#pragma once

#include "platform/base/types.h"
#include "user/world/state/user/menu/menu_sub_state.h"

class CTouchWidgetMng;

namespace world {

inline constexpr u32 kConfigRows = 8;
inline constexpr u32 kConfigSettingRows = 7;  // rows 0-6 hold values; row 7 opens the help
inline constexpr u32 kConfigHelpRow = 7;
inline constexpr u32 kConfigArrowRow = 4;  // the row whose values have arrows beside them
inline constexpr u32 kConfigTopics = 10;
inline constexpr s32 kConfigRowHeight = 44;

enum : s32 {
    kConfigWidgetTitle = 7, kConfigWidgetHelp = 9, kConfigWidgetBody = 10, kConfigWidgetScroll = 15,
    kConfigWidgetCancel = 21, kConfigWidgetValue = 0x10000, kConfigWidgetHelpButton = 0x10070,
    kConfigWidgetLabel = 0x20000, kConfigWidgetValueArea = 0x20010,
};

// A setting row's values: how many, and where they are kept in the settings bytes.
struct ConfigRow {
    u32 label;
    u32 byte;
    u8 mask;   // 0: the byte holds a volume level
    u8 shift;
    u32 values;
};
inline constexpr ConfigRow kConfigRowTable[kConfigSettingRows] = {
    {50730, 2, 0, 0, 4}, {50731, 3, 0, 0, 4}, {50727, 4, 0, 0, 4}, {50701, 0, 0x01, 0, 2},
    {50702, 0, 0x0E, 1, 6}, {50726, 0, 0x80, 7, 2}, {50704, 1, 0x07, 0, 6},
};

// The widget id of a row's value button.
constexpr s32 mssConfigButton(u32 row, u32 value) { return kConfigWidgetValue + static_cast<s32>(16 * row + value); }
// The stored byte of a volume level (0-3): 0, 42, 84, 127.
constexpr u8 mssVolumeOfLevel(u32 level) { return static_cast<u8>(level * 127 / 3); }
// The level a volume byte shows, and the one the pad steps from.
constexpr u32 mssShownVolumeLevel(u8 byte) { return (u32{byte} + 42) * 3 / 127; }
constexpr u32 mssSteppedVolumeLevel(u8 byte) { return (u32{byte} + 1) * 3 / 127; }

class MSSConfig : public MenuSubState {
public:
    enum Phase : s32 { kBuild = 0, kRows = 1, kTopics = 2, kTopicText = 3 };
    static constexpr u32 kSettingsBytes = 8;

    void mssInitialize() override;
    void mssUpdate() override;
    void mssTerminate() override;

    s32 phase() const { return m_phase; }
    u32 focusedRow() const { return m_focused; }
    u32 topic() const { return m_topic; }
    s32 listTop() const { return m_listTop; }
    u8 setting(u32 i) const { return i < kSettingsBytes ? m_settings[i] : 0; }
    // The value a row shows (a volume row's level).
    u32 rowValue(u32 row) const;
    // Stores a value of a row into the copy (the table's packing).
    void storeValue(u32 row, u32 value);

private:
    friend void mssConfigNavigate(CTouchWidgetMng* mng, void* arg);
    void buildRows();
    void buildTopics();
    void showTopic();
    void onValueButton(u32 row, u32 value);
    void navigate(CTouchWidgetMng& w);
    void keepFocusedRowVisible(CTouchWidgetMng& w);

    u8 m_settings[kSettingsBytes] = {};
    u32 m_entryColour = 0;
    s32 m_phase = kBuild;
    u32 m_focused = 0;
    u32 m_topic = 0;
    s32 m_listTop = 0;
    s32 m_topicTop = 0;
};

// The rows' pad navigation (phase 1); arg is the page.
void mssConfigNavigate(CTouchWidgetMng* mng, void* arg);

}  // namespace world
