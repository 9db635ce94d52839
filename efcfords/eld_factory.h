// Creator of one object kind, found by the type key of the records it serves.
#pragma once

#include "efcfords/eld_types.h"

namespace eld {

class IObject;

class Factory {
public:
    explicit Factory(const Key& key) : key_(key) {}
    Factory(const Factory&) = delete;
    Factory& operator=(const Factory&) = delete;
    virtual ~Factory() = default;

    virtual IObject* create(const Record& record, u32 unused = 0) = 0;
    // Once per record of the kind when its package is registered.
    virtual void prepare(const Record& record) {}
    virtual void release(const Record& record) {}
    // For every earlier record of the same kind in the same package, before prepare.
    virtual void link(const Record& earlier, const Record& record) {}
    // Whether the record's body, its nested offsets, counts and version fit the package;
    // a package holding one record that fails is refused whole.
    virtual bool validate(const Record& record) const = 0;

    const Key& key() const { return key_; }

private:
    Key key_;
};

}  // namespace eld
