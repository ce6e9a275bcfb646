// Saved images of the object roots: what a load lets through from a stream it does not trust,
// the pointers handed to the swizzle manager, and the trip through the Windows release's layout.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "objects/mission.h"
#include "tests/engine/objects/test_things.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/original/original_save.h"

// A const at namespace scope has internal linkage unless declared extern, and inside the unnamed
// namespace below this would name a different table.
extern const tv2port::OriginalTables OBJECTS_TEST_TABLES;

namespace {

using Bytes = std::vector<unsigned char>;

// The distance is taken from a live object because offsetof is only conditionally supported for
// classes with virtual functions. The field must belong to the very object passed, or the result
// is meaningless.
template <class T, class F> size_t Offset_Of(T const& object, F const& field) {
    return size_t(reinterpret_cast<char const*>(&field) - reinterpret_cast<char const*>(&object));
}

// The stream of a thing's Save: 8 bytes of its address, then its image.
template <class T> Bytes Saved(T& thing) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(thing.Save(&stream, FALSE), S_OK);
    return stream.bytes();
}

// The result is returned unchecked, since several tests expect the load to fail.
template <class T> HRESULT Load_From(T& thing, Bytes const& bytes) {
    tv2test::MemoryStream stream(bytes);
    return thing.Load(&stream);
}

// The first word of a polymorphic object is its virtual table pointer in the ABI this builds for.
// It is copied out with memcpy because no member names it.
void* Table_Of(void const* object) {
    void* table;
    std::memcpy(&table, object, sizeof table);
    return table;
}

// A saved class the build made no map for.
class UnmappedThing : public TestThing {
public:
    // A nonzero saved value here reveals whether a refused load wrote anything into the object.
    int Extra = 0;
    int Fetch_Object_Size() const override { return sizeof(UnmappedThing); }
};

} // namespace

class SavedImages : public ::testing::Test {
protected:
    void SetUp() override { Reset_Object_World(); }
    // The modes, tables and swizzle state are globals. A failed ASSERT leaves a test at once,
    // possibly with a mode still switched on, so they are put back here and not only in the tests.
    void TearDown() override {
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::install_original_tables(nullptr);
        tv2port::reset_original_save();
        Reset_Object_World();
    }
};

TEST_F(SavedImages, SaveWritesTheAddressThenTheImage) {
    TestType type("E1");
    const Bytes bytes = Saved(type);
    ASSERT_EQ(bytes.size(), 8 + sizeof(TestType));
    void* address;
    std::memcpy(&address, bytes.data(), 8);
    EXPECT_EQ(address, static_cast<void*>(&type));
    // The image is the object's raw memory, table pointer and reference count included. That is
    // why loading has to sort out which parts of it may be taken.
    EXPECT_EQ(std::memcmp(bytes.data() + 8, static_cast<void const*>(&type), sizeof(TestType)), 0);
}

// The table pointer and the reference count describe the receiving object in this process, so the
// count stays 3 although 9 was saved. The ID and the type's own fields come from the stream.
TEST_F(SavedImages, LoadKeepsTablesAndCountButTakesTheFields) {
    TestType saved("Rifle");
    saved.ID = 77;
    saved.RefCount = 9;
    saved.Power = 12;
    std::strcpy(saved.Name, "Light Rifle");
    const Bytes bytes = Saved(saved);

    TestType loaded("Other");
    loaded.RefCount = 3;
    void* table = Table_Of(&loaded);
    ASSERT_EQ(Load_From(loaded, bytes), S_OK);
    EXPECT_EQ(Table_Of(&loaded), table);
    EXPECT_EQ(loaded.RefCount, 3);
    EXPECT_EQ(loaded.ID, 77);
    EXPECT_EQ(loaded.Power, 12);
    EXPECT_STREQ(loaded.IDName, "Rifle");
    EXPECT_STREQ(loaded.Name, "Light Rifle");
    ASSERT_EQ(Swizzler.Registrations.Count(), 1);
    // The load registers the saved address together with the new object, which lets pointers to
    // the old one be matched later.
    EXPECT_EQ(Swizzler.Registrations[0].OldID, LONGLONG(reinterpret_cast<uintptr_t>(&saved)));
    EXPECT_EQ(Swizzler.Registrations[0].Pointer, static_cast<void*>(&loaded));
}

TEST_F(SavedImages, BoolsEnumerationsTextsAndPointersAreChecked) {
    TestObject saved;
    Bytes bytes = Saved(saved);
    const size_t image = 8;
    // A bool may hold just 0 or 1 in memory. Any other byte is brought to 1, tried here with 0x7F
    // and with the top bit alone in 0x80.
    bytes[image + Offset_Of(saved, saved.Dirty)] = 0x7F;
    bytes[image + Offset_Of(saved, saved.IsOnMap)] = 0x80;
    const int layer = 99;
    std::memcpy(&bytes[image + Offset_Of(saved, saved.LastLayer)], &layer, 4);
    const uint64_t junk = 0x1234567812345678ull;
    // An address from a stream must not survive as a pointer, so both fields have to be null after
    // the load until the swizzle manager fills them.
    std::memcpy(&bytes[image + Offset_Of(saved, saved.NextObject)], &junk, 8);
    std::memcpy(&bytes[image + Offset_Of(saved, saved.AttachedTag)], &junk, 8);

    TestObject loaded;
    ASSERT_EQ(Load_From(loaded, bytes), S_OK);
    // The bytes are copied out because reading a bool with another bit pattern is undefined and
    // could hide a wrong value.
    unsigned char dirty, on_map;
    std::memcpy(&dirty, &loaded.Dirty, 1);
    std::memcpy(&on_map, &loaded.IsOnMap, 1);
    EXPECT_EQ(dirty, 1);
    EXPECT_EQ(on_map, 1);
    EXPECT_EQ(loaded.LastLayer, LAYER_NONE) << "out of range: the lowest value";
    EXPECT_EQ(loaded.NextObject, nullptr);
    EXPECT_EQ(loaded.AttachedTag, nullptr);

    TestType type("E1");
    Bytes text = Saved(type);
    // The whole array is filled, leaving no terminator. The load must end the text in the last
    // byte, so its length becomes the array size minus one.
    std::memset(&text[image + Offset_Of(type, type.IDName)], 'A', sizeof type.IDName);
    std::memset(&text[image + Offset_Of(type, type.Name)], 'B', sizeof type.Name);
    TestType named("X");
    ASSERT_EQ(Load_From(named, text), S_OK);
    EXPECT_EQ(std::strlen(named.IDName), sizeof named.IDName - 1);
    EXPECT_EQ(std::strlen(named.Name), sizeof named.Name - 1);
}

TEST_F(SavedImages, TheUnnamedWordIsZeroed) {
    TestThing saved;
    Bytes bytes = Saved(saved);
    const unsigned short word = 0xBEEF;
    std::memcpy(&bytes[8 + Offset_Of(saved, saved.ReservedWord)], &word, sizeof word);
    TestThing loaded;
    ASSERT_EQ(Load_From(loaded, bytes), S_OK);
    EXPECT_EQ(loaded.ReservedWord, 0);
}

TEST_F(SavedImages, PointersComeOnlyThroughTheSwizzleManager) {
    TestObject next;
    TestObject saved;
    saved.NextObject = &next;
    const Bytes bytes = Saved(saved);
    TestObject loaded;
    ASSERT_EQ(Load_From(loaded, bytes), S_OK);
    // The object's own load queues its chain pointer; until the matching it is null.
    EXPECT_EQ(loaded.NextObject, nullptr);
    ASSERT_EQ(Swizzler.Requests.Count(), 1);
    TestObject moved;
    // The old address of the next object is announced as belonging to another object, so the link
    // must follow the registration and not the saved number.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&next)), &moved);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded.NextObject, &moved);

    // A field that is no pointer of the map hands on nothing.
    int* not_a_pointer = reinterpret_cast<int*>(1);
    // The local variable lies outside the loaded object, so its address matches no pointer field
    // of the map: it is nulled and no request is queued.
    Swizzle_Saved(&loaded, not_a_pointer);
    EXPECT_EQ(not_a_pointer, nullptr);
    EXPECT_EQ(Swizzler.Requests.Count(), 0);
}

TEST_F(SavedImages, AClassWithoutAMapIsNotLoaded) {
    UnmappedThing saved;
    saved.Extra = 5;
    const Bytes bytes = Saved(saved);
    UnmappedThing loaded;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Load_From(loaded, bytes), E_FAIL);
    // The second refusal is just as firm but silent: the expected log holds a single line for two
    // failed loads.
    EXPECT_EQ(Load_From(loaded, bytes), E_FAIL);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "save: no field map for (anonymousnamespace)::UnmappedThing (" +
                       std::to_string(sizeof(UnmappedThing)) + " bytes): not loaded\n");
    EXPECT_EQ(loaded.Extra, 0);
}

TEST_F(SavedImages, AShortStreamLeavesTheObjectAsItWas) {
    TestType saved("Saved");
    const Bytes bytes = Saved(saved);
    // The cuts give nothing at all, half an address, an address without an image, part of an
    // image, and an image one byte short. The fields stay untouched in each case, so nothing may
    // be copied into the object before the full image has arrived.
    for (size_t cut : {size_t(0), size_t(4), size_t(8), size_t(20), bytes.size() - 1}) {
        TestType loaded("Kept");
        loaded.Power = 4;
        const HRESULT result = Load_From(loaded, Bytes(bytes.begin(), bytes.begin() + long(cut)));
        EXPECT_TRUE(FAILED(result)) << cut;
        EXPECT_STREQ(loaded.IDName, "Kept") << cut;
        EXPECT_EQ(loaded.Power, 4) << cut;
    }
}

// The faulty values sit in different records, the mission in the first and the bool byte in the
// second, so the check has to walk the array and not stop after one record.
TEST_F(SavedImages, PlainRecordsAreCheckedWhole) {
    MissionControlClass records[2];
    records[0].Mission = MissionType(77);
    std::memset(&records[1].Zombie, 5, 1);
    ASSERT_TRUE(Check_Saved_Record("MissionControlClass", records, sizeof records));
    EXPECT_EQ(records[0].Mission, MISSION_NONE);
    unsigned char zombie;
    std::memcpy(&zombie, &records[1].Zombie, 1);
    EXPECT_EQ(zombie, 1);
    testing::internal::CaptureStderr();
    // The size must be a whole number of records; one byte less and the call fails. An unknown
    // record name fails too, and is logged.
    EXPECT_FALSE(Check_Saved_Record("MissionControlClass", records, sizeof records - 1));
    EXPECT_FALSE(Check_Saved_Record("NoSuchRecord", records, sizeof records));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("save: no field map for NoSuchRecord"),
              std::string::npos);
}

TEST_F(SavedImages, TheEditionsMapsCoverTheRoots) {
    Install_Saved_Maps(nullptr);
    for (char const* name : {"AbstractClass", "AbstractTypeClass", "ObjectClass", "CellClass",
                             "MissionControlClass", "TargetClass", "WaypointClass", "WaypointPathClass"}) {
        EXPECT_NE(Saved_Map(name), nullptr) << name;
    }
    // A map's size has to equal the compiled class, or its field offsets would describe another
    // layout.
    EXPECT_EQ(Saved_Map("AbstractClass")->Size, sizeof(AbstractClass));
    EXPECT_EQ(Saved_Map("WaypointPathClass")->Size, sizeof(WaypointPathClass));
}

// The Windows layout has 4-byte pointers and the native one 8-byte pointers, which widens the
// root. The table, the field map and the compiler must agree on 56, since conversion relies on the
// three together.
TEST_F(SavedImages, TheRootIs36BytesForWindowsAnd56Natively) {
    tv2port::install_original_tables(&OBJECTS_TEST_TABLES);
    OriginalLayout const* root = tv2port::layout("AbstractClass");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->i686_size, 36u);
    EXPECT_EQ(root->native_size, 56u);
    EXPECT_EQ(Saved_Map("AbstractClass")->Size, 56u);
    EXPECT_EQ(sizeof(AbstractClass), 56u);
}

TEST_F(SavedImages, ATripThroughTheWindowsLayoutKeepsNamesAndNumber) {
    tv2port::reset_original_save();
    tv2port::install_original_tables(&OBJECTS_TEST_TABLES);
    TestType saved("Rifle");
    saved.ID = 1000042;
    saved.Power = 6;
    std::strcpy(saved.Name, "Light Rifle");
    std::strcpy(saved.UIName, "Name:E1");
    tv2test::MemoryStream stream;
    // The two mode switches are separate: this one makes Save write the Windows layout, the other
    // makes Load read it. Each is turned off before the checks that follow it.
    tv2port_original_write_mode = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(saved.Save(&stream, FALSE), S_OK);
    tv2port_original_write_mode = 0;
    OriginalLayout const* row = tv2port::layout("TestType");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(stream.bytes().size(), 4 + row->i686_size) << "a 32-bit address, then the Windows image";
    EXPECT_LT(row->i686_size, sizeof(TestType));

    stream.rewind();
    TestType loaded("Other");
    tv2port_original_save_mode = 1;
    const HRESULT result = loaded.Load(&stream);
    tv2port_original_save_mode = 0;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(loaded.ID, 1000042);
    EXPECT_EQ(loaded.Power, 6);
    EXPECT_STREQ(loaded.IDName, "Rifle");
    EXPECT_STREQ(loaded.Name, "Light Rifle");
    EXPECT_STREQ(loaded.UIName, "Name:E1");
    // The load must stop exactly at the end of the image, or whatever is read next from a longer
    // stream would start at the wrong byte.
    EXPECT_EQ(stream.position(), stream.bytes().size());
}
