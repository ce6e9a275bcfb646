// The locomotor base: its COM faces and count, its default answers and drawing matrices, its
// record in both layouts; the class factories; and a foot object's locomotor made by class id.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "com/com.h"
#include "display/mouse.h"
#include "graphics/voxmat.h"
#include "objbase.h"
#include "rules/rules.h"
#include "save/register.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/techno/techno_things.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/test_feet.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/original/original_save.h"

extern const tv2port::OriginalTables TECHNO_TEST_TABLES;

CLSID PlainLocomotor::ClassID{};

namespace {

using Bytes = std::vector<unsigned char>;

// A locomotor that counts its destructions.
class CountedLocomotor : public PlainLocomotor {
public:
    explicit CountedLocomotor(int* deaths) : Deaths(deaths) {}
    ~CountedLocomotor() override { (*Deaths)++; }
    int Fetch_Object_Size() const override { return sizeof(CountedLocomotor); }
    int* Deaths;
};

struct Locomotors : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(20, 20);
        Init_Voxel_Matrices();
        Install_Saved_Maps(&TECHNO_TEST_MAPS);
        PlainLocomotor::ClassID = LocomotionClass::CLSIDs::Drive;
    }
    void TearDown() override {
        for (DWORD cookie : Cookies) CoRevokeClassObject(cookie);
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::install_original_tables(nullptr);
        tv2port::reset_original_save();
        Install_Saved_Maps(nullptr);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        while (Units.Count() > 0) delete Units[0];
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    template <class T> void Register(CLSID const& clsid) {
        DWORD cookie = 0;
        ASSERT_EQ(Register_Class_Factory<T>(clsid, &cookie), S_OK);
        Cookies.push_back(cookie);
    }
    std::vector<DWORD> Cookies;
};

// The column of the rotation part that the x axis turns into, to the fast sine tables' step.
void Expect_X_Axis_Goes_To(Matrix3D const& m, float x, float y) {
    EXPECT_NEAR(m.Row[0][0], x, 2e-3);
    EXPECT_NEAR(m.Row[1][0], y, 2e-3);
    EXPECT_NEAR(m.Row[2][0], 0.0f, 2e-3);
}

TEST_F(Locomotors, TheDrawingMatricesTurnWithTheBodyAndExtendTheCacheKey) {
    tv2test::TestFoot foot;
    PlainLocomotor* locomotor = new PlainLocomotor;
    locomotor->AddRef();
    locomotor->Link_To_Object(&foot);
    struct Case {
        unsigned short direction;
        int step;
        float x, y; // where the x axis goes
    };
    // North is step 0, a quarter turn from the east that step 8 keeps.
    for (Case const& c :
         {Case{0x0000, 0, 0.0f, 1.0f}, Case{0x4000, 8, 1.0f, 0.0f}, Case{0x8000, 16, 0.0f, -1.0f},
          Case{0x0200, 0, 0.0f, 1.0f}, Case{0x0600, 1, 0.195090f, 0.980785f}, Case{0xFE00, 0, 0.0f, 1.0f}}) {
        SCOPED_TRACE(c.direction);
        foot.PrimaryFacing.Set(DirType{c.direction, 0});
        int key = 3;
        Expect_X_Axis_Goes_To(locomotor->Draw_Matrix(&key), c.x, c.y);
        EXPECT_EQ(key, (3 << 5) | c.step);
        // A flat cell has ramp 0: the shadow turns the same way.
        key = 1;
        Expect_X_Axis_Goes_To(locomotor->Shadow_Matrix(&key), c.x, c.y);
        EXPECT_EQ(key, (1 << 11) | c.step);
        int no_cache = -1;
        locomotor->Draw_Matrix(&no_cache);
        EXPECT_EQ(no_cache, -1);
        locomotor->Shadow_Matrix(&no_cache);
        EXPECT_EQ(no_cache, -1);
        locomotor->Draw_Matrix(nullptr);
        locomotor->Shadow_Matrix(nullptr);
    }
    EXPECT_EQ(locomotor->Release(), 0u);
}

TEST_F(Locomotors, TheBaseAnswersAndItsFaces) {
    int deaths = 0;
    CountedLocomotor* locomotor = new CountedLocomotor(&deaths);
    int const live = COMRefCount;
    EXPECT_EQ(locomotor->AddRef(), 1u);
    EXPECT_EQ(COMRefCount, live + 1);

    // IUnknown gives the locomotion face, as ILocomotion does; the persist faces the primary.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(locomotor->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(static_cast<ILocomotion*>(locomotor)));
    EXPECT_EQ(locomotor->QueryInterface(IID_ILocomotion, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(static_cast<ILocomotion*>(locomotor)));
    EXPECT_EQ(locomotor->QueryInterface(IID_IPersistStream, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(static_cast<IPersistStream*>(locomotor)));
    EXPECT_EQ(locomotor->QueryInterface(IID_IPersist, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(static_cast<IPersistStream*>(locomotor)));
    EXPECT_EQ(locomotor->RefCount, 5);
    EXPECT_EQ(locomotor->QueryInterface(IID_IPiggyback, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(locomotor->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    for (int i = 0; i < 4; i++) locomotor->Release();

    EXPECT_EQ(locomotor->Destination(), Coord(0, 0, 0));
    EXPECT_EQ(locomotor->Get_Track_Number(), -1);
    EXPECT_EQ(locomotor->Get_Track_Index(), -1);
    EXPECT_EQ(locomotor->Get_Speed_Accum(), -1);
    EXPECT_FALSE(locomotor->Is_Moving());
    EXPECT_EQ(locomotor->Can_Enter_Cell(Cell(3, 3)), MOVE_OK);
    EXPECT_TRUE(locomotor->Is_Powered());
    EXPECT_FALSE(locomotor->Power_Off());
    EXPECT_FALSE(locomotor->Is_Powered());
    EXPECT_TRUE(locomotor->Power_On());
    ULARGE_INTEGER size{};
    EXPECT_EQ(locomotor->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, sizeof(CountedLocomotor) + 8);
    EXPECT_EQ(locomotor->GetSizeMax(nullptr), E_POINTER);

    // Dirty until a save that clears it.
    EXPECT_EQ(locomotor->IsDirty(), S_OK);
    tv2test::MemoryStream stream;
    EXPECT_EQ(locomotor->Save(&stream, FALSE), S_OK);
    EXPECT_EQ(locomotor->IsDirty(), S_OK);
    EXPECT_EQ(locomotor->Save(&stream, TRUE), S_OK);
    EXPECT_EQ(locomotor->IsDirty(), S_FALSE);
    EXPECT_EQ(locomotor->Save(nullptr, TRUE), E_POINTER);

    // The last reference destroys it, once.
    EXPECT_EQ(locomotor->AddRef(), 2u);
    EXPECT_EQ(locomotor->Release(), 1u);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(locomotor->Release(), 0u);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(COMRefCount, live);
}

TEST_F(Locomotors, ALoadTakesTheFieldsButKeepsTheLiveCount) {
    tv2test::TestFoot foot;
    PlainLocomotor saved;
    saved.Link_To_Object(&foot);
    saved.Track = 7;
    saved.Lives = 3;
    saved.RefCount = 9;
    saved.Power_Off();
    tv2test::MemoryStream stream;
    ASSERT_EQ(saved.Save(&stream, FALSE), S_OK);
    ASSERT_EQ(stream.bytes().size(), 8 + sizeof(PlainLocomotor));
    // The identity, then the image as it lies.
    void* identity = nullptr;
    std::memcpy(&identity, stream.bytes().data(), 8);
    EXPECT_EQ(identity, static_cast<void*>(static_cast<IPersistStream*>(&saved)));

    PlainLocomotor* loaded = new PlainLocomotor;
    loaded->AddRef();
    stream.rewind();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    EXPECT_EQ(loaded->RefCount, 1);
    EXPECT_EQ(loaded->Track, 7);
    EXPECT_EQ(loaded->Lives, 3);
    EXPECT_FALSE(loaded->Powered);
    // The links wait for the fix-up: the object is announced, the fields are filled.
    EXPECT_EQ(loaded->DrivenObject, nullptr);
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&foot)), &foot);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->DrivenObject, &foot);
    EXPECT_EQ(loaded->LinkObject, &foot);

    // A cut record leaves the locomotor and its count as they were.
    Bytes cut(stream.bytes().begin(), stream.bytes().end() - 4);
    tv2test::MemoryStream short_stream(cut);
    loaded->Track = 1;
    EXPECT_NE(loaded->Load(&short_stream), S_OK);
    EXPECT_EQ(loaded->Track, 1);
    EXPECT_EQ(loaded->RefCount, 1);
    tv2test::MemoryStream no_identity(Bytes{1, 2, 3});
    EXPECT_NE(loaded->Load(&no_identity), S_OK);
    EXPECT_EQ(loaded->Load(nullptr), E_POINTER);
    EXPECT_EQ(loaded->Release(), 0u);
}

TEST_F(Locomotors, TheWindowsRecordStartsWithTheTwentyFourBytesOfTheBase) {
    tv2port::reset_original_save();
    tv2port::install_original_tables(&TECHNO_TEST_TABLES);
    tv2test::TestFoot foot;
    PlainLocomotor locomotor;
    locomotor.RefCount = 1;
    locomotor.Link_To_Object(&foot);
    locomotor.Track = 0x01020304;
    locomotor.Lives = -2;
    tv2test::MemoryStream stream;
    testing::internal::CaptureStderr();
    tv2port_original_write_mode = 1;
    ASSERT_EQ(locomotor.Save(&stream, TRUE), S_OK);
    tv2port_original_write_mode = 0;
    testing::internal::GetCapturedStderr();
    // The locomotor's identity and then the object's, each numbered as first written; the two
    // interface tables by the class, which no Windows table names.
    Bytes const golden = {
        0x00, 0x00, 0x00, 0x10,                         // identity of the locomotor
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // the two interface tables
        0x08, 0x00, 0x00, 0x10,                         // LinkObject
        0x08, 0x00, 0x00, 0x10,                         // DrivenObject
        0x01, 0x01, 0x00, 0x00,                         // Powered, Dirty, padding
        0x01, 0x00, 0x00, 0x00,                         // RefCount
        0x04, 0x03, 0x02, 0x01,                         // Track
        0xFE, 0xFF, 0xFF, 0xFF,                         // Lives
    };
    EXPECT_EQ(stream.bytes(), golden);
    EXPECT_EQ(locomotor.IsDirty(), S_FALSE);

    // Read back through the same layout: the fields, and the live count.
    PlainLocomotor loaded;
    loaded.RefCount = 2;
    stream.rewind();
    testing::internal::CaptureStderr();
    tv2port_original_save_mode = 1;
    HRESULT const result = loaded.Load(&stream);
    tv2port_original_save_mode = 0;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, S_OK);
    EXPECT_EQ(loaded.Track, 0x01020304);
    EXPECT_EQ(loaded.Lives, -2);
    EXPECT_EQ(loaded.RefCount, 2);
    EXPECT_EQ(stream.position(), stream.bytes().size());
}

TEST_F(Locomotors, AFactoryMakesOneObjectPerRequestAndKeepsNothingOfIt) {
    TClassFactory<PlainLocomotor>* factory = new TClassFactory<PlainLocomotor>();
    EXPECT_EQ(factory->AddRef(), 1u);
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->QueryInterface(IID_IClassFactory, &out), S_OK);
    EXPECT_EQ(out, static_cast<void*>(static_cast<IClassFactory*>(factory)));
    EXPECT_EQ(factory->RefCount, 2);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(factory->QueryInterface(IID_ILocomotion, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    factory->Release();
    factory->Release();

    // Neither aggregation nor a missing place; an interface the object lacks destroys it.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(reinterpret_cast<IUnknown*>(factory), IID_IUnknown, &out),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_INVALIDARG);
    int const live = COMRefCount;
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(COMRefCount, live);

    // A new object with the one reference its caller owns; the factory's count stays.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &out), S_OK);
    ILocomotion* made = static_cast<ILocomotion*>(out);
    EXPECT_EQ(static_cast<PlainLocomotor*>(made)->RefCount, 1);
    EXPECT_EQ(factory->RefCount, 1);
    EXPECT_EQ(made->Release(), 0u);

    // A lock is a reference that never deletes the factory.
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(factory->RefCount, 0);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(Locomotors, AFootObjectGetsTheLocomotorItsTypeNames) {
    Register<PlainLocomotor>(LocomotionClass::CLSIDs::Drive);
    UnitTypeClass* type = new UnitTypeClass("TLOCO");
    type->Locomotor = LocomotionClass::CLSIDs::Drive;
    UnitClass* unit = new UnitClass(type, nullptr);
    ASSERT_TRUE(unit->Has_Locomotor());
    PlainLocomotor* locomotor = static_cast<PlainLocomotor*>(unit->Locomotor.Get());
    EXPECT_EQ(locomotor->DrivenObject, unit);
    EXPECT_EQ(locomotor->LinkObject, unit);
    EXPECT_EQ(locomotor->RefCount, 1);
    EXPECT_EQ(unit->In_Which_Layer(), LAYER_GROUND);

    // An id no factory makes, and a class that is no locomotor, leave the object without one,
    // said once per class.
    Register<UnitClass>(CLSID_UnitClass);
    CLSID const unknown = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    for (CLSID const& id : {unknown, CLSID_UnitClass}) {
        type->Locomotor = id;
        testing::internal::CaptureStderr();
        UnitClass* stranded = new UnitClass(type, nullptr);
        UnitClass* second = new UnitClass(type, nullptr);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(stranded->Has_Locomotor());
        EXPECT_FALSE(second->Has_Locomotor());
        EXPECT_NE(said.find("engine: no locomotor of class {"), std::string::npos) << said;
        EXPECT_EQ(said.find("engine: no locomotor", said.find("engine: no locomotor") + 1), std::string::npos)
            << said;
        EXPECT_EQ(stranded->In_Which_Layer(), LAYER_GROUND);
        EXPECT_FALSE(stranded->Is_Moving_Here(Coord(0, 0, 0)));
        stranded->Force_New_Slope(2);
        Locomotor_Release_Occupation(stranded);
        EXPECT_FALSE(Locomotor_Is_Moving_Here(stranded, Coord(0, 0, 0)));
    }
}

} // namespace
