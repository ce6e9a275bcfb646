// Stand-ins of the network managers until their subsystem is built: the manager keeps its socket
// and timing, and no connection is made.
#include "foundation/standin.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/transport.h"

void IPXManagerClass::Multiplayer_Debug_Print() {
    STAND_IN("IPXManagerClass::Multiplayer_Debug_Print");
}

// No serial link and no connections: nothing is sent and nobody is refused.

int NullModemClass::Send_Message(void*, int, int) {
    STAND_IN("NullModemClass::Send_Message");
    return 0;
}

int NullModemClass::Num_Connections() {
    STAND_IN("NullModemClass::Num_Connections");
    return 0;
}

void NullModemClass::Init_Send_Queue() {
    STAND_IN("NullModemClass::Init_Send_Queue");
}

// No serial port: the carrier is always there.
unsigned NullModemClass::Get_Modem_Status() {
    STAND_IN("NullModemClass::Get_Modem_Status");
    return 0x80;
}

// No serial link: nothing moves and nothing waits.
int NullModemClass::Service() {
    STAND_IN("NullModemClass::Service");
    return 1;
}

int NullModemClass::Num_Send() {
    STAND_IN("NullModemClass::Num_Send");
    return 0;
}

// No serial link: nothing arrives and the round trip is never measured.
int NullModemClass::Get_Message(void*, int* length) {
    STAND_IN("NullModemClass::Get_Message");
    if (length != nullptr) *length = 0;
    return 0;
}

int NullModemClass::Response_Time() {
    STAND_IN("NullModemClass::Response_Time");
    return 0;
}
