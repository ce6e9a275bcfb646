// A disputed territory and the short line that describes the battle it offers, built by the list
// of option kinds, the prominent texts first and at most six.
#include <cstdio>

#include "foundation/strtable.h"
#include "online/ventralis.h"

namespace Ventralis {

// Composes the line describing a battle. Conflict::Process_Game_Options walks the shared list
// twice, and each option it picks appends a text to the line through GameOption::Join. Labels come
// from the string table, and those with a number go through Format_Value, which treats the format
// as plain data. The list is built on first use and again after Deinit_Game_Options has cleared
// it.
DynamicVectorClass<rc_ptr<GameOption>> VNSGameOptionList;

namespace {

enum { SHOWN_TEXTS = 6, VALUE_TEXT_LENGTH = 63 };

char const* const SizeLabels[4] = {"VNS:SmallMap", "VNS:MediumMap", "VNS:LargeMap", "VNS:VeryLargeMap"};
// Indexed by width, then height, each 0 to 3. A 1 by 1 or 2 by 2 map waits for the second pass, 1
// by 2 and 2 by 1 are hidden, and the remaining sizes come in the first pass.
int const SizePriorities[4][4] = {{0, 0, 0, 0}, {0, 1, 2, 0}, {0, 2, 1, 0}, {0, 0, 0, 0}};

WideWstring Label_Text(Wstring const& key) {
    return WideWstring(StringTable::LoadString(key.get()));
}

// The label's text is a format from the string file: only its first string conversion takes the
// number and "%%" a percent sign; anything else stays as written, so no conversion reads an
// argument that is not there. At most 63 characters.
WideWstring Format_Value(WCHAR const* format, int value) {
    // Enough for the longest int, "-2147483648", and its terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", value);
    WCHAR out[VALUE_TEXT_LENGTH + 1] = {};
    int n = 0;
    bool used = false;
    auto put = [&](WCHAR c) {
        if (n < VALUE_TEXT_LENGTH) out[n++] = c;
    };
    // With the value 10, "Units: %s" becomes "Units: 10", while "%d" is copied as it stands. The
    // length test ends the scan as soon as the output is full.
    for (WCHAR const* p = format; p != nullptr && *p != 0 && n < VALUE_TEXT_LENGTH; p++) {
        if (*p != u'%') {
            put(*p);
            continue;
        }
        if (p[1] == u'%') {
            put(u'%');
            p++;
            continue;
        }
        // Counts the characters after the percent sign: 1 for "%s", 2 for "%hs", "%ls" or "%ws".
        // The loop's own step then moves past the conversion's last character.
        int width = 1;
        if ((p[1] == u'h' || p[1] == u'l' || p[1] == u'w') && p[2] == u's') width = 2;
        if (!used && (p[width] == u's' || p[width] == u'S')) {
            for (char const* d = digits; *d != 0; d++) put(WCHAR(*d));
            used = true;
            p += width;
            continue;
        }
        put(*p);
    }
    // The buffer starts zeroed and has one place more than put can fill, so it is terminated at
    // any length.
    return WideWstring(out);
}

} // namespace

WideWstring GameOption::Join(WideWstring const& prefix, WideWstring const& own) {
    // An empty side brings no separator, so the line cannot start or end with a stray comma.
    if (own.length() == 0) return prefix;
    if (prefix.length() == 0) return own;
    return prefix + u", " + own;
}

template <class T>
WideWstring ValueGameOption<T>::Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) {
    return Join(prefix, Format_Value(StringTable::LoadString(Key.get()), ((*territory).*Get)()));
}

template class ValueGameOption<unsigned char>;

rc_ptr<GameOption> FlagGameOption::Create(unsigned int bits, Wstring off_key, int off_priority,
                                          Wstring on_key, int on_priority) {
    return rc_ptr<GameOption>(new FlagGameOption(bits, off_key, off_priority, on_key, on_priority));
}

FlagGameOption::FlagGameOption(unsigned int bits, Wstring off_key, int off_priority, Wstring on_key,
                               int on_priority)
    : GameOption(bits), OffPriority(off_priority), OnPriority(on_priority), OnKey(on_key), OffKey(off_key) {}

int FlagGameOption::Get_Display_Priority(rc_ptr<VNSTerritory> const& territory) {
    return (territory->Flags & Bits) != 0 ? OnPriority : OffPriority;
}

WideWstring FlagGameOption::Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) {
    Wstring const& key = (territory->Flags & Bits) != 0 ? OnKey : OffKey;
    // An empty key means this state of the flag has no text, so the line passes through without a
    // label lookup.
    if (key.length() == 0) return prefix;
    return Join(prefix, Label_Text(key));
}

rc_ptr<GameOption> MapSizeGameOption::Create(unsigned int bits) {
    return rc_ptr<GameOption>(new MapSizeGameOption(bits));
}

// A size outside the tables is never shown.
int MapSizeGameOption::Get_Display_Priority(rc_ptr<VNSTerritory> const& territory) {
    // Must come before the table lookup, which has room for 0 to 3 only.
    if (territory->Width > 3 || territory->Height > 3) return 2;
    return SizePriorities[territory->Width][territory->Height];
}

// The label follows the width.
WideWstring MapSizeGameOption::Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) {
    if (territory->Width > 3 || territory->Height > 3) return prefix;
    return Join(prefix, Label_Text(SizeLabels[territory->Width]));
}

WideWstring NumberOfPlayersGameOption::Get_String(rc_ptr<VNSTerritory> const& territory,
                                                  WideWstring const& prefix) {
    // Exactly 4 players picks the four-player label; any other number gets the two-player one.
    return Join(prefix, Label_Text(territory->NumPlayers == 4 ? "VNS:FourPlayerOnly" : "VNS:TwoPlayerOnly"));
}

WideWstring RangedGameOption::Get_String(rc_ptr<VNSTerritory> const& territory, WideWstring const& prefix) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", Get_Range_Class(territory));
    return Join(prefix, Label_Text(KeyPrefix + number));
}

// With thresholds 10, 20, 30 and 40, a value of 10 is class 0, 20 is 1, 25 is 4, 30 is 2 and 40 is
// 3. The T3 test must precede the T2 test only in the sense that class 2 is what remains.
int RangedGameOption::In_Range_Of(unsigned int value) const {
    if (value <= T0) return 0;
    if (value <= T1) return 1;
    if (value >= T3) return 3;
    if (value < T2) return 4;
    return 2;
}

rc_ptr<Conflict> Conflict::Create(rc_ptr<VNSTerritory> const& territory) {
    return rc_ptr<Conflict>(new Conflict(territory));
}

void Conflict::Init_Game_Options() {
    // Clearing first makes a repeated call rebuild the list instead of doubling it. The bit masks
    // below do not overlap, so none of these options blocks another.
    VNSGameOptionList.Clear();
    VNSGameOptionList.Add(
        Ventralis::Create<unsigned char>(0x10000, &VNSTerritory::VNS_Get_Tech_Level, "VNS:TechLevel", 0));
    VNSGameOptionList.Add(FlagGameOption::Create(0x10, "VNS:NoBases", 0, "VNS:Bases", 1));
    VNSGameOptionList.Add(FlagGameOption::Create(0x400, "VNS:NotShortGame", 1, "VNS:ShortGame", 0));
    VNSGameOptionList.Add(
        Ventralis::Create<unsigned char>(0x8000, &VNSTerritory::VNS_Get_Unit_Count, "VNS:UnitCount", 0));
    VNSGameOptionList.Add(FlagGameOption::Create(0x20, "VNS:NoRedeployMCV", 1, "VNS:RedeployableMCV", 0));
    VNSGameOptionList.Add(FlagGameOption::Create(0x100, "VNS:NoCrates", 1, "VNS:Crates", 1));
    VNSGameOptionList.Add(MapSizeGameOption::Create(0xC000000));
}

void Conflict::Deinit_Game_Options() {
    VNSGameOptionList.Clear();
}

// A conflict without a territory has nothing to describe.
WideWstring Conflict::Process_Game_Options() const {
    WideWstring text;
    if (!Territory) return text;
    if (VNSGameOptionList.Count() == 0) Init_Game_Options();
    unsigned taken = 0;
    int left = SHOWN_TEXTS;
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < VNSGameOptionList.Count() && left > 0; i++) {
            GameOption* option = VNSGameOptionList[i].Get();
            if ((option->Bits & taken) != 0) continue;
            int const priority = option->Get_Display_Priority(Territory);
            // Say bases and short game are on and the map is 1 by 1, with the other flags off.
            // Pass 0 takes tech level, short game and unit count; pass 1 adds bases, no redeploy
            // and no crates. That makes six, so the map size is dropped.
            if (pass == 0 ? priority != 0 : priority == 2) continue;
            text = option->Get_String(Territory, text);
            taken |= option->Bits;
            left--;
        }
    }
    return text;
}

} // namespace Ventralis
