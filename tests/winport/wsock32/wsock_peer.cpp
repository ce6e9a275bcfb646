// One copy of the socket layer in a process of its own, run by the socket tests as the other
// machine: it follows the steps of its command line and prints what it bound and received.
#include <fcntl.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "winsock.h"
#include "winport/wsock32/wsock32.h"

namespace {

// Runs a small script: main takes the arguments from left to right and acts on each step at once,
// so a bind has to come before the steps that use its socket. Slot 0 is filled by "bind" and is
// the one both receiving steps read, while slot 1 is filled by "bind-any" and can only send.
// node_of packs an address and port into the node number that receive takes apart again for
// printing.
SOCKET sockets[2] = {INVALID_SOCKET, INVALID_SOCKET};

// "self" is this copy's own claimed port on the loopback address.
SOCKADDR_IPX node_of(const char* dotted, unsigned port) {
    SOCKADDR_IPX a{};
    a.sa_family = AF_IPX;
    if (std::strcmp(dotted, "self") == 0) {
        dotted = "127.0.0.1";
        port = tv2port::ipx_claimed_port();
    }
    if (std::strcmp(dotted, "broadcast") == 0) {
        std::memset(a.sa_nodenum, 0xFF, 6);
        return a;
    }
    unsigned b[4] = {};
    std::sscanf(dotted, "%u.%u.%u.%u", &b[0], &b[1], &b[2], &b[3]);
    for (int i = 0; i < 4; ++i) a.sa_nodenum[i] = static_cast<uint8_t>(b[i]);
    // The port follows the four address bytes, high byte first: 5000 is 0x1388, stored as 0x13 and
    // 0x88, and receive puts it together again as 5000.
    a.sa_nodenum[4] = static_cast<uint8_t>(port >> 8);
    a.sa_nodenum[5] = static_cast<uint8_t>(port);
    return a;
}

// Waits in slices of 10, counted per pass and not by a clock, so a wakeup that yields no datagram
// uses up a slice too. A time of 0 prints "recv none" without polling.
void receive(int ms) {
    pollfd p{sockets[0], POLLIN, 0};
    for (int left = ms; left > 0; left -= 10) {
        if (poll(&p, 1, 10) <= 0) continue;
        char buffer[2048];
        SOCKADDR_IPX from{};
        int length = sizeof from;
        // One byte is held back for the terminator written below, since the text is printed as a
        // string.
        const int got = tv2_recvfrom(sockets[0], buffer, sizeof buffer - 1, 0,
                                     reinterpret_cast<SOCKADDR*>(&from), &length);
        if (got < 0) continue;
        buffer[got] = '\0';
        const uint8_t* n = from.sa_nodenum;
        std::printf("recv %u.%u.%u.%u:%u %s\n", n[0], n[1], n[2], n[3], unsigned(n[4] << 8 | n[5]), buffer);
        // Output to a pipe is fully buffered, so without the flush a reader would not see the line
        // until exit.
        std::fflush(stdout);
        return;
    }
    std::printf("recv none\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string step = argv[i];
        if (step == "bind" || step == "bind-any") {
            const int index = step == "bind" ? 0 : 1;
            sockets[index] = tv2_socket(AF_IPX, SOCK_DGRAM, NSPROTO_IPX);
            SOCKADDR_IPX a{};
            a.sa_family = AF_IPX;
            a.sa_socket = index == 0 ? tv2_ntohs(0x5000) : 0;
            const int result = tv2_bind(sockets[index], reinterpret_cast<SOCKADDR*>(&a), sizeof a);
            // The draining loop of "recv-quiet" ends when a read fails, so an empty socket must
            // not block.
            fcntl(sockets[index], F_SETFL, fcntl(sockets[index], F_GETFL, 0) | O_NONBLOCK);
            const int error = result == 0 ? 0 : WSAGetLastError();
            std::printf("bound base %u port %u result %d error %d\n", tv2port::ipx_base_port(),
                        tv2port::ipx_claimed_port(), result, error);
            std::fflush(stdout);
        } else if (step == "send" && i + 4 < argc) {
            const int index = std::atoi(argv[i + 1]);
            const SOCKADDR_IPX to = node_of(argv[i + 2], unsigned(std::atoi(argv[i + 3])));
            const char* text = argv[i + 4];
            tv2_sendto(sockets[index], text, int(std::strlen(text)), 0,
                       reinterpret_cast<const SOCKADDR*>(&to), sizeof to);
            // Skips the four operands; the loop's own increment then reaches the next step.
            i += 4;
        } else if (step == "recv" && i + 1 < argc) {
            receive(std::atoi(argv[++i]));
        } else if (step == "recv-quiet" && i + 2 < argc) {
            // Takes that many datagrams within the time, printing only their count.
            const int wanted = std::atoi(argv[i + 1]);
            const int ms = std::atoi(argv[i + 2]);
            int got = 0;
            pollfd p{sockets[0], POLLIN, 0};
            for (int left = ms; left > 0 && got < wanted; left -= 10) {
                if (poll(&p, 1, 10) <= 0) continue;
                char buffer[64];
                // One wakeup may stand for several queued datagrams, so all are taken before
                // another slice is spent.
                while (got < wanted &&
                       tv2_recvfrom(sockets[0], buffer, sizeof buffer, 0, nullptr, nullptr) >= 0)
                    ++got;
            }
            std::printf("received %d\n", got);
            std::fflush(stdout);
            i += 2;
        } else if (step == "sleep" && i + 1 < argc) {
            poll(nullptr, 0, std::atoi(argv[++i]));
        } else if (step == "advance" && i + 1 < argc) {
            // Widened before multiplying: 3 gives 3000000000, which does not fit a 32-bit int.
            tv2port::wsock_advance_clock(int64_t(std::atoi(argv[++i])) * 1000000000);
        } else {
            std::fprintf(stderr, "wsock_peer: unknown step %s\n", step.c_str());
            return 2;
        }
    }
    return 0;
}
