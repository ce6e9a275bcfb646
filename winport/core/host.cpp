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
