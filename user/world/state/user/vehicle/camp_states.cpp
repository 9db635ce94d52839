/*
 * Steps through a camp scene, changes the party leader, and hands over to name entry. The camp is
 * a chain of steps held in m_step: it swaps the field music for the camp tune, fades the walker
 * out and the tent in, darkens both screens, rebuilds textures and party models in the dark, then
 * brings back the light and the old music. The leader change does its work within one call. The
 * naming states wait for a fade-out, store the player's place and request the name entry part.
 */
#include "user/world/state/user/vehicle/camp_states.h"

#include "platform/base/panic.h"
#include "platform/nitro/gfx2d/gx_state.h"
#include "platform/text/str16.h"
#include "system/dgs/fade/dgs_fade.h"
#include "user/state/param/custom_creature.h"
#include "user/state/param/game_parameter.h"
#include "user/character/player/player_party.h"
#include "user/egs/character_mng.h"
#include "user/egs/stage_mng.h"
#include "user/framework/part/part_api.h"
#include "user/scribwell/name_entry_request.h"
#include "user/world/object/character_models.h"
#include "user/world/object/character_object.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/state/user/flow/player_place.h"
#include "user/world/state/user/vehicle/vehicle_state_support.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_nodes.h"
#include "user/world/task/world_task.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/vehicle/camp_states";
using object::kMotionStand;
constexpr s32 kCampFadeFrames = 15;
constexpr s32 kTentItem = 5020;
constexpr s32 kShadowNone = 2;

s32 defaultMemberModel(const pl::Player* member) { return member ? member->getModelId() : -1; }
// Used by both the camp and the leader change. Setting a null source restores the default, so the
// pointer can be called without a check.
MemberModelSource g_memberModel = &defaultMemberModel;

void setBrightness(s32 level)
{
    // The GX range runs from -16, black, through 0, the normal picture, to 16, white; the camp
    // uses -16 to 0.
    GX_SetMainBrightness(level);
    GX_SetSubBrightness(level);
}

// The tent's model fades in from nothing over 15 frames.
class CampModelFader : public WorldTask {
public:
    explicit CampModelFader(s32 model) : WorldTask("camp fader"), m_model(model) {}
    void wtUpdateTask() override
    {
        // The count rises before it is used: frame 1 gives 100 / 15 = 6, frame 2 gives 13, and
        // frame 15 gives exactly 100, on which the task ends itself.
        ++m_frame;
        object::characterModels().setAlpha(m_model, static_cast<u32>(m_frame * 100 / kCampFadeFrames));
        if (m_frame >= kCampFadeFrames) wtSetFinished(this);
    }

private:
    s32 m_model;
    s32 m_frame = 0;
};

// An empty slot can appear as a null pointer, the shared null player or a negative character id,
// so all three are ruled out.
bool isPresent(const pl::Player* p) { return p && p != pl::PlayerParty::nullPlayer() && p->getCharacterId() >= 0; }
bool isUsable(const pl::Player* p) { return isPresent(p) && !p->getConditions().isDown(); }

// Shows the model for the player object at its place.
void takeModel(object::CharacterObject* pc, s32 model, s32 blend)
{
    // The model may have been hidden or faded before, so visibility, shadow and alpha are all set
    // to their full values. Callers must pass an index of 0 or more.
    object::CharacterModels& cm = object::characterModels();
    pc->setModelIndex(model);
    cm.setHidden(model, false);
    cm.setShadowType(model, 0);
    cm.setShadowEnable(model, true);
    cm.setShadowAlpha(model, 31);
    cm.setAlpha(model, 100);
    cm.setPosition(model, &pc->moGetPosition());
    pc->applyRotation();
    cm.startMotion(model, kMotionStand, true, blend);
}
}  // namespace

void wsSetMemberModelSource(MemberModelSource source) { g_memberModel = source ? source : &defaultMemberModel; }
s32 wsMemberModel(const pl::Player* member) { return g_memberModel(member); }

void WSEncampment::setModelHooks(ModelHook release, ModelHook reload)
{
    s_release = release;
    s_reload = reload;
}

// ---- camp

void WSEncampment::wsInitialize(WorldStateContext* context)
{
    wsStartMotion(wsPlayerCharacter(context), kMotionStand, true, 2);
    WSCSound* sound = wsRequireSoundNode(context, "Pointer must not be NULL (wscSound)");
    m_savedMusic = ds::snd::dssndGetSeqNoBgm(&sound->bgm[0]);
    ds::snd::dssndFadeBgm(&sound->bgm[0], 0, 30);
    // Step 2 lowers the counter before testing it: from 31, thirty calls wait and the next one
    // reaches 0, just past the fade of 30.
    m_counter = 31;
    m_step = 2;
    m_campModel = -1;
    m_modelFader = nullptr;
}

u32 WSEncampment::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    WSCSound* sound = wsRequireSoundNode(context, "Pointer must not be NULL (wscSound)");
    object::CharacterObject* pc = wsRequirePlayer(context, "Pointer must not be NULL (pc)");
    object::CharacterModels& cm = object::characterModels();
    // The step numbers are not in running order: the path is 2, 3, 4, 1, 5, 7, 8, 10, 11.
    switch (m_step) {
    case 2:
        if (--m_counter >= 1) break;
        ds::snd::dssndStopNow(&sound->bgm[0]);
        wsPopMusicHeap(2);
        ds::snd::dssndLoadBgmAsync(kCampMusic, 4);
        ds::snd::dssndLoadSeAsync(static_cast<u32>(ds::snd::dssndGetSeqBankNo(kCampMusic)), 1);
        m_step = 3;
        break;
    case 3:
        if (!wsSoundLoadIdle()) break;
        wsPushMusicHeap(2);
        wsPlayFieldMusic(sound, kCampMusic);
        wsFadeCharacter(pc, 0, 0, kCampFadeFrames, "Failed assertion NULL != alphaFader_",
                        "Failed assertion NULL != shadowTransparencyFader_");
        m_step = 4;
        break;
    case 4: {
        if (wsStrategyRunning(pc, object::kOSAlphaFader) || wsStrategyRunning(pc, object::kOSShadowTransparencyFader))
            break;
        // The place is kept for step 1, which puts the tent there. The release hook has to run
        // before the tent model is requested.
        m_modelPosition = pc->moGetPosition();
        if (s_release) s_release();
        WSCMenu* menu = wsRequireMenuNode(context, "Pointer must not be NULL (wscMenu)");
        m_campModel = cm.setCharacterSameName(menu->usedItem == kTentItem ? "o002" : "o003", 0);
        // A negative index means there is no tent; the later steps then skip it but still darken
        // the screens.
        if (m_campModel >= 0) cm.setHidden(m_campModel, true);
        m_step = 1;
        break;
    }
    case 1:
        if (CCharacterMng::instance().isAnyLoading()) break;
        if (m_campModel >= 0) {
            cm.setPosition(m_campModel, &m_modelPosition);
            cm.setShadowType(m_campModel, kShadowNone);
            // Alpha drops to 0 before the model is unhidden, or the tent would flash up at full
            // strength.
            cm.setAlpha(m_campModel, 0);
            cm.setHidden(m_campModel, false);
            m_modelFader = new CampModelFader(m_campModel);
            if (!m_modelFader) ORV_PANIC(kSrc, "Failed assertion NULL != transparencyFader_");
        }
        m_step = 5;
        break;
    case 5:
        // The task ends by itself, so the pointer is tested for null and not followed; the search
        // by name tells whether the fade still runs.
        if (m_modelFader && WorldTask::wtFindTask("camp fader")) break;
        m_modelFader = nullptr;
        m_step = 7;
        m_counter = 0;
        break;
    case 7: {
        // One level lasts 9 calls: counter 8 gives 0, 9 gives -1 and 144 gives -16. At 200 the
        // division would give -22, so the value is clamped and the screens stay black for the
        // remaining calls.
        const s32 level = -(m_counter / 9);
        setBrightness(level < -16 ? -16 : level);
        if (++m_counter > kDarkFrames) {
            m_step = 8;
            m_counter = 0;
        }
        break;
    }
    case 8: {
        // Textures are thrown out and restored while the screens are black, so none of it is seen.
        // The leader's model is looked up after the reload, since its index may have changed.
        if (m_campModel >= 0) cm.deleteCharacter(m_campModel);
        m_campModel = -1;
        CCharacterMng& characters = CCharacterMng::instance();
        CStageMng& stage = CStageMng::instance();
        characters.releaseTextureVram();
        stage.releaseTextureVram();
        stage.rebindTextures();
        characters.restoreTextureVram(0);
        if (s_reload) s_reload();
        pl::PlayerParty& party = pl::PlayerParty::instance();
        const pl::Player* leader = party.findMemberById(gpGetGameParameter()->getLeaderId());
        const s32 model = isPresent(leader) ? wsMemberModel(leader) : -1;
        if (model >= 0) takeModel(pc, model, 0);
        m_step = 10;
        break;
    }
    case 10:
        // Nothing in this state stops the camp tune, so the step holds until the tune is over.
        if (wsAnyFieldMusicPlaying(sound)) break;
        wsPopMusicHeap(2);
        if (m_savedMusic >= 0) wsLoadMusic(static_cast<u32>(m_savedMusic), false);
        m_step = 11;
        m_counter = 0;
        break;
    case 11:
        // Counter 0 gives -16 and counter 15 gives -1; after that the state may end as soon as the
        // saved music is loaded. wsFinalize relies on that load when it starts the tune.
        if (m_counter < 17) {
            setBrightness(m_counter - 16);
            ++m_counter;
        }
        if (wsSoundLoadIdle() && m_counter > 15) {
            setBrightness(0);
            wsSetFinished();
        }
        break;
    default: break;
    }
    return 0;
}

void WSEncampment::wsFinalize(WorldStateContext* context)
{
    auto* sound = static_cast<WSCSound*>(context->wscFindNode("sound"));
    if (sound && m_savedMusic >= 0) wsPlayFieldMusic(sound, static_cast<u32>(m_savedMusic));
}

// ---- leader change

u32 WSChangeSymbol::wsProcess(WorldStateContext* context)
{
    object::updateAllMapObjects();
    wsSetFinished();
    pl::PlayerParty& party = pl::PlayerParty::instance();
    u32 present = 0, usable = 0;
    for (u8 slot = 0; slot < pl::PlayerParty::kMemberCount; ++slot) {
        const pl::Player* m = party.getMember(slot);
        present += isPresent(m) ? 1 : 0;
        usable += isUsable(m) ? 1 : 0;
    }
    if (present < 2 || usable < 2) return 0;
    object::CharacterObject* pc = wsRequirePlayer(context, "Pointer must not be NULL (pc)");
    GameParameter* gp = gpGetGameParameter();
    const s32 leaderId = static_cast<s32>(gp->getLeaderId());
    s32 start = party.getOrderOf(leaderId);
    if (start < 0) start = 0;
    const s32 step = context->index == 1 ? -1 : 1;
    const s32 slots = static_cast<s32>(pl::PlayerParty::kMemberCount);
    for (s32 i = 1; i < slots; ++i) {
        // The second addition keeps the slot from going negative: with five slots, start 0 and
        // step -1, the first try is (-1 % 5 + 5) % 5 = 4.
        const s32 slot = ((start + step * i) % slots + slots) % slots;
        const pl::Player* m = party.getMember(static_cast<u8>(slot));
        if (!isUsable(m) || m->getCharacterId() == leaderId) continue;
        gp->setLeaderId(static_cast<u32>(m->getCharacterId()));
        object::CharacterModels& cm = object::characterModels();
        // The old model must be hidden before takeModel replaces the index, or it would stay
        // standing on the field.
        if (pc->modelIndex >= 0) {
            cm.setHidden(pc->modelIndex, true);
            cm.setShadowEnable(pc->modelIndex, false);
        }
        const s32 model = wsMemberModel(m);
        if (model >= 0) takeModel(pc, model, 2);
        break;
    }
    return 0;
}

// ---- naming

void WSNaming::wsInitialize(WorldStateContext*) { DGSFadeOut(true, true, false); }

u32 WSNaming::wsProcess(WorldStateContext* context)
{
    if (!wsBothFadedOut()) return 0;
    if (const object::CharacterObject* pc = wsPlayerCharacter(context)) {
        context->position = pc->moGetPosition();
        for (int i = 0; i < 3; ++i) context->direction[i] = pc->rotation[i];
    } else {
        wsStorePlayerPlace(context);
    }
    nepRequestNameEntry(kNameLength, destination(), mode());
    gmRequestPart(kNameEntryPartId);
    return 1;
}

char16_t* WSScribWell::destination() { return pl::plGetCustomCreature()->name; }
s32 WSScribWell::mode() const { return kNameEntryModeCreature; }
char16_t* WSHeartWell::destination() { return gpGetGameParameter()->getSpecialName(); }
s32 WSHeartWell::mode() const { return kNameEntryModeSpecial; }

char16_t* WSPlayerScribWell::nameBuffer()
{
    // Static storage keeps the pointer given to the name entry part valid after this state is
    // gone.
    static char16_t buffer[kNameUnits];
    return buffer;
}

char16_t* WSPlayerScribWell::destination()
{
    char16_t* buffer = nameBuffer();
    const pl::Player* leader = pl::PlayerParty::instance().findMemberById(gpGetGameParameter()->getLeaderId());
    Str16NCopy(buffer, isPresent(leader) ? leader->getName() : u"", kNameUnits - 1);
    buffer[kNameUnits - 1] = 0;
    return buffer;
}
s32 WSPlayerScribWell::mode() const { return kNameEntryModePlayer; }

}  // namespace world
