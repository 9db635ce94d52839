// Run-time class identifiers: each constructed id takes the next value of one program-wide
// counter that starts at 1000 (the first id is 1001). Classes keep one id in a
// function-local static and compare ids for kind checks.
#pragma once

#include "platform/base/types.h"

namespace ds {

class ClassTypeId {
public:
    ClassTypeId();
    u32 value() const { return m_id; }
    bool operator==(const ClassTypeId& other) const { return m_id == other.m_id; }

private:
    u32 m_id;
};

}  // namespace ds
