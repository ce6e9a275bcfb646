// The transports' common base: the socket library, the rings of packet records, the check word, the
// loss simulation and the packets' road from WriteTo to the handler of the socket messages.
#include <cstdio>
#include <cstring>
#include <ctime>

#include "foundation/debugline.h"
#include "foundation/random.h"
#include "frontend/msgloop.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "net/ipx.h"
#include "net/transport.h"
#include "session/queue.h"

// Outgoing payloads are copied into packet records, stamped with a check word and queued, and a
// synchronous window message then asks the transport to send. Incoming datagrams take the opposite
// road: Take_Datagram verifies one from ReceiveBuffer and hands the record to the subclass, which
// queues it until Read copies it out and releases it. Records come from three fixed rings, with
// the heap as overflow, and return through Release_Buffer. Init must succeed before sockets are
// opened, and Start_Listening needs open sockets. The virtual methods at the bottom are neutral
// defaults that a concrete transport overrides.
WinsockInterfaceClass* PacketTransport = nullptr;

namespace {
int PacketLossPercent = 0;
// Kept outside the class, so the warning box appears once per run even if several transports are
// constructed or one is initialised again.
bool LossWarningShown = false;

void Check_Keyboard() {
    // The null test lets packets be read and written while no keyboard object exists.
    if (Keyboard != nullptr) Keyboard->Check();
}
} // namespace

void Set_Packet_Loss_Percent(int percent) {
    PacketLossPercent = percent;
}

int Get_Packet_Loss_Percent() {
    return PacketLossPercent;
}

// The sockets need INVALID_SOCKET explicitly, because zero is not the value the other methods test
// for. The three memsets mark every ring record as free and not heap-allocated, which Take_From
// and Release_Buffer depend on.
WinsockInterfaceClass::WinsockInterfaceClass()
    : MaxFrameSize(576), InBufferArrayIndex(0), OutBufferArrayIndex(0), AltOutBufferArrayIndex(0),
      InBuffersUsed(0), OutBuffersUsed(0), AltOutBuffersUsed(0), WinsockInitialised(false),
      Socket(INVALID_SOCKET), AltSocket(INVALID_SOCKET), NetCard(0) {
    std::memset(InBufferArray, 0, sizeof InBufferArray);
    std::memset(OutBufferArray, 0, sizeof OutBufferArray);
    std::memset(AltOutBufferArray, 0, sizeof AltOutBufferArray);
    for (WinsockBufferType& b : AltOutBufferArray) b.IsAlternate = true;
    std::memset(ReceiveBuffer, 0, sizeof ReceiveBuffer);
    Debug_Line("WinsockInterface constructed\n");
}

WinsockInterfaceClass::~WinsockInterfaceClass() {
    if (WinsockInitialised) {
        if (MainWindow != nullptr) {
            // An event mask of zero cancels the notifications. It has to happen while the handle
            // is still open, so it comes before Close_Socket.
            if (Socket != INVALID_SOCKET) WSAAsyncSelect(Socket, MainWindow, 0, 0);
            if (AltSocket != INVALID_SOCKET) WSAAsyncSelect(AltSocket, MainWindow, 0, 0);
        }
        // Not the virtual one: the subclass part is gone already.
        WinsockInterfaceClass::Close_Socket();
        WinsockInitialised = false;
    }
    // Runs even when Init never succeeded: the ring records are members and vanish with the
    // object, but overflow records still in a queue live on the heap and must be deleted here.
    WinsockInterfaceClass::Discard_In_Buffers();
    WinsockInterfaceClass::Discard_Out_Buffers();
}

bool WinsockInterfaceClass::Init() {
    Debug_Line("WinsockInterface init.\n");
    // A repeated call must stop here, since going on would overwrite the Socket handle and throw
    // away queued packets.
    if (WinsockInitialised) {
        Debug_Line("WinsockInterface already initialised\n");
        return true;
    }
    if (PacketLossPercent > 0 && !LossWarningShown) {
        MessageBoxA(MainWindow, "Warning - Packet Loss Simulation mode enabled", "Note", MB_OK);
        LossWarningShown = true;
    }
    Socket = INVALID_SOCKET;
    // Packets left from an earlier opening are dropped, so the new one starts with empty queues
    // and ring positions at zero.
    Discard_In_Buffers();
    Discard_Out_Buffers();
    Debug_Line("About to call WSAStartup\n");
    WSADATA data;
    const int result = WSAStartup(0x0101, &data);
    if (result != 0) {
        Debug_Line("Winsock failed to initialise - error code %d.\n", result);
        return false;
    }
    // The low byte is the major version and the high byte the minor one, so 0x0101 reads as 1.1.
    // WSAStartup can succeed and still offer another version, hence the separate test.
    if (data.wVersion != 0x0101) {
        Debug_Line("Winsock version is less than 1.1\n");
        return false;
    }
    Debug_Line("Winsock initialised OK\n");
    Debug_Line("Winsock version is %d.%d\n", data.wVersion & 0xFF, data.wVersion >> 8);
    MaxFrameSize = 546;
    // The zero ends the list for EnumProtocolsA. A failed enumeration is only logged and does not
    // stop Init.
    int protocols[] = {17, 1000, 0};
    static unsigned char list[4096];
    DWORD size = sizeof list;
    if (EnumProtocolsA(protocols, list, &size) == SOCKET_ERROR)
        Debug_Line("Failed to get protocol enumeration\n");
    WinsockInitialised = true;
    return true;
}

void WinsockInterfaceClass::Close() {
    if (!WinsockInitialised) return;
    // Virtual, so a subclass can also shut down sockets of its own. It must precede Close_Socket,
    // because notifications can only be cancelled on open handles.
    Stop_Listening();
    Close_Socket();
    WinsockInitialised = false;
}

// Both handles are reset after closing, so a second call closes nothing. The result speaks for the
// alternate socket alone, and is -1 when that one was not open.
int WinsockInterfaceClass::Close_Socket() {
    if (Socket != INVALID_SOCKET) closesocket(Socket);
    Socket = INVALID_SOCKET;
    int result = -1;
    if (AltSocket != INVALID_SOCKET) result = closesocket(AltSocket);
    AltSocket = INVALID_SOCKET;
    return result;
}

// Searches one ring from where the last search stopped and wraps round: with index at RING_SIZE -
// 1, the next record tried is number 0. When the ring is full, a heap record is made instead, so
// the caller always gets a record. The used counter covers ring records only. Data, Length and
// Address of a reused ring record still hold old contents, so the caller must fill them.
WinsockInterfaceClass::WinsockBufferType*
WinsockInterfaceClass::Take_From(WinsockBufferType* ring, int& index, int& used, bool alternate) {
    WinsockBufferType* found = nullptr;
    if (used < RING_SIZE) {
        for (int i = 0; i < RING_SIZE && found == nullptr; ++i) {
            WinsockBufferType* b = &ring[index];
            index = (index + 1) % RING_SIZE;
            if (!b->InUse) found = b;
        }
    }
    if (found == nullptr) {
        found = new WinsockBufferType;
        std::memset(found, 0, sizeof *found);
        found->IsAllocated = true;
    } else {
        ++used;
    }
    found->InUse = true;
    found->IsAlternate = alternate;
    found->CallerFlag = false;
    return found;
}

WinsockInterfaceClass::WinsockBufferType* WinsockInterfaceClass::Get_New_Out_Buffer(bool alternate) {
    return alternate ? Take_From(AltOutBufferArray, AltOutBufferArrayIndex, AltOutBuffersUsed, true)
                     : Take_From(OutBufferArray, OutBufferArrayIndex, OutBuffersUsed, false);
}

WinsockInterfaceClass::WinsockBufferType* WinsockInterfaceClass::Get_New_In_Buffer() {
    return Take_From(InBufferArray, InBufferArrayIndex, InBuffersUsed, false);
}

// Heap records must be recognised first: they were never counted, so they are deleted without
// touching a counter. For the rest, the pointer's position tells which ring it came from, and
// anything outside the first two is taken to be from the alternate ring. A record must be released
// once only, or the counter falls too low.
void WinsockInterfaceClass::Release_Buffer(WinsockBufferType* buffer) {
    if (buffer == nullptr) return;
    if (buffer->IsAllocated) {
        delete buffer;
        return;
    }
    buffer->InUse = false;
    if (buffer >= InBufferArray && buffer < InBufferArray + RING_SIZE) {
        --InBuffersUsed;
    } else if (buffer >= OutBufferArray && buffer < OutBufferArray + RING_SIZE) {
        --OutBuffersUsed;
    } else {
        --AltOutBuffersUsed;
    }
}

void WinsockInterfaceClass::Discard_In_Buffers() {
    for (int i = 0; i < InBuffers.Count(); ++i) Release_Buffer(InBuffers[i]);
    // The vector is emptied only after the loop, which still needs its pointers. The counter and
    // index are then reset outright.
    InBuffers.Clear();
    InBuffersUsed = 0;
    InBufferArrayIndex = 0;
}

void WinsockInterfaceClass::Discard_Out_Buffers() {
    for (int i = 0; i < OutBuffers.Count(); ++i) Release_Buffer(OutBuffers[i]);
    for (int i = 0; i < AltOutBuffers.Count(); ++i) Release_Buffer(AltOutBuffers[i]);
    OutBuffers.Clear();
    AltOutBuffers.Clear();
    OutBuffersUsed = AltOutBuffersUsed = 0;
    OutBufferArrayIndex = AltOutBufferArrayIndex = 0;
}

namespace {
// Feeds the data to Add_CRC as 32-bit words built byte by byte, lowest byte first, so the result
// does not depend on alignment or the machine's byte order. A tail is padded with zero bits: for 6
// bytes, one whole word is added, then data[4] | data[5] << 8. Empty data gives 0.
unsigned Packet_CRC(unsigned char const* data, int length) {
    unsigned crc = 0;
    int i = 0;
    for (; i + 4 <= length; i += 4) {
        Add_CRC(&crc, unsigned(data[i]) | unsigned(data[i + 1]) << 8 | unsigned(data[i + 2]) << 16 |
                          unsigned(data[i + 3]) << 24);
    }
    if (i < length) {
        unsigned rest = 0;
        for (int k = 0; i + k < length; ++k) rest |= unsigned(data[i + k]) << (8 * k);
        Add_CRC(&crc, rest);
    }
    return crc;
}
} // namespace

bool WinsockInterfaceClass::Build_Packet_CRC(WinsockBufferType* buffer) {
    buffer->CRC = Packet_CRC(buffer->Data, buffer->Length);
    return true;
}

bool WinsockInterfaceClass::Passes_CRC_Check(WinsockBufferType* buffer) {
    // The length is tested before the sum, since Packet_CRC would otherwise read beyond Data.
    if (buffer->Length < 0 || buffer->Length >= DATAGRAM_SIZE) return false;
    if (Packet_CRC(buffer->Data, buffer->Length) == buffer->CRC) return true;
    Debug_Line("Error in Winsock packet CRC\n");
    return false;
}

// Hands out the oldest packet. The data area must have room for a whole payload, because length is
// only written, not consulted as a capacity. With an empty queue the result is 0 and the output
// arguments stay as they were.
int WinsockInterfaceClass::Read(void* data, int& length, void* address, int& address_length,
                                unsigned short& port) {
    Check_Keyboard();
    if (InBuffers.Count() == 0) return 0;
    WinsockBufferType* const b = InBuffers[0];
    std::memcpy(data, b->Data, size_t(b->Length));
    // The unsigned comparison also catches negative lengths: 10 stays 10, while 40 and -1 both
    // become 16, the size of the stored address.
    address_length = unsigned(address_length) < 16u ? address_length : 16;
    std::memcpy(address, b->Address, size_t(address_length));
    port = b->Port;
    length = b->Length;
    // Delete_Index takes the pointer out of the queue, and Release_Buffer then gives the record
    // back; the fields had to be copied out before this.
    InBuffers.Delete_Index(0);
    Release_Buffer(b);
    return length;
}

// Kinds are told apart by pointer, not by content, so callers should pass string literals. Each
// new text takes the next free slot, and once seven are taken, all further texts share the last
// slot and its one line a second.
void WinsockInterfaceClass::Refused_Line(char const* text, int size) {
    // One line a second for each kind of refusal: a flood of one kind does not hide another.
    constexpr int KINDS = 8;
    static char const* kinds[KINDS] = {};
    static time_t last[KINDS] = {};
    int k = 0;
    while (k < KINDS - 1 && kinds[k] != nullptr && kinds[k] != text) k++;
    kinds[k] = text;
    const time_t now = std::time(nullptr);
    if (now == last[k]) return;
    last[k] = now;
    std::fprintf(stderr, "net: %s (%d bytes)\n", text, size);
}

// The common entry for outgoing packets. It copies the payload, so the caller may reuse its memory
// at once, and the record then belongs to the queue until it is sent or discarded.
bool WinsockInterfaceClass::Queue_Packet(void* data, int length, bool alternate, bool broadcast,
                                         void const* address, int address_length, bool caller_flag,
                                         unsigned short port, bool pump) {
    // No receiver takes a longer datagram whole.
    if (length < 0 || length > MAX_PAYLOAD || (length > 0 && data == nullptr)) {
        Refused_Line("payload refused: no receiver could take it whole", length);
        return false;
    }
    WinsockBufferType* const b = Get_New_Out_Buffer(alternate);
    std::memcpy(b->Data, data, size_t(length));
    b->Length = length;
    b->IsBroadcast = broadcast;
    if (!broadcast) {
        b->CallerFlag = caller_flag;
        std::memset(b->Address, 0, sizeof b->Address);
        // Clamped to the 16 bytes of Address: -3 copies nothing and 20 copies 16. The memset
        // before it keeps a shorter address from being followed by bytes of the record's previous
        // use.
        const int n = address_length < 0 ? 0 : (address_length > 16 ? 16 : address_length);
        if (address != nullptr) std::memcpy(b->Address, address, size_t(n));
    } else if (address != nullptr) {
        std::memcpy(b->Address, address, sizeof b->Address);
    }
    b->Port = port;
    // Must follow the setting of Data and Length, which the check word covers.
    Build_Packet_CRC(b);
    if (alternate) {
        AltOutBuffers.Add(b);
    } else {
        OutBuffers.Add(b);
    }
    // SendMessageA returns only after the window procedure has handled the message, so the record
    // has to be in its queue beforehand. The upper half of the last argument is zero, which a
    // handler reads as no error.
    SendMessageA(MainWindow, Protocol_Event_Message(alternate ? int(AltSocket) : int(Socket)), 0, FD_WRITE);
    if (pump) Windows_Message_Handler();
    return true;
}

bool WinsockInterfaceClass::WriteTo(void* data, int length, void* address, int address_length, bool alternate,
                                    bool caller_flag, unsigned short port) {
    if (!Queue_Packet(data, length, alternate, false, address, address_length, caller_flag, port, false))
        return false;
    Check_Keyboard();
    return true;
}

bool WinsockInterfaceClass::Broadcast(void* data, int length, bool alternate) {
    if (!Queue_Packet(data, length, alternate, true, nullptr, 0, false, 0, false)) return false;
    Check_Keyboard();
    return true;
}

bool WinsockInterfaceClass::Start_Listening() {
    // The argument -1 stands for the primary socket. WSAAsyncSelect also makes the socket
    // non-blocking, so later sends and receives return at once.
    if (WSAAsyncSelect(Socket, MainWindow, Protocol_Event_Message(-1), FD_READ | FD_WRITE) == SOCKET_ERROR) {
        Debug_Line("Async select failed on primary socket - error code %d.\n", WSAGetLastError());
        return false;
    }
    if (AltSocket != INVALID_SOCKET &&
        WSAAsyncSelect(AltSocket, MainWindow, Protocol_Event_Message(int(AltSocket)), FD_READ | FD_WRITE) ==
            SOCKET_ERROR) {
        Debug_Line("Async select failed on alternate socket - error code %d.\n", WSAGetLastError());
        return false;
    }
    return true;
}

void WinsockInterfaceClass::Stop_Listening() {
    if (MainWindow == nullptr) return;
    if (Socket != INVALID_SOCKET) WSAAsyncSelect(Socket, MainWindow, 0, 0);
    if (AltSocket != INVALID_SOCKET) WSAAsyncSelect(AltSocket, MainWindow, 0, 0);
}

int WinsockInterfaceClass::Clear_Socket_Error(SOCKET socket) {
    int error = 0;
    int length = sizeof error;
    // Reading SO_ERROR also resets the socket's pending error; the value read is not used.
    tv2_getsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length);
    error = 0;
    return tv2_setsockopt(socket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char const*>(&error), sizeof error);
}

// The failed text is a format that receives the error code, so it needs one %d, while done gets no
// arguments and must contain no conversions.
bool WinsockInterfaceClass::Set_Option(SOCKET socket, int level, int option, int value, char const* done,
                                       char const* failed) {
    if (tv2_setsockopt(socket, level, option, reinterpret_cast<char const*>(&value), sizeof value) ==
        SOCKET_ERROR) {
        Debug_Line(failed, WSAGetLastError());
        return false;
    }
    Debug_Line(done);
    return true;
}

// Puts the check word in front of the payload: 100 bytes of data leave as 104. Take_Datagram
// undoes the same layout. Length must not exceed DATAGRAM_SIZE, which Queue_Packet's limit is
// there to ensure.
int WinsockInterfaceClass::Send_Packet(SOCKET socket, WinsockBufferType const* buffer, void const* to,
                                       int to_length) {
    char datagram[4 + DATAGRAM_SIZE];
    std::memcpy(datagram, &buffer->CRC, 4);
    std::memcpy(datagram + 4, buffer->Data, size_t(buffer->Length));
    return tv2_sendto(socket, datagram, buffer->Length + 4, 0, static_cast<SOCKADDR const*>(to), to_length);
}

bool WinsockInterfaceClass::Set_Socket_Options(SOCKET socket) {
    // INVALID_SOCKET means the primary socket. A failed option is logged and the socket stays in
    // use with the system's buffer size.
    if (socket == INVALID_SOCKET) socket = Socket;
    Set_Option(socket, SOL_SOCKET, SO_RCVBUF, SOCKET_BUFFER_SIZE, "Socket option SO_RCVBUF set OK\n",
               "Failed to set socket option SO_RCVBUF - error code %d.\n");
    Set_Option(socket, SOL_SOCKET, SO_SNDBUF, SOCKET_BUFFER_SIZE, "Socket option SO_SNDBUF set OK\n",
               "Failed to set socket option SO_SNDBUF - error code %d.\n");
    return true;
}

UINT WinsockInterfaceClass::Protocol_Event_Message(int) {
    return 0;
}

bool WinsockInterfaceClass::Open_Socket(unsigned long long) {
    return false;
}

LRESULT WinsockInterfaceClass::Message_Handler(HWND, UINT, WPARAM, LPARAM) {
    return 1;
}

bool WinsockInterfaceClass::Get_Host_Name(char* buffer, int size) {
    if (tv2_gethostname(buffer, size) == 0) {
        Debug_Line("WinsockInterface Host name is %s\n", buffer);
        return true;
    }
    Debug_Line("Error - WinsockInterface Unable to get host name. Error code %d\n", WSAGetLastError());
    return false;
}

bool WinsockInterfaceClass::Loss_Drops() {
    // With the simulation off, the first test ends the expression and no random number is drawn.
    return PacketLossPercent >= 1 && NonCriticalRandomNumber(0, 99) <= PacketLossPercent;
}

// Turns the bytes in ReceiveBuffer into a packet record, or returns null. The lower bound keeps
// Length from going negative, which would become a huge copy size; a datagram of exactly 4 bytes
// gives an empty payload. On success the caller owns the record and must queue or release it.
WinsockInterfaceClass::WinsockBufferType* WinsockInterfaceClass::Take_Datagram(int size, bool alternate) {
    // Refused before a buffer is taken, so that a flood of them leaves the queued packets alone.
    if (size < 4 || size > DATAGRAM_SIZE) {
        Refused_Line("datagram refused: shorter than its check word or longer than a packet", size);
        return nullptr;
    }
    WinsockBufferType* const b = Get_New_In_Buffer();
    b->IsAlternate = alternate;
    b->Length = size - 4;
    std::memcpy(&b->CRC, ReceiveBuffer, 4);
    std::memcpy(b->Data, ReceiveBuffer + 4, size_t(b->Length));
    if (!Passes_CRC_Check(b)) {
        Refused_Line("datagram refused: its check word does not match", size);
        // The record was taken from the ring just above, so without this each bad datagram would
        // use one up.
        Release_Buffer(b);
        return nullptr;
    }
    return b;
}
