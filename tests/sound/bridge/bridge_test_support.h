// A data tree of AKB files in a scratch folder and a bridge over a library without output.
#pragma once

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/port/data_tree.h"
#include "sound/bridge/snd_bridge.h"
#include "sound/mixer/core_system.h"
#include "sound/mixer/sound_impl.h"
#include "sound/system/sound_manager.h"
#include "sound/system/sound_system.h"
#include "tests/sound/system/sound_test_support.h"
#include "tests/support/temp_dir.h"

namespace bridgetest {

namespace fs = std::filesystem;

inline void WriteFile(const fs::path& path, const akbtool::Bytes& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = tree.path();
        const fs::path sound = root / "files" / "SOUND";
        const akbtool::Bytes longSound = soundtest::PcmImage(320000);   // ten seconds
        const akbtool::Bytes shortSound = soundtest::PcmImage(2500);    // under a tenth
        WriteFile(sound / "BGM" / "BGM01.akb", longSound);
        WriteFile(sound / "BGM" / "BGM02.akb", longSound);
        for (const char* se : {"SE000_00", "SE000_02", "SE001_05", "SE002_01", "SE003_07", "SE004_00"})
            WriteFile(sound / "SE" / (std::string(se) + ".akb"), longSound);
        WriteFile(sound / "SE" / "SE009_09.akb", shortSound);
        WriteFile(sound / "VOICE" / "en_ev001", longSound);
        WriteFile(sound / "VOICE" / "en_c001", longSound);
        OS_SetDataRoot(root.c_str());
        KOVA::SoundSystem::SetOutput(output);
        SndBridgeInitialize();
    }
    void TearDown() override
    {
        SndBridgeTerminate();
        KOVA::CoreSystem::ClearSources();
        KOVA::SoundSystem::SetOutput(KOVA::SoundOutput::Device);
        OS_SetDataRoot(nullptr);
    }
    // One game frame as the platform runs it: the engine layer's pass, then the bridge's.
    static void Frame()
    {
        EmuSndMain();
        SndBridgeUpdate();
    }
    // Starts music or a sound effect on a fresh handle and runs the two frames after which it
    // plays (the request, then the library's start); returns the library's sound id.
    static u32 StartMusic(EmuSndHandle* h, int seq)
    {
        EmuSndHandleInit(h);
        EmuSndArcPlayerStartSeq(h, seq);
        Frame();
        Frame();
        return SlotOf(*h).soundId;
    }
    static u32 StartSoundEffect(EmuSndHandle* h, int arc, int index)
    {
        EmuSndHandleInit(h);
        EmuSndArcPlayerStartSeqArc(h, arc, index);
        Frame();
        Frame();
        return SlotOf(*h).soundId;
    }
    // Starts a sound effect and runs frames (sleeping between them, so that the audio output
    // renders) until its handle ends; false when it has not ended after 300 frames.
    static bool PlaysToItsEnd(int arc, int index, int sleepMs)
    {
        EmuSndHandle h;
        EmuSndHandleInit(&h);
        EmuSndArcPlayerStartSeqArc(&h, arc, index);
        for (int frame = 0; frame < 300; ++frame) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
            if (!EmuSndHandleIsValid(&h)) return true;
        }
        return false;
    }
    static const SndBridgeSlot& SlotOf(const EmuSndHandle& h) { return *SndBridgeGetSlot(static_cast<int>(h.id & 31)); }
    static KOVA::SoundImpl* SoundOf(const EmuSndHandle& h) { return KOVA::SoundManager::Find(SlotOf(h).soundId); }
    static int PlayingSlots()
    {
        int n = 0;
        for (int i = 0; i < kSndBridgeSlotCount; ++i) n += (SndBridgeGetSlot(i)->flags & SND_SLOT_PLAYING) ? 1 : 0;
        return n;
    }

    KOVA::SoundOutput output = KOVA::SoundOutput::None;
    TempDir tree;
    fs::path root;
};

}  // namespace bridgetest
