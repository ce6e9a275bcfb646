// The host's sockets behind lobby_host_sockets.h.
#include "tests/engine/lobby/lobby_host_sockets.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lobbyhost {

int free_base() {
    for (unsigned attempt = 0; attempt < 200; attempt++) {
        // Bases are multiples of 8 from 20000 to 59992, so two blocks are either the same one or
        // share no port. The process id spreads programs running side by side, and each attempt
        // moves on to another block.
        int const base = 20000 + int((unsigned(getpid()) * 7919u + attempt * 104729u) % 40000u) / 8 * 8;
        bool free = true;
        for (int k = 0; k < 8 && free; k++) {
            int const s = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(uint16_t(base + k));
            free = bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(s);
        }
        if (free) return base;
    }
    return 0;
}

bool readable(int socket) {
    pollfd p{socket, POLLIN, 0};
    // A zero timeout makes poll answer at once.
    return poll(&p, 1, 0) > 0;
}

} // namespace lobbyhost
