// The serial ports of the emulation: "COM1" to "COM9" (also "\\.\COMn") are host character
// devices named by the settings (or TV2_NATIVE_COMn); a pseudo-terminal serves as a cable.
#pragma once

#include <string>

#include "fileapi.h"
#include "windef.h"

namespace tv2port {

// The host device of port `number` (1–9) from the settings; empty clears it.
void serial_device_set(int number, const char* path);
// 1–9 for a port name, else 0.
int serial_port_number(const char* name);
// The device a port name opens: the settings' path, else TV2_NATIVE_COMn; empty for none.
std::string serial_device_path(const char* name);
// Opens a port name as CreateFileA does; INVALID_HANDLE_VALUE when nothing is configured or the
// device is no terminal.
HANDLE comm_open(const char* name);
// A port handle over an open terminal descriptor (the handle owns it); for a test's own cable.
HANDLE comm_adopt(int descriptor);
bool is_comm(HANDLE handle);
BOOL comm_read(HANDLE handle, void* buffer, DWORD size, DWORD* done, LPOVERLAPPED overlapped);
BOOL comm_write(HANDLE handle, const void* buffer, DWORD size, DWORD* done, LPOVERLAPPED overlapped);

} // namespace tv2port
