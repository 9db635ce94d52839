// A field for the vehicle states: the flow fixture's context tree and states, the recording
// model double, the character test mesh as the landing ground (floor at y = 0 over x 0..10,
// z 0..8, ground area 3) and map parameters whose landform is the same on every area.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/input.h"
#include "system/ds/device/file/ds_mass_file.h"
#include "system/ds/device/pad/ds_pad.h"
#include "sound/bridge/snd_bridge.h"
#include "system/ds/sound/ds_sound.h"
#include "tests/user/egs/stage_fixture.h"
#include "tests/user/world/object/character_fixture.h"
#include "tests/user/world/object/fake_character_models.h"
#include "tests/user/world/state/flow/flow_fixture.h"
#include "tools/mapparam/mapparam_writer.h"
#include "user/egs/stage_mng.h"
#include "user/world/object/strategy_kinds.h"
#include "user/world/object/vehicle_object.h"
#include "user/world/param/map_parameter.h"
#include "user/world/state/user/vehicle/riding_states.h"

namespace vehicletest {

using chartest::F;
using chartest::V;

class VehicleStateTest : public flowtest::FlowTestT<staging_fixture::FieldTest> {
protected:
    VehicleStateTest() : FlowTestT(&CStageMng::instance()) {}
    void SetUp() override
    {
        FlowTestT::SetUp();
        object::createStrategyPool();
        chartest::fakeModels().reset();
        object::setCharacterModels(&chartest::fakeModels());
        frame::OS_SetPresentedPadWord(0);
        ds::CPad::instance().initialize();
        mesh_ = chartest::FieldMesh();
        collision_.load(mesh_.data(), mesh_.size(), "field mesh");
        restrictor_.setCollision(&collision_);
        world::wsSetLandingRestrictor(&restrictor_);
        root_.wscSetMapName("f01");
        vehicle_.wscResetVehicles();
        setLandform(0);
    }
    void TearDown() override
    {
        if (soundLayer_) {
            ds::snd::dssndBgmHeap().destroy();
            ds::snd::dssndSeHeap().destroy();
            ds::snd::dssndDestroyLoader();
            soundLayer_ = false;
        }
        world::wsSetLandingRestrictor(nullptr);
        frame::OS_SetPresentedPadWord(0);
        world::MapParameter::instance().mpRelease();
        FlowTestT::TearDown();
        restrictor_.clear();
        object::releaseStrategyPool();
        object::setCharacterModels(nullptr);
    }

    // The engine sound layer over the game's sound memory, for tests that count heap levels
    // (both heaps start at level 1; loads push a level).
    void startSoundLayer()
    {
        static u8 memory[ds::snd::kSoundMemorySize];
        const ds::snd::SoundConfig config{memory + ds::snd::kSeHeapSize, memory,
                                          ds::snd::kBgmHeapSize,         ds::snd::kSeHeapSize,
                                          "SOUND/BGM/sound_data.sdat",   "SOUND/SE/sound_data.sdat"};
        ds::snd::dssndInit(&config);
        soundLayer_ = true;
    }
    // Pops or pushes the music heap to the level.
    static void setMusicLevel(s32 level)
    {
        ds::snd::dssndPopHeapBgmTo(1);
        while (ds::snd::dssndGetHeapLevelBgm() < level) ds::snd::dssndBgmHeap().pushState();
    }

    // Every area of the current map has this landform.
    void setLandform(s16 landform)
    {
        orvtool::MapParamTables t;
        for (s16& f : t.battleMap[0].formation) f = landform;
        std::map<std::string, std::vector<u8>> entries;
        entries["t05_00.pak"] = orvtool::WriteMapParamPack(t);
        put("MAPPARAMETER.dat", orvtool::WriteMapParamArchive(entries));
        ds::fs::CMassFile mass;
        mass.open(world::kMapParameterArchive);
        world::MapParameter::instance().mpRelease();
        // A town's pack: its tables apply without a field stage.
        world::MapParameter::instance().mpLoad("t05_00", &mass);
        mass.close();
    }

    object::PCObject* makePlayer(const FixedVec3& at)
    {
        auto* pc = new object::PCObject("player", -1);
        pc->setModelIndex(chartest::fakeModels().setCharacterSameName("p001", 0));
        pc->moSetPosition(at);
        pc->previousPosition = at;
        root_.player = pc;
        return pc;
    }
    // A vehicle of the type registered in the node; `ride` makes it the riding vehicle.
    object::VehicleObject* makeVehicle(s32 type, const FixedVec3& at, bool ride = true)
    {
        const s32 rotation[3] = {0, 0, 0};
        object::VehicleObject* v = object::createVehicleObject(type, at, rotation);
        vehicle_.wscSetVehicleObject(type, v);
        if (ride) vehicle_.wscSetRidingVehicle(v);
        return v;
    }
    void hold(u16 pad)
    {
        frame::OS_SetPresentedPadWord(pad);
        ds::CPad::instance().read();
    }
    // One field frame: the pad, the fades, the scheduler, the tasks.
    void frame(u16 pad = 0)
    {
        hold(pad);
        DGSFadeUpdate();
        scheduler_.wssUpdate();
        world::updateAllWorldTasks();
        // No mixer runs here: a sound is over after the frame that started it.
        for (auto& se : sound_.se) EmuSndHandleInit(&se.handle);
        for (auto& bgm : sound_.bgm) EmuSndHandleInit(&bgm.handle);
    }
    std::string current() const
    {
        world::WorldState* s = scheduler_.wssGetCurrentState();
        return s ? s->wsGetString() : "";
    }
    // Frames until the named state is current (at most limit); -1 if it never is. The
    // states passed on the way are appended to *seen.
    int runUntil(const std::string& name, int limit, std::vector<std::string>* seen = nullptr, u16 pad = 0)
    {
        for (int i = 1; i <= limit; ++i) {
            frame(pad);
            const std::string c = current();
            if (seen && (seen->empty() || seen->back() != c)) seen->push_back(c);
            if (c == name) return i;
        }
        return -1;
    }
    void start(const char* name)
    {
        scheduler_.wssAddSchedule(name);
        frame();
    }

    bool soundLayer_ = false;
    std::vector<u8> mesh_;
    MapCollisionData collision_;
    dgs::CRestrictor restrictor_;
};

}  // namespace vehicletest
