// Values that only the Tarvos 2 executables fix: the layouts and digests of its supported builds;
// the engine globals copied out of the target build are in original_globals_tv2.cpp.
//
// UNKNOWN: none of these values has been read off a supported build yet. Until they are filled
// from the builds' own files every table below is empty, and the program says that no supported
// build can be identified. Fill each table from the build it names; change nothing else.
#include "winport/original/build_check.h"

namespace tv2build {

// A filled table has four rows {name, VirtualAddress, VirtualSize, PointerToRawData,
// SizeOfRawData, SHA-256 of the raw bytes or nullptr} in an array the span refers to.

// Retail 1.006, the target build whose data layout the engine follows: rows in file order
// ".text" (no digest: a changed code section is accepted), ".rdata", ".data", ".rsrc".
constexpr std::span<const SectionRow> kTargetSections{}; // UNKNOWN
// The store build: the same layout but for the size of ".rsrc".
constexpr std::span<const SectionRow> kSteamSections{}; // UNKNOWN
// Size in bytes and whole-file SHA-256 of the target build (0 and "" while unknown).
constexpr uint64_t kTargetSize = 0;       // UNKNOWN
constexpr const char* kTargetSha256 = ""; // UNKNOWN
// Whole-file SHA-256 of the disc release before the official patch ("" while unknown).
constexpr const char* kTv2DiscUnpatchedSha256 = ""; // UNKNOWN

constexpr GameBuilds kTv2Builds = {
    {{"Tarvos 2 retail 1.006", kTargetSections, kTargetSize, kTargetSha256},
     {"Tarvos 2 Steam", kSteamSections, 0, nullptr}},
    kTargetSize,
    kTargetSha256,
    kTv2DiscUnpatchedSha256,
};

} // namespace tv2build
