// The network manager's connections.
#include "net/ipx.h"

int IPXManagerClass::Index_Of_Connection(IPXConnClass const* connection) const {
    if (connection == nullptr) return NO_INDEX;
    for (int i = 0; i < ConnectionCount && i < MAX_CONNECTIONS; i++) {
        if (Connections[i] == connection) return i;
    }
    if (connection == GlobalChannel) return GLOBAL_INDEX;
    if (connection == LobbyChannel) return LOBBY_INDEX;
    if (connection == MulticastConnection) return MULTICAST_INDEX;
    return NO_INDEX;
}
