// A fixed-capacity list of fighters (or reaction entries) kept in place: no allocation,
// entries behind a removed one move down. Overflow and a read past the count are fatal.
#pragma once

#include "platform/base/panic.h"
#include "platform/base/types.h"

namespace btl {

template <typename T, u32 N>
class FighterList {
public:
    static constexpr u32 kCapacity = N;

    u32 count() const { return m_count; }
    bool empty() const { return m_count == 0; }
    bool full() const { return m_count == N; }
    void clear() { m_count = 0; }

    T& operator[](u32 i)
    {
        check(i);
        return m_items[i];
    }
    const T& operator[](u32 i) const
    {
        check(i);
        return m_items[i];
    }
    T& front() { return (*this)[0]; }

    void push(const T& value) { insert(m_count, value); }

    // Moves the entries from i up by one; i may be the count (append).
    void insert(u32 i, const T& value)
    {
        if (m_count >= N) OS_PanicHalt(kSource, __LINE__, "vector size over.");
        if (i > m_count) OS_PanicHalt(kSource, __LINE__, "vector invalid reference position.");
        for (u32 j = m_count; j > i; --j) m_items[j] = m_items[j - 1];
        m_items[i] = value;
        ++m_count;
    }

    void erase(u32 i)
    {
        check(i);
        for (u32 j = i + 1; j < m_count; ++j) m_items[j - 1] = m_items[j];
        --m_count;
    }

    void swap(u32 i, u32 j)
    {
        T t = (*this)[i];
        (*this)[i] = (*this)[j];
        (*this)[j] = t;
    }

    bool contains(const T& value) const { return indexOf(value) >= 0; }
    s32 indexOf(const T& value) const
    {
        for (u32 i = 0; i < m_count; ++i) {
            if (m_items[i] == value) return static_cast<s32>(i);
        }
        return -1;
    }

    // Appends unless already listed.
    void pushUnique(const T& value)
    {
        if (!contains(value)) push(value);
    }

private:
    static constexpr const char* kSource = "system/ds/utility/ds_util";

    void check(u32 i) const
    {
        if (i >= m_count) OS_PanicHalt(kSource, __LINE__, "vector invalid reference position.");
    }

    T m_items[N] = {};
    u32 m_count = 0;
};

}  // namespace btl
