// The abstract root: unique numbers, COM faces, dirty state, CRC share and default answers.
#include <gtest/gtest.h>

#include <cstring>

#include "com/com.h"
#include "files/crc.h"
#include "tests/engine/objects/test_things.h"

// Each test puts TestThing or TestObject instances through the behaviour they inherit from the
// abstract root. Both fixture hooks reset the object world, because IDs are drawn from the global
// Scen and live objects sit in global lists that the tests check by position. Tests that need real
// numbers create Scen themselves and do not delete it. Expected pointers, bytes and counts are
// built independently of the code under test and then compared.
class AbstractRoot : public ::testing::Test {
protected:
    void SetUp() override { Reset_Object_World(); }
    void TearDown() override { Reset_Object_World(); }
};

TEST_F(AbstractRoot, UniqueNumbersComeFromTheScenario) {
    TestThing a, b;
    EXPECT_EQ(a.ID, 0) << "no scenario: 0";
    EXPECT_EQ(b.ID, 0) << "and shared";
    Scen = new ScenarioClass;
    Clear_Scenario();
    TestThing c, d, e;
    EXPECT_EQ(c.ID, 1000001);
    EXPECT_EQ(d.ID, 1000002);
    // Numbers follow construction order, and Fetch_ID gives the same value as the ID field.
    EXPECT_EQ(e.Fetch_ID(), 1000003);
    Clear_Scenario();
    EXPECT_EQ(TestThing().ID, 1000001) << "each clearing starts again";
}

TEST_F(AbstractRoot, CounterPassesTheTopWithoutFault) {
    Scen = new ScenarioClass;
    // 0x7FFFFFFF is the largest 32-bit signed value, so the next number must wrap to the most
    // negative one. The increment cannot be a plain signed addition, whose overflow is undefined.
    Scen->UniqueIDCounter = 0x7FFFFFFF;
    EXPECT_EQ(Scen->Get_Unique_ID(), int(0x80000000u));
}

TEST_F(AbstractRoot, NewObjectStartValues) {
    TestThing thing;
    EXPECT_EQ(thing.KindFlags, 0);
    EXPECT_EQ(thing.ReservedWord, 0);
    EXPECT_EQ(thing.RefCount, 0);
    EXPECT_FALSE(thing.Dirty);
}

TEST_F(AbstractRoot, QueryInterfaceAnswers) {
    TestThing thing;
    EXPECT_EQ(thing.QueryInterface(IID_IUnknown, nullptr), HRESULT(0x80004003u));

    // Starts non-null, so finding null after the refused query proves that the call wrote it.
    void* out = &thing;
    EXPECT_EQ(thing.QueryInterface(IID_IClassFactory, &out), HRESULT(0x80004002u));
    EXPECT_EQ(out, nullptr) << "null stored before the tests";

    for (GUID const* iid : {&IID_IUnknown, &IID_IPersistStream, &IID_IPersist}) {
        ASSERT_EQ(thing.QueryInterface(*iid, &out), S_OK);
        // The cast yields the address of the IPersistStream base. All three queries must give this
        // one pointer, since COM compares identity through IUnknown.
        EXPECT_EQ(out, static_cast<void*>(static_cast<IPersistStream*>(&thing)));
    }
    ASSERT_EQ(thing.QueryInterface(IID_IRTTITypeInfo, &out), S_OK);
    // This face is a separate base at another address, so the void pointer may only be cast back
    // to IRTTITypeInfo, not to TestThing.
    EXPECT_NE(out, static_cast<void*>(&thing));
    auto* info = static_cast<IRTTITypeInfo*>(out);
    EXPECT_EQ(info, static_cast<IRTTITypeInfo*>(&thing));
    EXPECT_EQ(info->What_Am_I(), RTTI_ABSTRACT);
    EXPECT_EQ(info->Fetch_ID(), thing.ID);
    // The fixed answer of 1 means a successful query needs no matching Release, and Release never
    // destroys the object.
    EXPECT_EQ(info->AddRef(), 1u) << "counts nothing";
    EXPECT_EQ(info->Release(), 1u);
    EXPECT_EQ(thing.RefCount, 0);

    // {170DAC82-12E4-11D2-8175-006008055BB5} as python3's uuid gives its bytes_le.
    const unsigned char expected[16] = {0x82, 0xac, 0x0d, 0x17, 0xe4, 0x12, 0xd2, 0x11,
                                        0x81, 0x75, 0x00, 0x60, 0x08, 0x05, 0x5b, 0xb5};
    EXPECT_EQ(std::memcmp(&IID_IRTTITypeInfo, expected, 16), 0);
}

TEST_F(AbstractRoot, DirtyStateAndSaveSize) {
    TestThing thing;
    EXPECT_EQ(thing.IsDirty(), S_FALSE);
    thing.Dirty = true;
    EXPECT_EQ(thing.IsDirty(), S_OK);
    ULARGE_INTEGER size{};
    EXPECT_EQ(thing.GetSizeMax(nullptr), E_POINTER);
    ASSERT_EQ(thing.GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, sizeof(TestThing) + 4) << "the image and four bytes";
}

TEST_F(AbstractRoot, CrcShareIsNumberThenDirtyFlag) {
    TestThing thing;
    thing.ID = 5;
    thing.Dirty = false;
    CRCEngine share;
    thing.Compute_CRC(share);
    CRCEngine bytes;
    // The number 5 as four little-endian bytes, then one zero byte for the clear dirty flag.
    const unsigned char fed[5] = {5, 0, 0, 0, 0};
    bytes(fed, 5);
    EXPECT_EQ(share.Value(), bytes.Value());
    thing.Dirty = true;
    CRCEngine dirty;
    thing.Compute_CRC(dirty);
    EXPECT_NE(dirty.Value(), share.Value());
}

TEST_F(AbstractRoot, DefaultAnswersOfAThingWithoutPlace) {
    TestThing thing;
    const Coord none(0, 0, 0);
    EXPECT_EQ(thing.Center_Coord(), none);
    EXPECT_EQ(thing.As_Coord(), none);
    EXPECT_EQ(thing.Destination_Coord(nullptr), none);
    EXPECT_EQ(thing.Owner(), HOUSE_NONE);
    EXPECT_EQ(thing.Owner_HouseClass(), nullptr);
    EXPECT_EQ(thing.Fetch_Heap_ID(), 0);
    EXPECT_TRUE(thing.Is_Inactive());
    EXPECT_FALSE(thing.On_Ground());
    EXPECT_FALSE(thing.In_Air());
    EXPECT_EQ(thing.INoticeSink_Unknown(4475, 0), 0);
}

TEST_F(AbstractRoot, ObjectsJoinTheirListsAndLeaveThem) {
    {
        // The inner scope destroys the object before the counts below are taken.
        TestObject object;
        EXPECT_TRUE(object.Is_Object_Kind());
        EXPECT_FALSE(object.Is_Techno_Kind());
        EXPECT_TRUE(object.IsInLimbo);
        EXPECT_TRUE(object.IsAlive);
        EXPECT_EQ(object.Strength, 255);
        EXPECT_EQ(object.LastLayer, LAYER_NONE);
        EXPECT_EQ(object.CustomSound, -1);
        for (TrackerClass* list : {&ObjectPtrTracker, &AbstractTypePtrTracker, &TagPtrTracker}) {
            // ID gives the position in the list; 0 means the first entry, which relies on the
            // lists being empty at the start.
            EXPECT_EQ(list->ID(&object), 0);
        }
        EXPECT_EQ(Objects.ID(&object), 0);
    }
    EXPECT_EQ(Objects.Count(), 0);
    EXPECT_EQ(ObjectPtrTracker.Count(), 0);
    EXPECT_EQ(AbstractTypePtrTracker.Count(), 0);
    EXPECT_EQ(TagPtrTracker.Count(), 0);
}
