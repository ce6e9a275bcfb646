// The installed modems as the registry lists them: none on this platform's own registry, and,
// with modem keys put in by the case, the name, the port (its own value or found under "Enum")
// and the command strings; a port named by its modem opens at the port it is attached to.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "net/modem_registry.h"
#include "net/nullmgr.h"
#include "net/serial_line.h"
#include "winport/advapi32/registry.h"

namespace {

char const MODEM_CLASS[] =
    "System\\CurrentControlSet\\Control\\Class\\{4D36E96D-E325-11CE-BFC1-08002BE10318}";

class InstalledModems : public ::testing::Test {
protected:
    void SetUp() override { tv2port::registry_restart(); }
    void TearDown() override { tv2port::registry_restart(); }
    // Creates the key (and its parents) and sets its text values.
    static void Key(std::string const& path,
                    std::initializer_list<std::pair<char const*, char const*>> values) {
        std::string partial;
        HKEY key = nullptr;
        for (size_t from = 0; from <= path.size();) {
            size_t const bar = path.find('\\', from);
            partial = path.substr(0, bar);
            if (key != nullptr) RegCloseKey(key);
            ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, partial.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr),
                      ERROR_SUCCESS)
                << partial;
            if (bar == std::string::npos) break;
            from = bar + 1;
        }
        for (auto const& [name, text] : values)
            ASSERT_EQ(RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<BYTE const*>(text),
                                     DWORD(std::strlen(text) + 1)),
                      ERROR_SUCCESS);
        RegCloseKey(key);
    }
    static std::string Text(char const* text) { return text != nullptr ? text : "(none)"; }
};

TEST_F(InstalledModems, ThisPlatformsRegistryListsNone) {
    for (int n = 0; n < ModemRegistryEntryClass::MAX_ENTRIES; n++) {
        ModemRegistryEntryClass const entry(n);
        EXPECT_EQ(entry.ModemName, nullptr) << n;
        EXPECT_EQ(entry.PortName, nullptr) << n;
        EXPECT_EQ(entry.FlowControl, nullptr) << n;
    }
    char name[64] = {};
    EXPECT_FALSE(Get_Modem_Name_From_Registry(name, sizeof name));
    std::string port;
    EXPECT_FALSE(NullModemClass::Installed_Modem("Any modem", port, nullptr));
}

TEST_F(InstalledModems, EachEntryReadsItsNamePortAndStrings) {
    // Another class first: the modem class is found by its "Class" value.
    Key("System\\CurrentControlSet\\Control\\Class\\{Other}", {{"Class", "Ports"}});
    Key(MODEM_CLASS, {{"Class", "modem"}});
    std::string const base = MODEM_CLASS;
    Key(base + "\\0000", {{"Model", "Desk 56K"}, {"AttachedTo", "COM2"}});
    Key(base + "\\0000\\Settings", {{"ErrorControl_On", "\\N3"},
                                    {"ErrorControl_Off", "\\N0"},
                                    {"Compression_On", "%C1"},
                                    {"Compression_Off", "%C0"},
                                    {"FlowControl_Hard", "&K3"}});
    // A plug-and-play modem: its port is the "PORTNAME" of the device whose driver names it.
    Key(base + "\\0001", {{"Model", "Card modem"}});
    Key(base + "\\0001\\Settings", {});
    Key("Enum\\Root\\Modem\\0000", {{"Driver", "Modem\\0000"}, {"FriendlyName", "Desk 56K"}});
    Key("Enum\\PCMCIA\\Card\\1", {{"Driver", "Modem\\0001"}, {"PORTNAME", "COM3"}});
    // Plug-and-play without a device: no modem at all.
    Key(base + "\\0002", {{"Model", "Lost modem"}});
    Key(base + "\\0002\\Settings", {});
    // Without its settings key the reading ends before the search: the name stands for the port.
    Key(base + "\\0004", {{"Model", "Bare modem"}});
    // No model: no modem.
    Key(base + "\\0003", {{"AttachedTo", "COM4"}});

    struct Row {
        int n;
        char const* name;
        char const* port;
        char const* flow;
        char const* compression_on;
    } const rows[] = {
        {0, "Desk 56K", "COM2", "&K3", "%C1"},
        {1, "Card modem", "COM3", nullptr, nullptr},
        {2, nullptr, nullptr, nullptr, nullptr},
        {3, nullptr, nullptr, nullptr, nullptr},
        {4, "Bare modem", "Bare modem", nullptr, nullptr},
        {5, nullptr, nullptr, nullptr, nullptr},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.n);
        ModemRegistryEntryClass const entry(row.n);
        EXPECT_EQ(Text(entry.ModemName), Text(row.name));
        EXPECT_EQ(Text(entry.PortName), Text(row.port));
        EXPECT_EQ(Text(entry.FlowControl), Text(row.flow));
        EXPECT_EQ(Text(entry.CompressionOn), Text(row.compression_on));
    }
    ModemRegistryEntryClass const desk(0);
    EXPECT_EQ(Text(desk.ErrorCorrectionOn), "\\N3");
    EXPECT_EQ(Text(desk.ErrorCorrectionOff), "\\N0");
    EXPECT_EQ(Text(desk.CompressionOff), "%C0");

    char name[64] = {};
    EXPECT_TRUE(Get_Modem_Name_From_Registry(name, sizeof name));
    EXPECT_STREQ(name, "Desk 56K");

    // The manager opens a modem by its name at its port, with its strings.
    int const master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    setenv("TV2_NATIVE_COM2", ptsname(master), 1);
    NullModemClass manager(16, 16, 250, 0x1234);
    EXPECT_EQ(manager.Init(1, 3, "Desk 56K", 19200, 0, 8, 1), 1);
    ASSERT_NE(manager.ModemRegistry, nullptr);
    EXPECT_STREQ(manager.ModemRegistry->HardwareFlowControl, "&K3");
    EXPECT_STREQ(manager.ModemRegistry->ErrorControlDisable, "\\N0");
    manager.Shutdown();
    // A name the registry does not know is the port's own name: here none opens.
    EXPECT_EQ(manager.Init(1, 3, "Unknown", 19200, 0, 8, 1), 0);
    EXPECT_EQ(manager.ModemRegistry, nullptr);
    unsetenv("TV2_NATIVE_COM2");
    ::close(master);
}

TEST_F(InstalledModems, TheSearchGoesDepthFirstAndComparesExactly) {
    Key("Enum\\A\\A1", {{"Driver", "modem\\0005"}});
    Key("Enum\\A\\A2\\Deep", {{"Driver", "Modem\\0005"}, {"PORTNAME", "COM9"}});
    Key("Enum\\B", {{"Driver", "Modem\\0005"}});
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Enum", 0, KEY_READ, &root), ERROR_SUCCESS);
    HKEY const found = Search_Registry_Key(root, "Driver", "Modem\\0005");
    ASSERT_NE(found, nullptr);
    char port[16] = {};
    DWORD size = sizeof port;
    EXPECT_EQ(RegQueryValueExA(found, "PORTNAME", nullptr, nullptr, reinterpret_cast<BYTE*>(port), &size),
              ERROR_SUCCESS);
    EXPECT_STREQ(port, "COM9");
    RegCloseKey(found);
    EXPECT_EQ(Search_Registry_Key(root, "Driver", "Modem\\0006"), nullptr);
    // The sub-key by name, case ignored; the parent stays open unless asked.
    HKEY const a = Get_Registry_Sub_Key(root, "a", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Get_Registry_Sub_Key(a, "missing", true), nullptr);
    RegCloseKey(root);
}

} // namespace
