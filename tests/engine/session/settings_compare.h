// Field-by-field equality of the settings records (their padding bytes are not theirs to compare).
#pragma once

#include <cstring>

#include "session/session.h"

// Lets a test compare what it wrote with what it read back, value by value; phone entries are
// equal only if their serial settings are too.
inline bool Same_Options(SessionOptionsClass const& a, SessionOptionsClass const& b) {
    if (a.GameMode != b.GameMode || a.ScenIndex != b.ScenIndex || a.GameSpeed != b.GameSpeed ||
        a.Credits != b.Credits || a.UnitCount != b.UnitCount || a.ShortGame != b.ShortGame ||
        a.SuperWeaponsAllowed != b.SuperWeaponsAllowed || a.BuildOffAlly != b.BuildOffAlly ||
        a.MCVRepacks != b.MCVRepacks || a.CratesAppear != b.CratesAppear)
        return false;
    // An array of plain numbers has no gaps, so its bytes can be compared whole.
    return std::memcmp(a.Slots, b.Slots, sizeof a.Slots) == 0;
}

inline bool Same_Serial(SerialSettingsType const& a, SerialSettingsType const& b) {
    return a.Port == b.Port && a.IRQ == b.IRQ && a.Baud == b.Baud && a.DialMethod == b.DialMethod &&
           a.InitStringIndex == b.InitStringIndex && a.CallWaitStringIndex == b.CallWaitStringIndex &&
           a.Compression == b.Compression && a.ErrorCorrection == b.ErrorCorrection &&
           std::strcmp(a.CallWaitString, b.CallWaitString) == 0 && std::strcmp(a.ModemName, b.ModemName) == 0;
}

// Name is compared over its whole array, so bytes after the terminator count too: HOME followed by
// zeros differs from HOME followed by leftovers.
inline bool Same_Phone_Entry(PhoneEntryClass const& a, PhoneEntryClass const& b) {
    return Same_Serial(a.Settings, b.Settings) && std::memcmp(a.Name, b.Name, sizeof a.Name) == 0 &&
           std::strcmp(a.Number, b.Number) == 0;
}
