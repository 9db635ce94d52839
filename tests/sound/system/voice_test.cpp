// Voices and the start of a sound: material choice, formats, and sounds that cannot play
// still reaching their end.
#include <gtest/gtest.h>

#include "sound/file/akb.h"
#include "sound/mixer/sound_impl.h"
#include "sound/system/action_manager.h"
#include "sound/system/sound_manager.h"
#include "sound/system/voice.h"
#include "sound/system/voice_starter.h"
#include "tests/sound/system/sound_test_support.h"

namespace {

using soundtest::LibraryTest;
using soundtest::PcmImage;
using soundtest::PcmSound;

// Checks the path from an AKB image to a voice that plays or ends, mostly through the public
// calls: create, play, tick, then read the status. The library runs without an output device, so
// sounds advance only when a test ticks the library or renders blocks by hand. Some cases go below
// that API, building a voice or a sound directly, or asking for material choices without playing.
// A sound that cannot play must still reach its end, and several cases also require the log line
// that goes with it.
class VoiceTest : public LibraryTest {};

// An "AKB " version-0 header whose format byte says 3, which no transfer decodes.
akbtool::Bytes UnknownFormatImage()
{
    // The byte is patched after the image is written, so the rest of the header stays that of a
    // normal 100-sample PCM image.
    akbtool::Bytes image = PcmImage(100, 0, 0);
    akbtool::PutU8(image, 0x0C, 3);
    return image;
}

TEST_F(VoiceTest, UnknownFormatEndsTheSoundWithOneLine)
{
    akbtool::Bytes image = UnknownFormatImage();
    // No sound owns this voice, so its failure shows only in the return value and the finished
    // flag; the warning checked further down comes from StartVoice.
    KOVA::Voice voice(nullptr, image.data(), static_cast<u32>(image.size()));
    EXPECT_EQ(voice.Initialize(false, 0), -1);
    EXPECT_TRUE(voice.IsFinished());
    EXPECT_TRUE(log.lines().empty());

    // The same through the start of a sound (the header is used as it stands).
    KOVA::OnMemorySound sound(&KOVA::LibraryVoiceStarter());
    sound.Setup(0x00010000, image.data());
    EXPECT_EQ(sound.StartVoice(), -1);
    EXPECT_EQ(sound.State(), KOVA::SOUND_FINISHED);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"[warn][SoundImpl::Play]voice create failed"});
}

TEST_F(VoiceTest, StartBeyondTheEndOfANonLoopingSoundEndsIt)
{
    const u32 id = Create(PcmImage(32000));  // one second
    // 32000 frames at 32,000 Hz last 1000 ms, so a start at 2000 ms lies past the end.
    fenlibPlay(id, 0, 2000);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
    EXPECT_TRUE(log.contains("[warn][warn] seek time over"));
}

TEST_F(VoiceTest, SoundWithoutDataEndsWithoutRendering)
{
    akbtool::AkbSound s = PcmSound(0);
    const u32 id = Create(akbtool::WriteAkb(s));
    ASSERT_NE(id, 0u);
    fenlibPlay(id, 0, 0);
    // No block is rendered between these ticks, so the end cannot depend on the mixer consuming
    // data.
    fenlibUpdate();
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
}

TEST_F(VoiceTest, UndecodableVorbisEndsTheSound)
{
    akbtool::AkbSound s = PcmSound(1000);
    s.material.format = 5;
    s.material.payload = akbtool::Bytes(4000, 0x5A);  // not an Ogg stream
    u32 id = 0;
    // Stored by hand because Create would count a refused image as a failure, while here a refusal
    // only skips the test.
    images.push_back(akbtool::WriteAkb(s));
    if (fenlibCreateSound(&id, images.back().data(), static_cast<u32>(images.back().size())) != 0)
        GTEST_SKIP() << "the image check already refuses this payload";
    fenlibPlay(id, 0, 0);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
    EXPECT_TRUE(log.contains("[warn][Error] Voice::Initialize transfer initialize failed"));
}

akbtool::Bytes Bank(u8 mode, std::vector<u8> weights)
{
    akbtool::BankSound b;
    b.selectMode = mode;
    for (u8 w : weights) {
        akbtool::BankMaterial m;
        m.weight = w;
        m.material = PcmSound(100).material;
        b.materials.push_back(m);
    }
    return akbtool::WriteAkb2Bank(b);
}

std::vector<s32> Choices(akbtool::Bytes& image, int n)
{
    const void* header = KOVA::AkbCheckImage(image.data(), static_cast<u32>(image.size()));
    EXPECT_NE(header, nullptr);
    // One sound serves all n calls, so a choice can depend on the one before it.
    KOVA::OnMemorySound sound;
    std::vector<s32> out;
    for (int i = 0; i < n; ++i) out.push_back(KOVA::ChooseMaterial(sound, const_cast<void*>(header)));
    return out;
}

TEST_F(VoiceTest, MaterialChoiceByMode)
{
    akbtool::Bytes inTurn = Bank(3, {0, 0, 0});
    EXPECT_EQ(Choices(inTurn, 5), (std::vector<s32>{0, 1, 2, 0, 1}));

    // Weight 100 always qualifies first; the repeat is replaced by the other heaviest one.
    akbtool::Bytes random = Bank(2, {100, 50});
    EXPECT_EQ(Choices(random, 4), (std::vector<s32>{0, 1, 0, 1}));
    // A material of weight 0 never stands in for a repeat, so index 0 comes up every time.
    akbtool::Bytes onlyOne = Bank(2, {100, 0});
    EXPECT_EQ(Choices(onlyOne, 3), (std::vector<s32>{0, 0, 0}));

    akbtool::Bytes single = Bank(1, {0, 0});
    EXPECT_EQ(Choices(single, 2), (std::vector<s32>{0, 0}));
    akbtool::Bytes empty = Bank(0, {0});
    EXPECT_EQ(Choices(empty, 1), (std::vector<s32>{-1}));
    akbtool::Bytes none = Bank(3, {});
    EXPECT_EQ(Choices(none, 1), (std::vector<s32>{-1}));
}

TEST_F(VoiceTest, EmptySelectionEndsTheSoundWithItsLine)
{
    const u32 id = Create(Bank(0, {10}));
    fenlibPlay(id, 0, 0);
    // Runs only the actions, not the whole tick: the next line uses the result of Find unchecked,
    // so the sound must still be registered.
    KOVA::ActionManager::Update();
    EXPECT_EQ(KOVA::SoundManager::Find(id)->State(), KOVA::SOUND_FINISHED);
    EXPECT_TRUE(log.contains("empty!!!"));
}

TEST_F(VoiceTest, MsAdpcmSoundIsDecodedIntoTheMixAndEnds)
{
    const u32 frames = 4000;
    const u16 blockSize = 256;
    std::vector<s16> decoded;
    akbtool::AkbSound s = PcmSound(frames);
    s.material.format = 2;
    // ADPCM is lossy, so the mix is compared with the encoder's own decoded samples, not with the
    // original tone.
    s.material.payload = akbtool::EncodeMsAdpcm(akbtool::ToneSamples(frames, 1, 32000, 500.0), 1, blockSize, &decoded);
    s.material.codec = akbtool::MsAdpcmCodecBlock(blockSize, frames, 0, 0);
    const u32 id = Create(akbtool::WriteAkb(s));
    ASSERT_NE(id, 0u);
    fenlibPlay(id, 0, 0);
    fenlibUpdate();
    ASSERT_EQ(fenlibGetStatus(id), 3);

    // The first block carries the decoded tone, spread on both outputs at 1/sqrt(2).
    const int index = KOVA::CoreSystem::NextOutputIndex();
    RenderBlocks(1);
    const s16* out = KOVA::CoreSystem::OutputBuffer(index);
    for (int i = 0; i < 512; i += 37) {
        // The two 32767 factors cancel: a decoded 10000 is expected as about 7071, give or take 1
        // for rounding.
        const f32 expected = static_cast<f32>(decoded[i]) * (0.70710677f / 32767.0f) * 32767.0f;
        EXPECT_NEAR(out[2 * i], expected, 1.0f) << i;
        EXPECT_EQ(out[2 * i], out[2 * i + 1]);
    }
    // 4000 frames fill just under eight blocks of 512, so thirteen in all run well past the end.
    RenderBlocks(12);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
}

TEST_F(VoiceTest, StoppedVoiceFinishesItsSoundAtTheNextTick)
{
    // Ten seconds of sound with no block rendered, so only the stop can end it.
    const u32 id = Create(PcmImage(320000));
    fenlibPlay(id, 0, 0);
    fenlibUpdate();
    KOVA::SoundImpl* s = KOVA::SoundManager::Find(id);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->GetVoice(), nullptr);
    EXPECT_FALSE(s->GetVoice()->IsFinished());
    EXPECT_EQ(s->GetVoice()->Source()->GetQueuedBufferCount(), 2);  // primed with two buffers
    fenlibStop(id, 0);
    fenlibUpdate();
    EXPECT_EQ(fenlibGetStatus(id), 0);
}

}  // namespace
