// The registry: live objects in creation order, the factories, the registered packages and
// the resident ID table; and the two per-frame passes over the objects.
#pragma once

#include "efcfords/eld_list.h"
#include "efcfords/eld_types.h"

namespace eld {

class Factory;
class IObject;

class Manager {
public:
    Manager() = default;
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    // Deletes every object, forgets the factories and purges the packages.
    ~Manager();

    IObject* createObject(u32 effectId, s32 variant);
    IObject* createFromRecord(const Record& record);
    void destroyObject(IObject* object, bool mustBeListed);
    void destroyAllObjects();
    void updateObjects();
    void processObjects();

    // A package whose offsets, counts, versions or nested data do not fit its bytes is
    // refused (false) and nothing of it is kept.
    bool registerEfp(void* package, u32 size);
    bool unregisterEfp(void* package);
    void purgePackages();
    Record findRecord(u32 id) const;
    bool isRegistered(const void* package) const;
    // A table whose entries do not fit is not installed (false).
    bool setResidentTable(const void* table, u32 size);

    bool addFactory(Factory* factory) { return factories_.pushBack(factory); }
    bool removeFactory(Factory* factory) { return factories_.remove(factory); }
    Factory* factoryFor(const Key& key) const;

    const List& objects() const { return objects_; }
    bool isListed(const IObject* object) const { return objects_.contains(object); }

private:
    struct Package {
        u8* data;
        u32 size;
    };
    Package* findPackage(const void* data) const;
    bool validate(u8* package, u32 size) const;
    void releaseRecords(const Package& p);

    List objects_;
    List factories_;
    List packages_;
    const u8* table_ = nullptr;
    u32 tableSize_ = 0;
};

}  // namespace eld
