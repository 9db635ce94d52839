// The model commands: up to two script models on the battle stage, created, loaded, placed,
// animated, faded and deleted by slot (0 or 1).
#include "user/battle/script/battle_script_engine.h"

namespace btl {

namespace {

// Word 0 is resolved before it selects the slot, so each command built on this helper has its
// other operands from word 1 on.
BattleEventSymbol& slotOf(BattleScriptEngine& e, const ScriptInstruction& in) { return e.symbol(e.resolve(in.word(0))); }

// Reads three consecutive words without resolving them; first = 1 takes words 1, 2 and 3 as x, y
// and z.
FixedVec3 vectorAt(const ScriptInstruction& in, u32 first) { return FixedVec3{in.word(first), in.word(first + 1), in.word(first + 2)}; }

// Offsets are in instruction words. The texture name starts 8 words after the model name and the
// destination 8 after that, so each name has 8 words of room.
constexpr u32 kModelNameWord = 0;
constexpr u32 kTextureNameWord = 8;
constexpr u32 kCreateDestWord = 16;
constexpr u32 kMotionNameWord = 1;

void createModel(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Word 0 is name text here, not a slot. The slot comes back from createSymbol and goes into a
    // script variable, from which later commands can address the model.
    const s32 slot = e.createSymbol(in.text(kModelNameWord), in.text(kTextureNameWord));
    e.setVariable(e.resolve(in.word(kCreateDestWord)), slot);
}

// Waits while the slot's test reports loading; execute and update ask the same.
class WaitLoadingCommand : public BattleScriptCommandBase {
public:
    using Test = bool (BattleEventSymbol::*)() const;
    // The test is a pointer to a member function, so one class serves the model, texture and
    // motion waits.
    explicit WaitLoadingCommand(Test loading) : m_loading(loading) {}
    // True means finished, so a slot that has already loaded costs no wait.
    bool execute(BattleScriptEngine& e, s32&, const ScriptInstruction& in) override { return !(slotOf(e, in).*m_loading)(); }
    // The slot is looked up again on every call; the command keeps no state of its own between
    // updates.
    bool update(BattleScriptEngine& e, s32&, const ScriptInstruction& in) override { return !(slotOf(e, in).*m_loading)(); }

private:
    Test m_loading;
};

void addMotion(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).addMotion(in.text(kMotionNameWord)); }

void startMotion(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // Unlike the placing and fading commands, all operands are resolved here; the second one
    // counts as true for any nonzero value.
    slotOf(e, in).startMotion(e.resolve(in.word(1)), e.resolve(in.word(2)) != 0, e.resolve(in.word(3)));
}

void setPosition(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).setPosition(vectorAt(in, 1)); }

void setRotation(BattleScriptEngine& e, const ScriptInstruction& in)
{
    // The script gives whole-number words in degrees, converted one axis at a time to the engine's
    // angle unit.
    slotOf(e, in).setRotation(DegreesToAngle(in.word(1)), DegreesToAngle(in.word(2)), DegreesToAngle(in.word(3)));
}

void setAlpha(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).setAlpha(in.word(1), in.word(2)); }
void setScale(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).setScale(vectorAt(in, 1)); }
void setShow(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).setShow(in.word(1) != 0); }
void deleteModel(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).remove(); }
void setShadowAlpha(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).setShadowAlpha(in.word(1), in.word(2)); }
void setShadowShow(BattleScriptEngine& e, const ScriptInstruction& in) { slotOf(e, in).setShadowShow(in.word(1) != 0); }

}  // namespace

void AddModelCommands(CommandSink& owned, BattleScriptCommandBase** table)
{
    PlaceFunction(owned, table, bsc::kCreateModel, createModel);
    // Three separate instances, each bound to its own loading test. Ownership moves in with the
    // unique_ptr, while the table itself holds plain pointers.
    PlaceCommand(owned, table, std::make_unique<WaitLoadingCommand>(&BattleEventSymbol::isModelLoading), {bsc::kWaitLoadingModel});
    PlaceCommand(owned, table, std::make_unique<WaitLoadingCommand>(&BattleEventSymbol::isTextureLoading), {bsc::kWaitLoadingTexture});
    PlaceCommand(owned, table, std::make_unique<WaitLoadingCommand>(&BattleEventSymbol::isMotionLoading), {bsc::kWaitLoadingMotion});
    PlaceFunction(owned, table, bsc::kAddMotion, addMotion);
    PlaceFunction(owned, table, bsc::kStartMotion, startMotion);
    PlaceFunction(owned, table, bsc::kSetPosition, setPosition);
    PlaceFunction(owned, table, bsc::kSetRotation, setRotation);
    PlaceFunction(owned, table, bsc::kSetAlpha, setAlpha);
    PlaceFunction(owned, table, bsc::kSetScale, setScale);
    PlaceFunction(owned, table, bsc::kSetShow, setShow);
    PlaceFunction(owned, table, bsc::kDeleteModel, deleteModel);
    PlaceFunction(owned, table, bsc::kSetShadowAlpha, setShadowAlpha);
    PlaceFunction(owned, table, bsc::kSetShadowShow, setShadowShow);
}

}  // namespace btl
