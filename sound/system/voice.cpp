#include "sound/system/voice.h"

#include <new>

#include "sound/codec/transfer_ms_adpcm.h"
#include "sound/codec/transfer_ogg_vorbis.h"
#include "sound/codec/transfer_pcm.h"
#include "sound/file/akb.h"
#include "sound/mixer/core_system.h"
#include "sound/system/sound_log.h"

namespace KOVA {

Voice::Voice(SoundImpl* owner, const void* material, u32 available)
    : m_owner(owner), m_material(material), m_available(available)
{
}

Voice::~Voice()
{
    // Once Destroy returns the source is never rendered again, so the transfer can go.
    if (m_source) m_source->Destroy();
    delete m_transfer;
}

s8 Voice::Initialize(bool streaming, u32 startMs)
{
    (void)streaming;  // every sound is held in memory: the streaming path is never taken
    switch (AkbGetAudioFormat(m_material)) {
    case AKB_FORMAT_PCM16: m_transfer = new (std::nothrow) TransferPcm(m_material, m_available); break;
    case AKB_FORMAT_MSADPCM: m_transfer = new (std::nothrow) TransferMSAdpcm(m_material, m_available); break;
    case AKB_FORMAT_VORBIS: m_transfer = new (std::nothrow) TransferOggVorbis(m_material, m_available); break;
    default: m_finished = 1; return -1;
    }
    if (!m_transfer) {
        Warn("Create Transfer failed!! heap memory insufficient");
        m_finished = 1;
        return -1;
    }
    const u32 r = m_transfer->Initialize(startMs);
    if (r == TRANSFER_SEEK_OVER) {
        Warn("[warn] seek time over");  // the doubled prefix is the library's own
        m_finished = 1;
        return -1;
    }
    if (r != TRANSFER_OK) {
        Warn("[Error] Voice::Initialize transfer initialize failed");
        m_finished = 1;
        return -1;
    }
    const s8 result = CoreSystem::CreateSource(&m_source, AkbGetSampleRate(m_material), AkbGetChannels(m_material), this);
    if (result < 0) {
        m_source = nullptr;
        m_finished = 1;
    }
    return result;
}

void Voice::FillOne()
{
    TransferBuffer buffer;
    const u32 r = m_transfer->Fill(&buffer);
    if (r == TRANSFER_ERROR) m_decodeError = true;
    if (buffer.data && buffer.bytes > 0) m_source->SubmitBuffer(static_cast<const s16*>(buffer.data), buffer.bytes);
}

s8 Voice::Start()
{
    if (!m_source || !m_transfer) return -1;
    for (int i = 0; i < 2; ++i)
        if (!m_finished) FillOne();
    // Nothing to play (no data, or the decoder failed at once): the source would never call
    // back, so the voice ends here instead of holding its sound for good.
    if (m_source->GetQueuedBufferCount() < 1) m_finished = 1;
    return m_source->Start();
}

void Voice::OnBufferEnd()
{
    if (!m_finished) FillOne();
    // A decoder error ends the voice like the end of the data: it will hand out nothing more.
    if ((m_transfer->IsEnd() || m_decodeError) && m_source->GetQueuedBufferCount() < 1) m_finished = 1;
}

void Voice::Stop()
{
    m_finished = 1;
    if (m_source) m_source->Pause();
}

void Voice::SetVolume(f32 volume)
{
    if (m_source) m_source->SetVolume(volume);
}

void Voice::SetFrequencyRatio(f32 ratio)
{
    if (m_source) m_source->SetFrequencyRatio(ratio);
}

void Voice::SetPan(f32 pan)
{
    if (m_source) m_source->SetPan(pan);
}

void Voice::Pause()
{
    if (m_source) m_source->Pause();
}

void Voice::Resume()
{
    if (m_source) m_source->Start();
}

void Voice::Update(u32 elapsedMs) { (void)elapsedMs; }

bool Voice::IsFinished() const { return m_finished != 0; }

}  // namespace KOVA
