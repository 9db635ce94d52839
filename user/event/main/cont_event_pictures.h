// The cut-scene's 2D pictures: four free picture layers that scripts place, show and fade,
// and the six picture modes (small built-in scenes stepped once per frame): the flash scene,
// the timed picture, the credit lines, the wait for the button, the picture and the screen
// set-up. Indices from scripts are checked: a layer, credit line or credit row out of range
// is ignored.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/fx32.h"

namespace evt {

class ContEventPictures {
public:
    static constexpr u32 kLayerCount = 4;
    static constexpr u32 kModeCount = 6;
    static constexpr u32 kCreditLines = 17;
    static constexpr u32 kCreditSprites = 22;
    static constexpr u32 kStaffRows = 33;
    static constexpr u32 kParameterCount = 6;
    static constexpr s32 kAlphaMax = 31;

    enum Mode : s32 {
        kNoMode = -1,
        kFlashScene = 0,
        kTimedPicture = 1,
        kCreditLineMode = 2,
        kWaitButton = 3,
        kPicture = 4,
        kScreenSetup = 5,
    };

    struct Layer {
        u8 used = 0;
        u8 visible = 0;
        u8 fadeActive = 0;
        u32 fadeFrames = 0;
        u32 frame = 0;
        s32 from = 0;
        s32 to = 0;
        s64 step = 0;  // 20.12 alpha per frame, kept wide
        s32 alpha = kAlphaMax;
        Fixed32 x = 0, y = 0;
    };

    // The flash scene (mode 0): two flying pictures, a scrolling main picture and six flashes,
    // each of which blends a picture of its own in over the main one and out again.
    static constexpr u32 kFlyingPictures = 2;
    static constexpr u32 kFlashCount = 6;
    struct FlashScene {
        s32 period = 0;
        u32 count = 0;  // flashes done
        s32 level = 0;  // 0-31, the blend toward white
        u8 flashing = 0;
        u32 flashFrame = 0;
        u8 alternate = 0;       // the flash's picture is up (blended in by level)
        s32 scrollX = 0;        // the main picture's x, pixels
        Fixed32 driftX = 0;     // the bottom picture drifting right
        Fixed32 flyX[kFlyingPictures] = {};
        Fixed32 flyY[kFlyingPictures] = {};
        u8 flyVisible[kFlyingPictures] = {};
    };

    struct CreditLine {
        u8 active = 0;
        u8 visible = 0;
        s16 speed = 0;     // tenths of a pixel per frame
        s16 position = 0;  // tenths of a pixel
        s32 alpha = 0;
    };

    // A row of the staff roll: style 10 a heading, 1 a name (the style is also its text colour).
    struct StaffRow {
        u32 style;
        const char16_t* text;
    };
    static const StaffRow& staffRow(u32 row);  // row below kStaffRows
    // The staff roll's sprite i (0..21) and the row a mode-3 command names; false when either
    // is out of range.
    static bool staffIndices(u32 a, u32 b, u32 c, u32* sprite, u32* row);
    static bool staffSprite(u32 a, u32 b, u32* sprite);

    // What a running mode asks of the scene around it (the manager answers).
    struct Host {
        virtual ~Host() = default;
        virtual bool buttonPressed(u16 mask) = 0;
        virtual bool flagOn(u32 bank, u32 index) = 0;
        // Mode 3's end: the cut-scene ends as if skipped.
        virtual void skipAsConfirmed() = 0;
        // The flash scene's start: characters, stage, camera motions and effects go.
        virtual void releaseStaging() {}
        // The timed picture's end: the message band and blank text canvases come back.
        virtual void timedPictureEnded() = 0;
    };

    void reset();

    // Layers (0-3; another layer is ignored).
    bool setupLayer(u32 layer);
    void cleanupLayer(u32 layer);
    void showLayer(u32 layer, bool show);
    void setLayerPosition(u32 layer, s32 x, s32 y);
    void startFade(u32 layer, s32 from, s32 to, u32 frames);
    void stepFades();
    const Layer& layer(u32 i) const { return m_layers[i]; }

    // Modes 0-5; 6 or more is ignored.
    void setMode(s32 mode);
    void command(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f);
    void step(Host& host);
    s32 mode() const { return m_active ? m_mode : kNoMode; }
    u32 parameter(u32 i) const { return i < kParameterCount ? m_parameters[i] : 0; }
    u32 frame() const { return m_frame; }
    u32 modeStep() const { return m_step; }
    // Counts setMode calls: a mode started again (with other parameters) is told apart.
    u32 modeStarts() const { return m_starts; }
    const CreditLine& creditLine(u32 i) const { return m_lines[i]; }
    u32 creditLineCount() const { return m_lineCount; }
    const FlashScene& flash() const { return m_flash; }
    // Where the staff roll's sprite i stands (20.12), as the last command drawing with it left it.
    Fixed32 staffX(u32 sprite) const { return sprite < kCreditSprites ? m_staffX[sprite] : 0; }
    Fixed32 staffY(u32 sprite) const { return sprite < kCreditSprites ? m_staffY[sprite] : 0; }
    // The last staff-roll row drawn (mode 3's command), -1 none.
    s32 lastStaffRow() const { return m_lastStaffRow; }

private:
    void stepCreditLines(Host& host);
    void stepFlashScene();

    Layer m_layers[kLayerCount];
    u8 m_active = 0;
    s32 m_mode = kNoMode;
    u32 m_parameters[kParameterCount] = {};
    u32 m_frame = 0;
    u32 m_step = 0;
    u32 m_starts = 0;
    CreditLine m_lines[kCreditLines];
    u32 m_lineCount = 0;
    s32 m_lastStaffRow = -1;
    FlashScene m_flash;
    Fixed32 m_staffX[kCreditSprites] = {};
    Fixed32 m_staffY[kCreditSprites] = {};
};

}  // namespace evt
