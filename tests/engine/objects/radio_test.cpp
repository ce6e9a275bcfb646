// Radio contact: the handshake that fills and frees the slots on both sides, the message
// history, limbo and detaching, the slot queries, and the slots' share of the CRC.
#include <gtest/gtest.h>

#include <cstring>

#include "files/crc.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/engine/objects/radio_things.h"

namespace {

using Radio = RadioWorld;

// A message equal to the newest entry adds nothing; a different one shifts the history down. The
// steps trace it: 20 twice fills one entry, 21 and 22 fill the other two, 23 pushes 20 off the
// end, and the second 23 leaves 23, 22, 21 as they were.
TEST_F(Radio, TheHistoryKeepsThreeDifferentMessages) {
    TestTechno* techno = Make(Ours);
    long param = 0;
    struct Step {
        int message;
        RadioMessageType newest, middle, oldest;
    };
    const Step steps[] = {
        {20, RadioMessageType(20), RADIO_NONE, RADIO_NONE},
        {20, RadioMessageType(20), RADIO_NONE, RADIO_NONE},
        {21, RadioMessageType(21), RadioMessageType(20), RADIO_NONE},
        {22, RadioMessageType(22), RadioMessageType(21), RadioMessageType(20)},
        {23, RadioMessageType(23), RadioMessageType(22), RadioMessageType(21)},
        {23, RadioMessageType(23), RadioMessageType(22), RadioMessageType(21)},
    };
    for (Step const& step : steps) {
        // The qualified name bypasses virtual dispatch, so RadioClass's own handler runs whatever
        // TestTechno overrides. A null sender is accepted: the message is still recorded, and the
        // answer is RADIO_NONE.
        EXPECT_EQ(techno->RadioClass::Receive_Message(nullptr, step.message, param), RADIO_NONE);
        EXPECT_EQ(techno->LastMessages[0], step.newest);
        EXPECT_EQ(techno->LastMessages[1], step.middle);
        EXPECT_EQ(techno->LastMessages[2], step.oldest);
    }
}

// One hello writes both ends: the receiver stores the sender, and the sender stores the receiver
// once it hears RADIO_ROGER. Delivered counts what reached the pad, which is how the test tells a
// message that travelled from one answered on the sender's side.
TEST_F(Radio, BothSidesHoldAContact) {
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    EXPECT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    EXPECT_EQ(plane->Radio_Link(0), pad);
    EXPECT_EQ(pad->Radio_Link(0), plane);
    EXPECT_EQ(pad->Delivered, 1);

    // Asked again, the sender answers itself.
    EXPECT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    EXPECT_EQ(pad->Delivered, 1);

    // Any other message goes to slot 0 without an addressee.
    long param = 9;
    EXPECT_EQ(plane->Transmit_Message(RadioMessageType(30), param, nullptr), RADIO_NONE);
    EXPECT_EQ(pad->Delivered, 2);
    EXPECT_EQ(pad->LastMessages[0], RadioMessageType(30));

    // Signing off also works on both ends, so neither side is left holding a pointer to the other.
    EXPECT_EQ(plane->Transmit_Message(RADIO_SIGN_OFF, pad), RADIO_ROGER);
    EXPECT_FALSE(plane->HasAnyLink());
    EXPECT_FALSE(pad->HasAnyLink());
    EXPECT_EQ(plane->Transmit_Message(RadioMessageType(30)), RADIO_NONE);
    // The three are the first hello, message 30 and the sign-off. The message 30 sent after the
    // sign-off had no contact to go to and is not counted.
    EXPECT_EQ(pad->Delivered, 3);
}

// A techno starts with one slot, so the first plane fills the pad. A full receiver turns the
// newcomer away instead of dropping its contact, and the refused sender must not record the pad,
// or the link would exist on one side alone.
TEST_F(Radio, AFullPadRefusesAndKeepsItsContact) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    TestTechno* first = Make(Ours, RTTI_AIRCRAFT);
    TestTechno* second = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(first->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    EXPECT_EQ(second->Transmit_Message(RADIO_HELLO, pad), RADIO_REFUSED);
    EXPECT_EQ(pad->Radio_Link(0), first);
    EXPECT_EQ(second->Radio_Link(0), nullptr);
}

// The full side is the sender here, and the outcome is the opposite of a full receiver's: it gives
// up its old contact to make room. The old pad has to hear RADIO_SIGN_OFF, otherwise it would go
// on holding a plane that no longer points back.
TEST_F(Radio, AFullSenderSignsOffItsOldestContact) {
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    TestTechno* old_pad = Make(Ours, RTTI_BUILDING);
    TestTechno* new_pad = Make(Ours, RTTI_BUILDING);
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, old_pad), RADIO_ROGER);
    EXPECT_EQ(plane->Transmit_Message(RADIO_HELLO, new_pad), RADIO_ROGER);
    EXPECT_EQ(old_pad->Radio_Link(0), nullptr);
    EXPECT_EQ(old_pad->LastMessages[0], RADIO_SIGN_OFF);
    EXPECT_EQ(plane->Radio_Link(0), new_pad);
    EXPECT_EQ(new_pad->Radio_Link(0), plane);
}

// The two houses start without an alliance, so the hello is refused and must leave the slots empty
// on both sides.
TEST_F(Radio, EnemiesAndTheDeadAreNotContacted) {
    TestTechno* ours = Make(Ours);
    TestTechno* theirs = Make(Theirs);
    EXPECT_EQ(ours->Transmit_Message(RADIO_HELLO, theirs), RADIO_REFUSED);
    EXPECT_FALSE(ours->HasAnyLink());
    EXPECT_FALSE(theirs->HasAnyLink());

    // Allied houses talk, whichever side asks.
    Theirs->Allies = 1 << Houses.ID(Ours);
    // Allies is a bit mask indexed by a house's position in Houses: position 1, for example, is
    // the mask 2. Both directions are set, so the test does not depend on whose mask is consulted.
    Ours->Allies = 1 << Houses.ID(Theirs);
    EXPECT_EQ(ours->Transmit_Message(RADIO_HELLO, theirs), RADIO_ROGER);

    // A receiver without strength leaves the request to the map object, which does not answer.
    TestTechno* wreck = Make(Ours);
    wreck->Strength = 0;
    TestTechno* asking = Make(Ours);
    EXPECT_EQ(asking->Transmit_Message(RADIO_HELLO, wreck), RADIO_REFUSED);
    EXPECT_FALSE(wreck->HasAnyLink());
}

TEST_F(Radio, LimboEndsEveryContactOnce) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    // With the single starting slot the second plane would be refused, and the test needs two
    // contacts to end at once.
    pad->SetLinkCount(2);
    TestTechno* a = Make(Ours, RTTI_AIRCRAFT);
    TestTechno* b = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(a->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    ASSERT_EQ(b->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    // Limbo does its work on a thing that is not in limbo yet, so the flag is cleared by hand
    // first; the end of this test shows what happens when it is set.
    pad->IsInLimbo = false;
    pad->Limbo();
    EXPECT_FALSE(pad->HasAnyLink());
    EXPECT_FALSE(a->HasAnyLink());
    EXPECT_FALSE(b->HasAnyLink());
    // The one delivery is the pad's sign-off. The hello went from the plane to the pad and does
    // not count here.
    EXPECT_EQ(a->Delivered, 1);
    // Once in limbo (as a running game puts it there), nobody is told again.
    pad->IsInLimbo = true;
    // The first Limbo emptied the slots, so a contact is made afresh to see whether the second
    // call touches it.
    ASSERT_EQ(a->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    EXPECT_FALSE(pad->Limbo());
    EXPECT_EQ(a->Delivered, 1);
    EXPECT_EQ(pad->Radio_Link(0), a);
}

// The second argument of Detach decides: with false the thing still exists and the contact stays,
// with true the slot is cleared so that no pointer to a vanished thing remains.
TEST_F(Radio, DetachingForgetsTheContactOnlyForGood) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    pad->Detach(plane, false);
    EXPECT_EQ(pad->Radio_Link(0), plane);
    pad->Detach(plane, true);
    EXPECT_EQ(pad->Radio_Link(0), nullptr);
}

TEST_F(Radio, SlotsGrowAndNeverShrink) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    // Growing must carry the existing contact over in its slot and null the added ones, since the
    // queries read null as a free slot.
    pad->SetLinkCount(3);
    ASSERT_EQ(pad->Links.Length(), 3);
    EXPECT_EQ(pad->Radio_Link(0), plane);
    EXPECT_EQ(pad->Radio_Link(1), nullptr);
    EXPECT_EQ(pad->Radio_Link(2), nullptr);
    pad->SetLinkCount(1);
    EXPECT_EQ(pad->Links.Length(), 3);

    EXPECT_TRUE(pad->ContainsLink(plane));
    // Slots 1 and 2 hold null at this point, yet null does not count as a contact. Without that
    // rule, a search for null would report slot 1 in the lookups below.
    EXPECT_FALSE(pad->ContainsLink(nullptr));
    EXPECT_EQ(pad->FindLinkIndex(plane), 0);
    EXPECT_EQ(pad->FindLinkIndex(nullptr), -1);
    EXPECT_EQ(pad->FindLinkIndex(pad), -1);
    EXPECT_TRUE(pad->HasFreeLink());
    EXPECT_TRUE(pad->HasAnyLink());
    // Outside the slots there is nobody.
    EXPECT_EQ(pad->Radio_Link(3), nullptr);
    EXPECT_EQ(pad->Radio_Link(-1), nullptr);

    TestTechno* other = Make(Ours, RTTI_AIRCRAFT);
    // The plane's one slot holds the pad. A query that names a techno also accepts a slot already
    // held by that techno, so the pad gets yes and the other plane gets no.
    EXPECT_FALSE(plane->HasFreeLink());
    EXPECT_TRUE(plane->HasFreeLink(pad));
    EXPECT_FALSE(plane->HasFreeLink(other));

    // With no slots every query says no.
    TestTechno* mute = Make(Ours);
    mute->Links.Clear();
    EXPECT_FALSE(mute->HasFreeLink());
    EXPECT_FALSE(mute->HasFreeLink(plane));
    EXPECT_FALSE(mute->HasAnyLink());
    EXPECT_EQ(mute->FindLinkIndex(plane), -1);
    // The pad still has two free slots and belongs to the same house, so the refusal comes from
    // the sender having nowhere to keep the contact.
    EXPECT_EQ(mute->Transmit_Message(RADIO_HELLO, pad), RADIO_REFUSED);
}

TEST_F(Radio, TheCrcTakesTheContacts) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    pad->SetLinkCount(3);
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    // Moving the contact to slot 2 leaves empty slots ahead of it, which shows how the CRC treats
    // nulls.
    pad->Links[2] = pad->Links[0];
    pad->Links[0] = nullptr;

    CRCEngine by_hand;
    pad->MissionClass::Compute_CRC(by_hand);
    // After the mission part come the slot count 3, then the contact's ID and its kind. The two
    // null slots add no value of their own, and both the values and their order have to match or
    // the sums differ.
    for (int value : {3, plane->Fetch_ID(), int(RTTI_AIRCRAFT)}) by_hand(value);
    CRCEngine crc;
    pad->RadioClass::Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), by_hand.Value());
}

} // namespace

namespace {

using Bytes = std::vector<unsigned char>;

template <class T> Bytes Radio_Saved(T& thing) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(thing.Save(&stream, FALSE), S_OK);
    return stream.bytes();
}

template <class T> HRESULT Radio_Load_From(T& thing, Bytes const& bytes) {
    tv2test::MemoryStream stream(bytes);
    return thing.Load(&stream);
}

// The two objects point at each other, so each saved image holds an address that means something
// just after both are loaded. The contact sits in slot 2 behind two empty ones to prove that
// positions survive as well.
TEST_F(Radio, MissionsAndContactsSurviveALoad) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    pad->SetLinkCount(3);
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    pad->Links[2] = pad->Links[0];
    pad->Links[0] = nullptr;
    pad->Set_Mission(MISSION_GUARD);
    pad->QueueMission(MISSION_HUNT, false);
    // The override comes while HUNT is still queued, and it suspends the queued mission, not
    // GUARD. That is why the load below expects HUNT both as the suspended mission and in the
    // queue, with ATTACK current.
    pad->Override_Mission(MISSION_ATTACK, nullptr, nullptr);
    pad->MissionStep = 4;
    const Bytes pad_bytes = Radio_Saved(*pad);
    const Bytes plane_bytes = Radio_Saved(*plane);

    // The receiving objects start with no house, so finding Ours in them later proves that the
    // pointer came from the load.
    TestTechno* loaded_pad = Make(nullptr);
    TestTechno* loaded_plane = Make(nullptr);
    ASSERT_EQ(Radio_Load_From(*loaded_pad, pad_bytes), S_OK);
    ASSERT_EQ(Radio_Load_From(*loaded_plane, plane_bytes), S_OK);
    // The house is not among the loaded streams, so its old address is registered by hand, mapped
    // to itself. This must precede Process_Tables, which matches the queued requests with the
    // registered addresses.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Ours)), Ours);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded_pad->Mission, MISSION_ATTACK);
    EXPECT_EQ(loaded_pad->SuspendedMission, MISSION_HUNT);
    EXPECT_EQ(loaded_pad->MissionQueue, MISSION_HUNT);
    EXPECT_EQ(loaded_pad->MissionStep, 4);
    EXPECT_EQ(loaded_pad->House, Ours);
    ASSERT_EQ(loaded_pad->Links.Length(), 3);
    EXPECT_EQ(loaded_pad->Radio_Link(0), nullptr);
    EXPECT_EQ(loaded_pad->Radio_Link(1), nullptr);
    // The links must lead to the loaded copies, not to the originals, which are still alive under
    // the saved addresses.
    EXPECT_EQ(loaded_pad->Radio_Link(2), loaded_plane);
    EXPECT_EQ(loaded_plane->Radio_Link(0), loaded_pad);
    EXPECT_EQ(loaded_plane->Links.Length(), 1);
}

TEST_F(Radio, ALoadTakesNoMissionOutsideTheTable) {
    TestTechno* techno = Make(Ours);
    techno->Set_Mission(MISSION_GUARD);
    Bytes bytes = Radio_Saved(*techno);
    // The three mission words lie in the image at their offsets, after the 8-byte address.
    auto put = [&](void const* field, int value) {
        // The offset is measured inside the live techno and moved past the address. A field at
        // offset 100 would be patched at byte 108.
        const size_t at = 8 + size_t(static_cast<char const*>(field) - reinterpret_cast<char const*>(techno));
        std::memcpy(bytes.data() + at, &value, sizeof value);
    };
    put(&techno->Mission, 77);
    put(&techno->SuspendedMission, -9);
    // MISSION_COUNT itself is refused, so the upper bound is exclusive. The other two values try a
    // number above the table and a negative one.
    put(&techno->MissionQueue, MISSION_COUNT);
    TestTechno* loaded = Make(nullptr);
    ASSERT_EQ(Radio_Load_From(*loaded, bytes), S_OK);
    EXPECT_EQ(loaded->Mission, MISSION_NONE);
    EXPECT_EQ(loaded->SuspendedMission, MISSION_NONE);
    EXPECT_EQ(loaded->MissionQueue, MISSION_NONE);
}

TEST_F(Radio, ACutStreamLoadsWithoutFault) {
    TestTechno* pad = Make(Ours, RTTI_BUILDING);
    pad->SetLinkCount(2);
    TestTechno* plane = Make(Ours, RTTI_AIRCRAFT);
    ASSERT_EQ(plane->Transmit_Message(RADIO_HELLO, pad), RADIO_ROGER);
    const Bytes bytes = Radio_Saved(*pad);
    // Each shorter prefix is tried, from the empty stream to one lacking its last byte, so the cut
    // falls inside the address, the image, the slot count and the slots in turn.
    for (size_t length = 0; length < bytes.size(); length++) {
        TestTechno loaded(nullptr);
        EXPECT_NE(Radio_Load_From(loaded, Bytes(bytes.begin(), bytes.begin() + long(length))), S_OK) << length;
        EXPECT_LE(loaded.Links.Length(), 2);
        // The loaded techno dies at the end of each pass. A request or registration left behind
        // would have the swizzle manager write through, or hand out, a dead address.
        EXPECT_EQ(Swizzler.Requests.Count(), 0) << length;
        EXPECT_EQ(Swizzler.Registrations.Count(), 0) << length;
    }
    // A slot count beyond the stream's bytes asks for nothing it cannot read.
    Bytes huge = bytes;
    const int count = 0x7FFFFFFF;
    // The stream ends with the slot count and then the two slot pointers. With 8-byte pointers and
    // a 4-byte count, the count begins 20 bytes before the end.
    std::memcpy(huge.data() + huge.size() - 2 * sizeof(void*) - sizeof count, &count, sizeof count);
    TestTechno loaded(nullptr);
    EXPECT_NE(Radio_Load_From(loaded, huge), S_OK);
}

} // namespace
