// The link-time wraps behind lobby_wire.h.
#include "tests/engine/lobby/lobby_wire.h"

#include <windows.h>

#include <cstring>

#include "net/ipx.h"

namespace lobbywire {

Wire& The_Wire() {
    static Wire wire;
    return wire;
}

std::vector<Sent> Sends_Of(int command) {
    std::vector<Sent> out;
    for (Sent const& s : The_Wire().Sends)
        if (s.Packet.Command() == command) out.push_back(s);
    return out;
}

} // namespace lobbywire

using lobbywire::The_Wire;

extern "C" {
bool __real__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(IPXManagerClass*, void const*,
                                                                                int, bool, IPXAddressClass*,
                                                                                unsigned short, int);
bool __wrap__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
    IPXManagerClass* self, void const* buffer, int length, bool ack, IPXAddressClass* address,
    unsigned short port, int number) {
    if (!The_Wire().On)
        return __real__ZN15IPXManagerClass19Send_Global_MessageEPKvibP15IPXAddressClassti(
            self, buffer, length, ack, address, port, number);
    lobbywire::Sent sent;
    std::memcpy(sent.Packet.Bytes, buffer, size_t(length < 455 ? length : 455));
    sent.Length = length;
    sent.Ack = ack;
    sent.Broadcast = address == nullptr || address->Is_Broadcast();
    if (address != nullptr) sent.To = *address;
    The_Wire().Sends.push_back(sent);
    return true;
}

bool __real__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(IPXManagerClass*, void*, int&,
                                                                              IPXAddressClass&,
                                                                              unsigned short&);
bool __wrap__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(IPXManagerClass* self,
                                                                              void* buffer, int& length,
                                                                              IPXAddressClass& address,
                                                                              unsigned short& product) {
    if (!The_Wire().On)
        return __real__ZN15IPXManagerClass18Get_Global_MessageEPvRiR15IPXAddressClassRt(self, buffer, length,
                                                                                        address, product);
    if (The_Wire().Queue.empty()) return false;
    lobbywire::Received r = The_Wire().Queue.front();
    The_Wire().Queue.pop_front();
    // The channel hands over at most its record's size, as the manager's queue holds it.
    int const n = int(r.Bytes.size()) < 455 ? int(r.Bytes.size()) : 455;
    std::memcpy(buffer, r.Bytes.data(), size_t(n));
    length = n;
    address = r.From;
    product = r.Product;
    return true;
}

DWORD WINAPI __real_GetTickCount();
DWORD WINAPI __wrap_GetTickCount() {
    return The_Wire().FakeClock ? The_Wire().Milliseconds : __real_GetTickCount();
}

void __real__Z9Call_Backv();
void __wrap__Z9Call_Backv() {
    if (!The_Wire().On) __real__Z9Call_Backv();
}

int __real__Z16WS_Top_Window_IDv();
int __wrap__Z16WS_Top_Window_IDv() {
    return The_Wire().On && The_Wire().TopDialog != 0 ? The_Wire().TopDialog : __real__Z16WS_Top_Window_IDv();
}

void __wrap__Z17Lobby_Message_BoxPKc(char const* label) {
    The_Wire().Boxes.push_back(label);
}

void __wrap__Z14PMessagePrintfiPKDsz(int, WCHAR const* format, ...) {
    The_Wire().Lines.push_back(format);
}

void __wrap__Z17Set_Accept_Buttonb(bool enabled) {
    The_Wire().AcceptButton.push_back(enabled);
}
}
