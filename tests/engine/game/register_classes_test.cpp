// The start-up's COM registrations: the server entries in the registry, one factory per built
// persistent class in the table's order, objects made through them, and the shutdown's revocation.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "com/app.h"
#include "com/com.h"
#include "combat/bullet.h"
#include "files/cstream.h"
#include "foundation/globals.h"
#include "game/register_classes.h"
#include "game/startup.h"
#include "locomotion/loco.h"
#include "save/register.h"
#include "units/unit.h"
#include "winreg.h"

namespace register_classes_test {

constexpr bool EXPANSION = TV2_EDITION_QM != 0;
constexpr GUID NO_SUCH_INTERFACE = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};

// The default value of HKEY_CLASSES_ROOT\path; "<none>" for a key without one, "<missing>" for no key.
std::string Default_Value(std::string const& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return "<missing>";
    char text[600] = {};
    DWORD size = sizeof text;
    DWORD type = 0;
    LSTATUS const status =
        RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) return "<none>";
    EXPECT_EQ(type, DWORD(REG_SZ)) << path;
    EXPECT_EQ(size, std::strlen(text) + 1) << path << ": the terminator is stored";
    return text;
}

std::string const CLASS_TEXT = "{B45A4A81-86DA-11D1-B706-00A024DDAFD1}";
std::string const CLASS_KEY = "CLSID\\" + CLASS_TEXT;

// Every key RegisterServer writes, with its default value.
std::vector<std::pair<std::string, std::string>> Server_Entries() {
    char module[260] = {};
    GetModuleFileNameA(nullptr, module, sizeof module);
    return {{"BK.Palemoor.1", "Palemoor"},
            {"BK.Palemoor.1\\CLSID", CLASS_TEXT},
            {"BK.Palemoor", "Palemoor"},
            {"BK.Palemoor\\CurVer", "BK.Palemoor.1"},
            {"BK.Palemoor\\CLSID", CLASS_TEXT},
            {CLASS_KEY, "Palemoor"},
            {CLASS_KEY + "\\ProgID", "BK.Palemoor.1"},
            {CLASS_KEY + "\\VersionIndependentProgID", "BK.Palemoor"},
            {CLASS_KEY + "\\NotInsertable", "<none>"},
            {CLASS_KEY + "\\InprocServer32", module},
            {CLASS_KEY + "\\Typelib", "{B45A4A80-86DA-11D1-B706-00A024DDAFD1}"}};
}

TEST(ServerRegistration, WritesTheElevenEntriesOnceHoweverOftenAndUnregisteringRemovesThem) {
    UnregisterServer();
    EXPECT_EQ(RegisterServer(), S_OK);
    for (auto const& [key, value] : Server_Entries()) EXPECT_EQ(Default_Value(key), value) << key;
    EXPECT_EQ(RegisterServer(), S_OK);
    for (auto const& [key, value] : Server_Entries()) EXPECT_EQ(Default_Value(key), value) << key;

    EXPECT_EQ(UnregisterServer(), S_OK);
    for (auto const& [key, value] : Server_Entries()) EXPECT_EQ(Default_Value(key), "<missing>") << key;
    // Nothing left to delete is no failure.
    EXPECT_EQ(UnregisterServer(), S_OK);
}

TEST(ServerRegistration, SetRegKeyValueJoinsTheSubKeyAndStoresNothingForANullValue) {
    EXPECT_TRUE(SetRegKeyValue("RegTestKey", nullptr, nullptr));
    EXPECT_EQ(Default_Value("RegTestKey"), "<none>");
    EXPECT_TRUE(SetRegKeyValue("RegTestKey", "Sub", "value"));
    EXPECT_EQ(Default_Value("RegTestKey\\Sub"), "value");
    EXPECT_EQ(Default_Value("RegTestKey"), "<none>");
    EXPECT_TRUE(SetRegKeyValue("RegTestKey", nullptr, "top"));
    EXPECT_EQ(Default_Value("RegTestKey"), "top");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "RegTestKey\\Sub");
    RegDeleteKeyA(HKEY_CLASSES_ROOT, "RegTestKey");
}

// Registers as the start-up does and revokes as the shutdown does.
class Registered : public testing::Test {
protected:
    void SetUp() override {
        RegisteredClasses.Clear();
        testing::internal::CaptureStderr();
        result = RegisterClasses();
        log = testing::internal::GetCapturedStderr();
    }
    void TearDown() override {
        for (int i = 0; i < RegisteredClasses.Count(); ++i) CoRevokeClassObject(RegisteredClasses[i]);
        RegisteredClasses.Clear();
        RevokeActiveObject(dwRegisterPalemoor, nullptr);
        dwRegisterPalemoor = 0;
        UnregisterServer();
    }
    // The rows whose classes are built and whose identifier is known.
    std::vector<int> Built_Rows() const {
        std::vector<int> rows;
        static constexpr CLSID none = {};
        for (int i = 0; i < Registered_Class_Rows(); ++i) {
            CLSID id;
            if (Registered_Class_Row(i, nullptr, &id) && std::memcmp(&id, &none, sizeof id) != 0)
                rows.push_back(i);
        }
        return rows;
    }

    int result = -1;
    std::string log;
};

TEST_F(Registered, TheCipherIsThereSoNothingIsShownAndEveryBuiltClassGetsACookie) {
    EXPECT_EQ(result, 0);
    // The table's classes: 74 in the base edition, three more in the expansion.
    EXPECT_EQ(Registered_Class_Rows(), EXPANSION ? 77 : 74);
    ASSERT_EQ(RegisteredClasses.Count(), 1 + int(Built_Rows().size()));
    for (int i = 1; i < RegisteredClasses.Count(); ++i)
        EXPECT_GT(RegisteredClasses[i], RegisteredClasses[i - 1]);
    // The server entries were written on the way.
    EXPECT_EQ(Default_Value("BK.Palemoor\\CurVer"), "BK.Palemoor.1");
    EXPECT_NE(dwRegisterPalemoor, 0u);
    // The classes still to come are named once, in one line.
    EXPECT_NE(log.find("no factory yet for the classes not built: Tactical TriggerClass"), std::string::npos)
        << log;
    // One more for the identifiers only the executable gives and our tables do not hold.
    size_t lines = 0;
    for (size_t at = log.find("startup: "); at != std::string::npos; at = log.find("startup: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log;
    EXPECT_NE(log.find("did not give: RocketLocomotionClass ShipLocomotionClass\n"), std::string::npos)
        << log;
}

TEST_F(Registered, TheTableKeepsThePlacesOfTheWellKnownClasses) {
    char const* name = nullptr;
    CLSID id;
    Registered_Class_Row(0, &name, &id);
    EXPECT_STREQ(name, "CStreamClass");
    EXPECT_EQ(id, CLSID_CompressStream);
    int const unit = EXPANSION ? 46 : 43;
    Registered_Class_Row(unit, &name, &id);
    EXPECT_STREQ(name, "UnitClass");
    EXPECT_EQ(id, (GUID{0x0E272DCA, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}}));
    Registered_Class_Row(Registered_Class_Rows() - 1, &name, &id);
    EXPECT_STREQ(name, "AlphaShapeClass");
    Registered_Class_Row(17, &name, nullptr);
    EXPECT_STREQ(name, EXPANSION ? "AirstrikeClass" : "SpawnManagerClass");
}

TEST_F(Registered, ABulletComesFromItsFactoryWithOneReferenceForTheCaller) {
    int const before = Bullets.Count();
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_BulletClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&made)),
              S_OK);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Bullets.Count(), before + 1);
    EXPECT_EQ(made->Release(), 0u);
    EXPECT_EQ(Bullets.Count(), before);

    // An interface the bullet does not have: nothing is left behind.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_BulletClass, nullptr, CLSCTX_INPROC_SERVER, NO_SUCH_INTERFACE, &none),
              E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(Bullets.Count(), before);

    // The application's factory hands out the one application object.
    IUnknown* app = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_Palemoor, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&app)),
              S_OK);
    EXPECT_EQ(app, static_cast<IUnknown*>(static_cast<IApplication*>(&ApplicationInstance)));
    app->Release();
}

TEST_F(Registered, NoClassIsAggregatableAndEveryBuiltOneIsFound) {
    struct Outer : IUnknown {
        HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
        ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
        ULONG STDMETHODCALLTYPE Release() override { return 1; }
    } outer;
    for (int row : Built_Rows()) {
        char const* name = nullptr;
        CLSID id;
        Registered_Class_Row(row, &name, &id);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(id, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, &out),
                  CLASS_E_NOAGGREGATION)
            << name;
        EXPECT_EQ(out, nullptr) << name;
    }
    // A class whose row is not built is not registered.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CLSID_TriggerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &out),
              REGDB_E_CLASSNOTREG);
}

TEST_F(Registered, ALocomotorFromTheIdentifierItsTypeNames) {
    IUnknown* made = nullptr;
    ASSERT_EQ(CoCreateInstance(LocomotionClass::CLSIDs::Drive, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                               reinterpret_cast<void**>(&made)),
              S_OK);
    CLSID id = {};
    IPersist* persist = nullptr;
    ASSERT_EQ(made->QueryInterface(IID_IPersist, reinterpret_cast<void**>(&persist)), S_OK);
    EXPECT_EQ(persist->GetClassID(&id), S_OK);
    EXPECT_EQ(id, LocomotionClass::CLSIDs::Drive);
    persist->Release();
    EXPECT_EQ(made->Release(), 0u);
}

} // namespace register_classes_test
