// The gadget chain: hover, the sticky gadget, focus, the walk's order and redraws, controls'
// reports, and the screen's gadget list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "tests/engine/gadgets/gadget_fixture.h"

namespace gadget_chain_test {

using gadget_stage::Stage;

// A control that records what the walk asks of it.
struct Probe : ControlClass {
    // The name is kept as a pointer and not copied, so it must outlive the probe; the tests pass
    // literals.
    Probe(char const* name, unsigned id, int x, int y, int w, int h, unsigned flags, bool sticky = false)
        : ControlClass(id, x, y, w, h, flags, sticky), Name(name) {}
    // Records the call before the base class acts on it, so Draws shows the order and the forced
    // state of each draw.
    bool Draw_Me(bool forced) override {
        Draws.push_back(forced);
        return ControlClass::Draw_Me(forced);
    }
    // Notes what was asked, not what was taken: an event that the base class passes over is
    // recorded as well.
    bool Clicked_On(KeyNumType& key, unsigned flags, int x, int y, int modifiers) override {
        Seen.push_back(flags);
        Modifiers.push_back(modifiers);
        return ControlClass::Clicked_On(key, flags, x, y, modifiers);
    }
    void OnMouseEnter() override { ++Enters; }
    void OnMouseLeave() override { ++Leaves; }
    char const* Name;
    std::vector<bool> Draws;
    std::vector<unsigned> Seen;
    std::vector<int> Modifiers;
    int Enters = 0;
    int Leaves = 0;
};

using Chain = Stage;

TEST_F(Chain, TheSmallestEnabledGadgetUnderThePointerIsHovered) {
    struct Case {
        char const* what;
        int x, y;
        bool disable_inner;
        char const* expected; // null: none
    } const cases[] = {
        {"inside both: the smaller", 30, 30, false, "inner"}, {"inside the outer only", 5, 5, false, "outer"},
        {"the inner disabled", 30, 30, true, "outer"},        {"outside both", 500, 500, false, nullptr},
        {"right edge is outside", 100, 5, false, nullptr},
    };
    for (Case const& c : cases) {
        Probe outer("outer", 1, 0, 0, 100, 100, INPUT_LEFT_PRESS);
        Probe inner("inner", 2, 20, 20, 20, 20, INPUT_LEFT_PRESS);
        // Puts inner behind outer in one chain, so the walk has to start at outer. The order does
        // not favour inner; its area of 400 against 10000 does.
        inner.Add_Tail(outer);
        if (c.disable_inner) inner.Disable();
        Move(c.x, c.y);
        outer.Input();
        // Input leaves the hovered gadget in this class-wide pointer, which is null when none is
        // found.
        GadgetClass const* const over = GadgetClass::MouseOver;
        if (c.expected == nullptr) {
            EXPECT_EQ(over, nullptr) << c.what;
        } else {
            ASSERT_NE(over, nullptr) << c.what;
            EXPECT_STREQ(static_cast<Probe const*>(over)->Name, c.expected) << c.what;
        }
        // Done while both probes still exist, so that no class-wide pointer carries over into the
        // next case.
        Reset_Gadget_State();
    }
}

TEST_F(Chain, OfEqualAreasTheLaterInTheChainIsHoveredAndEnterAndLeaveFollow) {
    // Both measure 50 by 50 and overlap from 10 to 49, so 20, 20 lies in both and 5, 5 in the
    // first alone. Flags of 0 do not keep a gadget from being hovered.
    Probe first("first", 1, 0, 0, 50, 50, 0);
    Probe second("second", 2, 10, 10, 50, 50, 0);
    second.Add_Tail(first);
    Move(20, 20);
    first.Input();
    EXPECT_EQ(GadgetClass::MouseOver, &second);
    EXPECT_EQ(second.Enters, 1);
    Move(5, 5);
    first.Input();
    EXPECT_EQ(GadgetClass::MouseOver, &first);
    EXPECT_EQ(second.Leaves, 1);
    EXPECT_EQ(first.Enters, 1);
    // A further walk with the pointer still on the same gadget does not count as entering it
    // again.
    first.Input();
    EXPECT_EQ(first.Enters, 1);
}

// A gadget as large as the screen or larger is never hovered.
TEST_F(Chain, AGadgetLargerThanTheScreenIsNeverHovered) {
    // At 801 by 600 the gadget is passed over; the same gadget at 800 by 600 is hovered.
    Probe huge("huge", 1, 0, 0, 801, 600, 0);
    Move(10, 10);
    huge.Input();
    EXPECT_EQ(GadgetClass::MouseOver, nullptr);
    huge.Width = 800;
    huge.Input();
    EXPECT_EQ(GadgetClass::MouseOver, &huge);
}

TEST_F(Chain, APressedStickyGadgetTakesEveryInputUntilTheRelease) {
    Probe first("first", 1, 200, 200, 10, 10, INPUT_LEFT_PRESS | INPUT_KEYBOARD);
    // Made with flags of 0, yet it listens to the left press and release: being sticky adds both,
    // as without them it could be neither caught nor let go.
    Probe sticky("sticky", 7, 0, 0, 20, 20, 0, true);
    sticky.Add_Tail(first);
    EXPECT_EQ(sticky.Flags, unsigned(INPUT_LEFT_PRESS | INPUT_LEFT_RELEASE));

    Press(KN_LMOUSE, 5, 5);
    first.Input();
    EXPECT_EQ(GadgetClass::StuckOn, &sticky);
    first.Seen.clear(); // the walk asked it first

    Move(300, 300);
    // Called on the head, but while StuckOn is set the walk is skipped and the sticky gadget alone
    // is asked.
    first.Input(); // no event, button held
    Key('A');
    EXPECT_EQ(unsigned(first.Input()), unsigned(KeyNumType('A'))); // a key goes to it too, untaken
    Press(KN_LMOUSE, 205, 205);
    first.Input(); // even a press on another gadget
    EXPECT_TRUE(first.Seen.empty());
    // The release lies far outside the sticky gadget's 20 by 20 area and still frees it.
    Release(KN_LMOUSE, 300, 300);
    first.Input();
    EXPECT_EQ(GadgetClass::StuckOn, nullptr);

    // Five inputs were sent since the press: press, idle, key, second press and release. ASSERT
    // guards the indexing below.
    ASSERT_EQ(sticky.Seen.size(), 5u);
    EXPECT_EQ(sticky.Seen[0], unsigned(INPUT_LEFT_PRESS));
    EXPECT_EQ(sticky.Seen[1], unsigned(INPUT_LEFT_HELD | INPUT_RIGHT_UP));
    EXPECT_EQ(sticky.Seen[2], unsigned(INPUT_KEYBOARD));
    EXPECT_EQ(sticky.Seen[3], unsigned(INPUT_LEFT_PRESS));
    EXPECT_EQ(sticky.Seen[4], unsigned(INPUT_LEFT_RELEASE));

    // Released, the walk runs again: the first gadget is asked first.
    first.Seen.clear();
    Press(KN_LMOUSE, 205, 205);
    EXPECT_EQ(unsigned(first.Input()), unsigned(1 | KEY_BUTTON_BIT));
    EXPECT_EQ(first.Seen.size(), 1u);
}

// The expansion tells the walk's gadgets which of the settings' Shift, Ctrl and Alt keys are held;
// the sticky gadget always hears 0. The base edition has no such word.
TEST_F(Chain, TheWalkPassesTheHeldModifierKeys) {
    Probe button("button", 3, 0, 0, 20, 20, INPUT_LEFT_PRESS);
    tv2port::set_key_state(0x10, true);
    tv2port::set_key_state(0x12, true);
    Press(KN_LMOUSE, 5, 5);
    button.Input();
    // The keys are let go before the checks, because a failing ASSERT leaves the test at once and
    // would leave them held for later ones.
    tv2port::set_key_state(0x10, false);
    tv2port::set_key_state(0x12, false);
    ASSERT_EQ(button.Modifiers.size(), 1u);
    // Shift and Alt are held and Ctrl is not, so exactly two bits are expected in the expansion
    // and 0 in the base edition.
    EXPECT_EQ(button.Modifiers[0], TV2_EDITION_QM ? (GADGET_MOD_SHIFT | GADGET_MOD_ALT) : 0);
}

// The report is the id with 0x8000 added, so 5 gives 0x8005. A right release adds 0x4000 as well,
// giving 0xC005, if the control also listens to right presses. Id 0 reports nothing.
TEST_F(Chain, AControlReportsItsIdWithTheButtonBits) {
    struct Case {
        unsigned id;
        unsigned flags;
        bool right_release;
        unsigned expected;
    } const cases[] = {
        {0, INPUT_LEFT_PRESS, false, 0},
        {5, INPUT_LEFT_PRESS, false, 0x8005},
        {5, INPUT_LEFT_PRESS | INPUT_RIGHT_PRESS | INPUT_RIGHT_RELEASE, true, 0xC005},
        {5, INPUT_RIGHT_RELEASE, true, 0x8005}, // not listening to right presses
    };
    for (Case const& c : cases) {
        Probe control("c", c.id, 0, 0, 30, 30, c.flags);
        if (c.right_release) {
            Release(KN_RMOUSE, 10, 10);
        } else {
            Press(KN_LMOUSE, 10, 10);
        }
        EXPECT_EQ(unsigned(control.Input()), c.expected) << c.id << " " << c.flags;
        Reset_Gadget_State();
        // An event left in the queue would be read by the next case ahead of its own.
        keyboard->Clear();
    }
}

// A key event without a focused gadget goes to the first that listens to keys; with one, to it
// alone, taken or not.
TEST_F(Chain, KeysGoToTheFocusedGadgetAlone) {
    // The chain is deaf, listener, edit. The head is asked about the key too but does not listen,
    // so the report carries the listener's id 2.
    Probe deaf("deaf", 1, 0, 0, 10, 10, INPUT_LEFT_PRESS);
    Probe listener("listener", 2, 50, 50, 10, 10, INPUT_KEYBOARD);
    Probe edit("edit", 3, 100, 100, 10, 10, 0);
    listener.Add_Tail(deaf);
    edit.Add_Tail(deaf);
    Key('B');
    EXPECT_EQ(unsigned(deaf.Input()), 0x8002u);
    EXPECT_EQ(deaf.Seen.size(), 1u);

    edit.Set_Focus();
    // Edit was made with flags of 0; taking the focus is what lets it hear keys.
    EXPECT_NE(edit.Flags & INPUT_KEYBOARD, 0u);
    deaf.Seen.clear();
    listener.Seen.clear();
    Key('C');
    // Edit is last in the chain and still gets the key, and the two before it are not even asked.
    EXPECT_EQ(unsigned(deaf.Input()), 0x8003u);
    EXPECT_TRUE(deaf.Seen.empty());
    EXPECT_TRUE(listener.Seen.empty());

    // Clearing the focus takes the bit away for good, also from a gadget made with it.
    listener.Set_Focus();
    // Moving the focus to another gadget strips the keyboard bit from the one that had it.
    EXPECT_EQ(edit.Flags & INPUT_KEYBOARD, 0u);
    listener.Clear_Focus();
    // The listener was made with this bit and does not get it back, so after losing the focus it
    // no longer hears keys.
    EXPECT_EQ(listener.Flags & INPUT_KEYBOARD, 0u);
    EXPECT_EQ(GadgetClass::Focused, nullptr);
}

TEST_F(Chain, SwitchingHeadsDropsFocusAndStickyAndRedrawsInFull) {
    // Two chains of one gadget each, so calling Input on the other one is a change of head.
    Probe a("a", 1, 0, 0, 10, 10, 0, true);
    Probe b("b", 2, 0, 0, 10, 10, 0);
    Move(500, 500);
    a.Input();
    // The first call on a chain draws it forced, the second one does not.
    EXPECT_EQ(a.Draws, std::vector<bool>({true}));
    a.Input();
    EXPECT_EQ(a.Draws, std::vector<bool>({true, false}));
    // Focus and the sticky pointer are set by hand to gadgets of the old chain; a walk over b must
    // not leave events going to a gadget that is not in it.
    a.Set_Focus();
    GadgetClass::StuckOn = &a;
    b.Input();
    EXPECT_EQ(GadgetClass::Focused, nullptr);
    EXPECT_EQ(GadgetClass::StuckOn, nullptr);
    EXPECT_EQ(b.Draws, std::vector<bool>({true}));
    // Coming back counts as a switch again, though this chain was drawn before.
    a.Input();
    EXPECT_EQ(a.Draws.back(), true);
    // Flag_List_To_Redraw forces the same on the same chain.
    a.Flag_List_To_Redraw();
    a.Input();
    EXPECT_EQ(a.Draws.back(), true);
    // The forced redraw lasts for one walk.
    a.Input();
    EXPECT_EQ(a.Draws.back(), false);
}

TEST_F(Chain, TheWalkStopsAtTheGadgetThatTakesTheEvent) {
    // All three share one place and listen to the same press, so only the chain's order decides
    // who takes it.
    Probe a("a", 1, 0, 0, 10, 10, INPUT_LEFT_PRESS);
    Probe b("b", 2, 0, 0, 10, 10, INPUT_LEFT_PRESS);
    Probe c("c", 3, 0, 0, 10, 10, INPUT_LEFT_PRESS);
    b.Add_Tail(a);
    c.Add_Tail(a);
    a.Input(); // the first call draws all three
    // Clears the records of the first walk so that the checks see the press alone.
    a.Draws.clear();
    b.Draws.clear();
    c.Draws.clear();
    c.Seen.clear();
    // Flagged ahead of the press, so b would be drawn if the walk got that far.
    b.Flag_To_Redraw();
    Press(KN_LMOUSE, 5, 5);
    EXPECT_EQ(unsigned(a.Input()), 0x8001u);
    EXPECT_EQ(a.Draws, std::vector<bool>({false, false})); // the walk's draw and the taker's
    EXPECT_TRUE(b.Draws.empty());
    EXPECT_TRUE(b.IsToRedraw); // not reached, still flagged
    EXPECT_TRUE(c.Seen.empty());
    // Asked at the head, while the flag on b further down is still waiting.
    EXPECT_TRUE(a.Is_List_To_Redraw());
}

TEST_F(Chain, ExtractGadgetFindsByIdButNeverZero) {
    Probe zero("zero", 0, 0, 0, 1, 1, 0);
    Probe five("five", 5, 0, 0, 1, 1, 0);
    five.Add_Tail(zero);
    // The gadget asked does have the id 0, but 0 stands for no id and is not looked up.
    EXPECT_EQ(zero.Extract_Gadget(0), nullptr);
    EXPECT_EQ(zero.Extract_Gadget(5), &five);
    EXPECT_EQ(five.Extract_Gadget(6), nullptr);
}

TEST_F(Chain, ADyingGadgetLeavesNoClassPointerBehind) {
    Probe keep("keep", 1, 0, 0, 10, 10, 0);
    // On the heap, so that it can die in the middle of the test while keep lives on.
    auto* doomed = new Probe("doomed", 2, 0, 0, 10, 10, 0);
    doomed->Add_Tail(keep);
    doomed->Set_Focus();
    // All four class-wide pointers now name the doomed gadget, and its destructor has to clear
    // each of them. It also has to unlink itself, or keep would point at freed memory.
    GadgetClass::StuckOn = GadgetClass::LastList = GadgetClass::MouseOver = doomed;
    delete doomed;
    EXPECT_EQ(GadgetClass::Focused, nullptr);
    EXPECT_EQ(GadgetClass::StuckOn, nullptr);
    EXPECT_EQ(GadgetClass::LastList, nullptr);
    EXPECT_EQ(GadgetClass::MouseOver, nullptr);
    EXPECT_EQ(keep.Get_Next(), nullptr);
}

TEST_F(Chain, DeleteListDestroysTheWholeChainFromAnyMember) {
    // These must come from new, since Delete_List deletes them; none of the three pointers may be
    // used after the call.
    auto* a = new GadgetClass(0, 0, 1, 1, 0);
    auto* b = new GadgetClass(0, 0, 1, 1, 0);
    auto* c = new GadgetClass(0, 0, 1, 1, 0);
    b->Add_Tail(*a);
    c->Add_Tail(*a);
    b->Set_Focus();
    // Called on the middle one, so the list has to be followed both back to a and on to c.
    b->Delete_List(); // the sanitizer's leak check sees any survivor
    EXPECT_EQ(GadgetClass::Focused, nullptr);
}

TEST_F(Chain, ACopyKeepsTheFieldsButNotTheLinks) {
    ControlClass a(4, 1, 2, 3, 4, INPUT_LEFT_PRESS);
    ControlClass b(5, 0, 0, 1, 1, 0);
    b.Add_Tail(a);
    // At this point a has b as its next. Copying that link would leave the copy pointing into a
    // chain that does not know it.
    ControlClass copy(a);
    EXPECT_EQ(copy.Get_Next(), nullptr);
    EXPECT_EQ(copy.Get_Prev(), nullptr);
    EXPECT_EQ(copy.ID, 4u);
    EXPECT_EQ(copy.Width, 3);
    EXPECT_EQ(copy.Flags, unsigned(INPUT_LEFT_PRESS));
}

TEST_F(Chain, ThePeerIsToldOfEveryAction) {
    // Declared ahead of the control, so it is destroyed after it and the peer pointer stays valid
    // throughout.
    struct Listener : GadgetClass {
        void Peer_To_Peer(unsigned flags, KeyNumType& key, ControlClass& whom) override {
            calls.push_back(flags);
            keys.push_back(unsigned(key));
            from = &whom;
        }
        std::vector<unsigned> calls;
        std::vector<unsigned> keys;
        ControlClass* from = nullptr;
    } listener;
    ControlClass control(9, 0, 0, 10, 10, INPUT_LEFT_PRESS);
    control.Make_Peer(listener);
    KeyNumType key = KN_NONE;
    // With no flags the action is not taken, yet the peer is told of it, with flags 0.
    EXPECT_FALSE(control.Action(0, key));
    EXPECT_TRUE(control.Action(INPUT_LEFT_PRESS, key));
    EXPECT_EQ(listener.calls, std::vector<unsigned>({0u, unsigned(INPUT_LEFT_PRESS)}));
    // The control writes its report into the key before it calls the peer, which therefore sees
    // 0x8000 plus the id 9.
    EXPECT_EQ(listener.keys.back(), 0x8009u);
    EXPECT_EQ(listener.from, &control);
}

// The screen's list of gadgets.
struct ScreenList : Stage {
    // The screen's list is a global, so it is set aside and each test starts with an empty one.
    // The base stage is set up first and taken down last.
    void SetUp() override {
        Stage::SetUp();
        saved = Map.Buttons;
        Map.Buttons = nullptr;
        // In the map editor's mode the sidebar's tick does not put its own gadgets in the list.
        saved_editor = Debug_Map;
        Debug_Map = true;
    }
    void TearDown() override {
        Debug_Map = saved_editor;
        Map.Buttons = saved;
        Stage::TearDown();
    }
    GadgetClass* saved = nullptr;
    bool saved_editor = false;
};

TEST_F(ScreenList, AddingAListedGadgetChangesNothingAndRemovalKeepsTheHead) {
    GadgetClass a(0, 0, 1, 1, 0);
    GadgetClass b(0, 0, 1, 1, 0);
    GadgetClass c(0, 0, 1, 1, 0);
    EXPECT_FALSE(Map.SetButtons(a));
    EXPECT_TRUE(Map.Add_A_Button(a));
    EXPECT_EQ(Map.Buttons, &a);
    EXPECT_TRUE(Map.Add_A_Button(b));
    EXPECT_TRUE(Map.Add_A_Button(c));
    // Refused, and b is not moved to the end either: the order stays a, b, c.
    EXPECT_FALSE(Map.Add_A_Button(b));
    EXPECT_EQ(a.Get_Next(), &b);
    EXPECT_EQ(b.Get_Next(), &c);
    EXPECT_EQ(c.Get_Next(), nullptr);

    // Removing the head passes the headship to the next gadget, while removing c below leaves it
    // where it is.
    EXPECT_TRUE(Map.Remove_A_Button(a));
    EXPECT_EQ(Map.Buttons, &b);
    EXPECT_FALSE(Map.Remove_A_Button(a));
    EXPECT_TRUE(Map.Remove_A_Button(c));
    EXPECT_EQ(Map.Buttons, &b);
    // The gadgets are locals, so the list has to be empty before they go out of scope.
    EXPECT_TRUE(Map.Remove_A_Button(b));
    EXPECT_EQ(Map.Buttons, nullptr);
}

TEST_F(ScreenList, InputGoesThroughTheListAndReadsTheKeyboardWithoutOne) {
    ControlClass button(12, 0, 0, 40, 40, INPUT_LEFT_PRESS);
    Map.Add_A_Button(button);
    Press(KN_LMOUSE, 10, 10);
    int key = 0, x = 0, y = 0;
    Map.Input(key, x, y);
    // The button's id 12 is 0x0C, with 0x8000 added for a gadget's report.
    EXPECT_EQ(key, 0x800C);
    Map.Remove_A_Button(button);
    // With a gadget still listed, the press would go through the walk and the raw key would not be
    // tested.
    ASSERT_EQ(Map.Buttons, nullptr);
    Press(KN_LMOUSE, 20, 30);
    Map.Input(key, x, y);
    // Without a list the event comes back unchanged, and x and y receive the place of the press.
    EXPECT_EQ(key, KN_LMOUSE);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 30);
}

} // namespace gadget_chain_test
