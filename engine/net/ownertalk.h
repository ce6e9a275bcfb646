// The packet-router client, as far as the end of an internet game reaches it.
#pragma once

class IPXConnClass;

class OwnerTalkClass {
public:
    // Tells the packet router to shut down.
    void Send_Shutdown();
    // Waits up to `wait` milliseconds for the router to exit; true when it has.
    bool Wait_For_Router_Shutdown(unsigned wait, bool flag);
    // Forgets the talk with the router.
    void Reset();
};

extern OwnerTalkClass OwnerTalk;
// The connection to the packet router; null while there is none.
extern IPXConnClass* PacketRouterConnection;
