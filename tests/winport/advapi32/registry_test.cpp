// The registry in memory: the seeded install key, exact flat paths, dispositions, value sizes,
// enumeration, deletion, handles of other kinds and concurrent callers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "windows.h"
#include "winport/advapi32/registry.h"
#include "winport/core/paths.h"

namespace {

// Drives the registry calls against an in-memory store that is restarted around each test, so keys
// made by one test do not reach the next. Tests reach keys through open and create, which check
// the status and note the handle in opened for TearDown to close; values, enumeration and deletion
// are then exercised by calling the API directly. Paths are treated as whole strings compared
// without regard to case, so a key can exist without its parent, and several tests rest on that.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder is set after the restart, and the install key test expects to read it back,
        // so the install value has to follow a folder set this late.
        tv2port::registry_restart();
        tv2port::set_data_dir("/games/data folder");
    }
    void TearDown() override {
        // TearDown also runs after a failed ASSERT, so handles opened before the failure are still
        // closed. Closing comes before the restart, while the store that gave the handles is still
        // in place.
        for (HKEY k : opened) RegCloseKey(k);
        tv2port::set_data_dir(nullptr);
        tv2port::registry_restart();
    }
    // A failed open is a normal use: pass the status expected, and the null that k starts with
    // comes back when the call gives no handle. Such a null is not noted in opened.
    HKEY open(HKEY base, const char* subkey, LSTATUS expected = ERROR_SUCCESS) {
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExA(base, subkey, 0, KEY_READ, &k), expected) << (subkey ? subkey : "(null)");
        if (k) opened.push_back(k);
        return k;
    }
    // The disposition tells a key just made from one already there, so the caller states which it
    // expects. Creating "A\B" and then "a\b" must give new first and existing second.
    HKEY create(HKEY base, const char* subkey, DWORD expected_disposition) {
        HKEY k = nullptr;
        DWORD disposition = 0;
        EXPECT_EQ(RegCreateKeyExA(base, subkey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, expected_disposition) << subkey;
        if (k) opened.push_back(k);
        return k;
    }
    std::vector<HKEY> opened;
};

TEST_F(RegistryTest, TheInstallKeyInAnyLetterCaseGivesTheDataFolder) {
    const char* spellings[] = {"SOFTWARE\\Brennock\\Tarvos 2", "software\\brennock\\tarvos 2",
                               "Software\\BRENNOCK\\Tarvos 2"};
    const char* names[] = {"installpath", "InstallPath", "INSTALLPATH"};
    // The index pairs one key spelling with one value name, so three combinations are tried, not
    // nine.
    for (int i = 0; i < 3; ++i) {
        HKEY k = open(HKEY_LOCAL_MACHINE, spellings[i]);
        ASSERT_NE(k, nullptr);
        char data[64];
        // The buffer is filled with 'x' so that a terminator found in it can only have been
        // written by the query.
        std::memset(data, 'x', sizeof data);
        DWORD size = sizeof data, type = 0;
        EXPECT_EQ(RegQueryValueExA(k, names[i], nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        const std::string folder = tv2port::data_dir();
        // The size counts the terminator: a folder of 18 characters gives 19. The comparison below
        // covers that last byte too, which would still be 'x' if the zero were missing.
        EXPECT_EQ(size, folder.size() + 1);
        EXPECT_EQ(std::string(data, size), folder + '\0');
    }
    // The seeded key belongs to the local machine root alone; the same path under the user root is
    // not found.
    open(HKEY_CURRENT_USER, "Software\\Brennock\\Tarvos 2", ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, PathsAreExactAndFlat) {
    // A trailing backslash is part of the path and makes a different key, and a forward slash is
    // not taken for a backslash.
    open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Brennock\\Tarvos 2\\", ERROR_FILE_NOT_FOUND);
    open(HKEY_LOCAL_MACHINE, "SOFTWARE/Brennock/Tarvos 2", ERROR_FILE_NOT_FOUND);
    create(HKEY_LOCAL_MACHINE, "A\\B", REG_CREATED_NEW_KEY);
    create(HKEY_LOCAL_MACHINE, "a\\b", REG_OPENED_EXISTING_KEY);
    EXPECT_NE(open(HKEY_LOCAL_MACHINE, "a\\b"), nullptr);
    // Creating "A\B" above did not make "A": no parent keys are filled in.
    open(HKEY_LOCAL_MACHINE, "A", ERROR_FILE_NOT_FOUND);
    // A null subkey names the base with a trailing backslash, a key of its own.
    HKEY base = create(HKEY_LOCAL_MACHINE, "Base", REG_CREATED_NEW_KEY);
    open(base, nullptr, ERROR_FILE_NOT_FOUND);
    create(base, nullptr, REG_CREATED_NEW_KEY);
    // An empty subkey joins to the same path as a null one, "base\", so it finds the key made on
    // the line above. The next check reaches it by its full path.
    EXPECT_NE(open(base, ""), nullptr);
    EXPECT_NE(open(HKEY_LOCAL_MACHINE, "base\\"), nullptr);
}

TEST_F(RegistryTest, ValueSizesAndTheMoreDataError) {
    HKEY k = create(HKEY_CURRENT_USER, "Values", REG_CREATED_NEW_KEY);
    const BYTE four[4] = {1, 2, 3, 4};
    EXPECT_EQ(RegSetValueExA(k, "Count", 0, REG_BINARY, four, 4), ERROR_SUCCESS);
    // One row per query of the 4-byte value: whether a data pointer is passed, the capacity
    // claimed for it, and the status expected.
    struct Query {
        bool with_data;
        DWORD buffer;
        LSTATUS result;
    } cases[] = {{true, 2, ERROR_MORE_DATA},
                 {false, 0, ERROR_SUCCESS},
                 {true, 4, ERROR_SUCCESS},
                 {true, 9, ERROR_SUCCESS}};
    for (const Query& c : cases) {
        BYTE data[16] = {};
        // size goes in as the capacity and comes out as the value's length, so it is set again for
        // each row. A capacity of 2 fails yet reports 4, and a capacity of 9 comes down to 4.
        DWORD size = c.buffer, type = 0;
        EXPECT_EQ(RegQueryValueExA(k, "COUNT", nullptr, &type, c.with_data ? data : nullptr, &size),
                  c.result);
        EXPECT_EQ(size, 4u);
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        if (c.result == ERROR_SUCCESS && c.with_data) {
            EXPECT_EQ(std::memcmp(data, four, 4), 0);
        }
    }
    BYTE data[4];
    // With a data pointer but no size there is no capacity to go by, so the call fails as if the
    // buffer were too small.
    EXPECT_EQ(RegQueryValueExA(k, "count", nullptr, nullptr, data, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(RegQueryValueExA(k, "missing", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
    // A string is stored exactly as given: without its terminator here.
    EXPECT_EQ(RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>("abc"), 3), ERROR_SUCCESS);
    DWORD size = 0;
    // A null name on writing and an empty one on reading mean the same unnamed value. No buffer is
    // passed, so just the length comes back: 3, with no terminator added.
    EXPECT_EQ(RegQueryValueExA(k, "", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(RegDeleteValueA(k, "Count"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(k, "Count"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumerationListsDirectSubkeysInByteOrderUpTo259) {
    HKEY base = create(HKEY_LOCAL_MACHINE, "X", REG_CREATED_NEW_KEY);
    create(base, "B", REG_CREATED_NEW_KEY);
    create(base, "a", REG_CREATED_NEW_KEY);
    create(base, "a\\c", REG_CREATED_NEW_KEY);
    // "X2" begins with the same letter as "X" but has no backslash after it, so it must not be
    // listed below "X". Likewise "a\c" lies one level too deep and must not add an entry.
    create(HKEY_LOCAL_MACHINE, "X2", REG_CREATED_NEW_KEY);
    create(HKEY_LOCAL_MACHINE, "Y\\deep\\only", REG_CREATED_NEW_KEY);
    // Names come back in lower case, and the order follows that form: as raw bytes "B" would sort
    // before "a", but "b" sorts after it.
    const char* expected[] = {"a", "b"};
    for (DWORD i = 0; i < 2; ++i) {
        char name[16];
        // The size is the buffer's room on the way in and the name's length without terminator on
        // the way out, so it is renewed for each index.
        DWORD size = sizeof name;
        EXPECT_EQ(RegEnumKeyExA(base, i, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
        EXPECT_STREQ(name, expected[i]);
        EXPECT_EQ(size, 1u);
    }
    char name[16];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(base, 2, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
    HKEY y = open(HKEY_LOCAL_MACHINE, "Y", ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(y, nullptr);
    // "Y" is new even though "Y\deep\only" exists. It then lists nothing, because "Y\deep" was
    // never made as a key and "only" is not directly below.
    HKEY y_made = create(HKEY_LOCAL_MACHINE, "Y", REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegEnumKeyExA(y_made, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, EnumerationNeedsRoomForTheTerminator) {
    HKEY base = create(HKEY_LOCAL_MACHINE, "Room", REG_CREATED_NEW_KEY);
    create(base, "name", REG_CREATED_NEW_KEY);
    char name[8] = "xxxxxxx";
    // "name" takes 5 bytes with its terminator. Room for 4 is refused and the buffer keeps its 'x'
    // characters, so no partial name is written; room for 5 succeeds and reports 4.
    DWORD size = 4;
    EXPECT_EQ(RegEnumKeyExA(base, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
    EXPECT_EQ(size, 4u);
    EXPECT_STREQ(name, "xxxxxxx");
    size = 5;
    EXPECT_EQ(RegEnumKeyExA(base, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, "name");
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(RegEnumKeyExA(base, 0, name, nullptr, nullptr, nullptr, nullptr, nullptr), ERROR_MORE_DATA);
}

TEST_F(RegistryTest, InfoCountsValuesOnly) {
    HKEY k = create(HKEY_LOCAL_MACHINE, "Info", REG_CREATED_NEW_KEY);
    create(k, "child", REG_CREATED_NEW_KEY);
    const BYTE one = 1;
    RegSetValueExA(k, "a", 0, REG_BINARY, &one, 1);
    RegSetValueExA(k, "B", 0, REG_BINARY, &one, 1);
    RegSetValueExA(k, "b", 0, REG_BINARY, &one, 1);
    // The subkey fields start at 9 so that the zeros checked below must have been written by the
    // call; "child" exists but is not counted.
    DWORD subkeys = 9, max_subkey = 9, values = 0, max_name = 0, max_value = 0;
    EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, &subkeys, &max_subkey, nullptr, &values,
                               &max_name, &max_value, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subkeys, 0u);
    EXPECT_EQ(max_subkey, 0u);
    // "B" and "b" name the same value, so three writes leave two values.
    EXPECT_EQ(values, 2u);
    // The two maxima are fixed limits, not measurements: the longest name here is 1 character and
    // the largest value 1 byte.
    EXPECT_EQ(max_name, 64u);
    EXPECT_EQ(max_value, 1024u);
}

TEST_F(RegistryTest, DeletingAKeyLeavesTheKeysBelowIt) {
    // x is kept open across the deletion by path, because the last step writes through it.
    HKEY x = create(HKEY_LOCAL_MACHINE, "Del", REG_CREATED_NEW_KEY);
    create(x, "a", REG_CREATED_NEW_KEY);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "del"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, "del"), ERROR_FILE_NOT_FOUND);
    EXPECT_NE(open(HKEY_LOCAL_MACHINE, "Del\\A"), nullptr);
    open(HKEY_LOCAL_MACHINE, "Del", ERROR_FILE_NOT_FOUND);
    // A value written through the stale handle makes the key again.
    const BYTE one = 1;
    EXPECT_EQ(RegSetValueExA(x, "v", 0, REG_BINARY, &one, 1), ERROR_SUCCESS);
    EXPECT_NE(open(HKEY_LOCAL_MACHINE, "Del"), nullptr);
}

TEST_F(RegistryTest, HandlesThatAreNoOpenKey) {
    // A root serves as a base for opening and creating, but the calls below refuse it just as they
    // refuse null and a number that was never handed out. Closing still reports success for all
    // three.
    HKEY bad[] = {nullptr, HKEY_LOCAL_MACHINE, reinterpret_cast<HKEY>(0x7310)};
    for (HKEY k : bad) {
        DWORD size = 4;
        char name[8];
        const BYTE one = 1;
        EXPECT_EQ(RegQueryValueExA(k, "x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegSetValueExA(k, "x", 0, REG_BINARY, &one, 1), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegDeleteValueA(k, "x"), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegEnumKeyExA(k, 0, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegQueryInfoKeyA(k, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                   nullptr, nullptr, nullptr),
                  ERROR_INVALID_HANDLE);
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    }
    // Any other handle stands for the empty base path.
    HKEY made = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(reinterpret_cast<HKEY>(0x1234), "Loose", 0, nullptr, 0, 0, nullptr, &made, nullptr),
        ERROR_SUCCESS);
    // This handle did not come through the helpers, so it is noted by hand for TearDown to close.
    opened.push_back(made);
    // The key made under one unknown base is found under null, since both add nothing in front of
    // "loose".
    EXPECT_NE(open(nullptr, "loose"), nullptr);
}

TEST_F(RegistryTest, ClosingOnlyClosesKeys) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // Success here does not mean that anything was closed: a handle of another kind is left alone.
    EXPECT_EQ(RegCloseKey(static_cast<HKEY>(event)), ERROR_SUCCESS);
    EXPECT_TRUE(SetEvent(event)); // still open
    EXPECT_TRUE(CloseHandle(event));
    HKEY k = open(HKEY_LOCAL_MACHINE, "Software\\Brennock\\Tarvos 2");
    EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    // open noted k, and it is closed already, so the list is emptied to keep TearDown from closing
    // it a second time.
    opened.clear();
    DWORD size = 0;
    EXPECT_EQ(RegQueryValueExA(k, "installpath", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, ConcurrentCallersSeeWholeValues) {
    constexpr int threads = 4;
    constexpr int rounds = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t] {
            const std::string key = "Software\\Worker" + std::to_string(t);
            for (int i = 0; i < rounds; ++i) {
                // The workers call the API directly, because the helpers would have several
                // threads push to opened with no lock.
                HKEY k = nullptr;
                ASSERT_EQ(
                    RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, 0, nullptr, &k, nullptr),
                    ERROR_SUCCESS);
                // Threads never share a value: i stays below 200, so thread 3 writes 3000 to 3199.
                // A read mixed up with another thread's write would therefore show.
                const DWORD value = static_cast<DWORD>(t * 1000 + i);
                ASSERT_EQ(RegSetValueExA(k, "shared", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4),
                          ERROR_SUCCESS);
                DWORD back = 0, size = 4;
                ASSERT_EQ(
                    RegQueryValueExA(k, "SHARED", nullptr, nullptr, reinterpret_cast<BYTE*>(&back), &size),
                    ERROR_SUCCESS);
                EXPECT_EQ(back, value);
                HKEY install = nullptr;
                EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\brennock\\tarvos 2", 0, 0, &install),
                          ERROR_SUCCESS);
                RegCloseKey(install);
                RegCloseKey(k);
            }
        });
    }
    // The workers must be finished before the keys are counted, and a std::thread destroyed while
    // still joinable ends the process.
    for (std::thread& w : workers) w.join();
    // "Software" itself is new although four keys below it exist. The last index, 3, gives
    // "worker3", so no worker's key was lost.
    HKEY user = create(HKEY_CURRENT_USER, "Software", REG_CREATED_NEW_KEY);
    char name[32];
    DWORD size = sizeof name;
    EXPECT_EQ(RegEnumKeyExA(user, threads - 1, name, &size, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "worker3");
}

} // namespace
