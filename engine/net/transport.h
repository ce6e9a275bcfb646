// The open packet transport (null while no network game runs): the UDP transport of internet
// games and the IPX one of local-network games, as the front end opens them and the main window's
// procedure hands them the socket notifications.
#pragma once

#include <windows.h>

#include "net/ipxaddr.h"

class WinsockInterfaceClass {
public:
    WinsockInterfaceClass();
    virtual ~WinsockInterfaceClass();

    // Starts the sockets library; false when it cannot.
    bool Init();
    // The window message that announces socket events; the argument selects nothing here.
    virtual UINT Protocol_Event_Message(int which);
    // Non-zero: the message goes on to the default procedure.
    virtual LRESULT Message_Handler(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
    // Opens the socket on that port (0: any); false when it cannot.
    virtual bool Open_Socket(unsigned short port);
    // Starts taking packets from the open socket.
    virtual bool Start_Listening();
};

class UDPInterfaceClass : public WinsockInterfaceClass {
public:
    UDPInterfaceClass();
    ~UDPInterfaceClass() override;
};

class IPXInterfaceClass : public WinsockInterfaceClass {
public:
    IPXInterfaceClass();
    ~IPXInterfaceClass() override;
};

extern WinsockInterfaceClass* PacketTransport;

// The address-translation prober, whose port pool the settings file keeps.
class FirewallHelperClass {
public:
    int Get_Port_Pool() const { return PortPool; }
    int PortPool = 0;
};
extern FirewallHelperClass FirewallHelper;
