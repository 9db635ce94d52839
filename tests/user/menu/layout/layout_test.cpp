// The layout: building a unit's frames, focus and pad navigation, events to the owner and to
// behaviours, groups, moves, closing, and documents.
#include "tests/user/menu/layout/layout_fixture.h"
#include "tests/user/menu/log_entries.h"

namespace layouttest {
namespace {

using xbntool::Behavior;
using xbntool::Element;
using xbntool::Frame;
using xbntool::FrameSpec;


constexpr u16 kUp = 0x0040, kDown = 0x0080, kDecide = 0x0002, kCancel = 0x0001, kL = 0x0200, kR = 0x0100;

// Three selectable frames in group 0, each with a probe; a fourth frame that is not selectable.
Element ThreeChoices()
{
    return Doc({Unit("menu", 0, {
        Frame({.id = 11, .x = 10, .y = 20, .width = 100, .height = 16, .group = 0, .choices = true}, {Behavior("Probe", {})}),
        Frame({.id = 12, .x = 10, .y = 40, .width = 100, .height = 16, .group = 0, .choices = true}, {Behavior("Probe", {})}),
        Frame({.id = 13, .x = 10, .y = 60, .width = 100, .height = 16, .group = 0}),
        Frame({.id = 14, .x = 10, .y = 80, .width = 100, .height = 16, .group = 0, .choices = true}, {Behavior("Probe", {})}),
    })});
}

TEST_F(LayoutTest, PadNavigationVisitsTheSelectableFramesInOrderAndWraps)
{
    Load(ThreeChoices());
    Owner owner;
    sys2d::Sprite3d cursor;
    L().setCursorSprites(&cursor, nullptr);
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    EXPECT_EQ(L().selectableCount(), 3u);
    EXPECT_EQ(FocusedId(), 11);
    EXPECT_EQ(L().focusIndex(), 0);
    // The cursor sits at the focused frame's left edge, centred vertically, in 20.12.
    EXPECT_EQ(cursor.position[0], 10 << 12);
    EXPECT_EQ(cursor.position[1], (20 + 8) << 12);
    EXPECT_EQ(cursor.flags & sys2d::SPRITE_HIDDEN, 0u);

    std::vector<s32> visited;
    for (int i = 0; i < 3; ++i) {
        Press(kDown);
        visited.push_back(FocusedId());
    }
    EXPECT_EQ(visited, (std::vector<s32>{12, 14, 11}));
    EXPECT_EQ(cursor.position[1], (20 + 8) << 12);
    Press(kUp);
    EXPECT_EQ(FocusedId(), 14);
    EXPECT_EQ(cursor.position[1], (80 + 8) << 12);

    // Each move: owner hears type 4 with the keys, the cursor sound, then type 3.
    ASSERT_EQ(owner.events.size(), 8u);
    EXPECT_EQ(owner.events[0], (std::pair<s32, u32>{kLayoutEventUpDown, kDown}));
    EXPECT_EQ(owner.events[1], (std::pair<s32, u32>{kLayoutEventFocusMoved, 0}));
    EXPECT_EQ(owner.focusedIds[1], 12);
    EXPECT_EQ(owner.events[6], (std::pair<s32, u32>{kLayoutEventUpDown, kUp}));
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>(4, {0, 3})));

    // Focus and blur reach the probes in order.
    Log().clear();
    Press(kDown);
    EXPECT_EQ(Log(), (std::vector<std::string>{"key:14<14", "blur:14", "focus:11"}));
    L().close();  // before the cursor goes
}

TEST_F(LayoutTest, AnOwnerOrBehaviourThatTakesTheKeyStopsTheMove)
{
    Load(ThreeChoices());
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    owner.handles = 1u << kLayoutEventUpDown;
    Press(kDown);
    EXPECT_EQ(FocusedId(), 11);
    EXPECT_TRUE(Sounds().empty());
    owner.handles = 0;
    Probe::answer = true;  // the focused frame's behaviour answers onKey
    owner.events.clear();
    Press(kDown);
    EXPECT_EQ(FocusedId(), 11);
    EXPECT_TRUE(owner.events.empty());
}

TEST_F(LayoutTest, FocusingAFrameBeyondTheListLeavesNoFocus)
{
    Load(ThreeChoices());
    ASSERT_TRUE(L().open("menu", nullptr));
    L().setFocusFrame(5);
    EXPECT_EQ(L().focusedFrame(), nullptr);
    EXPECT_EQ(L().focusIndex(), -1);
    L().setFocusFrame(-1);
    EXPECT_EQ(L().focusIndex(), -1);
    // From no focus, next finds the first and previous the last.
    L().focusNext();
    EXPECT_EQ(FocusedId(), 11);
    L().setFocusFrame(-1);
    L().focusPrevious();
    EXPECT_EQ(FocusedId(), 14);
}

TEST_F(LayoutTest, DecideAndCancelPlayTheirSoundOnlyWhenTheOwnerDoesNotHandleThem)
{
    Load(ThreeChoices());
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    Press(kDecide);
    Press(kCancel);
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 1}, {0, 2}}));
    EXPECT_EQ(menutest::LastOf(Log()), "cancel:11<11");
    owner.handles = (1u << kLayoutEventDecide) | (1u << kLayoutEventCancel);
    Sounds().clear();
    Press(kDecide);
    Press(kCancel);
    EXPECT_TRUE(Sounds().empty());
    EXPECT_EQ(menutest::LastOf(owner.events), (std::pair<s32, u32>{kLayoutEventCancel, 0}));
    // Without input nothing is read.
    L().setVisible(false);
    owner.events.clear();
    Press(kDecide);
    EXPECT_TRUE(owner.events.empty());
}

// The pad is the open unit's. Once its unit is closed, the owner hears nothing more (it may
// be gone with its scene) and no press sounds: other screens read the same buttons.
TEST_F(LayoutTest, WithNoUnitOpenThePadReachesNoOwnerAndPlaysNoSound)
{
    Load(ThreeChoices());
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    L().close();
    ASSERT_TRUE(L().inputEnabled());
    for (const u16 pad : {kDecide, kCancel, kUp, kDown, kL}) Press(pad);
    EXPECT_TRUE(owner.events.empty());
    EXPECT_TRUE(Sounds().empty());
    // Asking for a unit no document holds stores the owner, but opens nothing to press on.
    EXPECT_FALSE(L().open("nothing", &owner));
    for (const u16 pad : {kDecide, kCancel, kDown, kR}) Press(pad);
    EXPECT_TRUE(owner.events.empty());
    EXPECT_TRUE(Sounds().empty());
}

TEST_F(LayoutTest, ShoulderButtonsAloneSendTypeFiveButNotBothOrWithADirection)
{
    Load(ThreeChoices());
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    Press(kL);
    Press(kR);
    Press(kL | kR);
    EXPECT_EQ(owner.events, (std::vector<std::pair<s32, u32>>{{kLayoutEventShoulder, kL}, {kLayoutEventShoulder, kR}}));
    // R pressed while LEFT is held: no event (LEFT alone moves nothing either).
    owner.events.clear();
    frame::OS_SetPresentedPadWord(0x0020);
    ds::CPad::instance().update();
    L().update();
    frame::OS_SetPresentedPadWord(0x0020 | kR);
    ds::CPad::instance().update();
    L().update();
    EXPECT_TRUE(owner.events.empty());
}

TEST_F(LayoutTest, PositionsAddUpAndAParentMoveCarriesItsChildren)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .x = 100, .y = 50, .width = 200, .height = 100}, {
            Behavior("Probe", {}),
            Frame({.id = 2, .x = 10, .y = 5, .width = 20, .height = 10}, {
                Behavior("Probe", {}),
                Frame({.id = 3, .x = -4, .y = 3, .width = 8, .height = 8}),
            }),
        }),
    })}));
    ASSERT_TRUE(L().open("menu", nullptr));
    layout::Frame* parent = L().root()->findById(1);
    layout::Frame* child = L().root()->findById(2);
    layout::Frame* grandchild = L().root()->findById(3);
    ASSERT_TRUE(parent && child && grandchild);
    EXPECT_EQ(child->x, 110);
    EXPECT_EQ(child->y, 55);
    EXPECT_EQ(grandchild->x, 106);
    EXPECT_EQ(grandchild->y, 58);
    EXPECT_EQ(child->width, 20);
    EXPECT_EQ(child->height, 10);
    EXPECT_EQ(L().root()->findById(99), nullptr);

    Log().clear();
    parent->setPosition(105, 47, true);
    EXPECT_EQ(child->x, 115);
    EXPECT_EQ(child->y, 52);
    EXPECT_EQ(grandchild->x, 111);
    EXPECT_EQ(grandchild->y, 55);
    EXPECT_EQ(Log(), (std::vector<std::string>{"move:1:105,47", "move:2:115,52"}));
    Log().clear();
    parent->setPosition(100, 50, false);
    EXPECT_EQ(child->x, 110);
    EXPECT_TRUE(Log().empty());
}

TEST_F(LayoutTest, GroupsAreInheritedAndFramesWithoutAnyAreInGroup255)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .group = 2}, {Frame({.id = 2})}),
        Frame({.id = 3, .choices = true}, {Frame({.id = 4, .choices = true})}),
        Frame({.id = 5, .choices = true}),
    })}));
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_EQ(L().root()->group, layout::kNoGroup);
    EXPECT_EQ(L().root()->findById(2)->group, 2);
    EXPECT_EQ(L().root()->findById(3)->group, 255);
    EXPECT_EQ(L().root()->findById(4)->group, 255);

    // Group-255 frames are collected at open and the first is focused, but UP and DOWN find no
    // frame of group 0 and stay.
    EXPECT_EQ(L().selectableCount(), 3u);
    L().setVisible(true);
    EXPECT_EQ(FocusedId(), 3);
    Press(kDown);
    EXPECT_EQ(FocusedId(), 3);
    Press(kUp);
    EXPECT_EQ(FocusedId(), 3);
    // Asking for group 255 collects nothing.
    L().setFocusGroup(255, 0);
    EXPECT_EQ(L().selectableCount(), 0u);
    EXPECT_EQ(L().focusedFrame(), nullptr);
}

TEST_F(LayoutTest, FocusGroupsRebuildTheSelectableList)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .group = 0, .choices = true}),
        Frame({.id = 2, .group = 1, .choices = true}, {Frame({.id = 3, .choices = true})}),
        Frame({.id = 4, .group = 1, .choices = true}),
    })}, {Element::Int("group", 7)}));
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_EQ(L().root()->group, 7);
    EXPECT_EQ(L().selectableCount(), 1u);
    L().setFocusGroup(1, 1);
    EXPECT_EQ(L().currentGroup(), 1);
    ASSERT_EQ(L().selectableCount(), 3u);
    EXPECT_EQ(L().selectable(0)->id, 2);
    EXPECT_EQ(L().selectable(1)->id, 3);
    EXPECT_EQ(L().selectable(2)->id, 4);
    EXPECT_EQ(FocusedId(), 3);
    L().focusNext();
    EXPECT_EQ(FocusedId(), 4);
    L().focusNext();
    EXPECT_EQ(FocusedId(), 2);
}

TEST_F(LayoutTest, BehavioursAreAttachedInPreOrderAndDetachedChildrenFirst)
{
    Load(Doc({Unit("menu", 1, {
        Frame({.id = 1}, {Behavior("Probe", {}), Frame({.id = 2}, {Behavior("Probe", {})})}),
        Frame({.id = 3}, {Behavior("Probe", {}), Element::Node("suspend")}),
        Frame({.id = 4}, {Behavior("NoSuchBehaviour", {})}),
    })}, {Behavior("Probe", {}), Element::Int("id", 0)}));
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    EXPECT_EQ(L().attachContext().display, 1);
    EXPECT_EQ(L().root()->findById(4)->behavior, nullptr);
    EXPECT_EQ(Log(), (std::vector<std::string>{"suspend:3", "attach:0:1", "attach:1:1", "attach:2:1", "attach:3:1",
                                               "start:0", "start:1", "start:2", "start:3"}));
    // Resuming walks the tree as starting does: parents before children, frames without a
    // behaviour skipped.
    Log().clear();
    layout::Layout::resumeFrames(L().root());
    EXPECT_EQ(Log(), (std::vector<std::string>{"resume:0", "resume:1", "resume:2", "resume:3"}));
    Log().clear();
    L().close();
    EXPECT_EQ(Log(), (std::vector<std::string>{"detach:2", "detach:1", "detach:3", "detach:0"}));
    EXPECT_EQ(L().root(), nullptr);
    EXPECT_EQ(layout::Frame::dgsllHead(), nullptr);
    EXPECT_EQ(layout::Frame::freeSlotCount(), 0);
}

TEST_F(LayoutTest, DecideTravelsUpTheParentChainUntilABehaviourAnswers)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1}, {Behavior("Probe", {}), Frame({.id = 2}, {Frame({.id = 3, .choices = true}, {Behavior("Probe", {})})})}),
    })}));
    ASSERT_TRUE(L().open("menu", nullptr));
    L().setVisible(true);
    Press(kDecide);
    EXPECT_EQ(menutest::LastOf(Log()), "decide:1<3");
    EXPECT_EQ(menutest::EntryFromEnd(Log(), 1), "decide:3<3");
    Probe::answer = true;
    Log().clear();
    EXPECT_TRUE(layout::Layout::dispatchDecide(L().focusedFrame()));
    EXPECT_EQ(Log(), (std::vector<std::string>{"decide:3<3"}));
    EXPECT_FALSE(layout::Layout::dispatchDecide(nullptr));
}

TEST_F(LayoutTest, TheNewestDocumentWinsAndAnUnknownUnitChangesNothing)
{
    Load(Doc({Unit("menu", 0, {Frame({.id = 100})})}));
    Load(Doc({Unit("other", 0, {}), Unit("menu", 0, {Frame({.id = 200})})}));
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_NE(L().root()->findById(200), nullptr);
    EXPECT_EQ(L().root()->findById(100), nullptr);
    L().close();
    L().unloadDocument();
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_NE(L().root()->findById(100), nullptr);
    L().close();
    EXPECT_FALSE(L().open("missing", nullptr));
    EXPECT_EQ(L().root(), nullptr);
}

TEST_F(LayoutTest, OnlyTheFirst32TopLevelFramesAreBuilt)
{
    std::vector<Element> frames;
    for (s32 i = 0; i < 34; ++i) frames.push_back(Frame({.id = i}, {Frame({.id = 1000 + i})}));
    Load(Doc({Unit("menu", 0, frames)}));
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_NE(L().root()->findById(31), nullptr);
    EXPECT_NE(L().root()->findById(1031), nullptr);
    EXPECT_EQ(L().root()->findById(32), nullptr);
}

TEST_F(LayoutTest, DocumentsWithValuesOfTheWrongTypeAreRefused)
{
    const Element bad = Doc({Unit("menu", 0, {Element::Node("frame", {Element::Str("x", "ten")})})});
    const std::vector<u8> image = xbntool::WriteXbn(bad);
    EXPECT_FALSE(L().loadDocumentImage(image.data(), static_cast<u32>(image.size())));
    const std::vector<u8> junk = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    EXPECT_FALSE(L().loadDocumentImage(junk.data(), static_cast<u32>(junk.size())));
    EXPECT_EQ(L().documents(), nullptr);
}

TEST_F(LayoutTest, CloseReleasesTheCursorAndTheExtraEntries)
{
    Load(ThreeChoices());
    sys2d::Sprite3d cursor;
    L().setCursorSprites(&cursor, nullptr);
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_GE(sys2d::Manager::instance().indexOfSprite(&cursor), 0);
    EXPECT_NE(cursor.flags & sys2d::SPRITE_HIDDEN, 0u);  // hidden until the owner shows it
    int marker = 4211;
    auto* owned = new sys2d::Sprite3d();
    sys2d::Manager::instance().addSprite(owned);
    EXPECT_TRUE(L().addExtraEntry(owned, &marker));
    EXPECT_EQ(L().getSprite(0), &marker);
    EXPECT_EQ(L().getSprite(1), nullptr);
    L().close();
    EXPECT_EQ(L().getSprite(0), nullptr);
    EXPECT_LT(sys2d::Manager::instance().indexOfSprite(&cursor), 0);
    EXPECT_EQ(sys2d::Manager::instance().spriteCount(), 0u);
}


TEST_F(LayoutTest, OpenAttachesAndStartsTheTreeBeforeFocusingTheFirstChoice)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .choices = true}, {Behavior("Probe", {})}),
        Frame({.id = 2, .choices = true}, {Behavior("Probe", {})}),
    })}));
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_EQ(Log(), (std::vector<std::string>{"attach:1:0", "attach:2:0", "start:1", "start:2", "focus:1"}));
}

// A decide reaches the owner whatever the behaviours answered, and a decide and a cancel
// pressed on the same frame are a decide.
TEST_F(LayoutTest, DecideAndCancelReachTheOwnerAfterTheBehavioursAndDecideOutranksCancel)
{
    Load(ThreeChoices());
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    Log().clear();
    Probe::answer = true;
    Press(kDecide);
    Press(kCancel);
    EXPECT_EQ(Log(), (std::vector<std::string>{"decide:11<11", "cancel:11<11"}));
    EXPECT_EQ(owner.events, (std::vector<std::pair<s32, u32>>{{kLayoutEventDecide, 0}, {kLayoutEventCancel, 0}}));
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 1}, {0, 2}}));

    Probe::answer = false;
    Log().clear();
    owner.events.clear();
    Sounds().clear();
    Press(kDecide | kCancel);
    EXPECT_EQ(Log(), (std::vector<std::string>{"decide:11<11"}));
    EXPECT_EQ(owner.events, (std::vector<std::pair<s32, u32>>{{kLayoutEventDecide, 0}}));
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 1}}));
}

TEST_F(LayoutTest, UpOrLeftGoesBackAndDownOrRightForwardWhenPressedTogether)
{
    constexpr u16 kLeft = 0x0020, kRight = 0x0010;
    const struct {
        u16 keys;
        s32 focused;
    } cases[] = {{kDown | kRight, 12}, {kUp | kDown, 14}, {kDown | kLeft, 14}, {kUp | kRight, 14}};
    Load(ThreeChoices());
    ASSERT_TRUE(L().open("menu", nullptr));
    L().setVisible(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        L().setFocusFrame(0);
        Press(c.keys);
        EXPECT_EQ(FocusedId(), c.focused);
    }
}

// UP or DOWN on a unit with nothing to choose still sounds the cursor, but no focus moves.
TEST_F(LayoutTest, UpOrDownWithNoChoicesSoundsButReportsNoMove)
{
    Load(Doc({Unit("menu", 0, {Frame({.id = 1, .x = 5, .width = 40, .height = 10})})}));
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    L().setVisible(true);
    Press(kDown);
    EXPECT_EQ(owner.events, (std::vector<std::pair<s32, u32>>{{kLayoutEventUpDown, kDown}}));
    EXPECT_EQ(Sounds(), (std::vector<std::pair<u32, u32>>{{0, 3}}));
}

// Behaviours are stepped once a frame in pre-order, with input on or off, but only while they
// are active; a layout whose updates are switched off (the field's walk) neither reads the
// pad nor steps anything.
TEST_F(LayoutTest, ActiveBehavioursAreSteppedEveryFrameUnlessUpdatesAreOff)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .choices = true}, {Behavior("Probe", {}), Frame({.id = 2}, {Behavior("Probe", {})})}),
        Frame({.id = 3}, {Behavior("Probe", {})}),
    })}));
    Owner owner;
    ASSERT_TRUE(L().open("menu", &owner));
    ASSERT_FALSE(L().inputEnabled());
    L().update();
    EXPECT_EQ(Updates(), (std::vector<s32>{1, 2, 3}));

    L().root()->findById(2)->behavior->deactivate();
    L().setVisible(true);
    Updates().clear();
    L().update();
    EXPECT_EQ(Updates(), (std::vector<s32>{1, 3}));

    L().root()->findById(2)->behavior->activate();
    L().updateEnabled = 0;
    Updates().clear();
    Press(kDecide);
    EXPECT_TRUE(Updates().empty());
    EXPECT_TRUE(owner.events.empty());
    EXPECT_TRUE(Sounds().empty());
}

// The searches visit each entry once: with nothing focused and no entry of the current group
// they end with nothing focused; from a focused frame with no other match they come back to
// it and focus it again.
TEST_F(LayoutTest, FocusSearchesWithoutAMatchEndOnNothingOrRefocusTheFocusedFrame)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 3, .choices = true}, {Behavior("Probe", {})}),
        Frame({.id = 5, .choices = true}, {Behavior("Probe", {})}),
    })}));
    ASSERT_TRUE(L().open("menu", nullptr));
    ASSERT_EQ(L().selectableCount(), 2u);
    ASSERT_EQ(FocusedId(), 3);
    Log().clear();
    L().focusNext();
    L().focusPrevious();
    EXPECT_EQ(FocusedId(), 3);
    EXPECT_EQ(L().focusIndex(), 0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"blur:3", "focus:3", "blur:3", "focus:3"}));

    L().setFocusFrame(-1);
    L().focusNext();
    EXPECT_EQ(L().focusedFrame(), nullptr);
    EXPECT_EQ(L().focusIndex(), -1);
    L().focusPrevious();
    EXPECT_EQ(L().focusedFrame(), nullptr);
    EXPECT_EQ(L().focusIndex(), -1);
}

TEST_F(LayoutTest, FindByIdSearchesEachChildsSubtreeBeforeTheNextChild)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .x = 1}, {Frame({.id = 2, .x = 2}, {Frame({.id = 5, .x = 3})})}),
        Frame({.id = 5, .x = 40}),
        Frame({.id = 6, .x = 50}, {Frame({.id = 6, .x = 7})}),
    })}));
    ASSERT_TRUE(L().open("menu", nullptr));
    ASSERT_NE(L().root()->findById(5), nullptr);
    EXPECT_EQ(L().root()->findById(5)->x, 6);
    // The frame itself is not searched, only its subtree.
    layout::Frame* outer = L().root()->findById(6);
    ASSERT_NE(outer, nullptr);
    EXPECT_EQ(outer->x, 50);
    ASSERT_NE(outer->findById(6), nullptr);
    EXPECT_EQ(outer->findById(6)->x, 57);
    EXPECT_EQ(outer->findById(6)->findById(6), nullptr);
}

TEST_F(LayoutTest, WithinADocumentTheLastUnitOfANameWins)
{
    Load(Doc({Unit("menu", 0, {Frame({.id = 100})}), Unit("other", 0, {}), Unit("menu", 1, {Frame({.id = 200})})}));
    ASSERT_TRUE(L().open("menu", nullptr));
    EXPECT_NE(L().root()->findById(200), nullptr);
    EXPECT_EQ(L().root()->findById(100), nullptr);
    EXPECT_EQ(L().attachContext().display, 1);
}

// Below the top level every child is built, however many a frame holds.
TEST_F(LayoutTest, AFrameWithMoreThan32ChildrenGetsThemAll)
{
    std::vector<Element> children;
    for (s32 i = 0; i < 40; ++i) children.push_back(Frame({.id = 100 + i, .x = i}));
    Load(Doc({Unit("menu", 0, {Frame({.id = 1}, children)})}));
    ASSERT_TRUE(L().open("menu", nullptr));
    s32 built = 0;
    for (layout::Frame* c = L().root()->findById(1)->firstChild; c; c = c->nextSibling) {
        EXPECT_EQ(c->id, 100 + built);
        ++built;
    }
    EXPECT_EQ(built, 40);
}

TEST_F(LayoutTest, ABehaviourNameMayHave31CharactersButNot32)
{
    class Named : public layout::FrameBehaviorFactory {
    public:
        explicit Named(const char* name) : FrameBehaviorFactory(name) {}
        layout::FrameBehavior* create() override { return new Probe(); }
    };
    const std::string longest(31, 'B');
    Named factory(longest.c_str());
    layout::FrameBehavior* made = layout::FrameBehaviorFactory::createBehavior(longest.c_str());
    EXPECT_NE(made, nullptr);
    delete made;
    EXPECT_DEATH(Named(std::string(32, 'B').c_str()), "Behavior");
}


// A selectable root is not taken when the unit opens (only the built frames are), but a focus
// group collects the root first and then the tree in pre-order.
TEST_F(LayoutTest, AFocusGroupCollectsASelectableRootBeforeItsTree)
{
    Load(Doc({Unit("menu", 0, {
        Frame({.id = 1, .group = 0, .choices = true}),
        Frame({.id = 2, .group = 4, .choices = true}, {Frame({.id = 3, .group = 0, .choices = true})}),
    })}, {Element::Node("choices"), Element::Int("group", 0), Element::Int("id", 50)}));
    ASSERT_TRUE(L().open("menu", nullptr));
    ASSERT_EQ(L().selectableCount(), 2u);
    EXPECT_EQ(L().selectable(0)->id, 1);
    EXPECT_EQ(L().selectable(1)->id, 3);
    L().setFocusGroup(0, 0);
    ASSERT_EQ(L().selectableCount(), 3u);
    EXPECT_EQ(L().selectable(0)->id, 50);
    EXPECT_EQ(L().selectable(1)->id, 1);
    EXPECT_EQ(L().selectable(2)->id, 3);
    EXPECT_EQ(FocusedId(), 50);
}

// A unit's pool holds its frames and four more, and a pool must stay below 256 frames: 251
// frames open, 252 are fatal.
TEST_F(LayoutTest, AUnitOfMoreThan251FramesIsFatal)
{
    // Frames 100, 101, ... in groups of a parent and up to 20 children.
    const auto unitOf = [](s32 count) {
        std::vector<Element> parents;
        for (s32 id = 100; id < 100 + count;) {
            const s32 parent = id++;
            std::vector<Element> children;
            while (children.size() < 20 && id < 100 + count) children.push_back(Frame({.id = id++}));
            parents.push_back(Frame({.id = parent}, std::move(children)));
        }
        return Doc({Unit("many", 0, std::move(parents))});
    };
    Load(unitOf(251));
    ASSERT_TRUE(L().open("many", nullptr));
    EXPECT_NE(L().root()->findById(350), nullptr);
    L().close();
    L().unloadAllDocuments();
    Load(unitOf(252));
    EXPECT_DEATH(L().open("many", nullptr), "num < LIMIT_OF_POOL");
}

}  // namespace
}  // namespace layouttest
