// A field menu host for page tests: a root context with the "menu" and "vehicle" nodes, the
// page changes done at once, and a record of what the pages asked for.
#pragma once

#include "system/ds/sys2d/ds_sys2d_sprite3d.h"

#include <string>
#include <vector>

#include "user/world/state/user/menu/menu_sub_state.h"
#include "user/world/state/user/menu/mss_chara_model.h"
#include "user/world/state/world_state_context.h"
#include "user/world/state/wsc_menu.h"
#include "user/world/state/wsc_vehicle.h"

namespace menutest {

// A page that counts its calls.
class CountingPage : public world::MenuSubState {
public:
    void mssInitialize() override { ++inits; }
    void mssUpdate() override { ++updates; }
    void mssTerminate() override { ++terminates; }
    int inits = 0, updates = 0, terminates = 0;
};

// Stands in for the real menu so that a page can be driven without one. Some requests are carried
// out at once, others are only stored in public members or added to calls, where a test reads them
// in the order they came. Tests also set members directly to choose what the page is told.
class FakeMenuHost : public world::MenuPageHost {
public:
    FakeMenuHost()
    {
        // The nodes are registered by address under the names pages look them up by, and being
        // members they stay valid as long as the host does.
        root.wscRegisterNode(&menuNode, "menu");
        root.wscRegisterNode(&vehicleNode, "vehicle");
        // The idle check reads these records, so they need a defined state before the first page
        // asks.
        for (world::MenuModelRecord& r : models) r.init();
    }
    void changeSubState(world::MenuSubState* page) override
    {
        calls.push_back("change");
        // The old page is terminated before the new one starts, so the two never overlap here.
        // Passing null just ends the current page, and passing the current page again terminates
        // and restarts it.
        if (current) current->mssTerminate();
        current = page;
        if (page) {
            // The page gets its host before mssInitialize, which may already call back into it.
            page->setMenu(this);
            page->mssInitialize();
        }
    }
    // Only the pointer moves: no page is terminated or initialized and nothing is recorded, unlike
    // changeSubState.
    void setCurrentPage(world::MenuSubState* page) override { current = page; }
    void bridgeToSubState(world::MenuSubState* page) override
    {
        // The target page is not started. It is kept in bridgedTo, while getBridgeTo answers the
        // separate member to, which a test sets itself.
        calls.push_back("bridge");
        bridgedTo = page;
    }
    void bridgeToRoot(world::MenuSubState* page, s32 afterAction, s32 afterValue) override
    {
        // Nothing is added to calls here; the page and action can be read back through
        // getBridgeFrom and getAfterAction, and the value from its member.
        from = page;
        action = afterAction;
        value = afterValue;
    }
    void startClosing() override { calls.push_back("close"); }
    s32 getAfterAction() const override { return action; }
    world::MenuSubState* getBridgeFrom() const override { return from; }
    world::MenuSubState* getBridgeTo() const override { return to; }
    // Ids 0 to 11 give a counting page and any other id gives null.
    world::MenuSubState* getPage(s32 id) override { return id >= 0 && id < 12 ? &pages[id] : nullptr; }
    s32 getPageId(const world::MenuSubState* page) const override
    {
        // Pages are told apart by address, so null or a page made by the test gives -1.
        for (s32 id = 0; id < 12; ++id)
            if (page == &pages[id]) return id;
        return -1;
    }
    // The interface asks for a writable context from a const method, hence the cast; root itself
    // is not a const member.
    world::WorldStateContext* getContext() const override { return const_cast<world::WorldStateContext*>(&root); }
    void storeFieldState() override {}
    void finishMenu() override { calls.push_back("finish"); }
    // A reference is returned, so a page's assignment lands in member.
    u32& selectedMember() override { return member; }
    void setTransitionFinished(bool on) override { transitionFinished = on; }
    bool modelWait() const override { return waitModels; }
    void setModelWait(bool on) override { waitModels = on; }
    bool areMenuModelsIdle() const override { return world::mssAreModelRecordsIdle(models); }
    world::MenuModelRecord* menuModels() override { return models; }
    void hideFieldForPage() override { calls.push_back("hide field"); }
    void restoreFieldAfterPage() override { calls.push_back("show field"); }
    void restoreFieldCamera() override { calls.push_back("camera"); }
    ds::sys3d::CCamera* fieldCamera() override { return &root.camera; }
    void setPageBgVisible(bool on) override { pageBgVisible = on; }
    void resumeIndicator(bool) override { calls.push_back("resume indicator"); }
    void pauseIndicator() override { calls.push_back("pause indicator"); }
    s32 getMapNameMessage() const override { return mapName; }
    s32 recordedVehicleMotion() const override { return vehicleMotion; }
    void setRecordedVehicleMotion(s32 motion) override { vehicleMotion = motion; }
    // The number is written into the entry, so colour 5 is recorded as "colour 5".
    void applyWindowColour(u32 colour) override { calls.push_back("colour " + std::to_string(colour)); }
    void releaseScreenData() override { calls.push_back("release screen data"); }
    const sys2d::Sprite3d* statusLabelSprite() const override { return labelTemplate; }
    const sys2d::Sprite3d* conditionIconSprite() const override { return iconTemplate; }

    world::WorldStateContext root;
    world::WSCMenu menuNode;
    world::WSCVehicle vehicleNode;
    mutable CountingPage pages[12];
    world::MenuSubState* current = nullptr;
    world::MenuSubState* from = nullptr;
    world::MenuSubState* to = nullptr;
    world::MenuSubState* bridgedTo = nullptr;
    world::MenuModelRecord models[5];
    std::vector<std::string> calls;
    s32 action = 0;
    s32 value = 0;
    u32 member = 0;
    s32 mapName = 0;
    // Both templates are null until a test supplies sprites.
    const sys2d::Sprite3d* labelTemplate = nullptr;
    const sys2d::Sprite3d* iconTemplate = nullptr;
    bool transitionFinished = false;
    bool waitModels = false;
    bool pageBgVisible = false;  // the page background the host shows behind a page
    s32 vehicleMotion = -2;
};

}  // namespace menutest
