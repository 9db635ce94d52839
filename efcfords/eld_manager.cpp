/*
 * Turns registered package bytes into live effect objects. A package is validated whole and
 * listed, then its records are linked and prepared by the factory matching their key. createObject
 * later maps an effect id and variant to a record, and that factory builds the object. Factories
 * should be added before the packages they serve, because records without one are skipped at
 * registration. Objects and package entries are deleted here, while factories and package bytes
 * are merely pointed to and must outlive their listing.
 */
#include "efcfords/eld_manager.h"

#include "efcfords/eld_factory.h"
#include "efcfords/eld_memory.h"
#include "efcfords/eld_object.h"
#include "efcfords/eld_package.h"

namespace eld {

Manager::~Manager()
{
    // Objects go first, while the factories and packages they were built from are still listed.
    destroyAllObjects();
    factories_.clear();
    purgePackages();
}

IObject* Manager::createObject(u32 effectId, s32 variant)
{
    u32 id = 0;
    if (table_) {
        if (!idtable::lookup(table_, tableSize_, effectId, variant, &id)) return nullptr;
    }
    const Record record = findRecord(id);
    if (!record) return nullptr;
    IObject* object = createFromRecord(record);
    if (!object) return nullptr;
    // The ids are set before start so that onStart can read them. A start that fails still returns
    // the object: it stays listed with a blocked ring until its owner destroys it.
    object->setIds(effectId, static_cast<u32>(variant));
    object->start(0);
    return object;
}

Factory* Manager::factoryFor(const Key& key) const
{
    for (ListNode* n = factories_.head(); n; n = n->next) {
        auto* f = static_cast<Factory*>(n->item);
        // The first factory added for a key wins; a later one with the same key is not reached
        // until the first is removed.
        if (keyEquals(f->key(), key)) return f;
    }
    return nullptr;
}

IObject* Manager::createFromRecord(const Record& record)
{
    Factory* factory = factoryFor(record.key());
    if (!factory) return nullptr;
    IObject* object = factory->create(record, 0);
    if (!object) return nullptr;
    object->setRecord(record);
    // The list node can run out even when the object was built, so the object is deleted again
    // instead of living unlisted, where neither pass would reach it.
    if (!objects_.pushBack(object)) {
        deleteObject(object);
        return nullptr;
    }
    object->setManager(this);
    return object;
}

void Manager::destroyObject(IObject* object, bool mustBeListed)
{
    (void)mustBeListed;  // both forms look the object up first: an unlisted one is left alone
    // The search compares addresses without touching the object, so a pointer to one already
    // deleted is ignored. Unlisting comes before deletion so that the destructor does not run on a
    // listed object.
    if (!object || !objects_.remove(object)) return;
    deleteObject(object);
}

void Manager::destroyAllObjects()
{
    // The head is read afresh on each turn, so a destructor that destroys further objects leaves
    // no stale position behind.
    while (!objects_.empty()) {
        auto* object = static_cast<IObject*>(objects_.head()->item);
        objects_.remove(object);
        deleteObject(object);
    }
}

void Manager::updateObjects()
{
    // The next node is read after the update: an update may delete other objects (a
    // sequence deletes its ended children) but never its own.
    for (ListNode* n = objects_.head(); n; n = n->next) {
        auto* object = static_cast<IObject*>(n->item);
        if (object->state() & kUpdateMask) object->update();
    }
}

// Gives each object one command step and deletes those that report true. prev is the last
// survivor: with A, B, C and B finished, prev is A, and after the removal prev->next is C, so C
// still gets its step in this pass.
void Manager::processObjects()
{
    ListNode* prev = nullptr;
    ListNode* n = objects_.head();
    while (n) {
        auto* object = static_cast<IObject*>(n->item);
        if (object->processCommand()) {
            objects_.remove(object);
            deleteObject(object);
            // Read after the deletion, since the node at n has gone back to the pool.
            n = prev ? prev->next : objects_.head();
            continue;
        }
        prev = n;
        n = n->next;
    }
}

Manager::Package* Manager::findPackage(const void* data) const
{
    for (ListNode* n = packages_.head(); n; n = n->next) {
        auto* p = static_cast<Package*>(n->item);
        if (p->data == data) return p;
    }
    return nullptr;
}

bool Manager::isRegistered(const void* package) const { return findPackage(package) != nullptr; }

bool Manager::validate(u8* package, u32 size) const
{
    // The head check comes first because the record count and offsets read below are taken from
    // that same head.
    if (!efp::checkHead(package, size)) return false;
    const u32 count = efp::recordCount(package);
    for (u32 i = 0; i < count; ++i) {
        const Record r = efp::record(package, size, i);
        // A record whose kind has no factory is accepted without a check of its body; registration
        // then skips it too.
        if (Factory* f = factoryFor(r.key()); f && !f->validate(r)) return false;
    }
    return true;
}

bool Manager::registerEfp(void* data, u32 size)
{
    auto* package = static_cast<u8*>(data);
    // A package is identified by its address, so registering the same buffer twice is refused
    // without changing the first entry.
    if (!package || findPackage(package)) return false;
    if (!validate(package, size)) return false;
    auto* entry = newOne<Package>(Package{package, size});
    if (!entry) return false;
    if (!packages_.pushBack(entry)) {
        deleteArray(entry);
        return false;
    }
    u16 flags = efp::flags(package);
    // Records are reached through their checked offsets on every use, so "relocating" only
    // marks the package; the words in the file stay offsets.
    flags |= efp::FLAG_RELOCATED;
    // The bytes already carry the registered mark, so the package is listed but its records are
    // not linked or prepared a second time.
    if (flags & efp::FLAG_REGISTERED) {
        efp::setFlags(package, flags);
        return true;
    }
    const u32 count = efp::recordCount(package);
    for (u32 i = 0; i < count; ++i) {
        const Record r = efp::record(package, size, i);
        Factory* f = factoryFor(r.key());
        if (!f) continue;
        // With records of kinds A, B, A, the third is linked to the first and then prepared, while
        // the second has no earlier partner. Going in file order means the earlier record has been
        // prepared by the time it is linked.
        for (u32 j = 0; j < i; ++j) {
            const Record earlier = efp::record(package, size, j);
            if (keyEquals(earlier.key(), f->key())) f->link(earlier, r);
        }
        f->prepare(r);
    }
    efp::setFlags(package, static_cast<u16>(flags | efp::FLAG_REGISTERED));
    return true;
}

void Manager::releaseRecords(const Package& p)
{
    const u16 flags = efp::flags(p.data);
    // The mark pairs release with prepare: without it, factories would release records they had
    // not prepared. Clearing it below lets the same bytes be registered again later.
    if (!(flags & efp::FLAG_REGISTERED)) return;
    const u32 count = efp::recordCount(p.data);
    for (u32 i = 0; i < count; ++i) {
        const Record r = efp::record(p.data, p.size, i);
        // The factory is looked up anew, so it must still be listed for its release to run.
        if (Factory* f = factoryFor(r.key())) f->release(r);
    }
    efp::setFlags(p.data, static_cast<u16>(flags & ~efp::FLAG_REGISTERED));
}

bool Manager::unregisterEfp(void* data)
{
    Package* p = findPackage(data);
    if (!p) return false;
    // The entry is unlisted before the factories release its records, so lookups made meanwhile no
    // longer find them. This call neither deletes objects built from the package nor frees its
    // bytes; the caller does both.
    packages_.remove(p);
    releaseRecords(*p);
    deleteArray(p);
    return true;
}

void Manager::purgePackages()
{
    while (!packages_.empty()) {
        auto* p = static_cast<Package*>(packages_.head()->item);
        packages_.remove(p);
        releaseRecords(*p);
        deleteArray(p);
    }
}

Record Manager::findRecord(u32 id) const
{
    for (ListNode* n = packages_.head(); n; n = n->next) {
        auto* p = static_cast<Package*>(n->item);
        const u32 count = efp::recordCount(p->data);
        for (u32 i = 0; i < count; ++i) {
            const Record r = efp::record(p->data, p->size, i);
            // Packages are searched in registration order, so when two hold the same id the
            // earlier one hides the later.
            if (r.id() == id) return r;
        }
    }
    return Record{};
}

bool Manager::setResidentTable(const void* table, u32 size)
{
    const auto* t = static_cast<const u8*>(table);
    // A table that fails the check leaves the previous one in place, while null removes it. The
    // table is kept by pointer, so its bytes must stay alive as long as it is installed.
    if (t && !idtable::check(t, size)) return false;
    table_ = t;
    tableSize_ = t ? size : 0;
    return true;
}

}  // namespace eld
