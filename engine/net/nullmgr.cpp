/*
 * Runs the link to one partner over a serial line: opening the port, moving packets and tearing
 * everything down. Init finds the device name and opens a line, and Init_On_Line builds the
 * connection, the buffers and the modem driver around it. After that Service must be called
 * repeatedly, since it alone reads the line, feeds frames to the connection and lets the
 * connection do its periodic work. Connected guards sending, receiving and Service, so these do
 * nothing harmful before a start or after the buffers are dropped.
 */
#include "net/nullmgr.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/debugline.h"
#include "net/combuf.h"
#include "net/modem_registry.h"
#include "net/nullconn.h"
#include "net/serial_line.h"
#include "net/wmodem.h"
#include "session/session.h"

// For port 1 the result is devname itself, so a null devname looks to callers just like an unknown
// port.
char const* NullModemClass::Port_Name(int port, char const* devname) {
    switch (port) {
    case 1:
        return devname;
    case 0x3F8:
        return "COM1";
    case 0x2F8:
        return "COM2";
    case 0x3E8:
        return "COM3";
    case 0x2E8:
        return "COM4";
    default:
        return nullptr;
    }
}

namespace {

// Text longer than 63 characters is cut to fit with its terminator, and a null becomes the empty
// string that is later not sent.
void Copy_Command(char (&field)[64], char const* text) {
    std::snprintf(field, sizeof field, "%s", text != nullptr ? text : "");
}

} // namespace

// The name must match exactly, case included, and the first match wins. Without a match, port and
// strings are left untouched, so callers can preload port with a fallback name.
bool NullModemClass::Installed_Modem(char const* name, std::string& port, ModemRegistryStringsType* strings) {
    if (name == nullptr) return false;
    for (int n = 0; n < ModemRegistryEntryClass::MAX_ENTRIES; n++) {
        ModemRegistryEntryClass const entry(n);
        if (entry.ModemName == nullptr || entry.PortName == nullptr ||
            std::strcmp(entry.ModemName, name) != 0)
            continue;
        // The entry ends with this pass of the loop, so the caller is given copies and not its
        // pointers.
        port = entry.PortName;
        if (strings != nullptr) {
            Copy_Command(strings->HardwareFlowControl, entry.FlowControl);
            Copy_Command(strings->CompressionEnable, entry.CompressionOn);
            Copy_Command(strings->CompressionDisable, entry.CompressionOff);
            Copy_Command(strings->ErrorControlEnable, entry.ErrorCorrectionOn);
            Copy_Command(strings->ErrorControlDisable, entry.ErrorCorrectionOff);
        }
        return true;
    }
    return false;
}

// Of the serial parameters just the port, the device name and the baud rate are used. The
// installed strings are looked up before the line opens, so ModemRegistry is already updated when
// opening fails.
int NullModemClass::Init(int port, int, char const* devname, int baud, char, int, int) {
    char const* name = Port_Name(port, devname);
    if (name == nullptr) return 0;
    // A modem named in the settings is opened on the port it is installed at, with its own
    // strings; one the registry does not know is taken as the port's own name.
    std::string device = name;
    if (port == 1)
        ModemRegistry = Installed_Modem(devname, device, &InstalledStrings) ? &InstalledStrings : nullptr;
    auto* line = new SerialLineClass;
    if (!line->Open(device.c_str(), baud)) {
        delete line;
        return 0;
    }
    return Init_On_Line(line);
}

int NullModemClass::Detect_Port(SerialSettingsType const* settings) {
    if (settings == nullptr) return 1;
    char const* name = Port_Name(settings->Port, settings->ModemName);
    if (name == nullptr) return 1;
    std::string device = name;
    if (settings->Port == 1) Installed_Modem(settings->ModemName, device, nullptr);
    SerialLineClass probe;
    return probe.Open(device.c_str(), settings->Baud) ? 0 : 1;
}

// Takes ownership of the line from the first statement: a line that is not open is deleted here,
// so the caller must not touch it after a 0.
int NullModemClass::Init_On_Line(SerialLineClass* line) {
    if (line == nullptr || !line->Is_Open()) {
        delete line;
        return 0;
    }
    // The connection and buffers survive a restart on another line and are made again only after
    // Drop_Buffers.
    if (Connection == nullptr) {
        Connection = new NullModemConnClass(SendQueueSize, ReceiveQueueSize, MaxMessageLength, PacketMagic);
        int const frame = Connection->MaxPacketLen + NullModemConnClass::FRAME_OVERHEAD;
        // Room for one frame per receive slot, and for at least one. With packets of 100 bytes and
        // 4 slots that is 111 * 4 = 444 bytes. A partial frame of accepted length can therefore
        // always be completed.
        ReceiveSize = frame * (ReceiveQueueSize > 0 ? ReceiveQueueSize : 1);
        ReceiveBuffer = new unsigned char[size_t(ReceiveSize)];
        FrameData = new unsigned char[size_t(Connection->MaxPacketLen)];
    }
    // Copied at every start, because Set_Timing may have run while there was no connection to
    // receive the values.
    Connection->RetryDelta = RetryDelta;
    Connection->MaxRetries = MaxRetries;
    Connection->Timeout = Timeout;
    ReceiveCount = 0;
    Reset_EchoBuf();
    if (Line != line) {
        // The driver was built on the old line, so it goes before that line does.
        delete SerialPort;
        SerialPort = nullptr;
        delete Line;
        Line = line;
    }
    if (SerialPort == nullptr) SerialPort = new WinModemClass(Line);
    Connection->Init(Line);
    Connected = 1;
    return 1;
}

// Leaves Line and SerialPort alone. Every pointer is nulled and Connected cleared, so a second
// call is harmless and Service stops using the buffers.
void NullModemClass::Drop_Buffers() {
    delete Connection;
    Connection = nullptr;
    delete[] ReceiveBuffer;
    ReceiveBuffer = nullptr;
    delete[] FrameData;
    FrameData = nullptr;
    ReceiveSize = 0;
    ReceiveCount = 0;
    Connected = 0;
}

// Without a line it returns at once. Otherwise the driver goes before the line it uses, as in
// Init_On_Line.
void NullModemClass::Shutdown() {
    if (Line == nullptr) return;
    delete SerialPort;
    SerialPort = nullptr;
    delete Line;
    Line = nullptr;
    Drop_Buffers();
}

int NullModemClass::Delete_Connection() {
    Drop_Buffers();
    return 1;
}

// Returns 1 when the connection accepted the packet, which does not mean it has arrived. Refusals
// are counted in SendFailures.
int NullModemClass::Send_Message(void* buffer, int size, int ack) {
    if (!Connected) return 0;
    bool const queued = Connection->Send_Packet(buffer, size, ack);
    if (!queued) SendFailures++;
    return queued ? 1 : 0;
}

int NullModemClass::Get_Message(void* buffer, int* length) {
    if (!Connected) {
        if (length != nullptr) *length = 0;
        return 0;
    }
    return Connection->Get_Packet(buffer, length) ? 1 : 0;
}

int NullModemClass::Num_Connections() {
    return Connected;
}

int NullModemClass::Init_Send_Queue() {
    if (Connection != nullptr) Connection->Queue->Init_Send_Queue();
    return 1;
}

// With no connection it returns true, since false is reserved for a failed connection. Further
// frames already held wait for later calls.
bool NullModemClass::Service() {
    if (!Connected) return true;
    // A full buffer skips the read, but the scan below still runs and can make room.
    if (ReceiveCount < ReceiveSize)
        ReceiveCount += Line->Read(ReceiveBuffer + ReceiveCount, ReceiveSize - ReceiveCount);
    int length = 0;
    switch (Scan_Serial_Frame(ReceiveBuffer, &ReceiveCount, Connection->MaxPacketLen, FrameData, &length)) {
    case SCAN_FRAME:
        if (!Connection->Receive_Packet(FrameData, length)) ReceiveRejects++;
        break;
    case SCAN_BAD_CRC:
        ChecksumErrors++;
        break;
    case SCAN_BAD_FRAME:
        FrameRejects++;
        break;
    case SCAN_WAIT:
        break;
    }
    // Reached whatever the scan found, so the connection is serviced even when the line is silent
    // or noisy.
    return Connection->Service();
}

int NullModemClass::Num_Send() {
    return Connection != nullptr ? Connection->Queue->Num_Send() : 0;
}

int NullModemClass::Num_Receive() {
    return Connection != nullptr ? Connection->Queue->Num_Receive() : 0;
}

int NullModemClass::Response_Time() {
    return Connection != nullptr ? int(Connection->Queue->Avg_Response_Time()) : 0;
}

void NullModemClass::Reset_Response_Time() {
    if (Connection != nullptr) Connection->Queue->Reset_Response_Time(true);
}

void NullModemClass::Set_Timing(unsigned retry_delta, unsigned max_retries, unsigned timeout) {
    RetryDelta = retry_delta;
    MaxRetries = max_retries;
    Timeout = timeout;
    if (Connection != nullptr) {
        Connection->RetryDelta = retry_delta;
        Connection->MaxRetries = max_retries;
        Connection->Timeout = timeout;
    }
}

// Not a passive query: it sends "AT" down the same line that carries the frames. If the modem
// replies OK, a status of 0xB0 is returned as 0x30.
unsigned NullModemClass::Get_Modem_Status() {
    if (SerialPort == nullptr) return 0;
    unsigned status = SerialPort->Get_Modem_Status();
    char reply[81] = {};
    if (SerialPort->Send_Command_To_Modem("AT", '\r', reply, 81, 90, 1, -1) == MODEM_CMD_OK) status &= ~0x80u;
    return status;
}

// The text must not be null. Signs and spaces also give -1.
int NullModemClass::Verify_And_Convert_To_Int(char const* text) {
    int value = 0;
    for (char const* at = text; *at != '\0'; at++) {
        if (*at < '0' || *at > '9') return -1;
        // A number too large for an int is no usable value either.
        if (value > (0x7FFFFFFF - (*at - '0')) / 10) return -1;
        value = value * 10 + (*at - '0');
    }
    return value;
}

void NullModemClass::Setup_Modem_Echo(void (*echo)(char)) {
    if (SerialPort != nullptr) SerialPort->Set_Echo_Function(echo);
}

// The replacement is made in EchoBuffer itself, so the collected text stays changed after logging.
void NullModemClass::Print_EchoBuf() {
    for (int i = 0; i < EchoCount && i < EchoSize; i++) {
        if (EchoBuffer[i] == '\r') EchoBuffer[i] = 1;
        if (EchoBuffer[i] == '\n') EchoBuffer[i] = 2;
    }
    if (EchoCount > 0) Debug_Line("Modem echo: %s\n", EchoBuffer);
}

void NullModemClass::Reset_EchoBuf() {
    // Clearing the whole buffer leaves a zero after newly collected text, which Print_EchoBuf
    // needs to log it as a string.
    std::memset(EchoBuffer, 0, sizeof EchoBuffer);
    EchoCount = 0;
}
