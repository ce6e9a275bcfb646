// The address-translation probe against probe servers of their own program, behind a relay that
// hands out public ports in steps of 2: the detection finds the step, and the saved result is in
// the settings file for the next start to read.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "files/rawfile.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "game/startup.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"
#include "tests/engine/net/host_sockets.h"
#include "tests/engine/net/net_fixture.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/temp_dir.h"

namespace probe_process_test {
namespace {

UDPInterfaceClass* Transport = nullptr;

// The game's background service over the primary socket and every spare one.
void Pump() {
    if (Transport == nullptr) return;
    for (int k = -1; k < Transport->NumPortSockets; k++) {
        SOCKET const s = k < 0 ? Transport->Socket : Transport->PortSockets[k];
        for (int i = 0; i < 64 && nettest::readable_now(int(s)); i++)
            Transport->Message_Handler(nullptr, 1140, WPARAM(s), FD_READ);
    }
    for (int i = 0; i < 64 && Transport->OutBuffers.Count() > 0; i++)
        Transport->Message_Handler(nullptr, 1140, WPARAM(Transport->Socket), FD_WRITE);
}

TEST(ProbeServers, TheDetectionFindsTheRelaysStepOf2AndTheSavedResultIsReadBack) {
    tv2test::GameTree tree{false, true};
    tv2test::TempDir folder;
    std::string const log = folder.file("probe.log");
    unsigned short const server_port = nettest::free_port();
    std::string const servers = "127.0.0.2:" + std::to_string(server_port) +
                                ",127.0.0.3:" + std::to_string(server_port) +
                                ",127.0.0.4:" + std::to_string(server_port);
    int const probe = tv2test::spawn_child(
        {FAKE_PROBE_PROGRAM},
        {{"TV2_FAKE_PROBE_SERVERS", servers},
         {"TV2_FAKE_PROBE_FIRST", "40000"},
         {"TV2_FAKE_PROBE_STEP", "2"},
         {"TV2_FAKE_PROBE_LOG", log},
         {"TV2_FAKE_PROBE_PRODUCT", std::to_string(FirewallHelperClass::ANSWER_PRODUCT)}},
        folder.file("probe.out"));
    ASSERT_GT(probe, 0);
    // A minute at most for the servers' start on a loaded machine.
    for (int i = 0; i < 6000 && tv2test::read_file(log).find("ready") == std::string::npos; i++)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_NE(tv2test::read_file(log).find("ready"), std::string::npos)
        << tv2test::read_file(folder.file("probe.out"));

    unsigned short const saved_port = UDPInterfaceClass::UDPListenPort;
    unsigned short const saved_alternate = UDPInterfaceClass::AlternateListenPort;
    UDPInterfaceClass::UDPListenPort = nettest::free_port();
    UDPInterfaceClass::AlternateListenPort = nettest::free_port();
    auto transport = std::make_unique<UDPInterfaceClass>();
    ASSERT_TRUE(transport->Open_Socket(0));
    {
        nettest::KeptNetState kept(transport.get());
        Transport = transport.get();
        nettest::CallBackPump = Pump;
        auto const saved_routed = Session.ViaPacketRouter;
        auto const saved_override = Session.PortNumberOverride;
        auto const saved_delay = Session.SendDelay;
        Session.ViaPacketRouter = 0;
        Session.PortNumberOverride = 0;
        Session.SendDelay = 0;
        ASSERT_TRUE(Ipx.Init());

        ConfigINI.Put_String("MultiPlayer", "ProbeServers", servers.c_str());
        FirewallHelperClass helper;
        helper.Read_Settings();
        // Local ports above a free one, each tried before it is used.
        helper.PortPool = nettest::free_port();
        helper.Save_Detected();
        // A new port towards each server, mappings 2 apart, and a new one for another port of
        // the same server.
        int const expected = FirewallHelperClass::NEW_PORT_PER_DESTINATION |
                             FirewallHelperClass::ABSOLUTE_DELTA | FirewallHelperClass::PER_DESTINATION_PORT;
        EXPECT_EQ(helper.Detected, expected) << tv2test::read_file(log);
        EXPECT_EQ(helper.Delta, 2);
        EXPECT_EQ(transport->NumPortSockets, 0);

        // The next start reads the saved result from the settings file.
        std::string const written = tv2test::read_file(tree.write_dir() + "/" + SETTINGS_FILE);
        EXPECT_NE(written.find("FirewallSettings=" + std::to_string(expected)), std::string::npos) << written;
        EXPECT_NE(written.find("FirewallDelta=2"), std::string::npos) << written;
        ConfigINI.Clear();
        {
            RawFileClass file(SETTINGS_FILE);
            ASSERT_TRUE(ConfigINI.Load(file, false));
        }
        FirewallHelperClass next;
        next.Read_Settings();
        EXPECT_EQ(next.SavedSettings, expected);
        EXPECT_EQ(next.SavedDelta, 2);

        ConfigINI.Clear();
        Ipx.GlobalChannel->Init();
        Ipx.IsListening = 0;
        Ipx.TransportReady = 0;
        Session.ViaPacketRouter = saved_routed;
        Session.PortNumberOverride = saved_override;
        Session.SendDelay = saved_delay;
        nettest::CallBackPump = nullptr;
        Transport = nullptr;
    }
    transport.reset();
    UDPInterfaceClass::UDPListenPort = saved_port;
    UDPInterfaceClass::AlternateListenPort = saved_alternate;
    tv2test::stop_child(probe);
}

} // namespace
} // namespace probe_process_test
