// The lobby's map preview for a guest without the map: the host packs its picture into the
// paletted form, compresses it into "Preview.bin" and sends that file; the guest unpacks it.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <strings.h>
#include <vector>

#include "files/callback.h"
#include "files/hxfile.h"
#include "files/lzo.h"
#include "files/pipe.h"
#include "files/rawfile.h"
#include "files/straw.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/skirmish.h"
#include "frontend/windlg.h"
#include "game/scenario.h"
#include "lobby/mappreview.h"
#include "lobby/netdlg.h"
#include "lobby/netgameopt.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "rmg/mapgen.h"
#include "session/filexfer.h"
#include "session/session.h"

// Moves the host's map picture to the guests and keeps MultiplayerMapPreview in step with the
// session's map. On the host, Send_Preview_To_Guests announces the transfer, waits for the guests'
// acknowledgements, and then packs the picture into a file for Send_Remote_File. On a guest,
// Receive_Random_Map_Preview sends that acknowledgement first and then takes the file, so the two
// sides depend on each other's order. Update_Network_Dialog_Preview drops the current picture and
// reads one from the local map or asks the host for it. ReceivedShot and ReceivedPreview follow a
// received picture from arrival through painting to its one shot.
extern "C" bool tv2port_screenshot(const char* path) __attribute__((weak));

namespace {

// A packet's first four bytes hold its command, low byte first; the rest is zero unless a sender
// fills it.
constexpr int PREVIEW_UPLOAD = 25;
constexpr int PREVIEW_ACK = 26;
constexpr int PREVIEW_REQUEST = 27;
// Announcements and acknowledgements go out at this full size; a request uses a buffer of this
// size but sends only its first PREVIEW_REQUEST_LENGTH bytes.
constexpr int PREVIEW_PACKET = 455;
constexpr int PREVIEW_REQUEST_LENGTH = 47;
constexpr int SERIAL_PREVIEW_REQUEST = 119;
constexpr int PREVIEW_BLOCK = 8192;
char const PREVIEW_FILE[] = "Preview.bin";
// The preview's own bound: the largest paletted picture and its palette.
constexpr unsigned MAX_PREVIEW = 1u << 20;

// Holds for the length of a transfer only: the Restore objects below bring back the lobby's
// smaller values (30 and 600 against 50 and 5000) on whichever return ends it.
void Preview_Transfer_Timing() {
    Ipx.Set_External_Timing(50, static_cast<unsigned long>(-1), 5000);
}

void Preview_Lobby_Timing() {
    Ipx.Set_External_Timing(30, static_cast<unsigned long>(-1), 600);
}

// Shifting makes the order independent of the machine: 26 is stored as 1A 00 00 00.
void Preview_Put32(unsigned char* at, unsigned value) {
    for (int i = 0; i < 4; i++) at[i] = static_cast<unsigned char>(value >> (8 * i));
}

// Takes at most 19 characters and keeps the low byte of each; a null name gives an empty string.
std::string Preview_Narrow_Name(WCHAR const* name) {
    std::string out;
    for (int i = 0; name != nullptr && name[i] != 0 && i < 19; i++) out += char(name[i] & 0xFF);
    return out;
}

// The timer is the caller's own, so time already spent on sending shortens the wait here. False
// means that it ran out with messages still queued.
bool Preview_Drain_Global(CDTimerClass<SystemTimerClass>& timer) {
    while (Ipx.Global_Num_Send() > 0) {
        if (timer.Value() <= 0) return false;
        Call_Back();
    }
    return true;
}

bool Preview_Map_Present() {
    // The copy's last byte is forced to zero, so a name that fills the session's field still ends
    // as a string.
    char name[sizeof Session.ScenarioFileName];
    std::memcpy(name, Session.ScenarioFileName, sizeof name);
    name[sizeof name - 1] = 0;
    return Find_Local_Scenario(name, unsigned(Session.ScenarioFileLength), Session.ScenarioDigest);
}

// The host's picture on a guest, from its arrival to the one shot TV2_NATIVE_LOBBY_PREVIEW_SHOT asks
// for (a picture file in the write folder): taken at the lobby's first pass after a paint drew it,
// so that the shot is anchored on the drawing rather than on time.
enum class Received_Shot { NONE, ARRIVED, DRAWN, TAKEN };
// TAKEN is final: the other writers leave it alone, so at most one shot is made in a run.
Received_Shot ReceivedShot = Received_Shot::NONE;
// Compared as an address and not followed; it tells the host's picture from one read from a local
// map. The object belongs to MultiplayerMapPreview.
MapPreviewClass const* ReceivedPreview = nullptr;

// A null window is skipped because InvalidateRect would take it to mean every window.
void Preview_Redraw(HWND window) {
    if (window != nullptr) InvalidateRect(window, nullptr, FALSE);
}

#if TV2_EDITION_QM
// The generated map's frame and start positions, for guests that draw its preview without the map.
void Send_Generated_Starts() {
    char text[400];
    // The text is 'W' and five frame numbers, then four numbers for each of the eight start
    // points: the position's low and high halves and the waypoint's cell.
    int at = std::snprintf(text, sizeof text, "%c%d,%d,%d,%d,%d", 'W', Scen->StartX, Scen->StartY,
                           Scen->Width, Scen->Height, Scen->NumberStartingPoints);
    for (int n = 0; n < 8 && at > 0 && at < int(sizeof text); n++) {
        long long const position = Get_Random_Map_Start_Position(n);
        // A point without a waypoint still sends CELL_NONE, so the later points keep their places
        // in the text.
        Cell const cell = Scen->Is_Valid_Waypoint(n) ? Scen->Get_Waypoint_Cell(n) : CELL_NONE;
        at += std::snprintf(text + at, sizeof text - size_t(at), ",%d,%d,%d,%d",
                            static_cast<int>(position & 0xFFFFFFFF), static_cast<int>(position >> 32), cell.X,
                            cell.Y);
    }
    // snprintf returns the length it wanted to write, so a value at or past the buffer's size
    // means a cut text, which is dropped rather than sent.
    if (at <= 0 || at >= int(sizeof text)) return;
    Send_Host_Option(text);
}
#endif

} // namespace

void Send_Preview_To_Guests() {
    Send_Preview_To_Guests(MultiplayerMapPreview);
}

void Send_Preview_To_Guests(MapPreviewClass* preview) {
    // Entry 0 of the player list is passed over below, so a count of 1 leaves nobody to send to.
    if (preview == nullptr || preview->Image == nullptr || Session.LobbyPlayers.Count() < 2) return;
#if TV2_EDITION_QM
    if (Scen != nullptr) Send_Generated_Starts();
#endif
    Debug_Line("Starting map preview upload\n");
    unsigned char packet[PREVIEW_PACKET] = {};
    Preview_Put32(packet, PREVIEW_UPLOAD);
    std::memcpy(packet + 4, Session.Handle, std::min(sizeof Session.Handle, size_t(PREVIEW_PACKET - 4)));
    Preview_Transfer_Timing();
    // The destructor puts the lobby's timing back on every return below, the timeouts included.
    struct Restore {
        ~Restore() { Preview_Lobby_Timing(); }
    } restore;
    int const guests = Session.LobbyPlayers.Count() - 1;
    for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
        NodeNameType const* guest = Session.LobbyPlayers[i];
        if (guest == nullptr) continue;
        Ipx.Send_Global_Message_To_Name(packet, PREVIEW_PACKET, true,
                                        Preview_Narrow_Name(guest->Name).c_str());
        Call_Back();
    }
    CDTimerClass<SystemTimerClass> timer = 1200;
    if (!Preview_Drain_Global(timer)) return;

    Debug_Line("Waiting for %d players to signal ready to receive\n", guests);
    // Indexed like the player list, with place 0 unused. It keeps a guest's repeated
    // acknowledgement from being counted twice.
    std::vector<bool> ready(size_t(Session.LobbyPlayers.Count()), false);
    int counted = 0;
    // One allowance of 1800 ticks for all guests together; when it runs out the upload ends before
    // any file is made.
    timer = 1800;
    while (counted < guests) {
        if (timer.Value() <= 0) return;
        Call_Back();
        unsigned char in[PREVIEW_PACKET];
        int length = PREVIEW_PACKET;
        IPXAddressClass from;
        unsigned short product = 0;
        while (Ipx.Get_Global_Message(in, length, from, product)) {
            unsigned const command =
                unsigned(in[0]) | unsigned(in[1]) << 8 | unsigned(in[2]) << 16 | unsigned(in[3]) << 24;
            if (length >= 4 && command == PREVIEW_ACK) {
                for (int i = 1; i < Session.LobbyPlayers.Count(); i++) {
                    NodeNameType const* guest = Session.LobbyPlayers[i];
                    // Guests are told apart by the address the packet came from; the packet's own
                    // text plays no part.
                    if (guest != nullptr && !ready[size_t(i)] && guest->Address == from) {
                        ready[size_t(i)] = true;
                        counted++;
                    }
                }
            }
            // The call also returns the received length in this variable, so the full room has to
            // be set again before the next packet.
            length = PREVIEW_PACKET;
        }
    }

    Debug_Line("Creating low-res preview image\n");
    int size = 0;
    // Takes over the array that the preview allocated; size is filled by the same call.
    std::unique_ptr<unsigned char[]> paletted(preview->Create_Paletted_Preview(64, size));
    if (paletted == nullptr || size <= 0) return;
    Debug_Line("Preview size is %d bytes\n", size);
    // Data that does not compress can come out larger than it went in, hence the generous room:
    // 10000 bytes get 41024.
    std::vector<unsigned char> packed(size_t(size) * 4 + 1024);
    int compressed = 0;
    {
        BufferPipe out(packed.data(), int(packed.size()));
        LZOPipe lzo(COMPRESS, PREVIEW_BLOCK);
        lzo.Put_To(out);
        compressed += lzo.Put(paletted.get(), size);
        // Put may hold back input that does not fill a whole block, so the total is complete only
        // with Flush's count added.
        compressed += lzo.Flush();
    }
    Debug_Line("Compressed preview image is %d bytes\n", compressed);
    {
        RawFileClass file(PREVIEW_FILE);
        // The old file goes first, so no tail of an earlier, longer picture can remain.
        file.Delete();
        if (!file.Open(WRITE)) return;
        unsigned char head[4];
        // The unpacked size stands uncompressed in front of the data, so the guest can make its
        // buffer before it unpacks.
        Preview_Put32(head, unsigned(size));
        file.Write(head, 4);
        file.Write(packed.data(), compressed);
        file.Close();
    }
    Debug_Line("Calling Send_Remote_File to send the preview\n");
    Send_Remote_File(PREVIEW_FILE, 3, true, false);
}

// Every failure returns before the current preview is touched; the old picture gives way only to
// one that has arrived whole and unpacked to its stated size.
void Receive_Random_Map_Preview() {
    Debug_Line("Starting map preview download\n");
    Preview_Transfer_Timing();
    struct Restore {
        ~Restore() { Preview_Lobby_Timing(); }
    } restore;
    unsigned char packet[PREVIEW_PACKET] = {};
    Preview_Put32(packet, PREVIEW_ACK);
    Debug_Line("Sending preview mode acks\n");
    CDTimerClass<SystemTimerClass> timer = FileTransfer::HANDSHAKE_TICKS;
    // An internet host is reached by name and any other by address. Both loops repeat until the
    // send is taken or the timer runs out; an empty host name sends nothing.
    if (Session.Type == GAME_INTERNET) {
        std::string const host = Preview_Narrow_Name(Session.HostName);
        while (!host.empty() &&
               !Ipx.Send_Global_Message_To_Name(packet, PREVIEW_PACKET, true, host.c_str()) &&
               timer.Value() > 0)
            Call_Back();
    } else {
        IPXAddressClass host = Session.HostAddress;
        while (!Ipx.Send_Global_Message(packet, PREVIEW_PACKET, true, &host) && timer.Value() > 0)
            Call_Back();
    }
    // The result is not looked at: the guest goes on to receive even if the acknowledgement is
    // still queued.
    Preview_Drain_Global(timer);
    Debug_Line("Preview mode acks sent\n");

    Debug_Line("Calling Get_File_From_Host to receive the file download\n");
    char name[64] = {};
    // A file under any other name is refused; letter case does not matter.
    if (!Get_File_From_Host(name, 3, false, int(sizeof name)) || strcasecmp(name, PREVIEW_FILE) != 0) {
        Debug_Line("got_file is false. Download failed\n");
        return;
    }
    Debug_Line("Loading the compressed preview image\n");
    std::vector<unsigned char> whole;
    {
        HXFileClass file(PREVIEW_FILE);
        if (!file.Is_Available() || !file.Open(READ)) return;
        int const length = file.Size();
        if (length < 4) return;
        whole.resize(size_t(length));
        if (file.Read(whole.data(), length) != length) return;
    }
    // The reverse of Preview_Put32: bytes 00 20 01 00 give 73728.
    unsigned const expected =
        unsigned(whole[0]) | unsigned(whole[1]) << 8 | unsigned(whole[2]) << 16 | unsigned(whole[3]) << 24;
    // The size comes from the host and decides the allocation below, so it is bounded first:
    // 1048576 passes, 1048577 does not.
    if (expected == 0 || expected > MAX_PREVIEW) {
        std::fprintf(stderr, "preview: the host's preview claims %u bytes; it is not shown\n", expected);
        return;
    }
    Debug_Line("Decompressing the preview image\n");
    std::vector<unsigned char> paletted(expected, 0);
    // Starts past the four size bytes. The straws work by pulling: Get on the LZO straw draws its
    // packed input from this one.
    BufferStraw in(whole.data() + 4, int(whole.size() - 4));
    LZOStraw lzo(DECOMPRESS, PREVIEW_BLOCK);
    lzo.Get_From(in);
    int const got = lzo.Get(paletted.data(), int(expected));
    if (got != int(expected)) {
        std::fprintf(stderr, "preview: the host's preview unpacks to %d of its %u bytes; it is not shown\n",
                     got, expected);
        return;
    }
    Debug_Line("Creating the new preview surface\n");
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = new MapPreviewClass;
    MultiplayerMapPreview->Create_Preview_Surface(paletted.data(), int(expected));
    ReceivedPreview = MultiplayerMapPreview;
    if (ReceivedShot != Received_Shot::TAKEN) ReceivedShot = Received_Shot::ARRIVED;
    // The caller gives no window, so the one in the foreground is repainted.
    Preview_Redraw(GetForegroundWindow());
    Debug_Line("Cleaning up the temporary decompression buffers\n");
}

// Counts a paint only while the picture shown is the one the host sent; a local map's picture
// differs in address and changes nothing.
void Note_Lobby_Preview_Drawn() {
    if (ReceivedShot != Received_Shot::ARRIVED || MultiplayerMapPreview == nullptr ||
        MultiplayerMapPreview != ReceivedPreview || MultiplayerMapPreview->Image == nullptr)
        return;
#if TV2_EDITION_QM
    // The start numbers come in their own text, which may follow the picture.
    if (Scen == nullptr || Scen->NumberStartingPoints < 1 || Scen->NumberStartingPoints > 8) return;
#endif
    ReceivedShot = Received_Shot::DRAWN;
}

void Shoot_Received_Preview() {
    if (ReceivedShot != Received_Shot::DRAWN) return;
    char const* const path = std::getenv("TV2_NATIVE_LOBBY_PREVIEW_SHOT");
    // The screenshot function is a weak symbol, null when the program links none. Returning here
    // leaves the state at DRAWN.
    if (path == nullptr || *path == '\0' || tv2port_screenshot == nullptr) return;
    // Set before the attempt, so a shot that fails is not tried again on every lobby pass.
    ReceivedShot = Received_Shot::TAKEN;
#if TV2_EDITION_QM
    int const starts = Scen != nullptr ? Scen->NumberStartingPoints : 0;
#else
    int const starts = 0;
#endif
    bool const written = tv2port_screenshot(path);
    std::fprintf(stderr, "lobby: the host's map picture drawn with %d starts %s %s\n", starts,
                 written ? "shot into" : "could not be shot into", path);
}

void Update_Network_Dialog_Preview(HWND window) {
    if (ReceivedShot != Received_Shot::TAKEN) ReceivedShot = Received_Shot::NONE;
    // Cleared along with the picture, since a later object could be given the same address.
    ReceivedPreview = nullptr;
    delete MultiplayerMapPreview;
    MultiplayerMapPreview = nullptr;
    switch (Session.Type) {
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        if (!Preview_Map_Present()) {
            unsigned char request[FileTransfer::SERIAL_PACKET] = {};
            Preview_Put32(request, SERIAL_PREVIEW_REQUEST);
            CDTimerClass<SystemTimerClass> timer = 1800;
            while (timer.Value() > 0) {
                // Tried again until the message is queued; the one timer bounds both the retries
                // and the emptying of the queue.
                bool const queued = NullModem.Send_Message(request, FileTransfer::SERIAL_PACKET, 1) != 0;
                while (NullModem.Num_Send() > 0 && timer.Value() > 0) Call_Back();
                if (queued) break;
            }
        }
        return;
    case GAME_IPX:
        if (WS_Top_Window_ID() == 189 && !Preview_Map_Present()) {
            // The old picture is already deleted, so the window is repainted without it while the
            // host is asked.
            Preview_Redraw(window);
            unsigned char request[PREVIEW_PACKET] = {};
            Preview_Put32(request, PREVIEW_REQUEST);
            IPXAddressClass host = Session.HostAddress;
            CDTimerClass<SystemTimerClass> timer = FileTransfer::HANDSHAKE_TICKS;
            while (!Ipx.Send_Global_Message(request, PREVIEW_REQUEST_LENGTH, true, &host) &&
                   timer.Value() > 0)
                Call_Back();
            Preview_Drain_Global(timer);
            // The preview stays null here; Receive_Random_Map_Preview fills it when the host's
            // file comes.
            return;
        }
        break;
    default:
        break;
    }
    HXFileClass file(Session.ScenarioFileName);
    // Without the file no object is made, and the repaint below shows no picture.
    if (file.Is_Available()) MultiplayerMapPreview = new MapPreviewClass;
    if (MultiplayerMapPreview != nullptr) {
#if TV2_EDITION_QM
        if (Session.Is_Random_Map())
            Copy_Random_Map_Start_Positions();
        else
            MultiplayerMapPreview->Read_INI_Preview(Session.ScenarioFileName);
#else
        MultiplayerMapPreview->Read_INI_Preview(Session.ScenarioFileName);
#endif
    }
    Preview_Redraw(window);
}

// The host is the player whose name equals the lobby game's name, compared whole and with letter
// case.
bool Is_Host_Name(WCHAR const* name) {
    return name != nullptr && std::u16string_view(name) == std::u16string_view(Session.LobbyGameName);
}

bool Is_Local_Name(WCHAR const* name) {
    if (name == nullptr) return false;
    int i = 0;
    // Going through unsigned char keeps bytes above 127 positive: E9 becomes 00E9, not FFE9. A
    // shorter name fails at its own terminator, so nothing past it is read.
    for (; i < int(sizeof Session.Handle) && Session.Handle[i] != 0; i++)
        if (name[i] != WCHAR(static_cast<unsigned char>(Session.Handle[i]))) return false;
    // The name must end where the handle does: handle "Ann" does not match "Anna".
    return name[i] == 0;
}

bool Is_Host() {
    // One longer than the handle and zeroed, so it is terminated even when the handle fills its
    // field.
    WCHAR handle[sizeof Session.Handle + 1] = {};
    for (int i = 0; i < int(sizeof Session.Handle) && Session.Handle[i] != 0; i++)
        handle[i] = WCHAR(static_cast<unsigned char>(Session.Handle[i]));
    return Is_Host_Name(handle);
}

namespace UI {
bool Is_Host_Player(int index) {
    if (index < 0 || index >= Session.LobbyPlayers.Count() || Session.LobbyPlayers[index] == nullptr)
        return false;
    return Is_Host_Name(Session.LobbyPlayers[index]->Name);
}
} // namespace UI
