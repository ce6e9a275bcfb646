// The port's side of the registry in memory.
#pragma once

namespace tv2port {

// Forgets every key and value and the seeding, as at the start of an edition.
void registry_restart();

} // namespace tv2port
