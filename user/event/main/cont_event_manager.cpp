/*
 * Runs the state of a scripted scene: its message windows, skip prompt, battle blur, pictures, and
 * the rotations, alpha fades and joint attachments of its characters. Script-facing calls mostly
 * fill fields and fixed arrays of records; a request that finds no free record is dropped. frame()
 * then steps prompt, message, pictures and blur from one input snapshot, and the draw methods
 * apply the records to the cutscene stage. setup() has to come before a scene and teardown() after
 * it, as they open and close the archives and the effect list that the scene uses.
 */
#include "user/event/main/cont_event_manager.h"

#include "platform/base/panic.h"
#include "platform/nitro/fs/emu_file.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/nitro/gfx2d/text_canvas.h"
#include "platform/nitro/math/angle.h"
#include "platform/nitro/math/matrix.h"
#include "platform/port/language.h"
#include "system/dgs/fade/dgs_fade.h"
#include "system/dgs/message/dgs_message.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/dgs/message/dgs_message_text.h"
#include "user/egs/message/msg_setup.h"
#include "user/state/param/game_parameter.h"
#include "user/state/flags/flag_manager.h"
#include "user/event/main/cutscene_stage.h"
#include "user/event/main/effect_attachments.h"
#include "system/ds/device/pad/ds_pad.h"

namespace evt {
namespace {
constexpr const char* kSrc = "user/event/main/cont_event_manager";
using ds::kPadL;
using ds::kPadR;
constexpr u32 kTheaterFlag = 700;
constexpr u16 kWindowX = 240, kWindowY = 288;
constexpr u16 kWindowXJapanese = 24, kWindowYJapanese = 270;
constexpr u32 kWindowColour = 1024, kWindowColourJapanese = 9;
constexpr u32 kLanguageJapanese = 0;
constexpr PlaneMask kMainBlendFirst = 4, kMainBlendSecond = 59;
constexpr PlaneMask kSubBlendFirst = 1, kSubBlendSecond = 58;
constexpr u32 kBlendMain = 0, kBlendSub = 1, kBlendBoth = 2;
constexpr s32 kBlendMax = 31;
// Together these make kBlendMax, as the two weights in setBlend() also do.
constexpr s32 kMessageBlendOn = 24, kMessageBlendRest = 7;
constexpr Fixed32 kMaskDepth = 0x400000;
constexpr u16 kMaskWhite = 0x7FFF, kMaskBlack = 0;
constexpr s32 kMaskOpaque = 31;
constexpr u16 kPadDecide = ds::kPadB;
constexpr u32 kMessageCanvas = 0;  // main screen
constexpr u32 kMessageFont = 1;
constexpr u32 kKindCentred = 1;
constexpr u16 kScreenCentreX = 240;
constexpr u32 kPrimaryColourJapanese = 0x402, kSecondaryColourJapanese = 0x400;
constexpr u8 kWholePage = 255;
// The count starts at 0 and rises at the end of stepMessage(), so the third step is the first that
// can take a new message as complete.
constexpr u32 kMinimumShownFrames = 2;
// Keeps the count of a message left open from wrapping; it is compared with nothing larger than
// kMinimumShownFrames.
constexpr u32 kShownFramesCap = 0x10000000;
// The window's colour values carry flags above the palette index; the text palette of this
// platform has 16 entries, of which 0 is transparent, so a value without an index prints white.
constexpr u32 kPaletteIndexMask = 0xF;
constexpr u32 kDefaultTextColour = 1;
// Modes 4 and 5's message: its colour value, drawn over the whole frame's canvas, centred.
constexpr u32 kPictureTextColour = 18;
constexpr s32 kFrameWidth = 480, kFrameHeight = 320;
constexpr u32 kPictureTextRoom = 256;
// The staff roll: its rows centred on their place.
constexpr u32 kStaffTextOrigin = DGS_ORIGIN_HCENTER | DGS_ORIGIN_VCENTER;
constexpr s32 kStaffClearWidth = 240;

// Examples: 9 stays 9, 0x402 and 18 both give 2, while 1024 and 0x400 have no low bits set and so
// give 1.
u32 textColour(u32 value)
{
    const u32 index = value & kPaletteIndexMask;
    return index != 0 ? index : kDefaultTextColour;
}

// Clears the caller's own pointer as well, so closing twice does nothing the second time and a
// null pointer stands for "no message" everywhere else.
void releaseMessage(dgs::DGSMessage*& m)
{
    if (m == nullptr) return;
    m->dgsmRelease();
    m = nullptr;
}

bool lastPageShown(const dgs::DGSMessage& m)
{
    return m.dgsmGetLine() + 1 >= m.dgsmGetLineCount() && m.dgsmIsLineComplete(false);
}

// The menu archive, when the data tree has it (opening a missing archive is fatal).
bool menuArchivePresent()
{
    EmuFile probe;
    FS_InitFileHandle(&probe);
    if (!FS_OpenFileByName(&probe, SkipPromptView::kMenuArchive)) return false;
    FS_CloseFileHandle(&probe);
    return true;
}

// A full turn is 65536 units. 90 degrees over 60 frames is 16384 / 60 = 273 a frame; the dropped
// remainder leaves the turn 4 units short after 60 steps. frames must not be 0, which
// addRotation() handles before it calls this.
u16 degreesToStep(u8 degrees, s16 frames)
{
    const s32 index = static_cast<s32>(degrees) * 65536 / 360;
    return static_cast<u16>(index / frames);
}

FixedMatrix43 rotationMatrix(const s32 degrees[3])
{
    FixedMatrix43 m;
    Matrix43Identity(&m);
    FixedMatrix43 r;
    // The product is 64-bit because 32768 degrees times 65536 no longer fits in 32 bits. The cast
    // to 16 bits then takes the angle modulo a turn: 450 degrees gives 16384, the same as 90, and
    // -90 gives 49152, the same as 270.
    const u16 ax = static_cast<u16>(static_cast<s64>(degrees[0]) * 65536 / 360);
    const u16 ay = static_cast<u16>(static_cast<s64>(degrees[1]) * 65536 / 360);
    const u16 az = static_cast<u16>(static_cast<s64>(degrees[2]) * 65536 / 360);
    Matrix43RotX(&r, AngleSin(ax), AngleCos(ax));
    // The axes are joined in the order X, Y, Z; another order would give a different orientation
    // for the same three angles.
    Matrix43Concat(&m, &r, &m);
    Matrix43RotY(&r, AngleSin(ay), AngleCos(ay));
    Matrix43Concat(&m, &r, &m);
    Matrix43RotZ(&r, AngleSin(az), AngleCos(az));
    Matrix43Concat(&m, &r, &m);
    return m;
}
}  // namespace

ContEventManager::ContEventManager()
{
    m_mask.init(kMaskDepth);
    for (s32& s : m_slots) s = -1;
    // This goes through closeMessages(), so both message pointers must already be null or valid
    // here.
    setMessageDefaults();
    m_pictures.reset();
}

ContEventManager::~ContEventManager()
{
    // The effect list and the face archive are not touched by the destructor; teardown() closes
    // those.
    if (m_promptShown) closePrompt();
    closeMessages();
    m_pictureView.release();
    m_camera.releaseMotionSet();
}

void ContEventManager::setup(ds::sys3d::Scene* sceneA, ds::sys3d::Scene* sceneB)
{
    // The slots are just forgotten here. Deleting the characters they name is the work of
    // releaseStaging(), which needs the indices still in place.
    for (s32& s : m_slots) s = -1;
    m_sceneA = sceneA;
    m_sceneB = sceneB;
    for (Rotation& r : m_rotations) r = Rotation();
    for (AlphaFade& f : m_fades) f = AlphaFade();
    for (JointAttachment& j : m_attachments) j = JointAttachment();
    m_pictureView.release();
    m_pictures.reset();
    m_files.releaseAll();
    EffectAttachmentList::instance().create(sceneA, EffectAttachmentList::kCutsceneRecords);
    cutsceneStage().openFaceArchive();
    loadMenuPictures();
    // confirmSkip() sets this to 1, and without the reset a skipped scene would pass it on to the
    // blur of the next one.
    m_blur.keepBrightness = 0;
}

// The skip prompt's cursor and the next-page marker, out of the menu archive, which is closed
// again at once.
void ContEventManager::loadMenuPictures()
{
    if (!menuArchivePresent()) return;
    ds::fs::CMassFile menu;
    menu.open(SkipPromptView::kMenuArchive);
    const u32 entries = menu.getEntryCount();
    // Each picture is loaded only if its index lies below the entry count, so a shorter archive
    // leaves that picture out instead of being read past its end.
    if (entries > SkipPromptView::kCursorCells) m_promptView.loadCursor(menu);
    if (entries > MessageBackdrop::kMarkerBitmap) m_backdrop.loadMarker(menu);
    menu.close();
}

void ContEventManager::teardown()
{
    EffectAttachmentList::instance().destroy();
    closeMessages();
    messageStarted = 0;
    finished = 0;
    skipAllowed = 0;
    skipState = kSkipNone;
    closePrompt();
    m_promptView.releaseCursor();
    m_backdrop.releaseMarker();
    m_backdrop.releaseBackground();
    m_files.releaseAll();
    // Scripts scroll the backgrounds; the field takes the screens back unscrolled.
    Gx2dResetBgOffsets();
    // A blur that ran to its end was already finished in stepBlur(); one cut short by the end of
    // the scene is finished here.
    if (blurState == kBlurRunning) m_blur.finish();
    blurState = kBlurIdle;
    m_pictureView.release();
    m_pictures.reset();
    m_camera.releaseMotionSet();
    cutsceneStage().closeFaceArchive();
}

// Returns -1 for an empty slot. A slot out of range panics here and in setCharacterSlot(), while
// freeCharacterSlot() ignores it.
s32 ContEventManager::getCharacterSlot(s32 slot) const
{
    if (slot < 0 || slot >= static_cast<s32>(kCastSlots))
        ORV_PANIC(kSrc, "Failed assertion 0 <= idx && idx < CHARA_MAX");
    return m_slots[slot];
}

// A slot has to be empty before it is filled, so replacing a character needs freeCharacterSlot()
// first. A negative index is refused because -1 marks the empty slot. The same index may stand in
// several slots.
void ContEventManager::setCharacterSlot(s32 slot, s32 index)
{
    if (slot < 0 || slot >= static_cast<s32>(kCastSlots))
        ORV_PANIC(kSrc, "Failed assertion 0 <= idx && idx < CHARA_MAX");
    if (index < 0) ORV_PANIC(kSrc, "Failed assertion 0 <= charaMngIdx");
    if (m_slots[slot] != -1) ORV_PANIC(kSrc, "Failed assertion -1 == charaMngIdxList_[idx]");
    m_slots[slot] = index;
}

// Empties the slot without deleting the character. A negative slot passed in turns into a large
// unsigned number and fails the range test.
void ContEventManager::freeCharacterSlot(u32 slot)
{
    if (slot < kCastSlots) m_slots[slot] = -1;
}

void ContEventManager::setMessageDefaults()
{
    closeMessages();
    // -1 means no countdown; stepMessage() counts down from any value of 0 or more.
    autoClose = -1;
    twoPart = 0;
    allowAdvance = 0;
    fastForwardBarred = 0;
    showMarker = 0;
    skipState = kSkipNone;
    messageFrames = 1;
    if (OS_GetLanguageCode() == kLanguageJapanese) {
        windowX = kWindowXJapanese;
        windowY = kWindowYJapanese;
        windowColour = kWindowColourJapanese;
    } else {
        windowX = kWindowX;
        windowY = kWindowY;
        windowColour = kWindowColour;
    }
    messageId = -1;
}

void ContEventManager::showMessage(s32 id, u32 kind)
{
    // The return comes before closeMessages(), so an id of -1 leaves an open message and its state
    // as they were.
    if (id == -1) return;
    windowKind = kind;
    messageId = id;
    messageFrames = 0;
    closeMessages();
    const u32 number = static_cast<u32>(id);
    m_primary = msgCreateWindow(number, windowX, windowY, kMessageCanvas, kMessageFont);
    // Both windows are made from the same text and position. In Japanese they differ in colour,
    // the first printing in 2 and the second in 1.
    m_secondary = msgCreateWindow(number, windowX, windowY, kMessageCanvas, kMessageFont);
    // A null m_primary is how the other methods know that no message is open, so a second window
    // without a first one is not kept.
    if (m_primary == nullptr) {
        releaseMessage(m_secondary);
        return;
    }
    if (OS_GetLanguageCode() == kLanguageJapanese) {
        m_primary->dgsmSetColor(textColour(kPrimaryColourJapanese), false);
        if (m_secondary) m_secondary->dgsmSetColor(textColour(kSecondaryColourJapanese), false);
    } else {
        if (kind == kKindCentred) {
            u16 size[2] = {0, 0};
            m_primary->dgsmCalcTextSize(size);
            // Only x is worked out: a text 100 wide starts at 240 - 50 = 190. The Japanese branch
            // does not look at the kind and keeps windowX.
            m_primary->dgsmSetPosition(static_cast<u16>(kScreenCentreX - size[0] / 2), windowY);
        }
        m_primary->dgsmSetColor(textColour(windowColour), false);
        if (m_secondary) m_secondary->dgsmSetColor(textColour(windowColour), false);
    }
    // The secondary message waits unseen until a two-part message hands over to it.
    if (m_secondary) {
        m_secondary->dgsmSetVisible(false);
        m_secondary->dgsmSetRunning(false);
    }
}

void ContEventManager::closeMessages()
{
    m_backdrop.hideMarker();
    releaseMessage(m_primary);
    releaseMessage(m_secondary);
}

// Also false when no message is open, so a false result does not prove that one is still printing.
bool ContEventManager::isMessageComplete() const
{
    return m_primary != nullptr && messageFrames >= kMinimumShownFrames && lastPageShown(*m_primary);
}

// The message the countdown waits for: the second part while a two-part message holds it back.
bool ContEventManager::isCurrentMessageComplete() const
{
    if (twoPart && m_secondary != nullptr)
        return messageFrames >= kMinimumShownFrames && lastPageShown(*m_secondary);
    return isMessageComplete();
}

// Promotes the second message to the first. If there was none, m_primary ends up null, which the
// caller has to check. The frame count restarts so that the new message gets its own minimum time
// on screen.
void ContEventManager::putPrimaryAway()
{
    releaseMessage(m_primary);
    m_primary = m_secondary;
    // Ownership has moved to m_primary; a pointer left here would make closeMessages() release the
    // same message twice.
    m_secondary = nullptr;
    twoPart = 0;
    messageFrames = 0;
    if (m_primary) {
        m_primary->dgsmSetVisible(true);
        m_primary->dgsmSetRunning(true);
    }
}

void ContEventManager::stepMessage()
{
    if (m_primary == nullptr) return;
    if (m_backdrop.markerHidden()) {
        // The marker waits for the last page to be complete, and once it is up it is only stepped
        // until closeMessages() hides it.
        if (showMarker && isMessageComplete()) m_backdrop.showMarker();
    } else {
        m_backdrop.stepMarker();
    }
    if ((m_input.trigger & kPadDecide) && allowAdvance) {
        // One press does one thing: it completes a page still printing, turns a finished page, or
        // ends the last one. In the first two frames a press on an unfinished page matches none of
        // the three branches and is dropped.
        if (messageFrames >= kMinimumShownFrames && !m_primary->dgsmIsLineComplete(false)) {
            // When barred, the press is still used up by this branch, so it does not turn or close
            // anything.
            if (!fastForwardBarred) {
                m_primary->dgsmSetCharsPerStep(kWholePage);
                m_primary->dgsmSetStepInterval(0);
            }
        } else if (m_primary->dgsmIsLineComplete(false) && !lastPageShown(*m_primary)) {
            // A page printed in full that is not the last turns to the next one.
            m_primary->dgsmNextLine();
        } else if (isMessageComplete()) {
            if (twoPart) putPrimaryAway();
            else closeMessages();
            setMessageBlend(false);
            // After a hand-over the step goes on with the new message, whose frame count becomes 1
            // in this same step. After a close there is nothing left to count.
            if (m_primary == nullptr) return;
        }
    }
    // The countdown moves only in steps that find the message complete. With 0 the window closes
    // in the first such step, with 2 in the third. Both windows are closed, even if a second part
    // was waiting.
    if (isCurrentMessageComplete() && autoClose >= 0) {
        --autoClose;
        if (autoClose < 0) {
            closeMessages();
            autoClose = -1;
            return;
        }
    }
    if (messageFrames < kShownFramesCap) ++messageFrames;
}

void ContEventManager::addRotation(s32 character, s16 frames, u8 x, u8 y, u8 z)
{
    // A count of 0 is the stop command: it frees every record of the character, and it also keeps
    // 0 away from the division in degreesToStep().
    if (frames == 0) {
        for (Rotation& r : m_rotations)
            if (r.character != kFreeRecord && r.character == static_cast<u8>(character)) r = Rotation();
        return;
    }
    // Earlier records of the character are not looked for, so a second call takes another record
    // and drawRotations() adds both steps. The turn goes on until a stop command or setup() clears
    // it.
    for (Rotation& r : m_rotations) {
        if (r.character != kFreeRecord) continue;
        r.character = static_cast<u8>(character);
        r.frames = frames;
        r.stepX = degreesToStep(x, frames);
        r.stepY = degreesToStep(y, frames);
        r.stepZ = degreesToStep(z, frames);
        return;
    }
}

void ContEventManager::addAlphaFade(s32 character, s32 frames, s32 percent)
{
    // The record counts frames in 16 bits: a count that is 0 there is a change at once.
    if (static_cast<s16>(frames) == 0) {
        // A count such as 65536 also lands here; kept in a record it would become 0 and
        // drawFades() would divide by it.
        cutsceneStage().setAlphaPercent(character, percent);
        return;
    }
    for (AlphaFade& f : m_fades) {
        if (f.character != kFreeRecord) continue;
        f.character = static_cast<u8>(character);
        f.frame = 0;
        f.frames = static_cast<s16>(frames);
        f.target = static_cast<s16>(percent);
        // The fade starts from the alpha the character has at the time of the call, so it does not
        // jump when the previous value was not the full one.
        f.start = static_cast<s16>(cutsceneStage().getAlphaPercent(character));
        return;
    }
}

void ContEventManager::addJointAttachment(s32 child, s32 parent, const FixedVec3& offset, const s32 rotation[3],
                                          const char* joint)
{
    // A parent of -1 detaches: the first record in use for the child is freed, and if there is
    // none nothing happens.
    if (parent == -1) {
        for (JointAttachment& j : m_attachments) {
            if (j.used && j.child == static_cast<s8>(child)) {
                j.used = 0;
                j.hidden = 0;
                return;
            }
        }
        return;
    }
    for (JointAttachment& j : m_attachments) {
        if (j.used) continue;
        // The reset also blanks the name left by an earlier user of the record; the copy below
        // writes no terminator and counts on the bytes after the name being 0.
        j = JointAttachment();
        j.used = 1;
        j.child = static_cast<s8>(child);
        j.parent = static_cast<s8>(parent);
        j.offset = offset;
        for (u32 i = 0; i < 3; ++i) j.rotation[i] = rotation[i];
        // Stops one byte early so the last byte stays 0, which cuts a longer name; a null name
        // copies nothing.
        for (u32 i = 0; joint && joint[i] != 0 && i + 1 < kJointNameBytes; ++i) j.joint[i] = joint[i];
        return;
    }
}

// Only marks the child's records; drawAttachments() passes it to the stage. Clearing the mark does
// not show the child while its parent is hidden.
void ContEventManager::setJointAttachmentHidden(s32 character, bool hidden)
{
    for (JointAttachment& j : m_attachments)
        if (j.used && j.child == static_cast<s8>(character)) j.hidden = hidden ? 1 : 0;
}

// Every call makes the blur ready to start again, even with the value 0, but stepBlur() starts it
// only while the value is not 0.
void ContEventManager::setBattleRequested(u8 value)
{
    battleRequested = value;
    blurState = kBlurIdle;
}

void ContEventManager::setBlend(u32 which, u32 level)
{
    const s32 ev1 = static_cast<s32>(level);
    // The second weight is what the level leaves of 31, so level 20 gives 20 and 11. The level has
    // to stay within 0-31 for both weights to be in range.
    const s32 ev2 = kBlendMax - ev1;
    if (which == kBlendMain || which == kBlendBoth) Main2dSetBlendAlpha(kMainBlendFirst, kMainBlendSecond, ev1, ev2);
    if (which == kBlendSub || which == kBlendBoth) Sub2dSetBlendAlpha(kSubBlendFirst, kSubBlendSecond, ev1, ev2);
}

void ContEventManager::setMessageBlend(bool on)
{
    const GameParameter* gp = gpGetGameParameter();
    // The window is blended only while the battle mode flag is set. In all other cases, a null
    // game parameter included, the first planes get weight 0 and the second 31.
    const bool blended = on && gp != nullptr && gp->getBattleModeFlag() != 0;
    windowBlend = blended ? 1 : 0;
    if (blended) Main2dSetBlendAlpha(kMainBlendFirst, kMainBlendSecond, kMessageBlendOn, kMessageBlendRest);
    else Main2dSetBlendAlpha(kMainBlendFirst, kMainBlendSecond, 0, kBlendMax);
}

void ContEventManager::startMaskFadeIn(u32 frames, u32 white)
{
    if (white > 1) return;
    const u16 colour = white ? kMaskWhite : kMaskBlack;
    // Current, start and target colours are all made equal, so the colour holds still while the
    // alpha alone moves.
    for (u32 i = 0; i < 4; ++i) m_mask.colors[i] = m_mask.startColors[i] = m_mask.targetColors[i] = colour;
    m_mask.setEnable(true);
    m_mask.setVisible(true);
    m_mask.fadeAlpha(frames, kMaskOpaque);
}

// Only the alpha is taken to 0; the mask stays enabled and keeps its colours.
void ContEventManager::startMaskFadeOut(u32 frames) { m_mask.fadeAlpha(frames, 0); }

void ContEventManager::releaseStaging()
{
    // The cast goes with its slots, so no later command reaches a deleted character.
    for (u32 i = 0; i < kCastSlots; ++i) {
        const s32 character = m_slots[i];
        if (character < 0) continue;
        // Clears every slot that names this character before it is deleted. If slots 0 and 3 both
        // hold 7, slot 3 is empty when the loop reaches it and character 7 is deleted once.
        for (u32 j = i; j < kCastSlots; ++j)
            if (m_slots[j] == character) m_slots[j] = -1;
        cutsceneStage().deleteCharacter(character);
    }
    m_camera.releaseMotionSet();
    cutsceneStage().releaseStageAndEffects();
}

void ContEventManager::timedPictureEnded()
{
    loadMessageBackground();
    // The text canvases start blank again. They are cleared where they are rather than deleted
    // and made anew: an open message window and the touch widgets' labels hold them.
    for (DGSCanvas* c : msgSetup().canvases)
        if (c) Emu2dCharCanvasClear(&c->canvas, 0);
}

void ContEventManager::pictureModeCommand(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f)
{
    // Read before the command runs, since the command may change it; both text decisions belong to
    // the mode in which the command arrived.
    const s32 mode = m_pictures.mode();
    // The staff roll clears around where its sprite stood before the command moves it.
    if (mode == ContEventPictures::kWaitButton) drawStaffRow(a, b, c, d, e, f);
    m_pictures.command(a, b, c, d, e, f);
    if (mode == ContEventPictures::kPicture || mode == ContEventPictures::kScreenSetup) drawPictureMessage(a);
}

bool ContEventManager::beginPictureText(DGSTextContext* saved, u32 origin)
{
    MsgSetup& setup = msgSetup();
    DGSCanvas* canvas = setup.canvases[kMessageCanvas];
    DGSFont* font = setup.fonts[kMessageFont];
    // Nothing has been changed when this returns false, so endPictureText() is called only after a
    // true result.
    if (canvas == nullptr || font == nullptr || DGSMsdList()->numObjects == 0) return false;
    DGSGetTextContext(saved);
    // The changes go into a copy, so that saved still holds the caller's context for
    // endPictureText().
    DGSTextContext context = *saved;
    context.canvas = canvas;
    context.font = font;
    context.colour = textColour(kPictureTextColour);
    context.origin = origin;
    DGSSetTextContext(&context);
    return true;
}

void ContEventManager::endPictureText(const DGSTextContext& saved)
{
    // A context never set (no canvas yet) goes back to the default one.
    DGSSetTextContext(saved.canvas != nullptr && saved.font != nullptr ? &saved : nullptr);
}

void ContEventManager::drawPictureMessage(u32 number)
{
    DGSTextContext saved;
    if (!beginPictureText(&saved, 0)) return;
    DGSMsd* msd = DGSMsdAll();
    const MsdElement* element = DGSFindMessageElement(number, &msd);
    // An unknown message number leaves the canvas as it was, since the clear is inside this
    // branch.
    if (element != nullptr) {
        DGSClearArea(0, 0, kFrameWidth, kFrameHeight);
        const s32 lineHeight = Emu2dFontGetLineHeight(&msgSetup().fonts[kMessageFont]->font) + saved.vSpace;
        // Centres the block of lines: three lines of height 20 start at 160 - 30 = 130 and stand
        // at 130, 150 and 170. Each line is then centred by its own width.
        s32 y = kFrameHeight / 2 - lineHeight * element->lineCount / 2;
        for (u8 line = 0; line < element->lineCount; ++line, y += lineHeight) {
            char16_t text[kPictureTextRoom] = {};
            DGSGetFormattedText(text, kPictureTextRoom, number, line, msd);
            DGSTextRect rect{};
            DGSGetTextRect(&rect, text);
            DGSTextDrawString(kFrameWidth / 2 - static_cast<s32>(rect.width) / 2, y, text);
        }
    }
    endPictureText(saved);
}

void ContEventManager::drawStaffRow(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f)
{
    u32 sprite = 0, row = 0;
    // A pair that names no staff sprite is dropped before the context is changed, so there is
    // nothing to put back.
    if (!ContEventPictures::staffSprite(a, b, &sprite)) return;
    DGSTextContext saved;
    if (!beginPictureText(&saved, kStaffTextOrigin)) return;
    const s32 lineHeight = Emu2dFontGetLineHeight(&msgSetup().fonts[kMessageFont]->font);
    // The sprite's place has 12 fraction bits, which the shift drops: 0x64000 is pixel 100.
    DGSClearArea(m_pictures.staffX(sprite) >> 12, m_pictures.staffY(sprite) >> 12, kStaffClearWidth, 2 * lineHeight);
    // With d at 0 the command only clears the old row. The lookup may overwrite sprite, which is
    // why the clear above comes first.
    if (d != 0 && ContEventPictures::staffIndices(a, b, c, &sprite, &row)) {
        const ContEventPictures::StaffRow& r = ContEventPictures::staffRow(row);
        DGSTextContext context;
        // Takes the context that beginPictureText() has set, so canvas, font and centring stay and
        // only the row's colour is changed.
        DGSGetTextContext(&context);
        context.colour = textColour(r.style);
        DGSSetTextContext(&context);
        DGSTextDrawString(static_cast<s32>(e), static_cast<s32>(f), r.text);
    }
    endPictureText(saved);
}

void ContEventManager::setupPicture(u32 layer, const char* character, const char* palette, const char* cells,
                                    const char* animation)
{
    if (!m_pictures.setupLayer(layer)) return;
    // If the view cannot load the files, the layer just claimed in m_pictures is given back, so
    // the two never disagree about which layers exist.
    if (!m_pictureView.setupLayer(layer, character, palette, cells, animation)) m_pictures.cleanupLayer(layer);
}

void ContEventManager::cleanupPicture(u32 layer)
{
    m_pictureView.cleanupLayer(layer);
    m_pictures.cleanupLayer(layer);
}

void ContEventManager::setBackgrounds(const char* top, const char* bottom) { m_pictureView.setBackgrounds(top, bottom); }

void ContEventManager::showBottomBackgroundOnly() { GX_SetSubVisiblePlanes(GX_PLANEMASK_BG0); }

bool ContEventManager::flagOn(u32 bank, u32 index) { return FlagManager::isOn(bank, index); }

// Starts the skip without a prompt. Unlike confirmSkip() it does not wait for a running blur,
// leaves keepBrightness alone and never fades to white. stepSkipPrompt() does the rest, as long as
// skipAllowed is set.
void ContEventManager::skipAsConfirmed()
{
    skipState = kSkipping;
    dgs::FadeRecord(0).fadeOut(kSkipFadeFrames, false);
    dgs::FadeRecord(1).fadeOut(kSkipFadeFrames, false);
}

// The step after this one only makes the prompt active, so an answer counts from the second step
// after opening.
void ContEventManager::openPrompt()
{
    m_promptShown = 1;
    m_promptActive = 0;
    m_promptView.open();
}

void ContEventManager::closePrompt()
{
    if (m_promptShown) m_promptView.close();
    m_promptShown = 0;
    m_promptActive = 0;
}

// "Yes": the screens fade out and the scripts then run to their end.
void ContEventManager::confirmSkip()
{
    // The answer is dropped while the blur runs. The caller has already closed the prompt, but
    // skipState is unchanged, so the prompt can be opened again.
    if (blurState == kBlurRunning) return;
    if (!dgs::FadeRecord(0).isFadedOut()) dgs::FadeRecord(0).fadeOut(kSkipFadeFrames, false);
    m_blur.keepBrightness = 1;
    skipState = kSkipping;
    // Screen 1 goes to white only if the flag is on and its fade record is white already;
    // otherwise it goes to black like screen 0.
    const bool white = FlagManager::isOn(0, kTheaterFlag) && dgs::FadeRecord(1).white != 0;
    dgs::FadeRecord(1).fadeOut(kSkipFadeFrames, white);
}

void ContEventManager::stepSkipPrompt()
{
    // Without this permission the whole skip stands still, including the wait for the fades of one
    // already confirmed.
    if (!skipAllowed) return;
    if ((skipState == kSkipOffered || skipState == kSkipOfferedAlways) && !m_promptShown) {
        if (m_input.touched || (m_input.trigger & kPadL)) openPrompt();
        return;
    }
    if (m_promptShown) {
        // The press that opened the prompt is not also an answer.
        if (!m_promptActive) {
            m_promptActive = 1;
            return;
        }
        // Tested before "yes", so the R button refuses even if "yes" is touched in the same frame.
        if (m_input.touchedWidget == SkipPromptView::kNoWidget || (m_input.trigger & kPadR)) {
            closePrompt();
        } else if (m_input.touchedWidget == SkipPromptView::kYesWidget) {
            closePrompt();
            confirmSkip();
        }
        return;
    }
    // Waits for both screens, so the rest of the scene does not run while either can still be
    // seen.
    if (skipState == kSkipping && dgs::FadeRecord(0).isFadedOut() && dgs::FadeRecord(1).isFadedOut()) skipRun = 1;
}

void ContEventManager::stepBlur()
{
    if (!battleRequested) return;
    if (blurState == kBlurIdle) {
        m_blur.setup(false);
        // The first step() comes in the next frame. After kBlurDone nothing more happens until
        // setBattleRequested() puts the state back to idle.
        blurState = kBlurRunning;
    } else if (blurState == kBlurRunning) {
        if (!m_blur.step()) {
            m_blur.finish();
            blurState = kBlurDone;
        }
    }
}

void ContEventManager::frame(const Input& input)
{
    m_input = input;
    stepSkipPrompt();
    stepMessage();
    m_pictures.step(*this);
    stepBlur();
    m_pictures.stepFades();
    // Comes last so the view is given the pictures after this frame's steps and fades, not those
    // of the frame before.
    m_pictureView.sync(m_pictures, group);
    // A press is dropped here, so code that reads m_input between frames finds a blank input.
    m_input = Input();
}

void ContEventManager::registerAttachmentJoints()
{
    CutsceneStage& stage = cutsceneStage();
    // Hidden records are registered too, so their joint is already known to the stage when they
    // are shown again.
    for (const JointAttachment& j : m_attachments)
        if (j.used) stage.registerJoint(j.parent, j.joint);
}

void ContEventManager::drawAttachments()
{
    CutsceneStage& stage = cutsceneStage();
    for (const JointAttachment& j : m_attachments) {
        if (!j.used) continue;
        FixedMatrix43 joint;
        // A child is hidden on request, with its parent, or when the joint gives no matrix. This
        // is decided anew on each call and overrides a hidden state set elsewhere on the child.
        if (j.hidden || stage.isHidden(j.parent) || !stage.getJointMatrix(j.parent, j.joint, &joint)) {
            stage.setHidden(j.child, true);
            continue;
        }
        stage.setHidden(j.child, false);
        FixedMatrix43 m = rotationMatrix(j.rotation);
        // Written after the rotation is built, so the offset is not turned by it. The joint's
        // matrix is joined last, which makes both offset and rotation relative to the joint.
        m.m[3][0] = j.offset.x;
        m.m[3][1] = j.offset.y;
        m.m[3][2] = j.offset.z;
        Matrix43Concat(&m, &joint, &m);
        stage.setMatrix(j.child, m);
    }
}

void ContEventManager::drawRotations()
{
    // The steps add up on every call, so the speed of a turn depends on this running once a frame.
    for (const Rotation& r : m_rotations)
        if (r.character != kFreeRecord) cutsceneStage().addRotation(r.character, r.stepX, r.stepY, r.stepZ);
}

void ContEventManager::drawFades()
{
    for (AlphaFade& f : m_fades) {
        if (f.character == kFreeRecord) continue;
        ++f.frame;
        // Worked out from the start value each time, so rounding does not build up: 100 to 0 in 4
        // frames gives 75, 50, 25 and 0.
        s32 alpha = f.start + (f.target - f.start) * f.frame / f.frames;
        // Copied because the last frame blanks the record, character included, before the alpha is
        // set below.
        const s32 character = f.character;
        if (f.frame >= f.frames) {
            alpha = f.target;
            f = AlphaFade();
        }
        cutsceneStage().setAlphaPercent(character, alpha);
    }
}

}  // namespace evt
