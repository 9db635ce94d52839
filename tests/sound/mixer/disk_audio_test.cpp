// The whole library on a real SDL audio device: SDL's disk driver writes what the device
// plays to a file, which must hold the sound's samples.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "sound/system/fenlib.h"
#include "sound/system/sound_system.h"
#include "tests/support/temp_dir.h"
#include "tools/akb/akb_writer.h"

using namespace KOVA;

namespace {

// A stereo PCM sound at the output rate, never silent, so that it is found in the file.
akbtool::Bytes StereoPcm(u32 frames, std::vector<s16>* pcm)
{
    akbtool::AkbSound s;
    s.material.format = 1;
    s.material.channels = 2;
    s.material.sampleRate = 32000;
    s.material.sampleCount = frames;
    *pcm = akbtool::ToneSamples(frames, 2, 32000, 440.0, 30000.0);
    for (std::size_t i = 0; i < pcm->size(); ++i) {
        // The extremes included (the conversion's range is -32767..32767: -32768 comes out as
        // -32767 by design), and no zero that could be taken for silence.
        s16& v = (*pcm)[i];
        if (i % 97 == 0) v = (i / 97) % 2 ? 32767 : -32767;
        if (v == 0) v = static_cast<s16>(i % 2 ? 1 : -1);
    }
    s.material.payload = akbtool::PcmBytes(*pcm);
    return akbtool::WriteAkb(s);
}

TEST(DiskAudio, FullVolumePcmReachesTheDeviceUnchanged)
{
    TempDir dir;
    const std::string file = dir / "device.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv output("SDL_DISKAUDIOFILE", file.c_str());
    SoundSystem::SetOutput(SoundOutput::Device);

    std::vector<s16> pcm;
    const akbtool::Bytes image = StereoPcm(6000, &pcm);
    ASSERT_EQ(fenlibInitialize(), 0);
    u32 id = 0;
    ASSERT_EQ(fenlibCreateSound(&id, image.data(), static_cast<u32>(image.size())), 0);
    ASSERT_EQ(fenlibPlay(id, 0, 0), 0);
    // The disk driver pulls blocks at the real-time rate; the sound lasts under 0.2 s.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    do {
        fenlibUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (fenlibGetStatus(id) != 0 && std::chrono::steady_clock::now() < until);
    EXPECT_EQ(fenlibGetStatus(id), 0) << "the sound did not finish";
    std::this_thread::sleep_for(std::chrono::milliseconds(40));  // a block or two of silence after it
    ASSERT_EQ(fenlibRelease(), 0);  // closes the device and its file

    const std::string raw = dir.read("device.raw");
    std::vector<s16> written(raw.size() / 2);
    std::memcpy(written.data(), raw.data(), written.size() * 2);
    std::size_t first = 0;
    while (first < written.size() && written[first] == 0) ++first;
    ASSERT_EQ(first % 2, 0u) << "the sound must start on a whole stereo frame";
    ASSERT_GE(written.size() - first, pcm.size()) << "the device file ends inside the sound";
    // The last two frames stay in the source's interpolation history when the data ends and
    // are never mixed, as the render steps say; everything before them is exact.
    const std::size_t heard = pcm.size() - 2 * 2;
    std::size_t diff = 0;
    while (diff < heard && written[first + diff] == pcm[diff]) ++diff;
    EXPECT_EQ(diff, heard) << "sample " << diff << ": " << (diff < heard ? written[first + diff] : 0) << " for "
                           << (diff < heard ? pcm[diff] : 0);
    // Then silence: nothing left over from the sound.
    for (std::size_t i = first + heard; i < written.size(); ++i) ASSERT_EQ(written[i], 0) << i;
}

}  // namespace
