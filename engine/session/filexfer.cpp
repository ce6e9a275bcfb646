// The host's file to the guests: a hand-shake of request, announcement and acknowledgement, then
// numbered chunks the guest collects in any order, each from the host only and inside the file.
#include "session/filexfer.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "files/callback.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/rawfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "foundation/timer.h"
#include "frontend/msgloop.h"
#include "frontend/progscrn.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "session/session.h"

// Moves one file from a host to its guests over a null modem, IPX or the internet. A guest enters
// at Get_File_From_Host, which requests the file, waits for its name and size, acknowledges them
// and passes on to Receive_Remote_File; Send_Remote_File is the host's half. Waits are bounded by
// a countdown and keep calling Call_Back so that the network is serviced meanwhile. Received
// chunks gather in memory and reach the disk only once the set is complete. When Link_Override is
// set, the link helpers use it in place of the real networks.
FileTransfer::Link const* FileTransfer::Link_Override = nullptr;

namespace {

using namespace FileTransfer;

// Types 1 and 2 run over the null modem. The answer selects more than the link: serial packets
// have their own commands and layout, carry no sender name and skip the From_Host test, as there
// is only one peer.
bool Is_Serial(int type) {
    return type == 1 || type == 2;
}

bool Is_Internet() {
    return Session.Type == GAME_INTERNET;
}

// Stores the low byte first whatever the machine's own order, so 0x01020304 goes out as 04 03 02
// 01. Get32 reads it back the same way.
void Put32(unsigned char* at, unsigned value) {
    for (int i = 0; i < 4; i++) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

unsigned Get32(unsigned char const* at) {
    return unsigned(at[0]) | unsigned(at[1]) << 8 | unsigned(at[2]) << 16 | unsigned(at[3]) << 24;
}

// Keeps only the low 16 bits, so a value has to be below 65536 to survive the trip.
void Put16(unsigned char* at, unsigned value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

unsigned Get16(unsigned char const* at) {
    return unsigned(at[0]) | unsigned(at[1]) << 8;
}

// A player's name as the packets carry it: 8-bit, cut to 19 characters.
std::string Narrow_Name(WCHAR const* name) {
    std::string out;
    // The cut at 19 leaves a zero in the 20-byte name field that From_Host reads. Only the low
    // byte of each character is kept, and a null name gives an empty string.
    for (int i = 0; name != nullptr && name[i] != 0 && i < 19; i++) out += char(name[i] & 0xFF);
    return out;
}

// The local player is entry 0 of the list; with no entry the name is empty.
std::string Local_Name() {
    return Session.Players.Count() > 0 && Session.Players[0] != nullptr
               ? Narrow_Name(Session.Players[0]->Name)
               : std::string();
}

std::string Channel_Host_Name() {
    return Narrow_Name(Session.HostName);
}

// Copies the name without a terminator, so the packet must be zeroed beforehand, as every caller
// here does.
void Put_Sender(unsigned char* packet) {
    std::string const name = Local_Name();
    std::memcpy(packet + NAME_AT, name.data(), name.size());
}

// The packet comes from the host: its node, or in an internet game its sender's name.
bool From_Host(unsigned char const* packet, int length, IPXAddressClass const& address) {
    if (Is_Internet()) {
        std::string const host = Channel_Host_Name();
        // An unknown host name matches nobody; otherwise a packet with an empty sender field would
        // pass as the host's. The length test keeps the copy inside what arrived.
        if (host.empty() || length < NAME_AT + 20) return false;
        // One byte more than is copied, so the name ends in a zero even when the field is full.
        char sender[21] = {};
        std::memcpy(sender, packet + NAME_AT, 20);
        return strcasecmp(sender, host.c_str()) == 0;
    }
    return address.Is_Same_Node(Session.GameHostAddress);
}

// A send on the right link to the host (guest side).
bool Send_To_Host(unsigned char* packet, int length, int type) {
    // The override is asked first, then the serial link, then the host's name for an internet
    // game, and last the host's address. A true result means only that the link took the packet;
    // Drain waits for it to leave the queue.
    if (Link_Override != nullptr) return Link_Override->Send_To_Host(packet, length, type);
    if (Is_Serial(type)) return NullModem.Send_Message(packet, length, 1) != 0;
    if (Is_Internet())
        return Ipx.Send_Global_Message_To_Name(packet, length, true, Channel_Host_Name().c_str());
    IPXAddressClass host = Session.GameHostAddress;
    return Ipx.Send_Global_Message(packet, length, true, &host);
}

// The number of packets still waiting to go out. Drain waits for it to reach 0, and
// Send_Remote_File uses it to hold back further chunks.
int Send_Queue(int type) {
    if (Link_Override != nullptr) return Link_Override->Send_Queue(type);
    return Is_Serial(type) ? NullModem.Num_Send() : Ipx.Global_Num_Send();
}

// Services the link until its send queue empties; false when the time runs out first.
bool Drain(int type, CDTimerClass<SystemTimerClass>& timer) {
    while (Send_Queue(type) > 0) {
        // The timer belongs to the caller, so time already spent on sending counts here too. The
        // queue is looked at first: an empty one succeeds even when the time is up.
        if (timer.Value() <= 0) return false;
        Call_Back();
    }
    return true;
}

// The next message of the link; false when none waits.
bool Next_Message(int type, unsigned char* buffer, int& length, IPXAddressClass& address) {
    // The buffer must hold RECEIVE_BUFFER bytes. Clearing it means that whatever lies beyond a
    // short message reads as zero instead of as the previous message.
    std::memset(buffer, 0, RECEIVE_BUFFER);
    length = RECEIVE_BUFFER;
    if (Link_Override != nullptr) {
        if (!Link_Override->Next_Message(type, buffer, length, address)) return false;
        // Callers use the length as the limit for their reads, so it is kept between 0 and the
        // buffer's size.
        length = std::max(0, std::min(length, RECEIVE_BUFFER));
        return true;
    }
    if (Is_Serial(type)) {
        int got = 0;
        if (NullModem.Get_Message(buffer, &got) == 0) return false;
        // The serial link leaves the address as it was, so callers must not rely on it there.
        length = std::min(got, RECEIVE_BUFFER);
        return true;
    }
    unsigned short product = 0;
    if (!Ipx.Get_Global_Message(buffer, length, address, product)) return false;
    length = std::max(0, std::min(length, RECEIVE_BUFFER));
    return true;
}

// Reads four bytes, so callers test the length before they ask.
int Command_Of(unsigned char const* packet) {
    return int(Get32(packet));
}

void Start_Progress(bool show) {
    if (!show) return;
    Progress.Initialize(100.0, 1, nullptr);
    Progress.Set_Graphic_Data("PROGBARM.SHP", nullptr, nullptr);
    Progress.Set_Layout(Point2D{-1, -1}, StringTable::LoadString("GUI:MapTransfer"), false, false);
    Progress.Set_Progress_Percent(0, 0.0, Point2D{-1, -1});
}

void Show_Progress(bool show, int percent) {
    if (show) Progress.Set_Progress_Percent(0, percent / 100.0, Point2D{-1, -1});
}

void End_Progress(bool show) {
    if (show) Progress.End();
}

// The players, the local one first: the game's, or in the lobby, before the game's list is made,
// the lobby's.
DynamicVectorClass<NodeNameType*> const& Everyone() {
    // A game list with at most one entry counts as not made yet while the lobby is open.
    return Session.InLobby != 0 && Session.Players.Count() <= 1 ? Session.LobbyPlayers : Session.Players;
}

// The players a host sends to: by name, every other player or the listed ones.
std::vector<std::string> Recipients(bool to_all) {
    std::vector<std::string> names;
    if (to_all) {
        DynamicVectorClass<NodeNameType*> const& everyone = Everyone();
        // Starts at 1 because entry 0 is the local player, who needs no copy.
        for (int i = 1; i < everyone.Count(); i++)
            if (everyone[i] != nullptr) names.push_back(Narrow_Name(everyone[i]->Name));
        return names;
    }
    // The lobby lists the requesters by their place among its players; without a lobby the
    // places are the game's players'.
    DynamicVectorClass<NodeNameType*> const& listed =
        Session.LobbyPlayers.Count() > 0 ? Session.LobbyPlayers : Session.Players;
    // The requester count is held to 0 through 8 before it drives the loop, and each place is then
    // checked against the list, so an entry that no longer fits is passed over.
    int const count = std::clamp(Session.ScenarioRequesterCount, 0, 8);
    for (int k = 0; k < count; k++) {
        int const index = Session.ScenarioRequesters[k];
        if (index < 0 || index >= listed.Count() || listed[index] == nullptr) continue;
        Debug_Line("Sending file info packet to player %d\n", index);
        names.push_back(Narrow_Name(listed[index]->Name));
    }
    return names;
}

// Sends to one player by name, retrying a refused send until it goes or the time runs out.
bool Send_To_Name(unsigned char* packet, int length, std::string const& name,
                  CDTimerClass<SystemTimerClass>& timer) {
    auto const send = [&] {
        return Link_Override != nullptr ? Link_Override->Send_To_Name(packet, length, name.c_str())
                                        : Ipx.Send_Global_Message_To_Name(packet, length, true, name.c_str());
    };
    // The packet is tried at least once, even with no time left. Call_Back between the tries lets
    // the queue empty so that a later try can be taken.
    while (!send()) {
        if (timer.Value() <= 0) return false;
        Call_Back();
    }
    return true;
}

} // namespace

int Send_Timeout_For_Type(int type) {
    // At 60 ticks a second this is three minutes for an internet game and one minute for the rest.
    int const ticks = type == 4 ? 10800 : 3600;
#if !TV2_EDITION_QM
    if (type == 4)
        Debug_Line("GetTimeout: GAME_INTERNET (%d)\n", ticks);
    else if (type == 3)
        Debug_Line("GetTimeout: GAME_IPX (%d)\n", ticks);
    else
        Debug_Line("GetTimeout: RESPONSE_TIMEOUT(%d)\n", ticks);
#endif
    return ticks;
}

// The name may come from another machine and becomes a path on this one, so it is matched against
// what is allowed: at most 63 characters, no path parts, and either one of three fixed names or a
// known map ending, in any case of letters.
bool Is_Transferable_Name(char const* name) {
    if (name == nullptr || name[0] == 0) return false;
    size_t const length = std::strlen(name);
    if (length > 63) return false;
    // Separators, a drive colon or two dots in a row would let the name point outside the current
    // directory.
    if (std::strpbrk(name, "/\\:") != nullptr || std::strstr(name, "..") != nullptr) return false;
    for (char const* own : {"RandMap.Sed", "RandMap.img", "Preview.bin"})
        if (strcasecmp(name, own) == 0) return true;
    // The last dot decides, so "a.map.exe" is refused. A name that is nothing but an ending, such
    // as ".map", is refused too.
    char const* dot = std::strrchr(name, '.');
    if (dot == nullptr || dot == name) return false;
    for (char const* ending : {".MPR", ".MAP", ".MMX", ".QMM", ".QMO", ".YRM"})
        if (strcasecmp(dot, ending) == 0) return true;
    return false;
}

// Looks for a listed scenario that matches in name, size and digest. On success `name` takes the
// list's spelling, which fits because the two differ at most in case. RandMap.Sed is never
// reported as found.
bool Find_Local_Scenario(char* name, unsigned size, char const* digest) {
    if (name == nullptr || strcasecmp(name, "RandMap.Sed") == 0 || Session.Scenarios.Count() == 0)
        return false;
    for (int i = 0; i < Session.Scenarios.Count(); i++) {
        MultiMission const* entry = Session.Scenarios[i];
        if (entry == nullptr || strcasecmp(entry->Filename, name) != 0) continue;
        HXFileClass file(entry->Filename);
        // A mismatch moves on to the next entry instead of ending the search, as a later one may
        // carry the same name.
        if (!file.Is_Available() || unsigned(file.Size()) != size) continue;
        HXINIClass ini;
        ini.Load(file, false);
        char stored[32] = {};
        ini.Get_String("Digest", "1", "No digest here mate. Nope.", stored, sizeof stored);
        // With no digest given, name and size alone settle the match.
        if (digest == nullptr || digest[0] == 0 || std::strcmp(digest, stored) == 0) {
            std::strcpy(name, entry->Filename);
            return true;
        }
    }
    return false;
}

// `name` is filled from the host's announcement and `room` is the size of that buffer. It may
// already hold the new name when the result is false, since the acknowledgement or the download
// can still fail.
bool Get_File_From_Host(char* name, int type, bool show_progress, int room) {
    Debug_Line("Getting file from host\n");
    Debug_Line("Requesting file download\n");
    unsigned char packet[RECEIVE_BUFFER] = {};
    Put32(packet, unsigned(Is_Serial(type) ? SERIAL_REQ_SCENARIO : REQ_SCENARIO));
    if (!Is_Serial(type)) Put_Sender(packet);
    CDTimerClass<SystemTimerClass> timer = HANDSHAKE_TICKS;
    int const length = Is_Serial(type) ? SERIAL_PACKET : PACKET;
    bool sent = false;
    while (!(sent = Send_To_Host(packet, length, type)) && timer.Value() > 0) Call_Back();
    // The same countdown covers both getting the request accepted and seeing it leave the queue.
    if (!sent || !Drain(type, timer)) {
        Debug_Line("Timeout waiting for REQ_SCENARIO packet send\n");
        return false;
    }

    timer = HANDSHAKE_TICKS;
    unsigned size = 0;
    bool informed = false;
    while (!informed) {
        if (timer.Value() <= 0) {
            Debug_Line("Timeout waiting for host to respond to file info request\n");
            return false;
        }
        Call_Back();
        unsigned char in[RECEIVE_BUFFER];
        int got = 0;
        IPXAddressClass from;
        // Empties the link on each pass; messages that are not the host's announcement are read
        // and dropped.
        while (!informed && Next_Message(type, in, got, from)) {
            bool const serial = Is_Serial(type);
            if (got < 4 || Command_Of(in) != (serial ? SERIAL_FILE_INFO : FILE_INFO)) continue;
            if (!serial && !From_Host(in, got, from)) continue;
            int const name_at = serial ? SERIAL_FILE_NAME_AT : FILE_NAME_AT;
            int const size_at = serial ? SERIAL_SIZE_AT : SIZE_AT;
            if (got <= name_at) continue;
            // The name must end inside the bytes that arrived, or strlen and strcpy would run on
            // past the message.
            void const* end = std::memchr(in + name_at, 0, size_t(got - name_at));
            if (end == nullptr) continue;
            char const* announced = reinterpret_cast<char const*>(in + name_at);
            // The terminator needs a place too: a room of 20 takes names of up to 19 characters. A
            // refused name doesn't end the wait, so a proper announcement can still follow until
            // the time runs out.
            if (int(std::strlen(announced)) >= room || !Is_Transferable_Name(announced)) {
                std::fprintf(stderr, "transfer: the host's file name \"%.64s\" is refused\n", announced);
                continue;
            }
            std::strcpy(name, announced);
            // Taken as announced; Receive_Remote_File judges it before anything is allocated.
            size = Get32(in + size_at);
            informed = true;
            Debug_Line("Host responded with file info\n");
            Debug_Line("File name is %s\n", name);
        }
    }

    Debug_Line("Sending file info received ack\n");
    // Clears the request out of the packet before it is reused, which Put_Sender depends on.
    std::memset(packet, 0, sizeof packet);
    Put32(packet, unsigned(Is_Serial(type) ? SERIAL_FILE_INFO_ACK : FILE_INFO_ACK));
    if (!Is_Serial(type)) Put_Sender(packet);
    timer = HANDSHAKE_TICKS;
    sent = false;
    while (!(sent = Send_To_Host(packet, length, type)) && timer.Value() > 0) Call_Back();
    if (!sent || !Drain(type, timer)) {
        Debug_Line("Timeout waiting for FILE_INFO_ACK send\n");
        return false;
    }
    bool const received = Receive_Remote_File(name, size, type, show_progress);
    Debug_Line("Receive_Remote_File returned %s\n", received ? "true" : "false");
    return received;
}

bool Receive_Remote_File(char const* name, unsigned size, int type, bool show_progress) {
    Debug_Line("Receiving download of file %s\n", name);
    // Tested here as well, so that a direct call keeps the same rule as one through
    // Get_File_From_Host.
    if (!Is_Transferable_Name(name)) {
        std::fprintf(stderr, "transfer: the file name \"%.64s\" is refused\n", name != nullptr ? name : "");
        return false;
    }
    // An empty file would leave the guest waiting out its time; a huge one is not a map.
    if (size == 0 || size > MAX_SIZE) {
        std::fprintf(stderr, "transfer: %s: a size of %u bytes is refused\n", name, size);
        return false;
    }
    // Rounds up: a size of CHUNK needs one chunk and CHUNK + 1 needs two. Send_Remote_File counts
    // the same way, so both sides agree on the last index.
    int const chunks = int((size + CHUNK - 1) / CHUNK);
    std::vector<unsigned char> got_chunk(size_t(chunks), 0);
    std::vector<unsigned char> content(size, 0);
    Start_Progress(show_progress);
    if (Is_Internet()) {
        // The network's timing is changed for the transfer and put back after the loop; a return
        // added in between would leave the changed values in force.
        Ipx.Save_Timing();
        Ipx.Set_External_Timing(120, static_cast<unsigned long>(-1), 1200);
    }
    int const full_wait = Send_Timeout_For_Type(type);
    CDTimerClass<SystemTimerClass> timer = full_wait;
    int count = 0;
    bool done = false;
    while (!done && timer.Value() > 0) {
        Windows_Message_Handler();
        Call_Back();
        unsigned char in[RECEIVE_BUFFER];
        int length = 0;
        IPXAddressClass from;
        if (!Next_Message(type, in, length, from)) continue;
        bool const serial = Is_Serial(type);
        // The length test comes first because the index and length fields are read from the header
        // right after.
        if (length < DATA_AT || Command_Of(in) != (serial ? SERIAL_FILE_CHUNK : FILE_CHUNK)) continue;
        if (!serial && !From_Host(in, length, from)) continue;
        int const index = int(Get16(in + INDEX_AT));
        int const bytes = int(Get16(in + LENGTH_AT));
        // Keeps the copy below within bounds on both sides: the chunk has to lie inside the file
        // and its data inside the bytes that arrived. The product is made in long before it is
        // compared.
        if (index >= chunks || bytes > CHUNK || long(index) * CHUNK + bytes > long(size) ||
            DATA_AT + bytes > length)
            continue;
        // A repeat is dropped before it can restart the countdown or raise the count, so count
        // equals chunks only when every index has come once.
        if (got_chunk[size_t(index)] != 0) continue;
        got_chunk[size_t(index)] = 1;
        // Each new chunk restarts the wait, so a slow transfer lives on while it makes progress.
        // Off the serial link that is half the full wait: 5400 ticks on the internet, 1800
        // otherwise.
        timer = serial ? SERIAL_CHUNK_WAIT : full_wait / 2;
        if (serial)
            Debug_Line("Received file chunk %d\n", index);
        else
            Debug_Line("Received file chunk %d/%d with %d seconds left\n", index, chunks, timer.Value());
        std::memcpy(content.data() + size_t(index) * CHUNK, in + DATA_AT, size_t(bytes));
        count++;
        // Whole percent, rounded down: 3 chunks of 8 show 37.
        Show_Progress(show_progress, count * 100 / chunks);
        if (count == chunks) {
            Show_Progress(show_progress, 100);
            done = true;
        }
    }
    if (Is_Internet()) Ipx.Restore_Timing();
    End_Progress(show_progress);

    // The file appears under its name only whole: a transfer cut short leaves nothing behind.
    std::string const temporary = std::string(name) + ".part";
    bool written = false;
    if (done) {
        RawFileClass out(temporary.c_str());
        // Removes what an earlier attempt may have left under the temporary name.
        out.Delete();
        if (out.Open(WRITE)) {
            // A short write, as on a full disk, counts as a failure.
            written = out.Write(content.data(), int(size)) == int(size);
            out.Close();
        }
        // The rename replaces an older file of that name in one step; if it fails, the temporary
        // file is deleted and the older one stays.
        written = written && MoveFileExA(temporary.c_str(), name, MOVEFILE_REPLACE_EXISTING) != FALSE;
        if (!written) RawFileClass(temporary.c_str()).Delete();
    }
    Debug_Line(written ? "File download completed OK\n" : "File download failed to complete\n");
    Debug_Line("Download file closed\n");
    if (!written) std::fprintf(stderr, "transfer: %s was not received whole\n", name);
    return written;
}

bool Send_Remote_File(char const* name, int type, bool to_all, bool show_progress) {
    Debug_Line("Send file %s to clients\n", name);
    if (name == nullptr) return false;
    HXFileClass file(name);
    if (!file.Is_Available()) return false;
    int const size = file.Size();
    // An empty file fails at once, as a missing one, so host and guest report alike.
    if (size <= 0 || unsigned(size) > MAX_SIZE) {
        std::fprintf(stderr, "transfer: %s: a file of %d bytes is not sent\n", name, size);
        return false;
    }
    bool const serial = Is_Serial(type);
    // The serial link has a single peer and needs no names, so the list stays empty there.
    std::vector<std::string> const names = serial ? std::vector<std::string>{} : Recipients(to_all);

    Debug_Line("Sending file info to clients\n");
    unsigned char info[PACKET] = {};
    Put32(info, unsigned(serial ? SERIAL_FILE_INFO : FILE_INFO));
    if (serial) {
        Put32(info + SERIAL_SIZE_AT, unsigned(size));
        // One byte less than the field, in a zeroed packet, so a long name is cut but still ends
        // in a zero.
        std::strncpy(reinterpret_cast<char*>(info + SERIAL_FILE_NAME_AT), name,
                     size_t(SERIAL_PACKET - SERIAL_FILE_NAME_AT - 1));
    } else {
        Put_Sender(info);
        Put32(info + SIZE_AT, unsigned(size));
        std::strncpy(reinterpret_cast<char*>(info + FILE_NAME_AT), name, size_t(PACKET - FILE_NAME_AT - 1));
    }
    CDTimerClass<SystemTimerClass> timer = HANDSHAKE_TICKS;
    bool announced = true;
    if (serial) {
        announced = NullModem.Send_Message(info, SERIAL_PACKET, 1) != 0;
    } else if (!(to_all && Everyone().Count() <= 1)) {
        // The send stands left of && so that each recipient is tried even after an earlier one
        // failed. They all share one countdown, and a single failure ends the transfer below.
        for (std::string const& who : names) announced = Send_To_Name(info, PACKET, who, timer) && announced;
    }
    if (!announced || !Drain(type, timer)) {
        Debug_Line("File info send timed out\n");
        return false;
    }

    // The acknowledgements; the chunks go whether they come or not.
    timer = HANDSHAKE_TICKS;
    // With no recipients nothing is awaited and the loop is skipped.
    int const wanted = serial ? 1 : int(names.size());
    int acks = 0;
    while (acks < wanted && timer.Value() > 0) {
        Call_Back();
        unsigned char in[RECEIVE_BUFFER];
        int length = 0;
        IPXAddressClass from;
        while (Next_Message(type, in, length, from)) {
            if (length >= 4 && Command_Of(in) == (serial ? SERIAL_FILE_INFO_ACK : FILE_INFO_ACK)) {
                acks++;
                if (serial) Debug_Line("Client responded with file info ack\n");
            }
        }
    }

    if (!file.Open(READ)) return false;
    Start_Progress(show_progress);
    if (Is_Internet()) {
        Ipx.Save_Timing();
        Ipx.Set_External_Timing(240, static_cast<unsigned long>(-1), 1200);
    }
    int const chunks = (size + CHUNK - 1) / CHUNK;
    // One countdown for the whole upload: unlike the receiver's, it is not restarted by each
    // chunk.
    timer = Send_Timeout_For_Type(type);
    int left = size;
    int j = 0;
    bool success = false;
    while (timer.Value() > 0) {
        Windows_Message_Handler();
        Call_Back();
        // At most one chunk is added per pass, and only while the queue is short, so the file is
        // not poured into the link faster than it drains.
        if (j < chunks && Send_Queue(type) <= (serial ? 1 : 9)) {
            unsigned char chunk[CHUNK_PACKET] = {};
            Put32(chunk, unsigned(serial ? SERIAL_FILE_CHUNK : FILE_CHUNK));
            if (!serial) Put_Sender(chunk);
            // The last chunk takes the remainder: a file of 2 * CHUNK + 5 bytes goes as CHUNK,
            // CHUNK and 5. The packet keeps its full length, and the length field tells the
            // receiver how much of it counts.
            int const bytes = std::min(left, CHUNK);
            Put16(chunk + INDEX_AT, unsigned(j));
            Put16(chunk + LENGTH_AT, unsigned(bytes));
            if (file.Read(chunk + DATA_AT, bytes) == bytes) {
                Debug_Line("Sending file chunk %d/%d, %d sec left\n", j, chunks, timer.Value());
                if (serial) {
                    NullModem.Send_Message(chunk, CHUNK_PACKET, 1);
                } else {
                    for (std::string const& who : names) Send_To_Name(chunk, CHUNK_PACKET, who, timer);
                }
            }
            left -= bytes;
            Show_Progress(show_progress, (j + 1) * 100 / chunks);
            j++;
        }
        // Success means that every chunk was handled and the queue ran empty, not that a guest has
        // written the file.
        if (j >= chunks && Send_Queue(type) == 0) {
            if (!serial) Debug_Line("We sent the file properly with %d seconds left!\n", timer.Value());
            Show_Progress(show_progress, 100);
            success = true;
            break;
        }
    }
    // Reached both on success and when the time runs out, so the file, the timing and the progress
    // display are always put back.
    file.Close();
    if (Is_Internet()) Ipx.Restore_Timing();
    End_Progress(show_progress);
    Debug_Line("File upload completed - %s\n", success ? "success" : "failure");
    return success;
}
