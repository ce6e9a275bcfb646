// The address-translation prober: probes of servers that answer with the source port they saw,
// the classification of the translating router, and the public port predicted for a new port.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/callback.h"
#include "foundation/debugline.h"
#include "foundation/timer.h"
#include "game/init.h"
#include "game/startup.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/session.h"

// The functions below share this object's state: Save_Detected fills Detected and Delta, and
// Get_Next_Mangled_Source_Port later turns them into a prediction. Both block while probes are
// out, but keep servicing Ipx and Call_Back meanwhile.
FirewallHelperClass FirewallHelper;

namespace {

// Null when there is no transport or it is of another kind; Open_Spare then fails, which ends a
// detection before its first probe.
UDPInterfaceClass* Udp() {
    return dynamic_cast<UDPInterfaceClass*>(PacketTransport);
}

bool Open_Spare(unsigned short port) {
    UDPInterfaceClass* const udp = Udp();
    return udp != nullptr && udp->Open_Port_Socket(port);
}

void Close_Spare(unsigned short port) {
    if (UDPInterfaceClass* const udp = Udp()) udp->Close_Port_Socket(port);
}

} // namespace

// The saved settings and delta go into fields of their own, which Detect uses only as a fallback.
// The server list is split at commas and spaces, each item a name with an optional port: "a:4000,
// :80, b" gives a on port 4000 and b on the default port.
void FirewallHelperClass::Read_Settings() {
    SavedSettings = ConfigINI.Get_Int("MultiPlayer", "FirewallSettings", 0);
    SavedDelta = ConfigINI.Get_Int("MultiPlayer", "FirewallDelta", 1);
    char list[MAX_SERVERS * 130] = {};
    ConfigINI.Get_String("MultiPlayer", "ProbeServers", "", list, int(sizeof list));
    list[sizeof list - 1] = '\0';
    // Clearing the names first leaves an empty one after the last server, where Resolve_Servers
    // stops.
    std::memset(ServerNames, 0, sizeof ServerNames);
    int count = 0;
    for (char* item = std::strtok(list, ", "); item != nullptr && count < MAX_SERVERS;
         item = std::strtok(nullptr, ", ")) {
        unsigned short port = DEFAULT_SERVER_PORT;
        if (char* const colon = std::strchr(item, ':')) {
            *colon = '\0';
            long const given = std::strtol(colon + 1, nullptr, 10);
            // A port outside 1 to 65535, or one that is no number, leaves the default.
            if (given > 0 && given < 65536) port = (unsigned short)given;
        }
        if (item[0] == '\0') continue;
        std::snprintf(ServerNames[count], sizeof ServerNames[count], "%s", item);
        ServerPorts[count] = port;
        count++;
    }
}

void FirewallHelperClass::Write_Settings() {
    ConfigINI.Put_Int("MultiPlayer", "FirewallSettings", Detected);
    ConfigINI.Put_Int("MultiPlayer", "FirewallDelta", Delta);
    Save_Settings();
}

// Detection runs only while Detected is 0. Its result must be stored before Write_Settings, which
// writes Detected and Delta rather than taking them as arguments.
void FirewallHelperClass::Save_Detected() {
    if (Detected != 0) return;
    bool save = false;
    Detected = Detect(&save);
    if (save) Write_Settings();
}

// Advances the shared PortPool by `step` until a port can be opened: from 65534 a step of 3 passes
// the end and gives 2048. After 256 failures the last candidate is returned all the same, so
// callers open the port themselves and check that.
unsigned short FirewallHelperClass::Next_Port(int step) {
    if (step < 1) step = 1;
    unsigned short candidate = 0;
    for (int i = 0; i < 256; i++) {
        PortPool += step;
        // Past the last port the count starts again at 2048; port 0 is never a candidate.
        if (PortPool >= 65536) PortPool = 2048;
        candidate = (unsigned short)PortPool;
        if (PacketTransport == nullptr || Session.Type != GAME_INTERNET) return candidate;
        // Opening and closing a socket is the test that the port is free. Outside internet games
        // the candidate is returned untested.
        if (Open_Spare(candidate)) {
            Close_Spare(candidate);
            return candidate;
        }
    }
    return candidate;
}

// Sends one probe from the socket of `source_port` and waits until it has left. The result is true
// even when the wait runs out, so only an answer found by Find_Mangled_Port shows success.
bool FirewallHelperClass::Send_Probe(Server const& server, unsigned short source_port, unsigned id,
                                     unsigned char flag) {
    if (UDPInterfaceClass* const udp = Udp()) udp->Select_Port_Socket(source_port);
    unsigned char packet[PROBE_LENGTH] = {};
    int const command = PROBE_COMMAND;
    std::memcpy(packet, &command, sizeof command);
    packet[4] = 'B';
    packet[5] = 'K';
    std::memcpy(packet + 53, &source_port, sizeof source_port);
    packet[55] = flag;
    unsigned char const net[4] = {};
    // The address carries the IP in the first four node bytes; the other two stay zero.
    unsigned char node[6] = {};
    std::memcpy(node, server.IP, sizeof server.IP);
    IPXAddressClass address(net, node, server.Port);
    Debug_Line("Sending from port %d to %s\n", int(source_port), address.As_String());
    int const before = Ipx.Global_Num_Send();
    Ipx.Send_Global_Message(packet, PROBE_LENGTH, false, &address, server.Port, int(id));
    // The wait ends when the global queue is back to its earlier length and the transport has
    // nothing left to write, or after 180 ticks. The socket selection must last until then, or the
    // probe could leave from another port, and the answer would describe the wrong one.
    CDTimerClass<SystemTimerClass> timer(180);
    while (int(timer) > 0) {
        Ipx.Service();
        Call_Back();
        if (Ipx.Global_Num_Send() <= before &&
            (PacketTransport == nullptr || PacketTransport->OutBuffers.Count() == 0))
            break;
    }
    if (UDPInterfaceClass* const udp = Udp()) udp->Select_Port_Socket(0);
    return true;
}

// Looks for the answer to probe `id` and returns the public port it names, or 0 if none came. A
// timeout of 0 means 60 ticks, not a single look. Messages that do not match stay unread for their
// own readers.
unsigned short FirewallHelperClass::Find_Mangled_Port(unsigned id, int timeout) {
    CDTimerClass<SystemTimerClass> timer(timeout != 0 ? timeout : 60);
    unsigned char payload[1024];
    do {
        Ipx.Service();
        Call_Back();
        for (int position = 0; position < Ipx.Global_Num_Receive(); position++) {
            int length = 0;
            IPXAddressClass from;
            unsigned short product = 0;
            unsigned int number = 0;
            if (!Ipx.Peek_Global_Message(position, payload, &length, &from, &product, &number)) continue;
            int command = 0;
            // The public port ends at byte 48; a shorter answer names none.
            if (product != ANSWER_PRODUCT || number != id || length < 49) continue;
            std::memcpy(&command, payload, sizeof command);
            if (command != ANSWER_COMMAND) continue;
            // Marked read before returning, so that a finished answer is not left waiting in the
            // queue.
            Ipx.Mark_Global_Message_Read(position);
            unsigned short mangled;
            std::memcpy(&mangled, payload + 47, sizeof mangled);
            Debug_Line("Braider is seeing packets from port %d as coming from port %d\n", 0, int(mangled));
            return mangled;
        }
    } while (int(timer) > 0);
    return 0;
}

// Each repeat uses the same id, so a late answer to an earlier probe still counts. The time is
// checked only after a round, so at least one probe is sent and the last wait may run past
// `ticks`.
unsigned short FirewallHelperClass::Probe_Until_Answer(Server const& server, unsigned short port, unsigned id,
                                                       int ticks, int wait) {
    CDTimerClass<SystemTimerClass> timer(ticks);
    do {
        Send_Probe(server, port, id, 0);
        unsigned short const mangled = Find_Mangled_Port(id, wait);
        if (mangled != 0) return mangled;
    } while (int(timer) > 0);
    return 0;
}

// Returns the step between successive public ports, or 0 for no pattern. The comparisons use four
// entries whatever `count` is, so all four must be filled.
int FirewallHelperClass::Analyse_Ports(int count, unsigned short* original, unsigned short* mangled,
                                       bool& relative, bool& reliable) {
    Debug_Line("Looking for port allocation pattern in original_ports %d, %d, %d, %d\n", int(original[0]),
               int(original[1]), int(original[2]), int(original[3]));
    // Sorted by public port, since the router may not have served the probes in the order of their
    // source ports. The source ports move along to keep the pairs together, and the caller's
    // arrays are changed.
    for (int i = 0; i < count; i++) {
        for (int j = 0; j + 1 < count - i; j++) {
            if (mangled[j] > mangled[j + 1]) {
                unsigned short t = mangled[j];
                mangled[j] = mangled[j + 1];
                mangled[j + 1] = t;
                t = original[j];
                original[j] = original[j + 1];
                original[j + 1] = t;
            }
        }
    }
    relative = false;
    reliable = false;
    // Public ports 40001, 40003, 40005, 40007 give a reliable step of 2. With 40010 as the last,
    // two neighbouring differences still agree and 2 is returned, but not as reliable, so Detect
    // does not ask for it to be saved.
    int d1 = mangled[1] - mangled[0], d2 = mangled[2] - mangled[1], d3 = mangled[3] - mangled[2];
    if (d1 == d2 && d2 == d3) {
        reliable = true;
        Debug_Line("Looks good for absolute allocation sequence delta of %d\n", d1);
        return d1;
    }
    if (d1 == d2) {
        Debug_Line("Probable absolute allocation sequence delta of %d\n", d1);
        return d1;
    }
    if (d2 == d3) {
        Debug_Line("Probable absolute allocation sequence delta of %d\n", d2);
        return d2;
    }
    // Next the offsets from the source ports are compared. Source ports 5001, 5002, 5004, 5007
    // seen as 45001, 45102, 45204, 45307 differ by 101, 102 and 103, but their offsets 40000,
    // 40100, 40200, 40300 give a relative step of 100.
    unsigned short r[4];
    for (int i = 0; i < 4; i++) r[i] = (unsigned short)(mangled[i] - original[i]);
    d1 = r[1] - r[0];
    d2 = r[2] - r[1];
    d3 = r[3] - r[2];
    if (d1 == d2 && d2 == d3) {
        relative = true;
        reliable = true;
        Debug_Line("Looks good for a relative port range delta of %d\n", d1);
        return d1;
    }
    if (d1 == d2 || d1 == d3) {
        relative = true;
        Debug_Line("Detected probable broken relative port range delta of %d\n", d1);
        return d1;
    }
    if (d2 == d3) {
        relative = true;
        Debug_Line("Detected probable broken relative port range delta of %d\n", d2);
        return d2;
    }
    return 0;
}

// Fills `servers` with distinct addresses and returns their number. A name that fails to resolve
// ends the search, keeping those found before it; the time limit is checked only between lookups.
int FirewallHelperClass::Resolve_Servers(Server* servers, int ticks) {
    Debug_Line("About to call gethostbyname for the braider address\n");
    CDTimerClass<SystemTimerClass> timer(ticks);
    int known = 0;
    for (int j = 0; j < MAX_SERVERS && known<MAX_SERVERS&& int(timer)> 0; j++) {
        if (ServerNames[j][0] == '\0') break;
        HOSTENT const* const host = tv2_gethostbyname(ServerNames[j]);
        if (host == nullptr || host->h_addr_list == nullptr || host->h_addr_list[0] == nullptr) {
            Debug_Line("gethostbyname failed! Error code %d\n", WSAGetLastError());
            break;
        }
        unsigned char ip[4];
        std::memcpy(ip, host->h_addr_list[0], sizeof ip);
        // Two names for one address count once, because comparing the router's behaviour towards
        // two servers needs two different destinations.
        bool seen = false;
        for (int k = 0; k < known; k++) seen = seen || std::memcmp(servers[k].IP, ip, 4) == 0;
        if (seen) continue;
        Debug_Line("Found braider address at %d.%d.%d.%d\n", ip[0], ip[1], ip[2], ip[3]);
        std::memcpy(servers[known].IP, ip, 4);
        servers[known].Port = ServerPorts[j];
        known++;
    }
    return known;
}

// Classifies the router in stages: one source port towards two servers, then four source ports
// towards one server, then a second port on that server. A stage that fails returns what is known
// so far, and `save` is set only for results worth keeping.
int FirewallHelperClass::Detect(bool* save) {
    *save = false;
    // A port chosen by the user is taken as it is, without probing.
    if (Session.PortNumberOverride != 0) {
        Debug_Line("Source port %d specified by user\n", Session.PortNumberOverride);
        return Session.SendDelay ? (NOTHING_LEARNT | ROUTER_WORKAROUND) : NOTHING_LEARNT;
    }
    Server servers[MAX_SERVERS] = {};
    int const found = Resolve_Servers(servers, 300);
    if (found < 3) return NOTHING_LEARNT;

    unsigned short const p = Next_Port(1);
    if (!Open_Spare(p)) return NOTHING_LEARNT;
    unsigned short const a = Probe_Until_Answer(servers[0], p, 0x7F000000, 360, 60);
    // Seeing the source port itself means that the port is not translated, a result to save with a
    // delta of 0. No answer proves nothing and is not saved.
    if (a == 0 || a == p) {
        Close_Spare(p);
        if (a == p) {
            Delta = 0;
            *save = true;
        }
        return NOTHING_LEARNT;
    }
    unsigned short const b = Probe_Until_Answer(servers[1], p, 0x7F000001, 360, 60);
    Close_Spare(p);
    if (b == 0 || b == p) return NOTHING_LEARNT;
    // Both servers were probed from the same source port, so two different public ports mean that
    // the router assigns one for each destination.
    int result = a == b ? SAME_PORT_PER_DESTINATION : NEW_PORT_PER_DESTINATION;
    if (result == NEW_PORT_PER_DESTINATION)
        Debug_Line("NAT uses different source ports for different destination ports\n");
    else
        Debug_Line("NAT uses the same source port for different destination ports\n");

    unsigned base = 0x7F000000;
    bool delta_found = false;
    // The uneven steps tell the patterns apart: from 5000 they give 5001, 5002, 5004 and 5007 if
    // all are free, so a router that merely counts up shows equal differences where the source
    // ports have none.
    static int const steps[4] = {1, 1, 2, 3};
    for (int round = 0; round < 3 && !delta_found; round++, base += 10) {
        unsigned short original[4], mangled[4] = {};
        for (int k = 0; k < 4; k++) {
            original[k] = Next_Port(steps[k]);
            if (!Open_Spare(original[k])) {
                // Ports opened earlier in this round are closed before giving up; the one that
                // failed has nothing to close.
                for (int o = 0; o < k; o++) Close_Spare(original[o]);
                return result;
            }
        }
        int answered = 0;
        CDTimerClass<SystemTimerClass> timer(720);
        while (answered < 4 && int(timer) > 0) {
            for (int k = 0; k < 4; k++) {
                // Ports already answered are skipped, so the remaining time goes to those still
                // missing.
                if (mangled[k] != 0) continue;
                Send_Probe(servers[0], original[k], base + 10 + unsigned(k), 0);
                mangled[k] = Find_Mangled_Port(base + 10 + unsigned(k), 0);
                if (mangled[k] != 0) answered++;
            }
        }
        for (int k = 0; k < 4; k++) Close_Spare(original[k]);
        if (answered < 4) {
            // With answers missing, a delta from the saved settings is used if there is one, but
            // the result gets neither delta bit.
            if (SavedDelta != 0 && SavedSettings > 1) Delta = SavedDelta;
            return result;
        }
        bool relative = false, reliable = false;
        int const delta = Analyse_Ports(4, original, mangled, relative, reliable);
        // A delta of 0 counts as no pattern even when the analysis called it reliable, and another
        // round follows, up to three.
        if (delta != 0) {
            Delta = delta;
            result |= relative ? RELATIVE_DELTA : ABSOLUTE_DELTA;
            *save = reliable;
            delta_found = true;
        } else if (SavedDelta != 0 && SavedSettings > 1) {
            Delta = SavedDelta;
        }
    }
    if (!delta_found)
        base = 0x7F000014;
    else
        base -= 10;

    // Only an absolute step allows the test below, which counts how many public ports were used
    // up. Without one, a separate port for each destination port is assumed.
    if (result & NEW_PORT_PER_DESTINATION) {
        if (result & ABSOLUTE_DELTA) {
            Debug_Line("Testing to see if the NAT mangles differently per destination port at the same IP\n");
            unsigned short const p1 = Next_Port(1), p2 = Next_Port(1);
            if (!Open_Spare(p1)) return result;
            if (!Open_Spare(p2)) {
                Close_Spare(p1);
                return result;
            }
            // Ids 20 and 21 past `base` stay clear of the rounds: a pattern found in the first
            // round used 10 to 13.
            unsigned short const m1 = Probe_Until_Answer(servers[0], p1, base + 20, 240, 60);
            if (m1 == 0) {
                Close_Spare(p1);
                Close_Spare(p2);
                return result;
            }
            Server next_port = servers[0];
            next_port.Port = (unsigned short)(servers[0].Port + 1);
            for (int i = 0; i < 3; i++) Send_Probe(next_port, p1, base + 20, 0);
            unsigned short const m2 = Probe_Until_Answer(servers[0], p2, base + 21, 240, 60);
            // Left open, the two would hold spare sockets that every later probe needs.
            Close_Spare(p1);
            Close_Spare(p2);
            // With a delta of 1 and m1 at 40000, m2 at 40001 means that the probes to the
            // neighbouring port took no new public port, while 40002 means that they took one. The
            // cast makes the sum wrap like a port number.
            if (m2 != (unsigned short)(m1 + Delta)) {
                Debug_Line("NAT uses different source ports for different destination ports\n");
                result |= PER_DESTINATION_PORT;
            } else {
                Debug_Line("NAT uses the same source port for different destination ports\n");
            }
        } else {
            result |= PER_DESTINATION_PORT;
        }
    }
    if (RouterType == 2 || Session.SendDelay) {
        Debug_Line("Netgear bug specified by command line or SendDelay flag\n");
        result |= ROUTER_WORKAROUND;
    }
    return result;
}

// Predicts the public port that `source_port` will get. The source port itself is returned when
// nothing was learnt or a step on the way fails.
unsigned short FirewallHelperClass::Get_Next_Mangled_Source_Port(unsigned short source_port) {
    Debug_Line("fw = %08x\n", unsigned(Detected));
    if (Detected == 0 || (Detected & NOTHING_LEARNT) != 0) return source_port;
    Server server = {};
    if (Resolve_Servers(&server, 300) < 1) return source_port;
    unsigned short q = 0;
    // A router that assigns ports by destination is measured with a spare port, leaving
    // `source_port` unused. Otherwise q stays 0, no spare is opened and the public port seen is
    // the answer itself.
    if (Detected & NEW_PORT_PER_DESTINATION) {
        q = Next_Port(1);
        if (!Open_Spare(q)) return source_port;
    }
    Debug_Line("FirewallHelper - Getting mangling for port %d\n", int(q));
    unsigned short const mangled = Probe_Until_Answer(server, q, PacketID, 180, 30);
    // A new id for each call keeps a late answer to this one from being taken for the next.
    PacketID++;
    if (q != 0) Close_Spare(q);
    if (mangled == 0) {
        Debug_Line("Couldn't find mangled port, returning source port\n");
        return source_port;
    }
    Debug_Line("FirewallHelper - Mangled port = %d\n", int(mangled));
    if ((Detected & NEW_PORT_PER_DESTINATION) == 0) return mangled;
    int const d = Delta;
    // The next block of d ports, at the source port's place in it: d = 10, mangled = 40023 and
    // source port 5007 give 10 + 40020 + 7 = 40037. The test for 0 avoids a division by zero.
    int predicted = d == 0 ? 0 : d + d * (mangled / d) + (source_port % d);
    // For a step of 100 the distance between the source ports is kept: 5007 against q = 5002, seen
    // as 45102, gives 5 + 45102 + 100 = 45207.
    if (d == 100) predicted = (int(source_port) - int(q)) + mangled + 100;
    // This comes last because an absolute step overrides both formulas above, even at 100.
    if (Detected & ABSOLUTE_DELTA) predicted = d + mangled;
    // The order matters: 65540 first becomes 5, and the next line then lifts it to 1029, out of
    // the low ports.
    if (predicted >= 65536) predicted -= 65535;
    if (predicted < 1024) predicted += 1024;
    Debug_Line("FirewallHelper - Returning next mangled port as %d\n", predicted);
    return (unsigned short)predicted;
}
