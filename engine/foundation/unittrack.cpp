// Per-type unit totals that the statistics packet carries in network byte order.
#include "unittrack.h"

#include <cstring>

namespace {

int To_Network(int value) {
    unsigned u = unsigned(value);
    // Most significant byte first, whatever the host's order: 1 becomes the bytes 0, 0, 0, 1,
    // which a little-endian machine reads as 0x01000000.
    unsigned char bytes[4] = {static_cast<unsigned char>(u >> 24), static_cast<unsigned char>(u >> 16),
                              static_cast<unsigned char>(u >> 8), static_cast<unsigned char>(u)};
    int result;
    std::memcpy(&result, bytes, 4);
    return result;
}

int From_Network(int value) {
    unsigned char bytes[4];
    std::memcpy(bytes, &value, 4);
    // Unsigned shifts keep a first byte of 128 or more from overflowing a signed int.
    return int(unsigned(bytes[0]) << 24 | unsigned(bytes[1]) << 16 | unsigned(bytes[2]) << 8 | bytes[3]);
}

} // namespace

UnitTrackerClass::UnitTrackerClass() : UnitTotals(), UnitCount(UNIT_MAX), InNetworkFormat(0) {}

void UnitTrackerClass::Clear_Unit_Total() {
    for (int i = 0; i < UnitCount; i++) UnitTotals[i] = 0;
}

void UnitTrackerClass::Increment_Unit_Total(int index) {
    // An index outside the slots in use is ignored.
    if (index >= 0 && index < UnitCount) UnitTotals[index]++;
}

void UnitTrackerClass::Decrement_Unit_Total(int index) {
    if (index >= 0 && index < UnitCount) UnitTotals[index]--;
}

void UnitTrackerClass::Populate_Unit_Count(int count) {
    std::memset(UnitTotals, 0, sizeof(UnitTotals));
    // A count above 512 is cut to the array; zero or less leaves no slot in use, so the total is
    // 0.
    UnitCount = count < UNIT_MAX ? count : int(UNIT_MAX);
}

// The sum is meaningful only while the slots are in host order.
int UnitTrackerClass::Get_Unit_Total() {
    int total = 0;
    for (int i = 0; i < UnitCount; i++) total += UnitTotals[i];
    return total;
}

void UnitTrackerClass::To_Network_Format() {
    // A second swap on a little-endian machine would undo the first, so a repeated call does
    // nothing.
    if (InNetworkFormat) return;
    for (int i = 0; i < UnitCount; i++) UnitTotals[i] = To_Network(UnitTotals[i]);
    InNetworkFormat = 1;
}

void UnitTrackerClass::To_PC_Format() {
    if (!InNetworkFormat) return;
    for (int i = 0; i < UnitCount; i++) UnitTotals[i] = From_Network(UnitTotals[i]);
    InNetworkFormat = 0;
}
