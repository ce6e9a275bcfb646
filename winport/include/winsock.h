// The Windows socket functions the engine's transports call, with the Windows records and numbers.
// The port's own sockets code, which also sees the host's headers, defines
// TV2_WINSOCK_NO_CONSTANTS and uses the TV2WS_ names: the host gives the same macro names other
// values.
#pragma once

#include <cstdint>

#include "winuser.h"

typedef int SOCKET;

// The Windows numbers, under names no host header takes.
enum : int {
    TV2WS_AF_INET = 2,
    TV2WS_AF_IPX = 6,
    TV2WS_SOCK_DGRAM = 2,
    TV2WS_NSPROTO_IPX = 1000,
    TV2WS_SOL_SOCKET = 0xFFFF,
    TV2WS_SO_BROADCAST = 0x0020,
    TV2WS_SO_LINGER = 0x0080,
    TV2WS_SO_SNDBUF = 0x1001,
    TV2WS_SO_RCVBUF = 0x1002,
    TV2WS_SO_RCVTIMEO = 0x1006,
    TV2WS_SO_ERROR = 0x1007,
    TV2WS_IPX_PTYPE = 0x4000,
    TV2WS_IPX_FILTERPTYPE = 0x4001,
    TV2WS_IPX_ADDRESS = 0x4007,
    TV2WS_IPX_MAX_ADAPTER_NUM = 0x400D,
    TV2WS_FD_READ = 1,
    TV2WS_FD_WRITE = 2,
    TV2WS_WSAEWOULDBLOCK = 10035,
    TV2WS_WSAEMSGSIZE = 10040,
    TV2WS_WSAENOPROTOOPT = 10042,
    TV2WS_WSAEPROTONOSUPPORT = 10043,
    TV2WS_WSAEOPNOTSUPP = 10045,
    TV2WS_WSAEADDRINUSE = 10048,
    TV2WS_WSAECONNRESET = 10054,
    TV2WS_WSAHOST_NOT_FOUND = 11001,
};

#ifndef TV2_WINSOCK_NO_CONSTANTS
#define INVALID_SOCKET (-1)
#define SOCKET_ERROR (-1)
#define AF_INET TV2WS_AF_INET
#define AF_IPX TV2WS_AF_IPX
#define SOCK_DGRAM TV2WS_SOCK_DGRAM
#define NSPROTO_IPX TV2WS_NSPROTO_IPX
#define SOL_SOCKET TV2WS_SOL_SOCKET
#define SO_BROADCAST TV2WS_SO_BROADCAST
#define SO_LINGER TV2WS_SO_LINGER
#define SO_SNDBUF TV2WS_SO_SNDBUF
#define SO_RCVBUF TV2WS_SO_RCVBUF
#define SO_RCVTIMEO TV2WS_SO_RCVTIMEO
#define SO_ERROR TV2WS_SO_ERROR
#define IPX_PTYPE TV2WS_IPX_PTYPE
#define IPX_FILTERPTYPE TV2WS_IPX_FILTERPTYPE
#define IPX_ADDRESS TV2WS_IPX_ADDRESS
#define IPX_MAX_ADAPTER_NUM TV2WS_IPX_MAX_ADAPTER_NUM
#define FD_READ TV2WS_FD_READ
#define FD_WRITE TV2WS_FD_WRITE
#define WSAEWOULDBLOCK TV2WS_WSAEWOULDBLOCK
#define WSAEMSGSIZE TV2WS_WSAEMSGSIZE
#define WSAEADDRINUSE TV2WS_WSAEADDRINUSE
#define INADDR_ANY 0u
#define WSAGETSELECTEVENT(lparam) ((WORD)((lparam)&0xFFFF))
#define WSAGETSELECTERROR(lparam) ((WORD)(((lparam) >> 16) & 0xFFFF))
#endif

#pragma pack(push, 1)
// The Windows IPv4 address record: 16 bytes, port and address in network order.
struct SOCKADDR_IN {
    uint16_t sin_family;
    uint16_t sin_port;
    uint32_t sin_addr;
    uint8_t sin_zero[8];
};
// The Windows IPX address record: 14 bytes, socket number in network order.
struct sockaddr_ipx {
    uint16_t sa_family;
    uint8_t sa_netnum[4];
    uint8_t sa_nodenum[6];
    uint16_t sa_socket;
};
typedef sockaddr_ipx SOCKADDR_IPX;
// The adapter record of the IPX address option: 24 bytes.
struct IPX_ADDRESS_DATA {
    int32_t adapternum;
    uint8_t netnum[4];
    uint8_t nodenum[6];
    uint8_t wan;
    uint8_t status;
    int32_t maxpkt;
    uint32_t linkspeed;
};
#pragma pack(pop)

// The generic address record the functions take; its contents are one of the two above.
struct SOCKADDR {
    uint16_t sa_family;
    char sa_data[14];
};

struct WSADATA {
    WORD wVersion;
    WORD wHighVersion;
    char szDescription[257];
    char szSystemStatus[129];
    unsigned short iMaxSockets;
    unsigned short iMaxUdpDg;
    char* lpVendorInfo;
};
typedef WSADATA* LPWSADATA;

// The name-resolution record; the addresses are 4 bytes each, network order.
struct HOSTENT {
    char* h_name;
    char** h_aliases;
    short h_addrtype;
    short h_length;
    char** h_addr_list;
};

extern "C" {
int WSAStartup(WORD version, LPWSADATA data);
int WSAGetLastError();
int WSAAsyncSelect(SOCKET socket, HWND window, UINT message, long events);
int EnumProtocolsA(int* protocols, void* buffer, DWORD* length);
int closesocket(SOCKET socket);
SOCKET tv2_socket(int family, int type, int protocol);
int tv2_bind(SOCKET socket, SOCKADDR const* address, int length);
int tv2_sendto(SOCKET socket, char const* buffer, int length, int flags, SOCKADDR const* to, int tolength);
int tv2_recvfrom(SOCKET socket, char* buffer, int size, int flags, SOCKADDR* from, int* fromlength);
int tv2_setsockopt(SOCKET socket, int level, int option, char const* value, int length);
int tv2_getsockopt(SOCKET socket, int level, int option, char* value, int* length);
int tv2_gethostname(char* buffer, int size);
HOSTENT* tv2_gethostbyname(char const* name);
char* tv2_inet_ntoa(uint32_t address);
uint32_t tv2_ntohl(uint32_t value);
uint16_t tv2_ntohs(uint16_t value);
// Ends the readiness thread; true when one was running.
bool tv2port_stop_async_select();
}
