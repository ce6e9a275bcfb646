// The Windows socket functions on the host's BSD sockets. An IPX datagram socket is a UDP socket on
// the one port this run claims of eight; an IPX node is an IPv4 address and a UDP port, and a
// broadcast becomes limited or subnet broadcasts on the eight ports plus copies to peers heard
// within a minute. The tables are fixed arrays: an edition's globals are restored when it ends,
// which would lose whatever they held on the heap.
#define TV2_WINSOCK_NO_CONSTANTS
#include "winsock.h"

#include "winport/wsock32/wsock32.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <ifaddrs.h>
#include <mutex>
#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>

#include "winport/core/unimplemented.h"
#include "winport/user32/message.h"

namespace {

constexpr uint16_t DEFAULT_BASE_PORT = 26300;
// With the default base the range runs from 26300 to 26307. Claiming, broadcasting and the test of
// a heard peer's port all use the base plus 0 to 7, so every copy of the program on a network must
// share base and range to find the others.
constexpr int PORT_RANGE = 8;
constexpr int MAX_IPX_SOCKETS = 64;
constexpr int MAX_PEERS = 64;
constexpr int RING = 64;
constexpr int MAX_ASYNC = 64;
constexpr int MAX_LOCAL = 32;
constexpr int64_t SECOND = 1000000000;

// Each thread has its own last error. A successful call leaves it as it was, so it means something
// only straight after a failure.
thread_local int wsa_error = 0;

// Added to the steady clock by now_ns. Moving it ages the peers, the duplicate window and the
// cached local addresses together, while polls and sleeps keep to real time.
std::atomic<int64_t> clock_offset{0};

int64_t now_ns() {
    const auto t = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t).count() + clock_offset.load();
}

int map_error(int e) {
    return tv2port::winsock_error_for(e);
}

// Reads errno, so nothing that might change errno may come between the failed host call and this
// one.
int fail_host() {
    wsa_error = map_error(errno);
    return -1;
}

int fail(int code) {
    wsa_error = code;
    return -1;
}

// IPX side, under ipx_lock.
struct IpxSocket {
    // The host's descriptor, which is also the SOCKET value the program holds.
    int socket;
    // The IPX socket number in host order, 0 until a bind gives one. It stays on this machine: it
    // is only handed back as sa_socket by tv2_recvfrom.
    uint16_t number;
};
struct Peer {
    uint32_t address; // network order
    // Host order, since send_to converts it; the port in Recent stays as the source address gave
    // it because it is only compared.
    uint16_t port;    // host order
    int64_t heard;
    bool fixed; // named for the run: never pruned nor given up
};
struct Recent {
    uint32_t address;
    uint16_t port; // network order
    int32_t length;
    uint64_t hash;
    // 0 marks a slot that was never filled.
    int64_t time;
};

// Not recursive: is_ipx, forget_ipx, ipx_heard, duplicate_datagram and ipx_broadcast take it
// themselves and must be called without it, while find_ipx, is_local_address and ipx_claim_port
// expect it held. It is never held together with async_lock_, so the two have no order to keep.
std::mutex ipx_lock;
uint16_t ipx_base_port_value = DEFAULT_BASE_PORT;
// The claimed port in host order, 0 before the first claim. Closing sockets does not reset it, so
// the node address stays the same through the run.
uint16_t ipx_port = 0;
// The socket that holds the claimed port until a program socket is bound to it, -1 when there is
// none.
int ipx_reserve = -1;
IpxSocket ipx_sockets[MAX_IPX_SOCKETS];
int ipx_socket_count = 0;
Peer ipx_peers[MAX_PEERS];
int ipx_peers_used = 0;
uint32_t local_addresses[MAX_LOCAL];
int local_count = 0;
int64_t local_read_at = 0;
// Under ipx_lock, as the socket table and the peers are.
Recent recent_datagrams[RING];
// The slot the next new datagram overwrites. The ring remembers 64, so the 65th distinct datagram
// within a second pushes out the first.
int recent_next = 0;

// Asynchronous side, under async_lock_.
struct AsyncEntry {
    int socket;
    HWND window;
    UINT message;
    UINT events;
};
// Guards the registrations, the polled list, the pass count and the running flag. The worker lets
// it go while it polls, posts and sleeps, so a registration need not wait for those.
std::mutex async_lock_;
AsyncEntry async_sockets_[MAX_ASYNC];
int async_count = 0;
pthread_t async_worker_;
bool async_running = false;
std::atomic<bool> async_stop{false};
// The sockets the worker's current pass polls, and the passes it has finished: a socket closed
// while a poll holds it stays open (and keeps its port bound) until that poll returns.
int async_polled[MAX_ASYNC];
int async_polled_count = 0;
unsigned long async_passes = 0;
std::condition_variable async_pass_done;

// Read once, when the edition's objects are made.
struct BasePortSetting {
    BasePortSetting() {
        ipx_base_port_value = tv2port::ipx_base_port_for(std::getenv("TV2_NATIVE_IPX_PORT"));
    }
} base_port_setting;

bool net_log() {
    // The environment is looked at on the first call only; a later change to the variable has no
    // effect.
    static const bool on = std::getenv("TV2_NATIVE_NET_LOG") != nullptr;
    return on;
}

bool broadcast_refused_for_test() {
    static const bool on = tv2port::broadcast_refusal_for(std::getenv("TV2_NATIVE_TEST_NO_BROADCAST"));
    return on;
}

void log_datagram(const char* verb, uint32_t address, uint16_t port, const char* data, int length) {
    if (!net_log()) return;
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    // The bytes are joined low byte first whatever the host's own order: 34 and 12 (hex) at
    // offsets 4 and 5 print as 1234. A datagram too short for a field prints 0, or -1 for the
    // code, and is never read past its end.
    const unsigned magic = length >= 6 && b != nullptr ? unsigned(b[4] | (b[5] << 8)) : 0u;
    const int code = length >= 7 && b != nullptr ? int(b[6]) : -1;
    const unsigned id = length >= 12 && b != nullptr
                            ? unsigned(b[8] | (b[9] << 8) | (b[10] << 16) | (unsigned(b[11]) << 24))
                            : 0u;
    in_addr a{};
    a.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &a, text, sizeof text);
    std::fprintf(stderr, "net: %s %s:%u %d bytes magic %04x code %d id %u\n", verb, text, unsigned(port),
                 length, magic, code, id);
}

// The result points into the table and holds only while ipx_lock does, because forget_ipx moves
// entries between slots.
IpxSocket* find_ipx(int socket) {
    for (int i = 0; i < ipx_socket_count; ++i)
        if (ipx_sockets[i].socket == socket) return &ipx_sockets[i];
    return nullptr;
}

bool is_ipx(int socket, uint16_t* number = nullptr) {
    std::lock_guard<std::mutex> guard(ipx_lock);
    IpxSocket* s = find_ipx(socket);
    if (s != nullptr && number != nullptr) *number = s->number;
    return s != nullptr;
}

void forget_ipx(int socket) {
    std::lock_guard<std::mutex> guard(ipx_lock);
    for (int i = 0; i < ipx_socket_count; ++i) {
        if (ipx_sockets[i].socket != socket) continue;
        // The last entry fills the gap, so the order of the table is not kept. When the entry is
        // itself the last, it is copied onto itself and the lower count drops it.
        ipx_sockets[i] = ipx_sockets[--ipx_socket_count];
        return;
    }
}

bool usable_interface(const ifaddrs* i, bool need_broadcast) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) return false;
    if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) return false;
    if (!need_broadcast) return true;
    if ((i->ifa_flags & IFF_BROADCAST) == 0) return false;
    const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr);
    return (a & 0xFFFF0000u) != 0xA9FE0000u;
}

// The address a peer reaches this machine at: a broadcast-capable interface outside the link-local
// range, else any interface that is up, else the loopback address.
uint32_t local_ipv4() {
    ifaddrs* list = nullptr;
    uint32_t found = htonl(INADDR_LOOPBACK);
    if (getifaddrs(&list) != 0) return found;
    bool have = false;
    // The strict pass goes over the whole list before the lenient one begins, so a link-local
    // interface listed first does not win over an ordinary one listed later.
    for (int pass = 0; pass < 2 && !have; ++pass) {
        for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
            if (!usable_interface(i, pass == 0)) continue;
            found = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
            have = true;
            break;
        }
    }
    freeifaddrs(list);
    return found;
}

// Under ipx_lock.
bool is_local_address(uint32_t address) {
    const int64_t now = now_ns();
    // Read afresh when empty or more than ten seconds old, so that an address gained during the
    // run is noticed without listing the interfaces for each datagram. Loopback goes in first and
    // is known even if the listing fails.
    if (local_count == 0 || now - local_read_at > 10 * SECOND) {
        local_count = 0;
        local_addresses[local_count++] = htonl(INADDR_LOOPBACK);
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i != nullptr && local_count < MAX_LOCAL; i = i->ifa_next) {
                if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
                local_addresses[local_count++] =
                    reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
            }
            freeifaddrs(list);
        }
        local_read_at = now;
    }
    for (int i = 0; i < local_count; ++i)
        if (local_addresses[i] == address) return true;
    return false;
}

// Under ipx_lock.
uint16_t ipx_claim_port() {
    if (ipx_port != 0) return ipx_port;
    for (int k = 0; k < PORT_RANGE; ++k) {
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0) return 0;
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        a.sin_port = htons(uint16_t(ipx_base_port_value + k));
        if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
            ipx_reserve = s;
            ipx_port = uint16_t(ipx_base_port_value + k);
            return ipx_port;
        }
        close(s);
    }
    return 0;
}

// Adds the sender to the peers or renews its time. A source port outside the range is ignored, as
// a reply broadcast would not reach it.
void ipx_heard(uint32_t address, uint16_t port) {
    std::lock_guard<std::mutex> guard(ipx_lock);
    if (port < ipx_base_port_value || port >= ipx_base_port_value + PORT_RANGE) return;
    // Our own broadcasts come back to us and must not make us our own peer. Address and port have
    // to match both: a second copy of the program on this machine has another port of the range
    // and is a true peer.
    if (port == ipx_port && is_local_address(address)) return;
    const int64_t now = now_ns();
    int oldest = -1;
    for (int i = 0; i < ipx_peers_used; ++i) {
        if (ipx_peers[i].address == address && ipx_peers[i].port == port) {
            ipx_peers[i].heard = now;
            return;
        }
        // Tracks the longest silent peer that may be given up while looking for a match, so one
        // walk serves both. If all 64 are fixed it stays -1 and the newcomer is not listed.
        if (!ipx_peers[i].fixed && (oldest < 0 || ipx_peers[i].heard < ipx_peers[oldest].heard)) oldest = i;
    }
    // A full list gives up its longest silent peer, keeping the order of the rest.
    if (ipx_peers_used == MAX_PEERS) {
        if (oldest < 0) return;
        for (int i = oldest; i + 1 < ipx_peers_used; ++i) ipx_peers[i] = ipx_peers[i + 1];
        --ipx_peers_used;
    }
    ipx_peers[ipx_peers_used++] = {address, port, now, false};
}

uint64_t datagram_hash(const unsigned char* data, int length) {
    uint64_t hash = 0x14650FB0739D0383ull;
    for (int i = 0; i < length; ++i) {
        // Unsigned arithmetic wraps, which the mixing relies on. The result is only compared with
        // others made here, and an empty datagram gives the starting value.
        hash ^= data[i];
        hash *= 0x100000001B3ull;
    }
    return hash;
}

// A broadcast can reach one receiver twice, once through the range and once as the copy sent to a
// known peer; only the first is let through. The same bytes from the same address and port count
// as a repeat for less than a second: 0.4 s after the first they are dropped, 1.0 s after it they
// pass and are recorded again. A dropped repeat does not renew the time.
bool duplicate_datagram(const sockaddr_in& source, const char* data, int length) {
    const uint64_t hash = datagram_hash(reinterpret_cast<const unsigned char*>(data), length);
    const int64_t now = now_ns();
    std::lock_guard<std::mutex> guard(ipx_lock);
    for (const Recent& r : recent_datagrams) {
        if (r.time != 0 && r.length == length && r.hash == hash && r.address == source.sin_addr.s_addr &&
            r.port == source.sin_port && now - r.time < SECOND)
            return true;
    }
    recent_datagrams[recent_next] = {source.sin_addr.s_addr, source.sin_port, length, hash, now};
    recent_next = (recent_next + 1) % RING;
    return false;
}

int send_to(int socket, const char* data, int length, int flags, uint32_t address, uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = address;
    a.sin_port = htons(port);
    // MSG_NOSIGNAL turns a write to a broken connection into an error return; otherwise the host
    // would raise SIGPIPE, which ends the process by default.
    return int(sendto(socket, data, size_t(length), flags | MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&a),
                      sizeof a));
}

// Eight sends, one per port of the range; true when any left.
bool send_range(int socket, const char* data, int length, int flags, uint32_t address) {
    bool any = false;
    for (int k = 0; k < PORT_RANGE; ++k) {
        // A refused send is made to look like the host's own failure, errno included. The subnet
        // broadcasts come through here as well, so under the test setting only the copies to peers
        // go out.
        if (broadcast_refused_for_test()) {
            errno = EHOSTUNREACH;
            continue;
        }
        if (send_to(socket, data, length, flags, address, uint16_t(ipx_base_port_value + k)) >= 0) any = true;
    }
    return any;
}

// Tries the limited broadcast, falls back to each subnet's own broadcast address only when none of
// the eight sends left, and then sends a copy to each peer in any case. The caller gets the full
// length back however the single sends went.
int ipx_broadcast(int socket, const char* data, int length, int flags) {
    const uint32_t limited = htonl(INADDR_BROADCAST);
    const bool limited_ok = send_range(socket, data, length, flags, limited);
    log_datagram(limited_ok ? "broadcast" : "broadcast FAILED", limited, ipx_base_port_value, data, length);
    if (!limited_ok) {
        uint32_t directed[MAX_LOCAL];
        int count = 0;
        ifaddrs* list = nullptr;
        if (getifaddrs(&list) == 0) {
            for (ifaddrs* i = list; i != nullptr && count < MAX_LOCAL; i = i->ifa_next) {
                if (!usable_interface(i, true) || i->ifa_netmask == nullptr ||
                    i->ifa_netmask->sa_family != AF_INET)
                    continue;
                const uint32_t a = reinterpret_cast<const sockaddr_in*>(i->ifa_addr)->sin_addr.s_addr;
                const uint32_t m = reinterpret_cast<const sockaddr_in*>(i->ifa_netmask)->sin_addr.s_addr;
                const uint32_t b = a | ~m;
                // An empty mask would give the limited address, which has just failed.
                if (m == 0 || b == limited) continue;
                bool seen = false;
                // Two interfaces on one subnet, such as cable and wireless, give the same address;
                // it is used once.
                for (int j = 0; j < count; ++j) seen = seen || directed[j] == b;
                if (!seen) directed[count++] = b;
            }
            freeifaddrs(list);
        }
        for (int j = 0; j < count; ++j) {
            const bool ok = send_range(socket, data, length, flags, directed[j]);
            log_datagram(ok ? "broadcast" : "broadcast FAILED", directed[j], ipx_base_port_value, data,
                         length);
        }
    }
    // The peers are copied out so that the sends below run without ipx_lock, and a receiving
    // thread can go on noting peers meanwhile.
    Peer peers[MAX_PEERS];
    int count = 0;
    {
        std::lock_guard<std::mutex> guard(ipx_lock);
        const int64_t now = now_ns();
        int kept = 0;
        // Silent peers are dropped here by closing up the array in place. kept never passes i, so
        // no entry is overwritten before it has been looked at, and a peer heard exactly 60
        // seconds ago is still kept.
        for (int i = 0; i < ipx_peers_used; ++i)
            if (ipx_peers[i].fixed || now - ipx_peers[i].heard <= 60 * SECOND)
                ipx_peers[kept++] = ipx_peers[i];
        ipx_peers_used = kept;
        count = kept;
        std::memcpy(peers, ipx_peers, sizeof(Peer) * size_t(count));
    }
    for (int i = 0; i < count; ++i) {
        const bool ok = send_to(socket, data, length, flags, peers[i].address, peers[i].port) >= 0;
        log_datagram(ok ? "broadcast to peer" : "broadcast to peer FAILED", peers[i].address, peers[i].port,
                     data, length);
    }
    return length;
}

// Windows socket-level options as the host numbers them; -1 when the host has none of that meaning.
int host_socket_option(int option) {
    switch (option) {
    case TV2WS_SO_BROADCAST:
        return SO_BROADCAST;
    case TV2WS_SO_LINGER:
        return SO_LINGER;
    case TV2WS_SO_SNDBUF:
        return SO_SNDBUF;
    case TV2WS_SO_RCVBUF:
        return SO_RCVBUF;
    case TV2WS_SO_ERROR:
        return SO_ERROR;
    case TV2WS_SO_RCVTIMEO:
        return SO_RCVTIMEO;
    default:
        return -1;
    }
}

void* async_thread(void*);

// Under async_lock_.
AsyncEntry* find_async(int socket) {
    for (int i = 0; i < async_count; ++i)
        if (async_sockets_[i].socket == socket) return &async_sockets_[i];
    return nullptr;
}

// Takes less than 1000: the whole time goes into the nanosecond field, and nanosleep refuses a
// billion or more there.
void sleep_ms(int ms) {
    timespec t{0, long(ms) * 1000000L};
    nanosleep(&t, nullptr);
}

// Every way through the worker's loop has to come here once its descriptors are no longer in use,
// or a thread in wait_unpolled would go on waiting for the pass.
void end_pass() {
    {
        std::lock_guard<std::mutex> guard(async_lock_);
        async_polled_count = 0;
        ++async_passes;
    }
    async_pass_done.notify_all();
}

bool being_polled(int socket) {
    for (int i = 0; i < async_polled_count; ++i)
        if (async_polled[i] == socket) return true;
    return false;
}

// Before a socket is closed: the worker's pass that may be polling it is waited for, so that the
// close frees its port at once. Under async_lock_, held by `lock`.
void wait_unpolled(std::unique_lock<std::mutex>& lock, int socket) {
    // A close made on the worker's own thread must not wait, as the pass it would wait for could
    // never end.
    if (!async_running || pthread_equal(pthread_self(), async_worker_)) return;
    while (async_running && being_polled(socket)) {
        const unsigned long pass = async_passes;
        // Waiting releases the lock, which the worker needs to finish its pass. The count is
        // compared for difference, not size, so its wrapping round does no harm: a wait begun at
        // pass 7 ends when the count reads 8.
        async_pass_done.wait(lock, [pass] { return async_passes != pass || !async_running; });
    }
}

void forget_async(int socket) {
    std::unique_lock<std::mutex> lock(async_lock_);
    for (int i = 0; i < async_count; ++i) {
        if (async_sockets_[i].socket != socket) continue;
        // The rows above are moved down to keep the table in socket order. The entry goes before
        // the wait, so that the worker's next pass cannot take the socket up again.
        for (int j = i; j + 1 < async_count; ++j) async_sockets_[j] = async_sockets_[j + 1];
        --async_count;
        break;
    }
    wait_unpolled(lock, socket);
}

// Each pass copies the registrations under the lock, polls the copy without it, posts a message
// for each ready event and ends the pass. Polling for at most 10 ms bounds how long a stop
// request, a new registration or a close has to wait for the poll.
void* async_thread(void*) {
    while (!async_stop.load()) {
        pollfd fds[MAX_ASYNC];
        AsyncEntry entries[MAX_ASYNC];
        int n = 0;
        {
            std::lock_guard<std::mutex> guard(async_lock_);
            for (int i = 0; i < async_count; ++i) {
                const short want = short(((async_sockets_[i].events & TV2WS_FD_READ) ? POLLIN : 0) |
                                         ((async_sockets_[i].events & TV2WS_FD_WRITE) ? POLLOUT : 0));
                // An entry whose events are all spent or are of other kinds stays registered but
                // is not polled.
                if (want == 0) continue;
                fds[n] = {async_sockets_[i].socket, want, 0};
                async_polled[n] = async_sockets_[i].socket;
                entries[n++] = async_sockets_[i];
            }
            async_polled_count = n;
        }
        if (n == 0) {
            end_pass();
            sleep_ms(10);
            continue;
        }
        if (poll(fds, nfds_t(n), 10) <= 0) {
            end_pass();
            continue;
        }
        for (int i = 0; i < n; ++i) {
            // Read readiness is posted again on each pass for as long as data is waiting, so a
            // program that leaves some unread is told again.
            if (fds[i].revents & POLLIN)
                tv2port::post_message(entries[i].window, entries[i].message, WPARAM(entries[i].socket),
                                      TV2WS_FD_READ);
            if (fds[i].revents & POLLOUT) {
                tv2port::post_message(entries[i].window, entries[i].message, WPARAM(entries[i].socket),
                                      TV2WS_FD_WRITE);
                std::lock_guard<std::mutex> guard(async_lock_);
                // Write readiness is posted once per registration; a socket is nearly always
                // writable and would otherwise flood the window's queue. The entry is looked up
                // again by socket because the table may have changed during the poll, and it may
                // be gone.
                if (AsyncEntry* e = find_async(entries[i].socket)) e->events &= ~UINT(TV2WS_FD_WRITE);
            }
        }
        end_pass();
        // Limits the rate of repeated read messages, since poll returns at once while data stays
        // unread.
        sleep_ms(2);
    }
    end_pass();
    return nullptr;
}

} // namespace

namespace tv2port {

// Leading blanks and a sign are taken and the number ends at the first other character; the range
// is tested on the whole 64-bit value, so a value that only wraps into range is refused.
uint16_t ipx_base_port_for(const char* text) {
    if (text == nullptr || *text == '\0') return DEFAULT_BASE_PORT;
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    // For example "67536" is refused although it would wrap to 2000 in 16 bits, and "2000x" gives
    // 2000. strtoll shows overflow only through errno, hence the reset before the call. The upper
    // limit keeps the last port of the range at 65534, within 16 bits.
    if (errno != 0 || end == text || value < 1024 || value > 65527) return DEFAULT_BASE_PORT;
    return uint16_t(value);
}

int winsock_error_for(int e) {
    // Tested with if because the host may give both names one number, which two case labels in a
    // switch could not share.
    if (e == EAGAIN || e == EWOULDBLOCK) return TV2WS_WSAEWOULDBLOCK;
    if (e == EMSGSIZE) return TV2WS_WSAEMSGSIZE;
    if (e == EADDRINUSE) return TV2WS_WSAEADDRINUSE;
    if (e == ECONNRESET) return TV2WS_WSAECONNRESET;
    // Winsock codes are 10000 plus the BSD numbers, which this host gives its socket errors
    // differently; below 35 the two agree.
    switch (e) {
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    case ENOTSOCK:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    case ESHUTDOWN:
        return 10058;
    case ETOOMANYREFS:
        return 10059;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case ELOOP:
        return 10062;
    case ENAMETOOLONG:
        return 10063;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        // For instance EACCES, 13 on the host, becomes 10013.
        return 10000 + e;
    }
}

bool broadcast_refusal_for(const char* value) {
    return value != nullptr && std::strcmp(value, "1") == 0;
}

uint16_t ipx_base_port() {
    std::lock_guard<std::mutex> guard(ipx_lock);
    return ipx_base_port_value;
}

uint16_t ipx_claimed_port() {
    std::lock_guard<std::mutex> guard(ipx_lock);
    return ipx_port;
}

// Takes the address in network order and the port in host order. A peer already heard is made
// fixed where it stands, which succeeds even in a full list; a new one is refused when the list is
// full, as nobody is given up for it. The port is not held to the range.
bool ipx_add_fixed_peer(uint32_t address, uint16_t port) {
    std::lock_guard<std::mutex> guard(ipx_lock);
    for (int i = 0; i < ipx_peers_used; ++i) {
        if (ipx_peers[i].address != address || ipx_peers[i].port != port) continue;
        ipx_peers[i].fixed = true;
        return true;
    }
    if (ipx_peers_used == MAX_PEERS) return false;
    ipx_peers[ipx_peers_used++] = {address, port, now_ns(), true};
    return true;
}

// Counts silent peers too, until a broadcast prunes them.
int ipx_peer_count() {
    std::lock_guard<std::mutex> guard(ipx_lock);
    return ipx_peers_used;
}

IpxState ipx_state() {
    std::lock_guard<std::mutex> guard(ipx_lock);
    IpxState state{ipx_socket_count, ipx_peers_used, 0, recent_next};
    // Counts the slots ever filled, up to 64. Entries past their second still count, because they
    // are only overwritten and never cleared.
    for (const Recent& r : recent_datagrams) state.ring_used += r.time != 0;
    return state;
}

void wsock_advance_clock(int64_t nanoseconds) {
    clock_offset += nanoseconds;
}

std::size_t wsock_table_bytes() {
    return sizeof ipx_sockets + sizeof ipx_peers + sizeof local_addresses + sizeof recent_datagrams +
           sizeof async_sockets_;
}

} // namespace tv2port

extern "C" {

int WSAStartup(WORD version, LPWSADATA data) {
    if (data == nullptr) return 0;
    std::memset(data, 0, sizeof *data);
    // The caller gets back the version it asked for, whichever that was; the high version is 1.1,
    // major and minor in one byte each.
    data->wVersion = version;
    data->wHighVersion = 0x0101;
    std::strcpy(data->szDescription, "tv2_port BSD sockets");
    std::strcpy(data->szSystemStatus, "Running");
    return 0;
}

int WSAGetLastError() {
    return wsa_error;
}

int EnumProtocolsA(int*, void*, DWORD*) {
    tv2port::unimplemented("EnumProtocolsA (IPX/SPX enumeration)");
    return fail(TV2WS_WSAEOPNOTSUPP);
}

// An IPX request gets a UDP socket that is allowed to broadcast and is entered in the table, which
// is how the other calls tell it from an ordinary one. Other families go to the host with type and
// protocol unchanged.
SOCKET tv2_socket(int family, int type, int protocol) {
    if (family == TV2WS_AF_IPX) {
        if (type != TV2WS_SOCK_DGRAM || protocol != TV2WS_NSPROTO_IPX) return fail(TV2WS_WSAEPROTONOSUPPORT);
        const int s = socket(AF_INET, SOCK_DGRAM, 0);
        if (s < 0) return fail_host();
        const int one = 1;
        setsockopt(s, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        std::lock_guard<std::mutex> guard(ipx_lock);
        // The host hands descriptor numbers out again. If this one is still listed from an earlier
        // socket, its row is reused with the number cleared, so that no socket has two rows.
        if (IpxSocket* stale = find_ipx(s)) {
            stale->number = 0;
        } else if (ipx_socket_count < MAX_IPX_SOCKETS) {
            ipx_sockets[ipx_socket_count++] = {s, 0};
        } else {
            close(s);
            return fail(10000 + EMFILE);
        }
        return s;
    }
    const int s = socket(family == TV2WS_AF_INET ? AF_INET : family, type, protocol);
    return s < 0 ? fail_host() : s;
}

// Both tables let go of the socket before the host does: once it is closed, its number can be
// given to a new socket at once, and an entry left behind would then describe the wrong one.
int closesocket(SOCKET socket) {
    forget_async(socket);
    forget_ipx(socket);
    return close(socket) == 0 ? 0 : fail_host();
}

int tv2_bind(SOCKET socket, SOCKADDR const* address, int length) {
    if (is_ipx(socket)) {
        if (address == nullptr || length < int(sizeof(SOCKADDR_IPX))) return fail(10014);
        // Copied into a local record, so the caller's buffer may have any alignment.
        SOCKADDR_IPX ipx;
        std::memcpy(&ipx, address, sizeof ipx);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_ANY);
        // A socket number of 0 leaves the UDP port at 0 and the host picks a free one, which
        // ipx_heard will usually not list as a peer. Any other number takes the claimed port,
        // whatever the number is.
        if (ipx.sa_socket != 0) {
            std::lock_guard<std::mutex> guard(ipx_lock);
            const uint16_t port = ipx_claim_port();
            if (port == 0) return fail(TV2WS_WSAEADDRINUSE);
            // The reserving socket has to go first, as it occupies the very port the program's
            // socket is about to be bound to.
            if (ipx_reserve >= 0) close(ipx_reserve);
            ipx_reserve = -1;
            a.sin_port = htons(port);
        }
        if (bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return fail_host();
        std::lock_guard<std::mutex> guard(ipx_lock);
        if (IpxSocket* s = find_ipx(socket)) s->number = ntohs(ipx.sa_socket);
        return 0;
    }
    if (address == nullptr || length < int(sizeof(SOCKADDR_IN))) return fail(10014);
    SOCKADDR_IN in;
    std::memcpy(&in, address, sizeof in);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = in.sin_port;
    a.sin_addr.s_addr = in.sin_addr;
    return bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 ? 0 : fail_host();
}

int tv2_sendto(SOCKET socket, char const* buffer, int length, int flags, SOCKADDR const* to, int tolength) {
    if (length < 0) return fail(10014);
    // Only these bits are passed on; others could mean something else to the host.
    flags &= MSG_OOB | MSG_DONTROUTE;
    if (is_ipx(socket)) {
        if (to == nullptr || tolength < int(sizeof(SOCKADDR_IPX))) return fail(10014);
        SOCKADDR_IPX ipx;
        std::memcpy(&ipx, to, sizeof ipx);
        static const uint8_t broadcast[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
        if (std::memcmp(ipx.sa_nodenum, broadcast, 6) == 0)
            return ipx_broadcast(socket, buffer, length, flags);
        uint32_t address;
        uint16_t port;
        std::memcpy(&address, ipx.sa_nodenum, 4);
        std::memcpy(&port, ipx.sa_nodenum + 4, 2);
        const int sent = send_to(socket, buffer, length, flags, address, ntohs(port));
        // Logging may change errno, so it is kept for fail_host below.
        const int error = errno;
        log_datagram(sent >= 0 ? "send" : "send FAILED", address, ntohs(port), buffer, length);
        errno = error;
        return sent >= 0 ? sent : fail_host();
    }
    if (to == nullptr) {
        const ssize_t sent = send(socket, buffer, size_t(length), flags | MSG_NOSIGNAL);
        return sent >= 0 ? int(sent) : fail_host();
    }
    if (tolength < int(sizeof(SOCKADDR_IN))) return fail(10014);
    SOCKADDR_IN in;
    std::memcpy(&in, to, sizeof in);
    const int sent = send_to(socket, buffer, length, flags, in.sin_addr, ntohs(in.sin_port));
    return sent >= 0 ? sent : fail_host();
}

int tv2_recvfrom(SOCKET socket, char* buffer, int size, int flags, SOCKADDR* from, int* fromlength) {
    if (size < 0 || (size > 0 && buffer == nullptr)) return fail(10014);
    flags &= MSG_OOB | MSG_PEEK;
    uint16_t number = 0;
    const bool ipx = is_ipx(socket, &number);
    // Goes round again only after a dropped duplicate. The next read then follows the socket's
    // mode: it waits on a blocking socket, or gives the would-block error on a non-blocking one
    // with nothing left.
    for (;;) {
        sockaddr_in source{};
        socklen_t source_length = sizeof source;
        // The real length, so that a datagram longer than the buffer is reported, never its cut.
        const ssize_t got = recvfrom(socket, buffer, size_t(size), flags | MSG_TRUNC,
                                     reinterpret_cast<sockaddr*>(&source), &source_length);
        if (got < 0) return fail_host();
        // Comes before the length test, so a sender whose datagram is too long for the buffer
        // still counts as heard.
        if (ipx) ipx_heard(source.sin_addr.s_addr, ntohs(source.sin_port));
        if (got > size) return fail(TV2WS_WSAEMSGSIZE);
        const int length = int(got);
        if (ipx) {
            if (duplicate_datagram(source, buffer, length)) {
                log_datagram("recv duplicate dropped", source.sin_addr.s_addr, ntohs(source.sin_port), buffer,
                             length);
                continue;
            }
            log_datagram("recv", source.sin_addr.s_addr, ntohs(source.sin_port), buffer, length);
            // The sender is reported only if the caller gave room for a whole record; otherwise
            // the data is returned and both arguments are left alone.
            if (from != nullptr && fromlength != nullptr && *fromlength >= int(sizeof(SOCKADDR_IPX))) {
                SOCKADDR_IPX out{};
                out.sa_family = TV2WS_AF_IPX;
                // The layout tv2_sendto takes apart, so sending to this node answers the sender
                // directly.
                std::memcpy(out.sa_nodenum, &source.sin_addr.s_addr, 4);
                std::memcpy(out.sa_nodenum + 4, &source.sin_port, 2);
                // The receiving socket's own number, since the datagram carries none for its
                // sender.
                out.sa_socket = htons(number);
                std::memcpy(from, &out, sizeof out);
                *fromlength = int(sizeof out);
            }
            return length;
        }
        if (from != nullptr && fromlength != nullptr && *fromlength >= int(sizeof(SOCKADDR_IN))) {
            SOCKADDR_IN out{};
            out.sin_family = TV2WS_AF_INET;
            out.sin_port = source.sin_port;
            out.sin_addr = source.sin_addr.s_addr;
            std::memcpy(from, &out, sizeof out);
            *fromlength = int(sizeof out);
        }
        return length;
    }
}

int tv2_setsockopt(SOCKET socket, int level, int option, char const* value, int length) {
    // IPX options have no counterpart on a UDP socket; they are accepted without effect so that
    // the program carries on.
    if (level == TV2WS_NSPROTO_IPX && is_ipx(socket)) return 0;
    if (level != TV2WS_SOL_SOCKET)
        return setsockopt(socket, level, option, value, socklen_t(length)) == 0 ? 0 : fail_host();
    const int host = host_socket_option(option);
    if (host < 0) return fail(TV2WS_WSAENOPROTOOPT);
    // The options below are read as four bytes, so fewer are refused.
    if (value == nullptr || length < 4) return fail(10014);
    if (host == SO_ERROR) {
        // The host clears a pending error when it is read and takes no writes.
        int pending = 0;
        socklen_t l = sizeof pending;
        return getsockopt(socket, SOL_SOCKET, SO_ERROR, &pending, &l) == 0 ? 0 : fail_host();
    }
    if (host == SO_LINGER) {
        // The Windows record: two 16-bit fields, on and seconds.
        uint16_t w[2];
        std::memcpy(w, value, 4);
        // The fields {1, 5} mean waiting up to 5 seconds on close; any value but 0 in the first
        // turns it on.
        linger l{w[0] != 0 ? 1 : 0, int(w[1])};
        return setsockopt(socket, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0 ? 0 : fail_host();
    }
    if (host == SO_RCVTIMEO) {
        // Windows takes milliseconds in a 32-bit word, 0 waiting for ever; a wait that ends gives
        // the would-block error.
        uint32_t ms;
        std::memcpy(&ms, value, 4);
        // 1500 ms becomes 1 second and 500000 microseconds. 0 gives a zero timeval, which the host
        // also takes as no limit.
        timeval t{time_t(ms / 1000), suseconds_t((ms % 1000) * 1000)};
        return setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t) == 0 ? 0 : fail_host();
    }
    int v;
    std::memcpy(&v, value, 4);
    return setsockopt(socket, SOL_SOCKET, host, &v, sizeof v) == 0 ? 0 : fail_host();
}

int tv2_getsockopt(SOCKET socket, int level, int option, char* value, int* length) {
    if (level == TV2WS_NSPROTO_IPX && is_ipx(socket)) {
        if (value == nullptr || length == nullptr) return fail(10014);
        // One adapter is reported however many interfaces the machine has; local_ipv4 chooses the
        // one its address comes from.
        if (option == TV2WS_IPX_MAX_ADAPTER_NUM && *length >= 4) {
            const int32_t one = 1;
            std::memcpy(value, &one, 4);
            *length = 4;
            return 0;
        }
        if (option == TV2WS_IPX_ADDRESS && *length >= int(sizeof(IPX_ADDRESS_DATA))) {
            IPX_ADDRESS_DATA data{};
            // The record works both ways: the caller's adapter number is read first so that it is
            // still there when the whole record is written back.
            std::memcpy(&data.adapternum, value, 4);
            uint16_t port;
            {
                std::lock_guard<std::mutex> guard(ipx_lock);
                // Asking for the address claims the port even before any bind, so the node
                // reported here is the one tv2_bind will use. Without a free port the node's port
                // bytes are 0.
                port = htons(ipx_claim_port());
            }
            const uint32_t address = local_ipv4();
            std::memcpy(data.nodenum, &address, 4);
            std::memcpy(data.nodenum + 4, &port, 2);
            data.status = 1;
            data.maxpkt = 1400;
            data.linkspeed = 1000000;
            std::memcpy(value, &data, sizeof data);
            *length = int(sizeof data);
            return 0;
        }
        return fail(TV2WS_WSAENOPROTOOPT);
    }
    if (length == nullptr || value == nullptr) return fail(10014);
    if (level != TV2WS_SOL_SOCKET) {
        socklen_t l = socklen_t(*length);
        if (getsockopt(socket, level, option, value, &l) != 0) return fail_host();
        *length = int(l);
        return 0;
    }
    const int host = host_socket_option(option);
    if (host < 0) return fail(TV2WS_WSAENOPROTOOPT);
    if (*length < 4) return fail(10014);
    int32_t out;
    if (host == SO_LINGER) {
        linger l{};
        socklen_t size = sizeof l;
        if (getsockopt(socket, SOL_SOCKET, SO_LINGER, &l, &size) != 0) return fail_host();
        // Packs the host's two ints back into the 16-bit pair that tv2_setsockopt takes.
        const uint16_t w[2] = {uint16_t(l.l_onoff != 0), uint16_t(l.l_linger)};
        std::memcpy(&out, w, 4);
    } else {
        int v = 0;
        socklen_t size = sizeof v;
        if (getsockopt(socket, SOL_SOCKET, host, &v, &size) != 0) return fail_host();
        // The pending error is itself a host number and needs translating: on Linux a refused
        // connection reads 111 and is returned as 10061. 0 stays 0, as no error must not turn into
        // 10000.
        out = host == SO_ERROR && v != 0 ? map_error(v) : v;
    }
    std::memcpy(value, &out, 4);
    *length = 4;
    return 0;
}

int tv2_gethostname(char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return fail(10014);
    return gethostname(buffer, size_t(size)) == 0 ? 0 : fail_host();
}

// Looks up IPv4 addresses only and copies up to 16 different ones into a record the thread owns.
// The caller must not free it, and the next call on the same thread overwrites it.
HOSTENT* tv2_gethostbyname(char const* name) {
    struct Record {
        HOSTENT entry;
        char name[256];
        char* aliases[1];
        char addresses[16][4];
        // One more than the addresses, for the null pointer that ends the list.
        char* list[17];
    };
    thread_local Record record;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_CANONNAME;
    addrinfo* found = nullptr;
    if (name == nullptr || getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        if (found != nullptr) freeaddrinfo(found);
        wsa_error = TV2WS_WSAHOST_NOT_FOUND;
        return nullptr;
    }
    std::memset(&record, 0, sizeof record);
    // Copied before the host's list is freed, because ai_canonname belongs to that list. A name
    // longer than 255 characters is cut.
    std::snprintf(record.name, sizeof record.name, "%s", found->ai_canonname ? found->ai_canonname : name);
    int n = 0;
    for (addrinfo* a = found; a != nullptr && n < 16; a = a->ai_next) {
        if (a->ai_family != AF_INET) continue;
        const uint32_t ip = reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
        bool seen = false;
        for (int i = 0; i < n; ++i) seen = seen || std::memcmp(record.addresses[i], &ip, 4) == 0;
        if (seen) continue;
        std::memcpy(record.addresses[n], &ip, 4);
        // The lists point into the record itself, so they stay good as long as the record does.
        record.list[n] = record.addresses[n];
        ++n;
    }
    freeaddrinfo(found);
    record.list[n] = nullptr;
    record.aliases[0] = nullptr;
    record.entry = {record.name, record.aliases, short(TV2WS_AF_INET), 4, record.list};
    return &record.entry;
}

char* tv2_inet_ntoa(uint32_t address) {
    in_addr a{};
    a.s_addr = address;
    // The text lies in the host library's own buffer and is overwritten by a later call, so it has
    // to be used or copied first.
    return inet_ntoa(a);
}

uint32_t tv2_ntohl(uint32_t value) {
    return ntohl(value);
}

uint16_t tv2_ntohs(uint16_t value) {
    return ntohs(value);
}

// Registers, changes or cancels the window messages for a socket and starts the worker when it is
// first needed. Registering again replaces the window, message and events, which also allows one
// more write message after the last was spent.
int WSAAsyncSelect(SOCKET socket, HWND window, UINT message, long events) {
    std::lock_guard<std::mutex> guard(async_lock_);
    // Cancelling does not wait for the worker: a pass already under way may still post from its
    // copy. The socket stays non-blocking.
    if (events == 0) {
        for (int i = 0; i < async_count; ++i) {
            if (async_sockets_[i].socket != socket) continue;
            for (int j = i; j + 1 < async_count; ++j) async_sockets_[j] = async_sockets_[j + 1];
            --async_count;
            break;
        }
        return 0;
    }
    const int flags = fcntl(socket, F_GETFL, 0);
    // The program now learns of data by message, so a read with nothing waiting has to return the
    // would-block error instead of holding up its thread.
    if (flags >= 0) fcntl(socket, F_SETFL, flags | O_NONBLOCK);
    if (AsyncEntry* e = find_async(socket)) {
        *e = {socket, window, message, UINT(events)};
    } else {
        if (async_count == MAX_ASYNC) return fail(10055);
        // Kept in socket order, as the worker reports them.
        int at = async_count;
        // With 5 and 9 registered, adding 7 moves 9 up one slot and puts 7 between them.
        while (at > 0 && async_sockets_[at - 1].socket > socket) {
            async_sockets_[at] = async_sockets_[at - 1];
            --at;
        }
        async_sockets_[at] = {socket, window, message, UINT(events)};
        ++async_count;
    }
    if (!async_running) {
        async_stop.store(false);
        // The lock is held here, so the new thread cannot begin its first pass until its handle
        // and the running flag are set. If the thread cannot be made, the flag stays false and the
        // next registration tries again.
        if (pthread_create(&async_worker_, nullptr, async_thread, nullptr) == 0) async_running = true;
    }
    return 0;
}

// Ends the worker and waits for its last pass; returns false if none was running. The
// registrations stay in the table, so a worker started later polls them again.
bool tv2port_stop_async_select() {
    pthread_t worker;
    {
        std::lock_guard<std::mutex> guard(async_lock_);
        if (!async_running) return false;
        // The handle is copied and the lock released before the join, because the worker takes the
        // lock to finish its pass and joining with it held would never return.
        worker = async_worker_;
    }
    async_stop.store(true);
    pthread_join(worker, nullptr);
    std::lock_guard<std::mutex> guard(async_lock_);
    async_stop.store(false);
    async_running = false;
    return true;
}

} // extern "C"
