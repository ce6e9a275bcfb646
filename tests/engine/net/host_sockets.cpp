/*
 * Gives the tests real UDP sockets, forked peer processes and facts about the host. A Plain binds
 * a socket in its constructor, publishes the port the kernel picked and closes the socket in its
 * destructor; its receives poll first, so a missing datagram gives an empty vector instead of a
 * hang. A peer made by fork_peer reports through a Signal created before the fork, and its end is
 * collected by wait_peer, peer_status_now or kill_peer. Because collecting a process consumes its
 * status, one of them gets the result for a given pid.
 */
#include "tests/engine/net/host_sockets.h"

#include <arpa/inet.h>
#include <cstring>
#include <dirent.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace nettest {

Plain::Plain() : s(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 in the zeroed address lets the kernel choose a free one; getsockname then reads the
    // choice back into the same structure.
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
}

Plain::Plain(unsigned char const* ip) : s(socket(AF_INET, SOCK_DGRAM, 0)) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    std::memcpy(&a.sin_addr, ip, 4);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t length = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &length);
    port = ntohs(a.sin_port);
}

bool rebind_to(int socket_fd, unsigned char const* ip, uint16_t port) {
    int const s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    std::memcpy(&a.sin_addr, ip, 4);
    // A failed bind stops before dup2, so socket_fd still refers to its old socket. On success
    // dup2 closes that old socket and reuses its number, which lets holders of the descriptor
    // carry on unaware; closing s then drops just the spare reference.
    bool const ok = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && dup2(s, socket_fd) >= 0;
    close(s);
    return ok;
}

void Plain::send_to(std::vector<unsigned char> const& bytes, unsigned char const* ip, uint16_t to) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    std::memcpy(&a.sin_addr, ip, 4);
    a.sin_port = htons(to);
    sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

std::vector<unsigned char> Plain::receive_now() const {
    if (!readable_now(s)) return {};
    std::vector<unsigned char> bytes(2048);
    // A datagram longer than 2048 bytes is cut to that size and its tail is lost. An empty
    // datagram and a failed read both come back as an empty vector.
    const ssize_t n = recv(s, bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? size_t(n) : 0);
    return bytes;
}

Plain::~Plain() {
    close(s);
}

void Plain::send(std::vector<unsigned char> const& bytes, uint16_t to) const {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(to);
    sendto(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

std::vector<unsigned char> Plain::receive(uint16_t* source_port) const {
    if (!readable(s)) return {};
    std::vector<unsigned char> bytes(2048);
    sockaddr_in source{};
    socklen_t length = sizeof source;
    const ssize_t n =
        recvfrom(s, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&source), &length);
    bytes.resize(n > 0 ? size_t(n) : 0);
    // Reached only after a datagram was announced: on a timeout the caller's variable keeps its
    // old value.
    if (source_port != nullptr) *source_port = ntohs(source.sin_port);
    return bytes;
}

uint16_t free_port() {
    Plain p;
    // The number is copied out before p's destructor closes the socket, leaving the port unbound
    // for the caller.
    return p.port;
}

bool readable_now(int socket) {
    pollfd p{socket, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
}

int fork_peer(std::function<int()> const& body) {
    pid_t const pid = fork();
    // _exit keeps the child from running the exit handlers and flushing the stdio buffers it
    // inherited. The mask matches what an exit status can hold: 256 becomes 0 and -1 becomes 255.
    // A failed fork returns -1 to the caller.
    if (pid == 0) _exit(body() & 0xFF);
    return int(pid);
}

Signal::Signal() {
    // With both ends at -1 the destructor closes nothing, and poll skips a negative descriptor, so
    // wait simply times out.
    if (pipe(ends) != 0) ends[0] = ends[1] = -1;
}

Signal::~Signal() {
    for (int end : ends)
        if (end >= 0) close(end);
}

void Signal::give() const {
    char const word = 1;
    if (write(ends[1], &word, 1) != 1) return;
}

bool Signal::wait(int timeout_ms) const {
    pollfd p{ends[0], POLLIN, 0};
    char word = 0;
    // Takes one byte, so each successful wait uses up one give. This process holds the write end
    // open too, so a peer that dies without giving causes no early end of file and the wait runs
    // its full time.
    return poll(&p, 1, timeout_ms) > 0 && read(ends[0], &word, 1) == 1;
}

int peer_status_now(int pid) {
    int status = 0;
    if (waitpid(pid_t(pid), &status, WNOHANG) != pid) return -1;
    // Death by signal is mapped above 128, as shells do: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int wait_peer(int pid, int timeout_ms) {
    // Time is counted in 10 ms sleeps: a limit of 25 checks at 0, 10 and 20, then kills the peer.
    // A limit of 0 still checks once.
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        int status = 0;
        if (waitpid(pid_t(pid), &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    kill_peer(pid);
    return -1;
}

void kill_peer(int pid) {
    kill(pid_t(pid), SIGKILL);
    int status = 0;
    // Blocks until the killed process is collected, so no zombie is left behind.
    waitpid(pid_t(pid), &status, 0);
}

bool readable(int socket) {
    pollfd p{socket, POLLIN, 0};
    return poll(&p, 1, 500) > 0;
}

int open_descriptors() {
    int n = 0;
    // The count includes the entries for "." and ".." and the descriptor opendir itself holds, so
    // it suits comparing two calls rather than reading as an exact number.
    DIR* d = opendir("/proc/self/fd");
    while (d != nullptr && readdir(d) != nullptr) ++n;
    if (d != nullptr) closedir(d);
    return n;
}

std::vector<unsigned char> expected_local_address() {
    std::vector<unsigned char> found = {127, 0, 0, 1};
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (int pass = 0; pass < 2; ++pass) {
        for (ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
            if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
            if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
            // s_addr is in network order, so b[0] is the first number of the dotted address.
            auto const* b = reinterpret_cast<unsigned char const*>(
                &reinterpret_cast<sockaddr_in const*>(i->ifa_addr)->sin_addr.s_addr);
            if (pass == 0 && ((i->ifa_flags & IFF_BROADCAST) == 0 || (b[0] == 169 && b[1] == 254))) continue;
            found.assign(b, b + 4);
            freeifaddrs(list);
            return found;
        }
    }
    freeifaddrs(list);
    return found;
}

} // namespace nettest
