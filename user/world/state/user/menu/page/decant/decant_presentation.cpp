/*
 * Loads a textured model for an item and plays its short sinking fade through a sequencer of
 * actors. prepareAll() starts the loading, and update() must then be called until allReady() holds
 * and the state returns to idle. startAll() begins the first actor, and further update() calls
 * advance it until it reports done, when the next one begins or the sequencer goes idle. Each
 * actor's flags carry the ready, running and done marks that the sequencer reads, while its step
 * selects between waiting for the load and animating.
 */
#include "user/world/state/user/menu/page/decant/decant_presentation.h"

#include <cstdio>

#include "platform/base/panic.h"
#include "user/common/efficacy/efficacy_data.h"
#include "user/egs/character_mng.h"
#include "user/item/data/item_manager.h"
#include "user/world/state/user/menu/page/decant/decant_learning.h"

namespace world {

namespace {
constexpr const char* kSrc = "user/world/state/user/menu/mss_decant";
constexpr u32 kTextureOffset = 16;  // the efficacy's fifth value
constexpr u32 kSceneLayer = 0;
constexpr s32 kShadowNone = 2;
}  // namespace

void DAPresenter::prepare(const DecantParams& params)
{
    // A ready presenter keeps its model and texture, so showing another item's texture needs
    // reset() first.
    if (isReady()) return;
    const ImportantRecord* record = ItemManager::instance().findImportant(static_cast<s16>(params.item));
    if (!record) ORV_PANIC(kSrc, "\nMiss! Not Find Out ImporantItem ID:%d\n", params.item);
    const common::EfficacyRecord* efficacy = common::EfficacyData::instance().find(record->efficacyId);
    if (!efficacy) ORV_PANIC(kSrc, "\nMiss! Not Find Out Efficacy Data ID:%d\n", record->efficacyId);
    char texture[16];
    mssDecantTextureName(efficacy->u32At(kTextureOffset), texture);
    CCharacterMng& characters = CCharacterMng::instance();
    m_model = characters.setCharacterAsyncWithTexture(kModel, texture, kSceneLayer);
    // A failed model is not fatal: the step still moves to loading, the actor becomes ready, and
    // the animation runs its frames without a model, so the sequence can still finish.
    if (m_model < 0)
        std::printf("プレゼンターのモデル生成に失敗\n");
    else
        characters.setHidden(m_model, true);
    step = kStepLoading;
}

void DAPresenter::update()
{
    if (step == kStepLoading)
        checkReady();
    else if (step == kStepPlaying)
        animate();
}

void DAPresenter::checkReady()
{
    // The test covers whatever the character manager is loading, not just this model, so other
    // loads delay readiness too.
    if (CCharacterMng::instance().isAnyLoading()) return;
    flags |= kReady;
    // The playing step alone moves nothing: animate() returns until begin() sets kRunning.
    step = kStepPlaying;
}

void DAPresenter::start(const DecantParams&)
{
    if (isReady()) begin();
}

void DAPresenter::begin()
{
    if (!isReady()) return;
    // Clearing kDone lets a loaded presenter play again; otherwise the sequencer would take it as
    // finished on its next update.
    flags = static_cast<u8>((flags | kRunning) & ~kDone);
    step = kStepPlaying;
    if (m_model >= 0) {
        CCharacterMng& characters = CCharacterMng::instance();
        characters.setShadowEnable(m_model, false);
        characters.setShadowType(m_model, kShadowNone);
        const FixedVec3 p = {0, kStartY, kStartZ};
        characters.setPosition(m_model, &p);
        characters.setAlphaRaw(m_model, kAlpha);
        characters.setHidden(m_model, false);
    }
    counter = 0;
    duration = kFrames;
}

void DAPresenter::placeAt(u32 c, u32 d, Fixed32* y, Fixed32* z, u32* alpha)
{
    // Signed copies keep the fixed-point arithmetic signed. Frame 10 of 20 gives y 58982 - 11059 =
    // 47923, z 55296 and alpha 31 - 15 = 16. d must not be 0.
    const s32 sc = static_cast<s32>(c), sd = static_cast<s32>(d);
    *y = kStartY - sc * kSinkY / sd;
    *z = kStartZ - sc * kStartZ / sd;
    *alpha = kAlpha - kAlpha * c / d;
}

void DAPresenter::animate()
{
    if (!(flags & kRunning)) return;
    CCharacterMng& characters = CCharacterMng::instance();
    // With 20 frames, counters 0 to 19 are drawn and the following update ends the run. The
    // counter is held at the duration so that placeAt() gives the exact end: y 36864, z 0, alpha
    // 0.
    if (counter >= duration) {
        flags = static_cast<u8>((flags | kDone) & ~kRunning);
        counter = duration;
        step = kStepIdle;
        if (m_model >= 0) characters.setHidden(m_model, true);
    }
    Fixed32 y = 0, z = 0;
    u32 alpha = 0;
    placeAt(counter, duration, &y, &z, &alpha);
    if (m_model >= 0) {
        const FixedVec3 p = {0, y, z};
        characters.setPosition(m_model, &p);
        characters.setAlphaRaw(m_model, alpha);
    }
    ++counter;
}

void DAPresenter::reset()
{
    if (m_model >= 0) CCharacterMng::instance().deleteCharacter(m_model);
    // Dropping the handle makes a repeated reset harmless, which matters because the destructor
    // calls reset() as well.
    m_model = -1;
    flags = 0;
    step = kStepIdle;
}

DecantPresentation::DecantPresentation()
{
    m_actors[0] = &m_presenter;
    m_actorCount = 1;
}

bool DecantPresentation::allReady() const
{
    for (u32 i = 0; i < m_actorCount; ++i)
        if (!m_actors[i]->isReady()) return false;
    return true;
}

void DecantPresentation::prepareAll(const DecantParams& params)
{
    // When all actors are ready the state is left alone, so a caller can go straight on to
    // startAll().
    if (allReady()) return;
    for (u32 i = 0; i < m_actorCount; ++i) m_actors[i]->prepare(params);
    m_state = kPreparing;
}

void DecantPresentation::startAll(const DecantParams& params)
{
    // The actors should be ready by now: the presenter's start() does nothing before that, while
    // the state changes to kPlaying regardless.
    if (m_actorCount == 0) return;
    m_current = 0;
    m_actors[0]->start(params);
    m_state = kPlaying;
}

void DecantPresentation::resetAll()
{
    for (u32 i = m_actorCount; i-- > 0;) m_actors[i]->reset();
}

void DecantPresentation::update()
{
    if (m_state == kPreparing) {
        for (u32 i = 0; i < m_actorCount; ++i) m_actors[i]->update();
        if (allReady()) m_state = kIdle;
    } else if (m_state == kPlaying && m_current >= 0) {
        IDecantActor* actor = m_actors[m_current];
        actor->update();
        if (!actor->isDone()) return;
        if (static_cast<u32>(m_current) + 1 < m_actorCount) {
            ++m_current;
            // The next actor is only begun here; its first update comes with the next call.
            m_actors[m_current]->begin();
        } else {
            m_current = -1;
            m_state = kIdle;
        }
    }
}

}  // namespace world
