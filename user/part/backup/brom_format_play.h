// The format sequences of the backup check: they write a fresh backup image, the four save
// slot headers and the common block, one backup access per frame, while a text blinks on
// the main screen; then the screen fades out.
#pragma once

#include "platform/base/types.h"
#include "system/ds/sound/ds_sound.h"

struct DGSMsd;

namespace backup {

class BROMFormatPlay {
public:
    virtual ~BROMFormatPlay() = default;
    virtual void start() = 0;
    // One frame; true once the sequence has ended.
    virtual bool update() = 0;
    // Releases what start set up.
    virtual void finish() = 0;
    // The 2D and VRAM set-up every format screen shares.
    virtual void setupDisplay();
};

class BROMFormatPlayText : public BROMFormatPlay {
public:
    // Stage 6: every access done (or the backup failed).
    static constexpr u8 kStageDone = 6;
    static constexpr u8 kBlinkPeriod = 30;
    static constexpr u32 kSlotHeaderCount = 4;
    static constexpr const char* kMessageFile = "morvo_menu.msd";
    // The sound effect played when the writing ends: archive 0, index 8, full volume.
    static constexpr u32 kEndSeArchive = 0;
    static constexpr u32 kEndSeIndex = 8;
    static constexpr s32 kEndSeVolume = 127;

    // The owner calls finish before deleting it; nothing is released at program exit.

    void start() override;
    bool update() override;
    void finish() override;

    // Writes the whole device image: zeros and the init marker in its last 32 bytes.
    void writeInitImage();
    // One backup access: the next slot header, then the common block.
    void writeStep();

    u8 stage() const { return m_stage; }
    bool isDone() const { return m_done != 0; }
    const DGSMsd* messageFile() const { return m_msd; }

private:
    u8* m_image = nullptr;  // the device image (application heap)
    u32 m_imageSize = 0;
    u8 m_stage = 0;
    DGSMsd* m_msd = nullptr;
    u8 m_blinkCounter = 0;
    u8 m_blinkPeriod = kBlinkPeriod;
    u8 m_done = 0;
    ds::snd::SeHandle m_se;
    bool m_started = false;     // display, canvases and VRAM managers set up
    bool m_contextSet = false;  // the text context points at the menu canvas
};

}  // namespace backup
