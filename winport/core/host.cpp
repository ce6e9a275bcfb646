// The installed host callback table of an edition.
#include "winport/core/host.h"

namespace tv2port {

namespace {
// Plain: installed once on the engine thread before the engine starts.
const Host* current_host = nullptr;
} // namespace

void set_host(const Host* table) {
    current_host = table;
}
const Host* host() {
    return current_host;
}

} // namespace tv2port

extern "C" int tv2port_system_cursor_shown() {
    const tv2port::Host* h = tv2port::host();
    if (!h || !h->system_cursor_shown) return -1;
    return h->system_cursor_shown() ? 1 : 0;
}
