// The root of the sound library's classes: one virtual slot, the destructor, so that every
// library object can be deleted through its base.
#pragma once

namespace KOVA {

class Object {
public:
    Object() = default;
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
};

}  // namespace KOVA
