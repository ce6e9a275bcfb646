// The application object and its factory: interfaces, names, the scenario's name and frame
// count, and the neutral answers while the map, scenario and swizzle manager are absent.
#include <gtest/gtest.h>

#include <string>

#include "com/app.h"
#include "com/com.h"
#include "foundation/timer.h"
#include "tests/engine/com/com_fakes.h"

namespace {

using comtest::CountedObject;

// Calls the static ApplicationInstance and PmrFactory through their COM interfaces and checks
// result codes, out pointers and reference counts. Both reach the rest of the engine through the
// callbacks in ApplicationLinks, which the tests replace one at a time. The replacement lambdas
// capture nothing and read these fake_ globals when called, so a test may change an answer after
// installing it. The fixture copies the links before each test and puts them back afterwards.
CountedObject* fake_map = nullptr;
CountedObject* fake_swizzler = nullptr;
const char* fake_name = nullptr;
// A first value of -1 stands for a stopped timer, whose count is simply the second value.
ElapsedTimeStruct fake_time = {-1, 0};

// Each test installs what it needs; the links go back to their neutral answers afterwards.
class Application : public testing::Test {
protected:
    void SetUp() override { saved = ApplicationLinks; }
    // The links go back first, so nothing can ask for a fake while it is being cleared. The fakes
    // are locals of the test body and are already gone by now, which is why their pointers are
    // dropped.
    void TearDown() override {
        ApplicationLinks = saved;
        fake_map = nullptr;
        fake_swizzler = nullptr;
    }
    // Hands the map out as a bare pointer without adding a reference, so any count seen on it was
    // made by the code under test.
    void use_map(CountedObject* map) {
        fake_map = map;
        ApplicationLinks.Game_Map = [] { return static_cast<IUnknown*>(fake_map); };
    }
    // Keeps the pointer and not the text, so the name must outlive its use. Null is allowed and
    // stands for a scenario without a name.
    void use_name(const char* name) {
        fake_name = name;
        ApplicationLinks.Scenario_Name = [] { return fake_name; };
    }
    void use_time(ElapsedTimeStruct time) {
        fake_time = time;
        ApplicationLinks.Scenario_Time = [] { return fake_time; };
    }

    // The links as they stood before the test, all of them, so a test may replace any without its
    // own clean-up.
    ApplicationLinksStruct saved{};
};

// Copies the string and frees it, so the caller's pointer must not be used again. Null gives
// "<null>", which keeps a missing string apart from an empty one; SysFreeString accepts null.
std::u16string take(BSTR text) {
    std::u16string out = text ? std::u16string(text) : u"<null>";
    SysFreeString(text);
    return out;
}

// The object is static, so its counts are only for show: five releases in a row still answer 1 and
// nothing is destroyed.
TEST_F(Application, AnswersItsOwnInterfacesAndCountsStayAtOne) {
    for (const GUID* iid : {&IID_IApplication, &IID_IUnknown}) {
        void* face = nullptr;
        EXPECT_EQ(ApplicationInstance.QueryInterface(*iid, &face), S_OK);
        // The inner cast picks the IApplication part of the object, whose address is the one a COM
        // caller must receive.
        EXPECT_EQ(face, static_cast<void*>(static_cast<IApplication*>(&ApplicationInstance)));
    }
    // A made-up non-null value, so that both a write of null and a write of a real pointer would
    // be noticed.
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(ApplicationInstance.QueryInterface(IID_IClassFactory, &face), E_NOINTERFACE);
    EXPECT_EQ(face, reinterpret_cast<void*>(1)) << "the out pointer stays untouched";
    EXPECT_EQ(ApplicationInstance.QueryInterface(IID_IApplication, nullptr), E_POINTER);
    for (int i = 0; i < 5; i++) EXPECT_EQ(ApplicationInstance.Release(), 1u);
    EXPECT_EQ(ApplicationInstance.AddRef(), 1u);
    EXPECT_EQ(ApplicationInstance.Quit(), S_OK);

    IApplication* app = nullptr;
    EXPECT_EQ(ApplicationInstance.App_Interface(&app), S_OK);
    EXPECT_EQ(app, &ApplicationInstance);
    app = nullptr;
    EXPECT_EQ(ApplicationInstance.Application_Interface(&app), S_OK);
    EXPECT_EQ(app, &ApplicationInstance);
    EXPECT_EQ(ApplicationInstance.App_Interface(nullptr), E_POINTER);
}

TEST_F(Application, GameMapIsTheMapWithoutAReference) {
    void* face = reinterpret_cast<void*>(1);
    EXPECT_EQ(ApplicationInstance.QueryInterface(IID_IGameMap, &face), E_NOINTERFACE) << "no map yet";
    EXPECT_EQ(face, reinterpret_cast<void*>(1));

    CountedObject map(IID_IGameMap);
    use_map(&map);
    EXPECT_EQ(ApplicationInstance.QueryInterface(IID_IGameMap, &face), S_OK);
    EXPECT_EQ(face, static_cast<void*>(&map));
    // The count starts at 0 and the fake's own QueryInterface would have made it 1. Staying at 0
    // shows the link's pointer is passed on directly, so the caller has nothing to release.
    EXPECT_EQ(map.refs, 0);
}

// Each name comes back as a new string that the caller must free, which take does. A null out
// pointer is refused by all three getters.
TEST_F(Application, Names) {
    BSTR text = nullptr;
    EXPECT_EQ(ApplicationInstance.get_FullName(&text), S_OK);
    EXPECT_EQ(take(text), u"Palemoor");
    EXPECT_EQ(ApplicationInstance.get_Name(&text), S_OK);
    EXPECT_EQ(take(text), u"Orb");
    EXPECT_EQ(ApplicationInstance.get_FullName(nullptr), E_POINTER);
    EXPECT_EQ(ApplicationInstance.get_Name(nullptr), E_POINTER);
    EXPECT_EQ(ApplicationInstance.get_ScenarioName(nullptr), E_POINTER);
}

TEST_F(Application, ScenarioNameIsConvertedAndCutTo31Characters) {
    struct Case {
        const char* file;
        std::u16string expected;
    };
    // The bytes are read as Windows-1252, so 0x80 becomes the euro sign U+20AC and 0x93 the quote
    // U+201C. The 40-character name keeps its 26 letters and five digits, 31 in all, while the
    // last case is exactly 31 long and stays whole.
    const Case cases[] = {
        {nullptr, u""},
        {"", u""},
        {"WAYFORD1.MAP", u"WAYFORD1.MAP"},
        {"\x80\x93quoted\x94 \xe9t\xe9.map", u"\u20AC\u201Cquoted\u201D \u00E9t\u00E9.map"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.MAP", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"},
    };
    // Asked before use_name has run, so this is the answer of the link's default.
    BSTR text = nullptr;
    EXPECT_EQ(ApplicationInstance.get_ScenarioName(&text), S_OK);
    EXPECT_EQ(take(text), u"") << "no scenario: an empty name";
    for (const Case& c : cases) {
        // A null name gets a text of its own here, as it cannot be traced as a string.
        SCOPED_TRACE(c.file ? c.file : "(null)");
        use_name(c.file);
        ASSERT_EQ(ApplicationInstance.get_ScenarioName(&text), S_OK);
        EXPECT_EQ(take(text), c.expected);
    }
}

TEST_F(Application, FrameCountIsTheElapsedTimeInSystemTicks) {
    // Starts at a value the getter would not give, so the 0 below must have been written.
    LONG count = -5;
    EXPECT_EQ(ApplicationInstance.get_FrameCount(&count), S_OK);
    EXPECT_EQ(count, 0) << "no scenario: a stopped timer at 0";
    EXPECT_EQ(ApplicationInstance.get_FrameCount(nullptr), E_POINTER);

    use_time({-1, 120});
    EXPECT_EQ(ApplicationInstance.get_FrameCount(&count), S_OK);
    EXPECT_EQ(count, 120);

    // A running timer started 50 ticks ago with 7 already on it gives at least 57. The clock may
    // move during the call, so it is read before and after, and the difference widens the upper
    // bound.
    const int now = SystemTimerClass()();
    use_time({now - 50, 7});
    EXPECT_EQ(ApplicationInstance.get_FrameCount(&count), S_OK);
    const int later = SystemTimerClass()();
    EXPECT_GE(count, 57);
    EXPECT_LE(count, 57 + (later - now));
}

// Unlike the map, the manager is asked through its own QueryInterface, so the caller receives a
// reference and the count rises to 1.
TEST_F(Application, SwizzleInterfaceComesFromTheManager) {
    ISwizzle* swizzle = reinterpret_cast<ISwizzle*>(1);
    EXPECT_EQ(ApplicationInstance.get_Swizzle_Interface(&swizzle), E_NOINTERFACE) << "no manager yet";
    EXPECT_EQ(ApplicationInstance.get_Swizzle_Interface(nullptr), E_POINTER);

    // The fake does not implement ISwizzle, so the returned pointer is only compared and never
    // called through.
    CountedObject manager(IID_ISwizzle);
    fake_swizzler = &manager;
    ApplicationLinks.Swizzle_Manager = [] { return static_cast<IUnknown*>(fake_swizzler); };
    EXPECT_EQ(ApplicationInstance.get_Swizzle_Interface(&swizzle), S_OK);
    EXPECT_EQ(static_cast<void*>(swizzle), static_cast<void*>(&manager));
    EXPECT_EQ(manager.refs, 1);
}

// The factory creates nothing: a request for the application gives the one static object, and a
// request for the map goes on to the map itself.
TEST_F(Application, FactoryHandsOutTheStaticObjects) {
    void* face = nullptr;
    EXPECT_EQ(PmrFactory.QueryInterface(IID_IClassFactory, &face), S_OK);
    EXPECT_EQ(face, static_cast<void*>(static_cast<IClassFactory*>(&PmrFactory)));
    face = reinterpret_cast<void*>(1);
    EXPECT_EQ(PmrFactory.QueryInterface(IID_IApplication, &face), E_NOINTERFACE);
    EXPECT_EQ(face, reinterpret_cast<void*>(1));
    EXPECT_EQ(PmrFactory.QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    // The factory is static too, so its count does not move.
    EXPECT_EQ(PmrFactory.AddRef(), 1u);
    EXPECT_EQ(PmrFactory.Release(), 1u);
    EXPECT_EQ(PmrFactory.LockServer(TRUE), S_OK);

    struct Case {
        const char* name;
        const GUID* iid;
        bool aggregate;
        HRESULT result;
        bool gives_application;
    };
    // Covers both interfaces the application answers, two it cannot give at this point, and an
    // outer object, which is refused although the interface is a good one.
    const Case cases[] = {
        {"application", &IID_IApplication, false, S_OK, true},
        {"unknown", &IID_IUnknown, false, S_OK, true},
        {"class factory", &IID_IClassFactory, false, E_NOINTERFACE, false},
        {"map without a map", &IID_IGameMap, false, E_NOINTERFACE, false},
        {"aggregation", &IID_IApplication, true, CLASS_E_NOAGGREGATION, false},
    };
    CountedObject outer(IID_IUnknown);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts non-null, so the null expected after a failure proves that CreateInstance clears
        // it. The application's own QueryInterface leaves it alone instead.
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(PmrFactory.CreateInstance(c.aggregate ? &outer : nullptr, *c.iid, &object), c.result);
        EXPECT_EQ(object, c.gives_application
                              ? static_cast<void*>(static_cast<IApplication*>(&ApplicationInstance))
                              : nullptr);
    }
    EXPECT_EQ(PmrFactory.CreateInstance(nullptr, IID_IApplication, nullptr), E_INVALIDARG);

    CountedObject map(IID_IGameMap);
    use_map(&map);
    void* object = nullptr;
    EXPECT_EQ(PmrFactory.CreateInstance(nullptr, IID_IGameMap, &object), S_OK);
    EXPECT_EQ(object, static_cast<void*>(&map));
    EXPECT_EQ(map.refs, 1) << "the map's own QueryInterface answers, with its reference";
}

// Goes the whole way through COM: the registered factory is found by class identifier, its
// CreateInstance runs, and the static application comes back.
TEST_F(Application, CreatedByClassIdentifierOnceRegistered) {
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(CLSID_Palemoor, &PmrFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    IApplication* app = nullptr;
    EXPECT_EQ(CoCreateInstance(CLSID_Palemoor, nullptr, CLSCTX_INPROC_SERVER, IID_IApplication,
                               reinterpret_cast<void**>(&app)),
              S_OK);
    // The pointer is not released afterwards, which costs nothing because the application's count
    // is fixed.
    EXPECT_EQ(app, &ApplicationInstance);
    BSTR name = nullptr;
    ASSERT_EQ(app->get_Name(&name), S_OK);
    EXPECT_EQ(take(name), u"Orb");
    // Takes the registration back, so later tests do not find the factory through COM.
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

} // namespace
