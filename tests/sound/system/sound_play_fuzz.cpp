// Plays images from the fuzzer through the whole library: creation (the image check), the
// start with its play rules against other playing sounds, ticks, decoding and mixed blocks.
// An input that starts with "AKB" is a whole image; any other input is a rule block.
#include <cstddef>
#include <cstring>
#include <vector>

#include "sound/mixer/core_system.h"
#include "sound/system/fenlib.h"
#include "sound/system/sound_log.h"
#include "sound/system/sound_manager.h"
#include "sound/system/sound_system.h"
#include "tests/sound/system/idle_worker.h"
#include "tools/akb/akb_writer.h"

namespace {

// Blocks mixed after every sound has started (16 ms each).
constexpr int kMixedBlocks = 8;

bool Setup()
{
    KOVA::SetLogSink([](const char*) {});
    KOVA::SoundSystem::SetOutput(KOVA::SoundOutput::None);
    if (fenlibInitialize() != 0) return false;
    soundtest::WaitForIdleWorker();
    return true;
}

akbtool::Bytes RuleSound(const u8* data, size_t size, u32 number)
{
    akbtool::AkbSound s;
    s.version = 3;
    s.soundNumber = number;
    s.priority = size ? data[0] : 0;
    s.material.format = 1;
    s.material.channels = 1;
    s.material.sampleCount = 600;
    s.material.payload = akbtool::PcmBytes(std::vector<s16>(600, 500));
    s.rules.assign(data, data + size);
    // Keep the payload on a sample boundary: the mixer reads samples straight from the image.
    if (s.rules.size() & 1) s.rules.push_back(0);
    return akbtool::WriteAkb(s);
}

// Creates and starts every image, then ticks and mixes a few blocks, so that each codec's
// decoder and the mixer run over what the image holds; then stops everything.
void PlayAll(const std::vector<akbtool::Bytes>& images)
{
    std::vector<u32> ids;
    for (const auto& image : images) {
        u32 id = 0;
        if (fenlibCreateSound(&id, image.data(), static_cast<u32>(image.size())) == 0) ids.push_back(id);
    }
    for (u32 id : ids) {
        fenlibPlay(id, 0, 0);
        fenlibUpdate();
        KOVA::CoreSystem::Render();
    }
    for (int i = 0; i < kMixedBlocks; ++i) {
        KOVA::CoreSystem::Render();
        fenlibUpdate();
    }
    KOVA::SoundManager::StopAll(0);
    for (int i = 0; i < 20 && KOVA::SoundManager::Count() > 0; ++i) fenlibUpdate();
    // A sound that outlives a stop would read its image after it is gone.
    if (KOVA::SoundManager::Count() > 0) __builtin_trap();
    KOVA::CoreSystem::MixSources();  // deletes the destroyed sources
}

bool IsImage(const u8* data, size_t size) { return size >= 3 && std::memcmp(data, "AKB", 3) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static const bool ready = Setup();
    if (!ready || size < 1) return 0;
    std::vector<akbtool::Bytes> images;
    if (IsImage(data, size)) {
        // A whole image ("AKB " or "AKB2", as the seeds are), played beside a plain sound.
        images.emplace_back(data, data + size);
        images.push_back(RuleSound(nullptr, 0, 0));
    } else {
        // A rule block of fuzz bytes on two sounds of one number, so each sees the other.
        images.push_back(RuleSound(data + 1, size - 1, 1));
        images.push_back(RuleSound(data + 1, size - 1, 1));
    }
    PlayAll(images);
    return 0;
}
