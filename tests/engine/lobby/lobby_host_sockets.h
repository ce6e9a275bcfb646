// The host's own sockets for the lobby machines, kept apart from the Windows names.
#pragma once

namespace lobbyhost {
// A base of eight UDP ports no program holds now; 0 when none was found.
int free_base();
// True when the socket has a datagram now.
bool readable(int socket);
} // namespace lobbyhost
