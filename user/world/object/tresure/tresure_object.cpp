/*
 * Creates money and item boxes on the map, each with a character model and a flag that tells
 * whether it was opened. The create functions build the object with makeBox(), fill in its
 * content, let setupModel() load and pose the model, and place the box last. The flag fields must
 * be set before setupModel(), which reads them through isOpened(). A box deletes its model when
 * destroyed, and callers get back only the number they passed in.
 */
#include "user/world/object/tresure/tresure_object.h"

#include <cstdio>
#include <cstring>

#include "platform/base/panic.h"
#include "user/egs/character_mng.h"
#include "user/state/flags/flag_manager.h"

namespace object {

namespace {
constexpr const char* kSrc = "user/world/object/tresure/tresure_object";
constexpr const char* kStockBoxModel = "o000";
constexpr u32 kNoShadow = 2;

enum class BoxKind { Money, Item };

void setupModel(TresureObject* box, BoxKind kind, const char* modelName, const FixedVec3& position)
{
    CCharacterMng& characters = CCharacterMng::instance();
    const bool stock = std::strcmp(modelName, kStockBoxModel) == 0;
    const s32 index = (kind == BoxKind::Item && stock) ? characters.setCharacterByPath(modelName, 0)
                                                        : characters.setCharacterSameName(modelName, 0);
    box->modelIndex = index;
    if (index < 0) {
        // Turns any negative result into -1, the one value the destructor takes as no model. The
        // box itself remains and is still placed.
        box->modelIndex = -1;
        return;
    }
    characters.setPosition(index, &position);
    characters.setShadowType(index, kNoShadow);
    // Item boxes take the stock motions and the open pose only with the stock model.
    if (!stock) {
        // A money box with another model gets no stock motions but goes on to the check below,
        // which poses it only if the open pose is registered.
        if (kind == BoxKind::Item) return;
    } else {
        characters.addMotion(index, kStockBoxModel);
    }
    if (box->isOpened() && characters.isMotionRegistered(index, kBoxMotionOpenPose))
        characters.startMotion(index, kBoxMotionOpenPose, true, 0);
}

template <typename Box>
Box* makeBox(const char* format, s32 silent, s32 flagIndex, s32 flagBank, s32 trapParty, s32 number)
{
    char name[MapObject::kNameBytes];
    // Number 7 with the money format gives "gb_07"; a name too long for the buffer is cut.
    std::snprintf(name, sizeof name, format, number);
    Box* box = new Box(name, number);
    box->silent = silent;
    box->flagIndex = flagIndex;
    box->flagBank = flagBank;
    box->trapParty = trapParty;
    return box;
}
}  // namespace

TresureObject::TresureObject(const char* name, s32 number) : MapObject(name, number) { moSetActive(true); }

TresureObject::~TresureObject()
{
    if (modelIndex != -1) CCharacterMng::instance().deleteCharacter(modelIndex);
}

void TresureObject::moSetPosition(const FixedVec3& position)
{
    MapObject::moSetPosition(position);
    // Raised by the radius so that the sphere rests on the position, while the box centre is the
    // position itself.
    sphereCentre = {position.x, position.y + sphereRadius, position.z};
    boxCentre = position;
}

bool TresureObject::isOpened() const
{
    // A negative bank or index means the box has no flag and counts as closed; the test also keeps
    // a negative bank out of the unsigned cast.
    if (flagBank < 0 || flagIndex < 0) return false;
    return evt::FlagManager::isOn(static_cast<u32>(flagBank), flagIndex);
}

s32 createMurnelBox(s32 silent, u32 amount, s32 flagIndex, s32 flagBank, s32 trapParty, s32 number,
                    const FixedVec3& position, const char* modelName)
{
    if (!modelName) ORV_PANIC(kSrc, "Pointer must not be NULL (model_name)");
    auto* box = makeBox<MurnelBoxObject>("gb_%02d", silent, flagIndex, flagBank, trapParty, number);
    box->amount = amount;
    setupModel(box, BoxKind::Money, modelName, position);
    // setupModel() placed only the model; this sets the object's position and its contact shapes,
    // even when no model was loaded.
    box->moSetPosition(position);
    return number;
}

s32 createItemBox(s32 silent, u32 itemId, s32 flagIndex, s32 flagBank, s32 trapParty, s32 number,
                  const FixedVec3& position, const char* modelName)
{
    if (!modelName) ORV_PANIC(kSrc, "Pointer must not be NULL (model_name)");
    auto* box = makeBox<ItemBoxObject>("ib_%02d", silent, flagIndex, flagBank, trapParty, number);
    box->itemId = itemId;
    box->count = 1;
    setupModel(box, BoxKind::Item, modelName, position);
    box->moSetPosition(position);
    return number;
}

}  // namespace object
