#include "user/framework/front/front_display.h"
#include "user/part/backup/brom_format_play.h"

#include <cstring>

#include "platform/nitro/gfx2d/gx_state.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message_text.h"
#include "system/ds/device/card/ds_card.h"
#include "system/ds/heap/ds_heap.h"
#include "system/ds/vram/ds_vram.h"
#include "user/backup/flow/card_utility.h"
#include "user/egs/localizer/egs_localizer.h"
#include "user/egs/message/msg_setup.h"

namespace backup {

namespace {

ds::CCard& card() { return ds::CCard::instance(); }

// The newest canvas of an engine in the text engine's list, or null.
DGSCanvas* findCanvas(u32 engine)
{
    FndList* list = DGSCanvasList();
    for (void* obj = FndGetNextListObject(list, nullptr); obj; obj = FndGetNextListObject(list, obj)) {
        DGSCanvas* canvas = static_cast<DGSCanvas*>(obj);
        if (canvas->engine == engine) return canvas;
    }
    return nullptr;
}

DGSFont* firstFont() { return static_cast<DGSFont*>(FndGetNextListObject(DGSFontList(), nullptr)); }

void setBgPriorities(bool main, s32 bg0, s32 bg1, s32 bg2, s32 bg3)
{
    if (main) {
        Main2dSetBg0Priority(bg0);
        Main2dSetBg1Priority(bg1);
        Main2dSetBg2Priority(bg2);
        Main2dSetBg3Priority(bg3);
    } else {
        Sub2dSetBg0Priority(bg0);
        Sub2dSetBg1Priority(bg1);
        Sub2dSetBg2Priority(bg2);
        Sub2dSetBg3Priority(bg3);
    }
}

}  // namespace

void BROMFormatPlay::setupDisplay()
{
    // The handheld's display-control words of both engines are cleared here; there are no
    // such registers on the PC.
    // The handheld also allocates and at once releases three texture areas (0x1A000, 0x20000,
    // 0x14000 bytes) to settle its texture memory; texture memory is not managed here.
    part::SetupSceneDisplay({0x60000, 49152, 64, 32768, 0, 31});
}

void BROMFormatPlayText::start()
{
    setupDisplay();
    m_started = true;

    msgCreateCanvases();
    egsGetLocalizer();
    m_msd = DGSMsdLoad(kMessageFile);

    // The text goes to BG3 of the menu canvases; until the message set-up provides them
    // (and a font) the current context stays as it is.
    DGSCanvas* mainCanvas = findCanvas(0);
    DGSFont* font = firstFont();
    if (mainCanvas && font) {
        DGSTextContext context;
        DGSGetTextContext(&context);
        context.canvas = mainCanvas;
        context.font = font;
        DGSSetTextContext(&context);
        m_contextSet = true;
    }
    GX_SetMainVisiblePlanes(GX_PLANEMASK_BG3);
    GX_SetSubVisiblePlanes(GX_PLANEMASK_BG3);
    Main2dSetBg3Offset(0, 0);
    Sub2dSetBg3Offset(0, 0);
    setBgPriorities(true, 2, 1, 3, 0);
    setBgPriorities(false, 2, 1, 3, 0);

    m_blinkCounter = 0;
    m_blinkPeriod = kBlinkPeriod;
    m_done = 0;
    DGSFadeIn(true, false);

    m_stage = 0;
    writeInitImage();
}

void BROMFormatPlayText::writeInitImage()
{
    m_imageSize = ds::CCard::GetRomByteSize(card().GetBackupType());
    if (m_imageSize < ds::CCard::kInitCodeArea) {
        // No device size to write: the backup counts as failed, and writeStep ends at once.
        m_stage = kStageDone;
        return;
    }
    m_image = static_cast<u8*>(ds::CHeap::alloc_app(m_imageSize));
    std::memset(m_image, 0, m_imageSize);
    std::memcpy(m_image + m_imageSize - ds::CCard::kInitCodeArea, ds::CCard::kInitCode,
                std::strlen(ds::CCard::kInitCode) + 1);
    card().SaveAt(m_image, static_cast<s32>(m_imageSize), 0);
}

void BROMFormatPlayText::writeStep()
{
    if (m_stage >= kStageDone) return;
    if (card().IsError()) {
        m_stage = kStageDone;
        return;
    }
    card().CheckDone();
    if (card().IsBusy()) return;
    if (m_stage < kSlotHeaderCount) {
        u8 bytes[ds::SaveHeader::kSize];
        ds::SaveHeader header;
        gpStampSlotHeader(&header);
        header.ToBytes(bytes);
        card().Save(bytes, static_cast<s32>(sizeof bytes), m_stage, -1);
        ++m_stage;
    } else if (m_stage == kSlotHeaderCount) {
        cuSaveCommonData();
        ++m_stage;
    } else {
        m_stage = kStageDone;
    }
}

bool BROMFormatPlayText::update()
{
    msgTickAllWindows();
    msgUpdateAllWindows();
    if (m_done) {
        const dgs::BrightnessFade& fade = dgs::FadeRecord(0);
        return !fade.active && fade.isFadedOut();
    }
    writeStep();
    if (++m_blinkCounter >= m_blinkPeriod) {
        m_blinkCounter = 0;
        GX_SetMainVisiblePlanes(GX_GetMainVisiblePlanes() == 0 ? static_cast<PlaneMask>(GX_PLANEMASK_BG3) : 0);
    }
    if (m_stage >= kStageDone) {
        DGSFadeOut(true, false, false);
        m_done = 1;
        ds::snd::dssndPlaySE(&m_se, kEndSeArchive, kEndSeIndex, kEndSeVolume);
    }
    return false;
}

void BROMFormatPlayText::finish()
{
    if (m_image) {
        ds::CHeap::free_app(m_image);
        m_image = nullptr;
    }
    if (m_msd) {
        DGSMsdRelease(m_msd);
        m_msd = nullptr;
    }
    if (m_contextSet) {
        // The context must not keep pointing at canvases released below.
        DGSSetTextContext(nullptr);
        m_contextSet = false;
    }
    if (m_started) {
        msgReleaseCanvases();
        CVram::instance().releaseTexVramMng();
        CVram::instance().releasePlttVramMng();
        m_started = false;
    }
}

}  // namespace backup
