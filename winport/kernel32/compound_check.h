// Tells compound files that the port wrote itself from those of the Windows release, so that
// deleting files never removes a saved game the player brought along.
#pragma once

#include <cstdint>

namespace tv2port {

// The port's compound-file writer stores this in the root entry's state bits.
constexpr std::uint32_t compound_port_marker = 0x504E3254; // "T2NP"

constexpr unsigned char compound_signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

} // namespace tv2port

// Non-zero when the file at `path` is a compound file whose root entry carries the port's marker;
// zero otherwise, also when it cannot be read.
extern "C" int tv2port_port_written_compound(const char* path);
