// A vector of at most N elements stored in place. Going past N is the fatal check
// "vector size over."; nothing is ever allocated.
#pragma once

#include <array>

#include "platform/base/panic.h"
#include "platform/base/types.h"

namespace world {

template <typename T, u32 N>
class FixedVector {
public:
    static constexpr u32 kCapacity = N;

    u32 size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == N; }
    T& operator[](u32 i) { return m_items[i]; }
    const T& operator[](u32 i) const { return m_items[i]; }
    T* begin() { return m_items.data(); }
    T* end() { return m_items.data() + m_count; }
    const T* begin() const { return m_items.data(); }
    const T* end() const { return m_items.data() + m_count; }

    void push_back(const T& value)
    {
        ORV_ASSERT_VECTOR("user/world/state/fixed_vector", m_count < N);
        m_items[m_count++] = value;
    }
    // Removes element i; the later ones move up.
    void erase(u32 i)
    {
        if (i >= m_count) return;
        for (u32 k = i + 1; k < m_count; ++k) m_items[k - 1] = m_items[k];
        m_items[--m_count] = T{};
    }
    void clear()
    {
        m_items.fill(T{});
        m_count = 0;
    }

private:
    std::array<T, N> m_items{};
    u32 m_count = 0;
};

}  // namespace world
