// Module handles, comctl32's version, resources from plugged-in sources, unsupported functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "windows.h"
#include "fileapi.h"
#include "winport/original/original_resource.h"

namespace {

// The handle LoadLibraryA gives for comctl32. It is a fixed number to compare and pass on, never
// an address to read.
HMODULE const comctl32 = reinterpret_cast<HMODULE>(0x7E000000);

TEST(Modules, Comctl32IsTheOneLibraryAndItsVersionIsFiveEightyOne) {
    EXPECT_EQ(GetModuleHandleA(nullptr), reinterpret_cast<HMODULE>(0x400000));
    EXPECT_EQ(GetModuleHandleA("anything.dll"), reinterpret_cast<HMODULE>(0x400000));
    ASSERT_EQ(LoadLibraryA("COMCTL32.DLL"), comctl32);
    EXPECT_EQ(LoadLibraryA("comctl32.dll"), comctl32);

    // The cast passes through void (*)() because compilers accept that type as a generic function
    // pointer; a direct cast between unrelated signatures can raise a warning.
    auto get_version = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(comctl32, "DllGetVersion")));
    ASSERT_NE(get_version, nullptr);
    DLLVERSIONINFO info{};
    // 20 bytes is the whole structure: five DWORD fields of 4 bytes, cbSize among them.
    info.cbSize = 20;
    EXPECT_EQ(get_version(&info), 0);
    EXPECT_EQ(info.cbSize, 20u);
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 81u);
    EXPECT_EQ(info.dwBuildNumber, 0u);
    EXPECT_EQ(info.dwPlatformID, 2u);
    DLLVERSIONINFO small{};
    // One field short of the 20 bytes needed, so the call must return E_INVALIDARG (0x80070057)
    // and write nothing; the major version keeps its zero.
    small.cbSize = 16;
    EXPECT_EQ(get_version(&small), static_cast<HRESULT>(0x80070057u));
    EXPECT_EQ(small.dwMajorVersion, 0u);
    EXPECT_EQ(get_version(nullptr), static_cast<HRESULT>(0x80070057u));
    EXPECT_TRUE(FreeLibrary(comctl32));
}

TEST(Modules, TheSystemLibraryFindsItsSixtyFourBitFreeSpaceQuery) {
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    ASSERT_NE(kernel, nullptr);
    // An unknown name gets the program's own handle, so a non-null result alone would not show
    // that KERNEL32.DLL was recognised.
    EXPECT_NE(kernel, GetModuleHandleA(nullptr));
    EXPECT_EQ(GetModuleHandleA("kernel32"), kernel);
    using Query = BOOL(WINAPI*)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);
    auto query =
        reinterpret_cast<Query>(reinterpret_cast<void (*)()>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")));
    // The lookup hands out the very function that direct callers link to, so both routes behave
    // the same.
    ASSERT_EQ(query, &GetDiskFreeSpaceExA);
    EXPECT_EQ(GetProcAddress(kernel, "getdiskfreespaceexa"), nullptr) << "names are exact";
    EXPECT_EQ(GetProcAddress(kernel, "DllGetVersion"), nullptr);
    EXPECT_EQ(GetProcAddress(comctl32, "GetDiskFreeSpaceExA"), nullptr);
}

TEST(Modules, EverythingElseIsMissing) {
    EXPECT_EQ(GetProcAddress(comctl32, "dllgetversion"), nullptr);
    // An ordinal is a small number in place of a name pointer, so the lookup has to turn it down
    // without reading it as a string.
    EXPECT_EQ(GetProcAddress(comctl32, MAKEINTRESOURCEA(1)), nullptr);
    EXPECT_EQ(GetProcAddress(reinterpret_cast<HMODULE>(0x400000), "DllGetVersion"), nullptr);
    // LoadLibraryA wants the full file name: "comctl32" without its extension is refused, although
    // GetModuleHandleA finds "kernel32" that way.
    for (const char* name : {"ddraw.dll", "comctl32", "comctl32.dll.bak", ""}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA(name), nullptr) << name;
        // 126 is ERROR_MOD_NOT_FOUND; a null name below reports the same code.
        EXPECT_EQ(GetLastError(), 126u) << name;
    }
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(nullptr), nullptr);
    EXPECT_EQ(GetLastError(), 126u);
}

TEST(ResourceIds, NumbersTextsAndHashNumbers) {
    struct Case {
        const char* value;
        bool is_number;
        unsigned number;
    };
    // A number is either a pointer value up to 0xFFFF or '#' followed only by decimal digits up to
    // 65535. "#65536" is one past the 16-bit range and stays text, as do a bare "#" and "#12a";
    // "#99999999999" does not even fit 32 bits and must not wrap into a valid number.
    const Case cases[] = {
        {MAKEINTRESOURCEA(0), true, 0},
        {MAKEINTRESOURCEA(5), true, 5},
        {MAKEINTRESOURCEA(0xFFFF), true, 0xFFFF},
        {"#12", true, 12},
        {"#65535", true, 65535},
        {"#65536", false, 0},
        {"#99999999999", false, 0},
        {"#", false, 0},
        {"#12a", false, 0},
        {"DIALOG_MAIN", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        tv2port::ResourceId id = tv2port::resource_id(c.value);
        // Printed as an integer because streaming a const char* would read through it, and
        // MAKEINTRESOURCEA values are not addresses of strings.
        EXPECT_EQ(id.is_number, c.is_number) << reinterpret_cast<uintptr_t>(c.value);
        if (c.is_number)
            EXPECT_EQ(id.number, c.number);
        else
            EXPECT_EQ(id.text, c.value);
    }
}

// A stand-in for each source: one dialog of the port, one of the game executable, one text name.
const char port_dialog[] = "port dialog 101";
// Both dialogs are 16 bytes with their terminator, so only the address returned tells which source
// answered.
const char game_dialog[] = "game dialog 101";
const char game_named[] = "game named";

// Answers only for dialog 101 (type 5 is RT_DIALOG). Null means the source does not have the
// resource, which lets the lookup go on to the next one.
const void* fake_port(const tv2port::ResourceId& type, const tv2port::ResourceId& name, DWORD* size) {
    if (type.is_number && type.number == 5 && name.is_number && name.number == 101) {
        // The caller may pass no size pointer.
        if (size) *size = sizeof port_dialog;
        return port_dialog;
    }
    return nullptr;
}

const void* fake_game(const tv2port::ResourceId& type, const tv2port::ResourceId& name, DWORD* size) {
    if (!type.is_number || type.number != 5) return nullptr;
    // 101 is also in the port's source, so it shows which of the two is asked first; 202 exists
    // only here and shows the fall-through.
    if (name.is_number && (name.number == 101 || name.number == 202)) {
        if (size) *size = sizeof game_dialog;
        return game_dialog;
    }
    if (!name.is_number && std::strcmp(name.text, "NAMED") == 0) return game_named;
    return nullptr;
}

// Installs both fake sources before each test and removes them afterwards. The sources are shared
// by the whole process, so one left in place would answer lookups in later tests.
class Resources : public ::testing::Test {
protected:
    void SetUp() override {
        tv2port::set_resource_source(tv2port::ResourceOrigin::port_dialogs, fake_port);
        tv2port::set_resource_source(tv2port::ResourceOrigin::game_executable, fake_game);
    }
    void TearDown() override {
        tv2port::set_resource_source(tv2port::ResourceOrigin::port_dialogs, nullptr);
        tv2port::set_resource_source(tv2port::ResourceOrigin::game_executable, nullptr);
    }
};

TEST_F(Resources, PortTemplatesComeBeforeTheGameExecutable) {
    DWORD size = 0;
    EXPECT_EQ(tv2port::original_resource(RT_DIALOG, MAKEINTRESOURCEA(101), &size), port_dialog);
    EXPECT_EQ(size, sizeof port_dialog);
    // "#202" is read as the number 202; the port source returns null for it and the game source
    // then answers.
    EXPECT_EQ(tv2port::original_resource(RT_DIALOG, "#202", &size), game_dialog);

    // The Win32 route ends at the same block: the find result goes through LoadResource, and
    // LockResource yields the source's own pointer, not a copy.
    HRSRC found = FindResourceA(nullptr, "NAMED", RT_DIALOG);
    ASSERT_NE(found, nullptr);
    HGLOBAL loaded = LoadResource(nullptr, found);
    EXPECT_EQ(LockResource(loaded), game_named);
}

// A served block's bound lasts only as long as its source: memory the source freed may hold
// anything next, a template handed in by pointer among them.
TEST_F(Resources, ABlockBoundIsForgottenWhenItsSourceIsReplaced) {
    DWORD size = 0;
    // Serving the block is what makes its bounds known, so this call has to come before the size
    // query.
    ASSERT_EQ(tv2port::original_resource(RT_DIALOG, MAKEINTRESOURCEA(101), &size), port_dialog);
    // A pointer inside the block counts too and gives the bytes left after it: 16 - 4 = 12.
    EXPECT_EQ(tv2port::resource_block_size(port_dialog + 4), sizeof port_dialog - 4);
    // Removing a source with null counts as replacing it, so the same pointer is now unknown and
    // its size is 0.
    tv2port::set_resource_source(tv2port::ResourceOrigin::port_dialogs, nullptr);
    EXPECT_EQ(tv2port::resource_block_size(port_dialog + 4), 0u);
}

TEST_F(Resources, MissingResourceIsReportedOnceWithItsNameAndType) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(FindResourceA(nullptr, MAKEINTRESOURCEA(4242), RT_DIALOG), nullptr);
    // "#4242" names the same resource as the number above, so it must not add a second line to the
    // log.
    EXPECT_EQ(FindResourceA(nullptr, "#4242", RT_DIALOG), nullptr);
    EXPECT_EQ(
        FindResourceA(nullptr, "NO_SUCH_DIALOG_WITH_A_NAME_FAR_LONGER_THAN_FORTY_CHARACTERS", RT_DIALOG),
        nullptr);
    std::string log = ::testing::internal::GetCapturedStderr();
    // The skip comes after the capture has ended and the null results were checked; only the
    // comparison of the text is left out.
    if (std::getenv("TV2_PORT_QUIET")) GTEST_SKIP() << "reports are silenced";
    // In the second report the function name, the opening bracket and the quoted 40 characters
    // take 57 characters, " type 5: " 9 more and the reason 29, which makes 95. The closing
    // bracket is the 96th and falls off, while the shorter first report keeps its own.
    EXPECT_EQ(log, "tv2_port: FindResourceA (#4242 type 5: not in the supported game.exe) not implemented "
                   "(returns failure)\n"
                   // The name is cut to 40 characters and the whole text to 95.
                   "tv2_port: FindResourceA (\"NO_SUCH_DIALOG_WITH_A_NAME_FAR_LONGER_TH\" type 5: not in the "
                   "supported game.exe not implemented (returns failure)\n");
}

TEST(Unsupported, FailAndClearWhatTheyHandBack) {
    // Outputs start with junk so that clearing them can be seen; a caller that ignores the failure
    // then finds an empty string, zero or null.
    char result[8] = "junk";
    // FindExecutableA signals success with a value above 32, so 2 is an error code and not a
    // handle.
    EXPECT_EQ(FindExecutableA("a.txt", nullptr, result), reinterpret_cast<HINSTANCE>(2));
    EXPECT_EQ(result[0], '\0');
    DWORD handle = 7;
    EXPECT_EQ(GetFileVersionInfoSizeA("game.exe", &handle), 0u);
    EXPECT_EQ(handle, 0u);
    EXPECT_FALSE(GetFileVersionInfoA("game.exe", 0, 0, nullptr));
    int dummy;
    LPVOID data = &dummy;
    UINT length = 9;
    EXPECT_FALSE(VerQueryValueA(&dummy, "\\", &data, &length));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(length, 0u);

    // Unlike the functions above, these fail without touching their output, and the marker value
    // shows it.
    DWORD untouched = 0x1234;
    DCB dcb{};
    EXPECT_FALSE(GetCommState(nullptr, &dcb));
    EXPECT_FALSE(GetCommMask(nullptr, &untouched));
    EXPECT_FALSE(GetCommModemStatus(nullptr, &untouched));
    EXPECT_FALSE(ClearCommError(nullptr, &untouched, nullptr));
    EXPECT_EQ(untouched, 0x1234u);
    EXPECT_FALSE(DeviceIoControl(nullptr, 0, nullptr, 0, nullptr, 0, &untouched, nullptr));
    EXPECT_FALSE(GetOverlappedResult(nullptr, nullptr, &untouched, FALSE));
    EXPECT_EQ(untouched, 0x1234u);
    EXPECT_FALSE(ImageList_BeginDrag(nullptr, 0, 0, 0));
    EXPECT_EQ(VirtualQuery(&dummy, nullptr, 0), 0u);
}

} // namespace
