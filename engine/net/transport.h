// The open packet transport (null while no network game runs), as the main window's procedure
// hands it the socket notifications.
#pragma once

#include <windows.h>

class UDPInterfaceClass {
public:
    virtual ~UDPInterfaceClass() = default;
    // The window message that announces socket events; the argument selects nothing here.
    virtual UINT Protocol_Event_Message(int which) = 0;
    // Non-zero: the message goes on to the default procedure.
    virtual LRESULT Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

extern UDPInterfaceClass* PacketTransport;
