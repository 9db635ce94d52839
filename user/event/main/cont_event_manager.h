// Everything a running cut-scene stages besides its scripts: the cast slots scripts name
// characters by, the event camera, character rotations, alpha fades and joint attachments,
// the pictures, the skip prompt and the skip itself, the exit blur toward a battle and the
// sound-effect handles. One exists while the cut-scene part runs, reached through the
// cut-scene request record.
#pragma once

#include "platform/base/types.h"
#include "platform/nitro/math/vector.h"
#include "system/dgs/fade/dgs_color_plane.h"
#include "user/egs/screen/egs_screen_performance.h"
#include "user/event/main/cont_event_picture_view.h"
#include "user/event/main/cont_event_pictures.h"
#include "user/event/main/cutscene_file_slots.h"
#include "user/event/main/event_camera.h"
#include "user/event/main/message_backdrop.h"
#include "user/event/main/skip_prompt_view.h"

struct DGSTextContext;

namespace ds::sys3d {
class Scene;
}
namespace dgs {
class DGSMessage;
}

namespace evt {

class ContEventManager : private ContEventPictures::Host {
public:
    static constexpr u32 kCastSlots = 128;
    static constexpr u32 kRecordCount = 8;
    static constexpr u32 kJointNameBytes = 16;
    static constexpr u32 kSoundHandles = 4;
    static constexpr u32 kFileSlots = 8;
    static constexpr u8 kFreeRecord = 255;
    static constexpr u32 kSkipFadeFrames = 15;

    enum SkipState : u8 { kSkipNone = 0, kSkipOffered = 1, kSkipOfferedAlways = 2, kSkipping = 3 };
    enum BlurState : u8 { kBlurIdle = 0, kBlurRunning = 1, kBlurDone = 2 };

    // The pad and touch of one frame, as the skip prompt reads them: the buttons pressed, a
    // new touch, and the touch widget pressed this frame (0 none).
    struct Input {
        u16 trigger = 0;
        bool touched = false;
        s32 touchedWidget = 0;
    };

    struct Rotation {
        u8 character = kFreeRecord;
        u16 stepX = 0, stepY = 0, stepZ = 0;
        s16 frames = 0;
    };
    struct AlphaFade {
        u8 character = kFreeRecord;
        s16 target = 0, start = 0, frames = 0, frame = 0;
    };
    struct JointAttachment {
        u8 used = 0;
        u8 hidden = 0;
        s8 child = -1;
        s8 parent = -1;
        FixedVec3 offset{};
        s32 rotation[3] = {};  // degrees
        char joint[kJointNameBytes] = {};
    };

    ContEventManager();
    ~ContEventManager() override;

    void setup(ds::sys3d::Scene* sceneA, ds::sys3d::Scene* sceneB);
    // The skip prompt's cursor and the next-page marker out of the menu archive (part of setup).
    void loadMenuPictures();
    void teardown();

    // Cast slots: a bad slot, a negative index or a taken slot are fatal checks.
    s32 getCharacterSlot(s32 slot) const;
    void setCharacterSlot(s32 slot, s32 index);
    void freeCharacterSlot(u32 slot);

    void setMessageDefaults();
    // The background picture behind the message text, (re)loaded onto its plane.
    void loadMessageBackground() { m_backdrop.loadBackground(); }
    void releaseMessageBackground() { m_backdrop.releaseBackground(); }
    // Shows message id of the event's message file in the window (nothing for id -1); kind 1
    // centres it horizontally outside Japanese.
    void showMessage(s32 id, u32 kind);
    void closeMessages();
    bool isMessageOpen() const { return m_primary != nullptr; }
    // The message on show has printed its last page in full and been up for two frames.
    bool isMessageComplete() const;
    // Of a two-part message, its second part is complete (otherwise as isMessageComplete).
    bool isCurrentMessageComplete() const;
    dgs::DGSMessage* primaryMessage() const { return m_primary; }
    dgs::DGSMessage* secondaryMessage() const { return m_secondary; }

    // Rotations and fades: a ninth record is dropped.
    void addRotation(s32 character, s16 frames, u8 x, u8 y, u8 z);
    void addAlphaFade(s32 character, s32 frames, s32 percent);
    void addJointAttachment(s32 child, s32 parent, const FixedVec3& offset, const s32 rotation[3], const char* joint);
    void setJointAttachmentHidden(s32 character, bool hidden);
    // Screen blending: which 0 main (planes 4, 59), 1 sub (planes 1, 58), 2 both, with
    // coefficients level and 31 - level; another value changes nothing.
    static void setBlend(u32 which, u32 level);
    // The message window's background blend: (24, 7) while on in the saved battle mode,
    // otherwise neutral (0, 31).
    void setMessageBlend(bool on);
    // Picture layers with their sprites (layer 0-3; another is ignored): the four files are
    // character, palette, cells and animation, named as the script gives them.
    void setupPicture(u32 layer, const char* character, const char* palette, const char* cells, const char* animation);
    void cleanupPicture(u32 layer);
    // The top and bottom screens' backgrounds by name (null leaves one as it is).
    void setBackgrounds(const char* top, const char* bottom);
    // The running picture mode's command; in modes 4 and 5 it also draws message a of the
    // event's messages, every line centred on the main screen's cleared text canvas; in mode 3
    // it clears around the staff roll's sprite and draws the row the command names.
    void pictureModeCommand(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f);
    // The bottom screen shows background 0 only (picture-mode command 500).
    static void showBottomBackgroundOnly();

    // The screen colour mask: in to alpha 31 over frames toward white (1) or black (0; any
    // other value is ignored), or out from its present alpha. The part steps and draws it.
    void startMaskFadeIn(u32 frames, u32 white);
    void startMaskFadeOut(u32 frames);
    dgs::ScreenColorPlane& mask() { return m_mask; }
    void setBattleRequested(u8 value);

    // The manager's frame, after the scripts ran.
    void frame(const Input& input);
    // The part's pre-update and draw steps.
    void registerAttachmentJoints();
    void drawAttachments();
    void drawRotations();
    void drawFades();

    EventCamera& camera() { return m_camera; }
    ContEventPictures& pictures() { return m_pictures; }
    // The asynchronous file slots (an event stage's model and animation among them).
    CutsceneFileSlots& files() { return m_files; }
    bool loadFileAsync(const char* name, u32 slot) { return m_files.load(name, slot); }
    const ContEventPictureView& pictureView() const { return m_pictureView; }
    const Rotation& rotation(u32 i) const { return m_rotations[i]; }
    const AlphaFade& fade(u32 i) const { return m_fades[i]; }
    const JointAttachment& attachment(u32 i) const { return m_attachments[i]; }
    bool promptShown() const { return m_promptShown != 0; }
    bool promptActive() const { return m_promptActive != 0; }
    const SkipPromptView& promptView() const { return m_promptView; }
    const MessageBackdrop& backdrop() const { return m_backdrop; }

    u32 group = 0;
    u32 number = 0;
    u32 frameCounter = 0;

    u8 finished = 0;
    u8 skipAllowed = 0;
    u8 skipState = kSkipNone;
    u8 skipRun = 0;
    u8 battleRequested = 0;
    u8 blurState = kBlurIdle;
    u8 lastVoiceChannel = 0xFF;  // no alternating voice yet
    u8 toonTableChanged = 0;
    u8 musicVolume = 127;
    s32 soundHandles[kSoundHandles] = {-1, -1, -1, -1};
    u16 workingToon[32] = {};

    // Message window defaults.
    s32 messageId = -1;
    s32 autoClose = -1;
    u32 messageFrames = 1;
    u16 windowX = 0, windowY = 0;
    u32 windowColour = 0;
    u8 allowAdvance = 0;
    // Set while a message started by the script's message command blocks that script; it
    // belongs to the scene, so a scene that ends while one waits leaves the next one clear.
    u8 messageStarted = 0;
    u8 fastForwardBarred = 0;
    u8 twoPart = 0;
    u8 showMarker = 0;  // the next-page marker shows once the message is complete
    u8 windowBlend = 0;
    u32 windowKind = 0;
    u32 alignment = 0;
    u8 positionMode = 0;

private:
    bool buttonPressed(u16 mask) override { return (m_input.trigger & mask) != 0; }
    bool flagOn(u32 bank, u32 index) override;
    void skipAsConfirmed() override;
    void releaseStaging() override;
    void timedPictureEnded() override;
    bool beginPictureText(DGSTextContext* saved, u32 origin);
    static void endPictureText(const DGSTextContext& saved);
    void drawPictureMessage(u32 number);
    void drawStaffRow(u32 a, u32 b, u32 c, u32 d, u32 e, u32 f);

    void stepSkipPrompt();
    void openPrompt();
    void closePrompt();
    void confirmSkip();
    void stepBlur();
    void stepMessage();
    void putPrimaryAway();

    s32 m_slots[kCastSlots];
    EventCamera m_camera;
    ContEventPictures m_pictures;
    ContEventPictureView m_pictureView;
    Rotation m_rotations[kRecordCount];
    AlphaFade m_fades[kRecordCount];
    JointAttachment m_attachments[kRecordCount];
    ds::sys3d::Scene* m_sceneA = nullptr;
    ds::sys3d::Scene* m_sceneB = nullptr;
    Input m_input;
    dgs::DGSMessage* m_primary = nullptr;
    dgs::DGSMessage* m_secondary = nullptr;
    u8 m_promptShown = 0;
    u8 m_promptActive = 0;  // from the frame after opening: the prompt takes answers
    SkipPromptView m_promptView;
    MessageBackdrop m_backdrop;
    SPBlurRotate m_blur;
    dgs::ScreenColorPlane m_mask;
    CutsceneFileSlots m_files;
};

}  // namespace evt
