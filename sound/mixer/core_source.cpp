#include "sound/mixer/core_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "sound/file/pitch_limits.h"
#include "sound/mixer/core_system.h"

namespace KOVA {
namespace {

constexpr f32 kInvSqrt2 = 0.70710677f;
constexpr f32 kHalfPi = 1.5707964f;
constexpr f32 kTwoPi = 6.2831855f;
constexpr f64 kFixedOne = 4294967296.0;      // 1.0 in 32.32 fixed point
constexpr f32 kFixedToWeight = 0x1p-32f;     // the low 32 bits as a fraction

// Payloads inside a sound image can sit at odd offsets: samples are read bytewise.
inline f32 Sample(const s16* at)
{
    s16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

#if defined(__SSE2__)
// The frames read[a - 2] and read[a - 1] around the position, in one read (odd offsets too);
// SSE2 machines are little-endian, so the earlier frame is the low half.
inline s32 Pair(const s16* read, u64 position)
{
    s32 v;
    std::memcpy(&v, read + (position >> 32) - 2, sizeof v);
    return v;
}

// The body of a mono run, once the read position is two frames in, four output frames at a
// time: the output frame at `position` lies between read[a - 2] and read[a - 1], a being its
// whole frames, and each such pair is fetched in one 32-bit read. The sums are the
// frame-by-frame mix's, element by element in the same order, so the output is the same: the
// samples and the weight's two 16-bit halves are exact as floats, and the halves' sum is the
// weight rounded once, as the plain conversion rounds it. Returns the frames mixed, a multiple
// of four; the rest is left to the caller.
template <s32 O>
u32 MixMonoFour(f32*& out, u32 n, const s16* read, const f32* gain, u64& position, u64 step)
{
    const u32 groups = n / 4;
    u64 p = position;
    const u32 lo = static_cast<u32>(p);
    const u32 s = static_cast<u32>(step);
    __m128i fraction = _mm_setr_epi32(static_cast<s32>(lo), static_cast<s32>(lo + s), static_cast<s32>(lo + 2 * s),
                                      static_cast<s32>(lo + 3 * s));
    const __m128i fractionStep = _mm_set1_epi32(static_cast<s32>(4 * s));
    const __m128i low16 = _mm_set1_epi32(0xffff);
    const __m128 half = _mm_set1_ps(65536.0f);
    const __m128 toWeight = _mm_set1_ps(kFixedToWeight);
    const __m128 g0 = _mm_set1_ps(gain[0]);
    const __m128 g1 = _mm_set1_ps(O == 2 ? gain[1] : 0.0f);
    f32* o = out;
    for (u32 k = 0; k < groups; ++k) {
        const s32 x0i = Pair(read, p);
        const s32 x1i = Pair(read, p + step);
        const s32 x2i = Pair(read, p + 2 * step);
        const s32 x3i = Pair(read, p + 3 * step);
        p += 4 * step;
        const __m128i x = _mm_setr_epi32(x0i, x1i, x2i, x3i);
        const __m128 x0 = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_slli_epi32(x, 16), 16));
        const __m128 x1 = _mm_cvtepi32_ps(_mm_srai_epi32(x, 16));
        const __m128 whole = _mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_srli_epi32(fraction, 16)), half),
                                        _mm_cvtepi32_ps(_mm_and_si128(fraction, low16)));
        const __m128 weight = _mm_mul_ps(whole, toWeight);
        const __m128 value = _mm_add_ps(x0, _mm_mul_ps(_mm_sub_ps(x1, x0), weight));
        fraction = _mm_add_epi32(fraction, fractionStep);
        if constexpr (O == 1) {
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_mul_ps(value, g0)));
            o += 4;
        } else {
            const __m128 left = _mm_mul_ps(value, g0);
            const __m128 right = _mm_mul_ps(value, g1);
            _mm_storeu_ps(o, _mm_add_ps(_mm_loadu_ps(o), _mm_unpacklo_ps(left, right)));
            _mm_storeu_ps(o + 4, _mm_add_ps(_mm_loadu_ps(o + 4), _mm_unpackhi_ps(left, right)));
            o += 8;
        }
    }
    out = o;
    position = p;
    return groups * 4;
}
#endif

}  // namespace

s8 CoreSource::Initialize(u32 rate, s32 channels, ICoreSourceCallback* callback)
{
    if (channels < 1 || channels > 2 || rate == 0) return -1;
    os::ScopedLock lock(m_stateLock);
    m_rate = rate;
    m_channels = channels;
    m_callback = callback;
    m_state = CORE_SOURCE_INITIALISED;
    SetGains(kInvSqrt2, kInvSqrt2);
    return 0;
}

void CoreSource::SetGains(f32 left, f32 right)
{
    const s32 outputs = CoreSystem::Channels() > 0 ? CoreSystem::Channels() : 2;
    if (outputs == 1 && m_channels == 1) {
        m_gain[0] = 1.0f;
    } else if (outputs != m_channels) {
        m_gain[0] = left;
        m_gain[1] = right;
    } else {
        m_gain[0] = 1.0f;
        m_gain[1] = 0.0f;
        m_gain[2] = 0.0f;
        m_gain[3] = 1.0f;
    }
}

f32 CoreSource::Position() const { return static_cast<f32>(m_fraction) * kFixedToWeight; }

s32 CoreSource::State()
{
    os::ScopedLock lock(m_stateLock);
    return m_state;
}

s32 CoreSource::GetQueuedBufferCount()
{
    os::ScopedLock lock(m_stateLock);
    return m_queued;
}

s8 CoreSource::Start()
{
    os::ScopedLock lock(m_stateLock);
    if (m_state == CORE_SOURCE_UNINITIALISED || m_state == CORE_SOURCE_DESTROYED) return -1;
    m_state = CORE_SOURCE_PLAYING;
    return 0;
}

s8 CoreSource::Pause()
{
    os::ScopedLock lock(m_stateLock);
    if (m_state == CORE_SOURCE_UNINITIALISED || m_state == CORE_SOURCE_DESTROYED) return -1;
    m_state = CORE_SOURCE_PAUSED;
    return 0;
}

void CoreSource::Destroy()
{
    {
        // The render lock first: once this returns, no render of this source runs or will run.
        os::ScopedLock render(m_renderLock);
        os::ScopedLock lock(m_stateLock);
        m_state = CORE_SOURCE_DESTROYED;
    }
    // Both locks are let go: from this store on the mixer core may delete the source, so
    // nothing after it may touch this object.
    m_released.store(true, std::memory_order_release);
}

bool CoreSource::Released() const { return m_released.load(std::memory_order_acquire); }

s8 CoreSource::SetVolume(f32 volume)
{
    os::ScopedLock lock(m_stateLock);
    if (m_state == CORE_SOURCE_UNINITIALISED || m_state == CORE_SOURCE_DESTROYED) return -1;
    m_volume.store(volume, std::memory_order_relaxed);
    return 0;
}

s8 CoreSource::SetFrequencyRatio(f32 ratio)
{
    os::ScopedLock lock(m_stateLock);
    if (m_state == CORE_SOURCE_UNINITIALISED || m_state == CORE_SOURCE_DESTROYED) return -1;
    // No number is refused; a positive ratio is held within what the mixer plays (an
    // endless one included). Zero and below keep their meaning: nothing is rendered.
    if (std::isnan(ratio)) return -1;
    if (ratio > 0.0f) ratio = std::clamp(ratio, kMinFrequencyRatio, kMaxFrequencyRatio);
    m_ratio.store(ratio, std::memory_order_relaxed);
    return 0;
}

s8 CoreSource::SetPan(f32 pan)
{
    os::ScopedLock lock(m_stateLock);
    if (m_state == CORE_SOURCE_UNINITIALISED || m_state == CORE_SOURCE_DESTROYED) return -1;
    if (pan < -1.0f) pan = -1.0f;
    if (pan > 1.0f) pan = 1.0f;
    f32 angle = (pan + 1.0f) * 0.5f * kHalfPi;
    if (angle <= 0.0f) angle += kTwoPi;
    SetGains(std::cos(angle), std::sin(angle));
    return 0;
}

s8 CoreSource::SubmitBuffer(const s16* data, u32 bytes)
{
    os::ScopedLock lock(m_stateLock);
    if (m_state == CORE_SOURCE_UNINITIALISED || m_state == CORE_SOURCE_DESTROYED) return -1;
    if (m_queued >= 2 || !data || bytes % (2u * static_cast<u32>(m_channels)) != 0) return -1;
    const s32 slot = m_queued == 0 ? m_current : (m_current ^ 1);
    m_slots[slot].data = data;
    m_slots[slot].bytes = bytes;
    ++m_queued;
    return 0;
}

void CoreSource::LoadFrame(const s16*& read, s32 index)
{
    // Payloads inside a sound image can sit at odd offsets: read each sample bytewise.
    for (s32 c = 0; c < m_channels; ++c) std::memcpy(&m_history[c][index], read + c, sizeof(s16));
    read += m_channels;
    --m_framesLeft;
}

void CoreSource::Render(f32* mix, u32 bytes)
{
    os::ScopedLock render(m_renderLock);
    {
        os::ScopedLock lock(m_stateLock);
        if (m_state != CORE_SOURCE_PLAYING) return;
    }
    const s32 outputs = CoreSystem::Channels() > 0 ? CoreSystem::Channels() : 2;
    const s32 channels = m_channels;
    // The mix is kept in sample units (the core scales by 1/32767 only at the end), so that
    // a sample at unity gain comes out exactly as it went in: dividing here and multiplying
    // back in single precision lost one unit on many samples.
    const f32 scale = CoreSystem::GetMasterVolume() * m_volume.load(std::memory_order_relaxed);
    f32 g[4];
    for (s32 i = 0; i < channels * outputs; ++i) g[i] = scale * m_gain[i].load(std::memory_order_relaxed);
    const f32 rateRatio = m_rate == static_cast<u32>(CoreSystem::kSampleRate)
                              ? 1.0f
                              : static_cast<f32>(m_rate) / static_cast<f32>(CoreSystem::kSampleRate);
    const f32 step = m_ratio.load(std::memory_order_relaxed) * rateRatio;
    if (!(step > 0.0f)) return;
    // The read position moves in 32.32 fixed point: whole frames in the high half, the
    // interpolation weight in the low. Whatever the step, each output frame advances it by
    // a whole number of frames, so no ratio can stall the loop below.
    const u64 stepFixed = static_cast<u64>(static_cast<f64>(step) * kFixedOne);
    if (stepFixed == 0) return;  // below 2^-32 a frame: the held ratios never get here

    const u32 frames = bytes / (static_cast<u32>(outputs) * 4u);
    const Slot* slot = &m_slots[m_current];
    const s16* read = slot->data ? slot->data + (slot->bytes / 2 - static_cast<u32>(m_framesLeft * channels)) : nullptr;

    u32 f = 0;
    while (f < frames) {
        while (m_framesLeft == 0) {
            if (!NextBuffer(read)) return;
        }
        if (m_historyFill < 2) return;

        // The output frames whose every advance finds its frame in the current buffer are
        // mixed in one run; the frame that would step past the buffer's end goes frame by
        // frame below, exactly as the run would, loading what the buffer still holds.
        const u64 room = ((static_cast<u64>(m_framesLeft) + 1) << 32) - 1 - m_fraction;
        const u64 run = std::min<u64>(room / stepFixed, frames - f);
        f32* out = mix + static_cast<std::size_t>(f) * static_cast<std::size_t>(outputs);
        if (run > 0) {
            const u32 n = static_cast<u32>(run);
            if (channels == 1 && outputs == 2) MixRun<1, 2>(out, n, read, g, stepFixed);
            else if (channels == 2 && outputs == 2) MixRun<2, 2>(out, n, read, g, stepFixed);
            else if (channels == 1) MixRun<1, 1>(out, n, read, g, stepFixed);
            else MixRun<2, 1>(out, n, read, g, stepFixed);
            f += n;
            continue;
        }

        const f32 weight = static_cast<f32>(m_fraction) * kFixedToWeight;
        for (s32 o = 0; o < outputs; ++o) {
            f32 sum = 0.0f;
            for (s32 c = 0; c < channels; ++c) {
                const f32 h0 = m_history[c][0];
                const f32 h1 = m_history[c][1];
                sum += (h0 + (h1 - h0) * weight) * g[o * channels + c];
            }
            out[o] += sum;
        }
        const u64 position = m_fraction + stepFixed;
        m_fraction = static_cast<u32>(position);
        for (u64 advance = position >> 32; advance > 0; --advance) {
            if (m_historyFill > 0) --m_historyFill;  // steps above 1 can outrun the data
            for (s32 c = 0; c < channels; ++c) m_history[c][0] = m_history[c][1];
            if (m_framesLeft > 0) {
                LoadFrame(read, 1);
                ++m_historyFill;
            }
        }
        ++f;
    }
}

bool CoreSource::NextBuffer(const s16*& read)
{
    s32 queued;
    {
        os::ScopedLock lock(m_stateLock);
        queued = m_queued;
    }
    if (queued == 0) return false;
    if (m_firstBuffer) {
        m_firstBuffer = 0;
    } else {
        {
            os::ScopedLock lock(m_stateLock);
            --m_queued;
            m_current ^= 1;
        }
        if (m_callback) m_callback->OnBufferEnd();
        {
            os::ScopedLock lock(m_stateLock);
            queued = m_queued;
        }
        if (queued == 0) {
            // Ran dry: a buffer that comes later is taken as a first buffer again.
            m_firstBuffer = 1;
            return false;
        }
    }
    const Slot& slot = m_slots[m_current];
    m_framesLeft = static_cast<s32>(slot.bytes / (2u * static_cast<u32>(m_channels)));
    read = slot.data;
    while (m_historyFill < 2 && m_framesLeft > 0) {
        LoadFrame(read, m_historyFill);
        ++m_historyFill;
    }
    return true;
}

template <s32 C, s32 O>
void CoreSource::MixRun(f32* out, u32 n, const s16*& read, const f32* g, u64 step)
{
    // The run's state lives in locals: the mix buffer is float like the history, and the
    // compiler cannot know that the members are not written through it.
    f32 gain[C * O];
    for (s32 i = 0; i < C * O; ++i) gain[i] = g[i];
    f32 history[2][C];
    for (s32 c = 0; c < C; ++c) {
        history[0][c] = m_history[c][0];
        history[1][c] = m_history[c][1];
    }
    // One output frame between the frames x0 and x1. The same sums as the frame-by-frame
    // mix: for a mono source 0 + x is x, and the mix never holds -0 for the order of a
    // stereo pair to matter.
    auto emit = [&](const f32* x0, const f32* x1, f32 weight) {
        f32 v[C];
        for (s32 c = 0; c < C; ++c) v[c] = x0[c] + (x1[c] - x0[c]) * weight;
        for (s32 o = 0; o < O; ++o) {
            if constexpr (C == 1) out[o] += v[0] * gain[o];
            else out[o] += v[0] * gain[o * 2] + v[1] * gain[o * 2 + 1];
        }
        out += O;
    };
    auto frame = [&](f32* x, u64 index) {
        for (s32 c = 0; c < C; ++c) x[c] = Sample(read + index * C + c);
    };

    // The position counts whole frames from the start of the run: after `a` frames the two
    // frames around it are read[a - 2] and read[a - 1], the history standing in for the
    // ones before the run.
    u64 position = m_fraction;
    u32 i = 0;
    for (; i < n && (position >> 32) < 2; ++i) {
        f32 next[C];
        const bool moved = (position >> 32) == 1;
        if (moved) frame(next, 0);
        emit(history[moved ? 1 : 0], moved ? next : history[1], static_cast<f32>(static_cast<u32>(position)) * kFixedToWeight);
        position += step;
    }
#if defined(__SSE2__)
    if constexpr (C == 1) {
        if (i < n) i += MixMonoFour<O>(out, n - i, read, gain, position, step);
    }
#endif
    for (; i < n; ++i) {
        const u64 a = position >> 32;
        f32 x0[C];
        f32 x1[C];
        frame(x0, a - 2);
        frame(x1, a - 1);
        emit(x0, x1, static_cast<f32>(static_cast<u32>(position)) * kFixedToWeight);
        position += step;
    }

    const u64 advanced = position >> 32;
    if (advanced >= 1) {
        f32 last[C];
        frame(last, advanced - 1);
        for (s32 c = 0; c < C; ++c) {
            if (advanced >= 2) m_history[c][0] = static_cast<s16>(Sample(read + (advanced - 2) * C + c));
            else m_history[c][0] = m_history[c][1];
            m_history[c][1] = static_cast<s16>(last[c]);
        }
    }
    m_framesLeft -= static_cast<s32>(advanced);
    m_fraction = static_cast<u32>(position);
    read += advanced * C;
}

}  // namespace KOVA
