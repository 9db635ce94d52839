/*
 * Two stateless adapters put one interface over different owners: the cut-scene manager that
 * ContEventRequest currently holds, and the battle cast singleton with its published event camera.
 * Each call looks its owner up again, so an owner that comes or goes between commands is noticed.
 * A caller tests present() before it uses the slots.
 */
#include "user/event/cast/cutscene_hosts.h"

#include "user/battle/battle_cast.h"
#include "user/event/main/cont_event_manager.h"
#include "user/event/main/cont_event_request.h"

namespace evt {
namespace {

class ContEventHost : public CutsceneHost {
public:
    bool present() override { return manager() != nullptr; }
    // The slot calls dereference the manager unchecked, so present() must be true first; skipRun()
    // and camera() handle a null manager themselves.
    s32 slot(s32 s) override { return manager()->getCharacterSlot(s); }
    void setSlot(s32 s, s32 character) override { manager()->setCharacterSlot(s, character); }
    void freeSlot(s32 s) override { manager()->freeCharacterSlot(static_cast<u32>(s)); }
    bool skipRun() override { return manager() && manager()->skipRun != 0; }
    EventCamera* camera() override { return manager() ? &manager()->camera() : nullptr; }
    const char* cameraArchive() const override { return kEventCameraArchive; }
    bool isBattle() const override { return false; }

private:
    static ContEventManager* manager() { return ContEventRequest::instance().manager; }
};

class BattleHost : public CutsceneHost {
public:
    // A battle's event cast exists (it publishes its camera while it does).
    bool present() override { return btl::btlGetEventCamera() != nullptr; }
    s32 slot(s32 s) override { return btl::BattleCastManager::instance().getCharacter(s); }
    void setSlot(s32 s, s32 character) override { btl::BattleCastManager::instance().setCharacter(s, character); }
    void freeSlot(s32 s) override { btl::BattleCastManager::instance().freeCharacter(s); }
    bool skipRun() override { return btl::BattleCastManager::instance().skipRun != 0; }
    EventCamera* camera() override { return btl::btlGetEventCamera(); }
    const char* cameraArchive() const override { return kBattleCameraArchive; }
    bool isBattle() const override { return true; }
};

}  // namespace

CutsceneHost& cutsceneHost()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static ContEventHost host;
    return host;
}

CutsceneHost& battleEventHost()
{
    static BattleHost host;
    return host;
}

}  // namespace evt
