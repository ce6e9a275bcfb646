// A map, a generated map's picture or the lobby's preview carried from the host to the guests in
// 192-byte chunks, over the global channel or the serial link, inside the calling dialog's loop.
#pragma once

class IPXAddressClass;

// Ticks a transfer of this link type may take: the internet's longer.
int Send_Timeout_For_Type(int type);
// The map list's entry of that name, size and digest (an empty digest takes name and size); its
// spelling is copied into `name`. The generated map is never found here.
bool Find_Local_Scenario(char* name, unsigned size, char const* digest);
// Guest: asks the host for its file and receives it; `name` (of `room` bytes) takes the name the
// host announced.
bool Get_File_From_Host(char* name, int type, bool show_progress, int room = 514);
bool Receive_Remote_File(char const* name, unsigned size, int type, bool show_progress);
// Host: announces the file, waits for the acknowledgements and sends its chunks to every other
// player, or with `to_all` false to the players the session lists as lacking the map.
bool Send_Remote_File(char const* name, int type, bool to_all, bool show_progress);

// A name a host may announce: a bare file name of at most 63 characters, ending as a map or being
// one of the transfers' own files; anything else would write outside the write folder.
bool Is_Transferable_Name(char const* name);

namespace FileTransfer {
// The global channel's commands, and the serial link's.
enum Command {
    REQ_SCENARIO = 16,
    FILE_INFO = 17,
    FILE_CHUNK = 18,
    FILE_INFO_ACK = 21,
    SERIAL_REQ_SCENARIO = 110,
    SERIAL_FILE_INFO = 111,
    SERIAL_FILE_CHUNK = 112,
    SERIAL_FILE_INFO_ACK = 113
};
constexpr int CHUNK = 192;
constexpr int PACKET = 455;
constexpr int CHUNK_PACKET = 220;
constexpr int RECEIVE_BUFFER = 487;
constexpr int SERIAL_PACKET = 250;
constexpr int NAME_AT = 4;
constexpr int INDEX_AT = 24;
constexpr int LENGTH_AT = 26;
constexpr int DATA_AT = 28;
constexpr int SIZE_AT = 175;
constexpr int FILE_NAME_AT = 179;
constexpr int SERIAL_SIZE_AT = 158;
constexpr int SERIAL_FILE_NAME_AT = 163;
// A map is far smaller; a larger announcement fails at once.
constexpr unsigned MAX_SIZE = 4u << 20;
constexpr int HANDSHAKE_TICKS = 3600;
constexpr int SERIAL_CHUNK_WAIT = 1800;

// What a transfer says and hears goes over the session's channel or serial link; a test or fuzz
// target may put a link of its own in their place (null: the session's).
struct Link {
    bool (*Send_To_Host)(unsigned char const* packet, int length, int type);
    bool (*Send_To_Name)(unsigned char const* packet, int length, char const* name);
    bool (*Next_Message)(int type, unsigned char* buffer, int& length, IPXAddressClass& from);
    int (*Send_Queue)(int type);
};
extern Link const* Link_Override;
} // namespace FileTransfer
