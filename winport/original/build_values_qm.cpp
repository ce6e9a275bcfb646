// Values that only the Morvane executables fix: the layouts and digests of its supported builds;
// the engine globals copied out of the target build are in original_globals_qm.cpp.
//
// UNKNOWN: none of these values has been read off a supported build yet. Until they are filled
// from the builds' own files every table below is empty, and the program says that no supported
// build can be identified. Fill each table from the build it names; change nothing else.
#include "winport/original/build_check.h"

namespace tv2build {

// A filled table has four rows {name, VirtualAddress, VirtualSize, PointerToRawData,
// SizeOfRawData, SHA-256 of the raw bytes or nullptr} in an array the span refers to.

// Retail 1.001: rows in file order ".text", ".rdata", ".data", ".rsrc", every one with a digest.
constexpr std::span<const SectionRow> kQmSections{}; // UNKNOWN
// The store build: the same layout but for the size of ".rsrc"; every row with a digest.
constexpr std::span<const SectionRow> kQmSteamSections{}; // UNKNOWN

constexpr GameBuilds kQmBuilds = {
    {{"Morvane retail 1.001", kQmSections, 0, nullptr}, {"Morvane Steam", kQmSteamSections, 0, nullptr}},
    0,
    nullptr,
    nullptr,
};

} // namespace tv2build
