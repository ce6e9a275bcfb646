// Host sockets and interface facts for the transport cases, kept out of their file: the host's
// headers give the Windows socket names other values.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace nettest {

// A host socket on the loopback address that the cases send from and receive on.
struct Plain {
    Plain();
    // On the given IPv4 address (a loopback address other than 127.0.0.1, say).
    explicit Plain(unsigned char const* ip);
    ~Plain();
    Plain(const Plain&) = delete;
    Plain& operator=(const Plain&) = delete;
    void send(std::vector<unsigned char> const& bytes, uint16_t to) const;
    void send_to(std::vector<unsigned char> const& bytes, unsigned char const* ip, uint16_t to) const;
    // The datagram waiting now, or nothing.
    std::vector<unsigned char> receive_now() const;
    // The next datagram within 500 ms (empty when none), and the port it came from.
    std::vector<unsigned char> receive(uint16_t* source_port = nullptr) const;
    int s = -1;
    uint16_t port = 0;
};

// A port that was free a moment ago.
uint16_t free_port();
// True when the socket has a datagram now.
bool readable_now(int socket);
// A forked copy of this process running `body`, whose result is its exit status; its process id.
int fork_peer(std::function<int()> const& body);
// A word from a forked peer to this process: made before the fork, given by the peer once it is
// ready, waited for here.
struct Signal {
    Signal();
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    void give() const;
    // True once given, false when `timeout_ms` passed first.
    bool wait(int timeout_ms) const;
    int ends[2] = {-1, -1};
};
// The peer's exit status, or -1 when it is still running after `timeout_ms` (it is then killed).
int wait_peer(int pid, int timeout_ms);
// The ended peer's exit status, or -1 while it runs.
int peer_status_now(int pid);
void kill_peer(int pid);
// Puts a socket bound to that address and port in the socket's place (the same descriptor), so
// that a transport on this machine speaks from another loopback address, as a player on a machine
// of its own would; false when it cannot.
bool rebind_to(int socket, unsigned char const* ip, uint16_t port);
// True when the socket has a datagram within 500 ms.
bool readable(int socket);
int open_descriptors();
// The address a peer reaches this machine at, as the interfaces list it: a broadcast interface
// outside the link-local range, else one that is up, else the loopback address.
std::vector<unsigned char> expected_local_address();

} // namespace nettest
