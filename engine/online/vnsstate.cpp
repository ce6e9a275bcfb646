// The territory campaign's state record: the bounded parse of a received record, the territory
// records and the packed owner history, and the text dumps.
#include "online/vnsstate.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "net/packet.h"
#include "session/session.h"

namespace {

// Checks a received state record, reads its tagged fields into a VNSState and formats the result
// as a text dump. VNSState::Create lets Parse see only bytes that passed Well_Formed, so the later
// steps rely on lengths already checked there. Parse must settle the tick and territory counts
// before Create_History, which uses both to size and unpack the two-bit owner codes. Numbers in
// the record are big-endian. The To_String methods return new[] text that the caller releases with
// delete[].
unsigned short Big16(unsigned char const* p) {
    return (unsigned short)((p[0] << 8) | p[1]);
}

// Widening before the shift matters: a first byte of 0x80 or more, shifted by 24 as a plain int,
// would not fit in its positive range.
unsigned int Big32(unsigned char const* p) {
    return (unsigned int)p[0] << 24 | (unsigned int)p[1] << 16 | (unsigned int)p[2] << 8 | p[3];
}

// The record is outside input: it must hold its stated length and every field must end inside it.
bool Well_Formed(unsigned char const* bytes, int length) {
    if (bytes == nullptr || length < PacketClass::HEADER_SIZE) {
        std::fprintf(stderr, "online: a state record of %d bytes is shorter than its header\n", length);
        return false;
    }
    int const total = Big16(bytes);
    // The stated length, not the received one, bounds the walk below. Extra bytes after it are
    // tolerated, while a record that states more than arrived is refused.
    if (total > length || total < PacketClass::HEADER_SIZE) {
        std::fprintf(stderr, "online: a state record states %d bytes of %d received\n", total, length);
        return false;
    }
    int at = PacketClass::HEADER_SIZE;
    while (at < total) {
        // The header test comes first, so that the size at offset 6 of a field is read only when
        // the whole field header lies inside the record.
        if (at + PacketClass::FIELD_HEADER_SIZE > total ||
            at + PacketClass::FIELD_HEADER_SIZE + Big16(bytes + at + 6) > total) {
            std::fprintf(stderr, "online: a state record's field at offset %d passes its %d bytes\n", at,
                         total);
            return false;
        }
        // Fields start on four-byte boundaries: header and data of 13 bytes together advance by
        // 16. Padding after the last field may carry the offset past the total, which simply ends
        // the loop.
        at += (PacketClass::FIELD_HEADER_SIZE + Big16(bytes + at + 6) + 3) & ~3;
    }
    return true;
}

// The field's text up to its first terminator and never past its length; empty when absent.
char* Copy_Text(PacketClass& packet, char const* tag) {
    FieldClass* field = packet.Find_Field(tag);
    size_t const n = field != nullptr && field->Data != nullptr
                         ? strnlen(static_cast<char const*>(field->Data), field->Size)
                         : 0;
    // The zeroed extra byte is the terminator; the copy below doesn't add one.
    char* text = new char[n + 1]();
    if (n > 0) std::memcpy(text, field->Data, n);
    return text;
}

// An absent field and one shorter than four bytes both read as 0, so callers can't tell either
// from a real zero.
unsigned int Read32(PacketClass& packet, char const* tag) {
    unsigned int value = 0;
    FieldClass* field = packet.Find_Field(tag);
    if (field == nullptr || field->Size < 4) return 0;
    packet.Get_Field(tag, value);
    return value;
}

// Appends a text when it fits with room left for the cut mark; false once the mark is written.
bool Append(char* out, size_t& used, size_t capacity, char const* text) {
    static char const mark[] = "(cut)\n";
    size_t const n = std::strlen(text);
    // The mark takes 7 bytes with its terminator, and each successful append leaves at least that
    // much free, so the mark fits when a later text doesn't. Writing it uses up that reserve, so
    // callers must stop at the first false.
    if (used + n + sizeof mark > capacity) {
        std::memcpy(out + used, mark, sizeof mark);
        used += sizeof mark - 1;
        return false;
    }
    std::memcpy(out + used, text, n + 1);
    used += n;
    return true;
}

// One line of the state dump, formatted in a line buffer first.
__attribute__((format(printf, 3, 4))) bool Put(char* out, size_t& used, char const* format, ...) {
    char line[2048];
    va_list args;
    va_start(args, format);
    // A line longer than 2047 characters, such as a long description, is shortened here without
    // the cut mark and loses its line break.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return Append(out, used, VNSState::DUMP_SIZE, line);
}

} // namespace

rc_ptr<VNSTerritory> VNSTerritory::Create() {
    return rc_ptr<VNSTerritory>(new VNSTerritory);
}

// Reads offsets 0 to 43, so the caller must supply a whole record.
void VNSTerritory::Decode(unsigned char const* r) {
    Seed = Big16(r);
    // Many byte values are stored with the top bit flipped: 0x84 gives 4, and 0x80 gives 0.
    UnitCount = (unsigned char)(r[2] ^ 0x80);
    TechLevel = (unsigned char)(r[3] ^ 0x80);
    StartingCredits = Big16(r + 4);
    // One byte holds two values, and only the upper half has its top bit flipped: 0x93 gives biome
    // 3 and theater 1.
    Biome = r[6] & 0x0F;
    Theater = (unsigned char)((r[6] >> 4) ^ 8);
    Time = (unsigned char)(r[7] ^ 0x80);
    Width = (unsigned char)(r[8] ^ 0x80);
    Height = (unsigned char)(r[9] ^ 0x80);
    NumPlayers = (unsigned char)(r[10] ^ 0x80);
    // Unlike its neighbours this value is signed: 0x7E gives -2, where the flip used above would
    // give 254.
    Veinholes = int(r[11]) - 128;
    // The row order and the min, max, default order within a row follow the record, so rearranging
    // them would change the meaning of the bytes.
    unsigned char* const groups[8][3] = {
        {&CliffsMin, &CliffsMax, &CliffsDefault},
        {&AccessibilityMin, &AccessibilityMax, &AccessibilityDefault},
        {&HillsMin, &HillsMax, &HillsDefault},
        {&VerditeAmountMin, &VerditeAmountMax, &VerditeAmountDefault},
        {&VerditeFieldsMin, &VerditeFieldsMax, &VerditeFieldsDefault},
        {&WaterMin, &WaterMax, &WaterDefault},
        {&VegetationMin, &VegetationMax, &VegetationDefault},
        {&CitiesMin, &CitiesMax, &CitiesDefault},
    };
    for (int g = 0; g < 8; g++) {
        // The top bit is dropped, leaving 0 to 127. Group 2, value 1 reads byte 19 into HillsMax;
        // the last group ends at byte 35, just before Reserved.
        for (int v = 0; v < 3; v++) *groups[g][v] = r[12 + 3 * g + v] & 0x7F;
    }
    Reserved = Big32(r + 36);
    Flags = Big32(r + 40);
}

// The caller owns the new object. TechLevel and flag bits 0, 1 and 9 are not carried over, though
// To_String prints them.
GameOptionsType* VNSTerritory::Get_Game_Options() const {
    GameOptionsType* options = new GameOptionsType;
    options->Bases = (Flags & 0x10) != 0;
    options->Credits = StartingCredits;
    options->BridgeDestruction = (Flags & 0x80) != 0;
    options->Crates = (Flags & 0x100) != 0;
    options->UnitCount = UnitCount;
    options->AlliesAllowed = (Flags & 0x04) != 0;
    options->HarvesterTruce = (Flags & 0x08) != 0;
    options->FogOfWar = (Flags & 0x40) != 0;
    options->MCVRedeploys = (Flags & 0x20) != 0;
    options->AIPlayers = 0;
    options->AIDifficulty = 1;
    options->BuildOffAlly = false;
    return options;
}

char* VNSTerritory::To_String() const {
    enum { SIZE = 2048 };
    char* out = new char[SIZE]();
    auto bit = [this](int n) { return int((Flags >> n) & 1); };
    // The arguments must stay in the order of the labels; bits 0 to 9 of Flags fill the run from
    // time transitions to blue verdite.
    std::snprintf(out, SIZE,
                  "UnitCount\t\t%d\nTechLevel\t\t%d\n"
                  "StartingCredits\t%d\nSeed\t\t\t%d\n"
                  "Width\t\t\t%d\nHeight\t\t\t%d\n"
                  "NumPlayers\t\t%d\nBiome\t\t\t%d\n"
                  "Time\t\t\t%d\nCliffsMin\t\t%d\n"
                  "CliffsMax\t\t%d\nHillsMin\t\t%d\n"
                  "HillsMax\t\t%d\nAccessibilityMin\t%d\n"
                  "AccessibilityMax\t%d\nWaterMin\t\t%d\n"
                  "WaterMax\t\t%d\nVerditeAmountMin\t%d\n"
                  "VerditeAmountMax\t%d\nVerdite_Fields_Min\t%d\n"
                  "VerditeFieldsMax\t%d\nVegetationMin\t\t%d\n"
                  "VegetationMax\t\t%d\nCitiesMin\t\t%d\n"
                  "CitiesMax\t\t%d\nTime transitions\t\t%d\n"
                  "Verdite Creatures\t%d\nAllies\t\t\t%d\n"
                  "Harvester Truce\t\t%d\nBases\t\t\t%d\n"
                  "Re-deployable MCV\t%d\nFog of War\t\t%d\n"
                  "Destroyable Bridges\t%d\nCrates\t\t\t%d\n"
                  "Blue verdite\t\t%d\n"
                  "Veinholes\t\t%d\nCliffsDefault\t\t%d\n"
                  "HillsDefault\t\t%d\nAccessibilityDefault\t\t%d\n"
                  "WaterDefault\t\t%d\nVerditeAmountDefault\t\t%d\n"
                  "VerditeFieldsDefault\t\t%d\nVegetationDefault\t\t%d\n"
                  "CitiesDefault\t\t%d\n",
                  UnitCount, TechLevel, StartingCredits, Seed, Width, Height, NumPlayers, Biome, Time,
                  CliffsMin, CliffsMax, HillsMin, HillsMax, AccessibilityMin, AccessibilityMax, WaterMin,
                  WaterMax, VerditeAmountMin, VerditeAmountMax, VerditeFieldsMin, VerditeFieldsMax,
                  VegetationMin, VegetationMax, CitiesMin, CitiesMax, bit(0), bit(1), bit(2), bit(3), bit(4),
                  bit(5), bit(6), bit(7), bit(8), bit(9), Veinholes, CliffsDefault, HillsDefault,
                  AccessibilityDefault, WaterDefault, VerditeAmountDefault, VerditeFieldsDefault,
                  VegetationDefault, CitiesDefault);
    return out;
}

// The texts start as empty heap strings, so Parse and the destructor can delete them and To_String
// can print them even when a NACK ended the parse early.
VNSState::VNSState() : ShortDesc(new char[1]()), LongDesc(new char[1]()), WebURL(new char[1]()) {}

VNSState::~VNSState() {
    delete[] ShortDesc;
    delete[] LongDesc;
    delete[] WebURL;
    if (OwnerHistory != nullptr) {
        // NumTicks is the row count here, so it must still hold the value Create_History allocated
        // with.
        for (unsigned t = 0; t < NumTicks; t++) delete[] OwnerHistory[t];
        delete[] OwnerHistory;
    }
}

// A malformed record gives a null pointer. A well-formed NACK still gives a state, with its texts
// empty.
rc_ptr<VNSState> VNSState::Create(char const* buffer, int length) {
    if (!Well_Formed(reinterpret_cast<unsigned char const*>(buffer), length)) return rc_ptr<VNSState>();
    rc_ptr<VNSState> state(new VNSState);
    state->Parse(buffer, length);
    return state;
}

bool VNSState::Parse(char const* buffer, int length) {
    TickTime = 0;
    PacketClass packet(buffer, length);
    if (packet.Find_Field("NACK") != nullptr) return true;
    if (packet.Find_Field("TOTK") != nullptr) {
        PreviousCycle = true;
        // The field holds the last tick's number and counting starts at 0, so 30 means 31 ticks.
        // Here the whole cycle is covered; in the other branch, CRTK 10 with CYLN 30 gives 11
        // ticks of 31.
        CycleLength = NumTicks = Read32(packet, "TOTK") + 1;
    } else {
        PreviousCycle = false;
        NumTicks = Read32(packet, "CRTK") + 1;
        CycleLength = Read32(packet, "CYLN") + 1;
    }
    packet.Get_Field("CMID", MapID);
    CycleID = Read32(packet, "CYID");
    TickTime = PreviousCycle ? 0 : Read32(packet, "TICC");
    delete[] ShortDesc;
    ShortDesc = Copy_Text(packet, "SDSC");
    delete[] LongDesc;
    LongDesc = Copy_Text(packet, "LDSC");
    delete[] WebURL;
    WebURL = Copy_Text(packet, "WURL");
    if (PreviousCycle) {
        // This kind of record gets a fixed territory count and no territory objects, so
        // Territories stays empty while the history can still be unpacked.
        NumTerritories = PREVIOUS_CYCLE_TERRITORIES;
    } else if (FieldClass* field = packet.Find_Field("MPVC")) {
        Create_Territories(static_cast<unsigned char const*>(field->Data),
                           field->Data != nullptr ? field->Size : 0);
    }
    if (FieldClass* field = packet.Find_Field("HSVC")) {
        // The result is ignored: a history that doesn't fit leaves OwnerHistory null and the rest
        // of the state usable.
        Create_History(static_cast<unsigned char const*>(field->Data),
                       field->Data != nullptr ? field->Size : 0);
    }
    return true;
}

void VNSState::Create_Territories(unsigned char const* data, int length) {
    NumTerritories = 0;
    if (data == nullptr) return;
    // Only whole records are taken; a shorter remainder at the end is ignored.
    for (int at = 0; at + VNSTerritory::RECORD_SIZE <= length; at += VNSTerritory::RECORD_SIZE) {
        rc_ptr<VNSTerritory> territory = VNSTerritory::Create();
        // The index equals the territory's position in Territories and its column in the owner
        // history.
        territory->TerritoryIndex = int(NumTerritories);
        territory->Decode(data + at);
        Territories.Add(territory);
        NumTerritories++;
    }
}

bool VNSState::Create_History(unsigned char const* data, int length) {
    // In 64 bits: a tick count near 2^32 times the row bytes would wrap in 32 and pass.
    unsigned long long const row = (NumTerritories + 3ull) / 4;
    if (data == nullptr || NumTerritories == 0 || NumTicks == 0 || length < 0 ||
        (unsigned long long)NumTicks * row > (unsigned long long)length)
        return false;
    OwnerHistory = new unsigned char*[NumTicks];
    unsigned char const* at = data;
    for (unsigned t = 0; t < NumTicks; t++) {
        OwnerHistory[t] = new unsigned char[NumTerritories];
        // The lowest bits come first: a byte of 0x24 gives territories 0 to 3 the codes 0, 1, 2,
        // 0.
        for (unsigned k = 0; k < NumTerritories; k++) OwnerHistory[t][k] = (at[k / 4] >> (2 * (k % 4))) & 3;
        at += row;
    }
    return true;
}

char* VNSState::To_String() const {
    char* out = new char[DUMP_SIZE]();
    size_t used = 0;
    if (!Put(out, used, "VNSState::To_String printout\n") ||
        !Put(out, used, "----------------------------\n") || !Put(out, used, "ShortDesc: %s\n", ShortDesc) ||
        !Put(out, used, "LongDesc: %s\n", LongDesc) || !Put(out, used, "MapID: %d\n", int(MapID)) ||
        !Put(out, used, "CycleID: %d\n", int(CycleID)) ||
        !Put(out, used, "NumTerritories: %d\n", int(NumTerritories)) ||
        !Put(out, used, "NumTicks: %d\n", int(NumTicks)) ||
        !Put(out, used, "TickTime: %d seconds\n", int(TickTime)))
        return out;
    for (int i = 0; i < Territories.Count(); i++) {
        if (!Put(out, used, "Territory #%d\n", i) || !Put(out, used, "-------------\n")) return out;
        char* dump = Territories[i]->To_String();
        bool const fits = Append(out, used, DUMP_SIZE, dump);
        // Freed before the result is tested, so the early return doesn't leak it.
        delete[] dump;
        if (!fits) return out;
    }
    if (OwnerHistory == nullptr) return out;
    for (unsigned i = 0; i < NumTicks; i++) {
        if (!Put(out, used, "Tick #%d\n", int(i)) || !Put(out, used, "--------\n")) return out;
        for (unsigned j = 0; j < NumTerritories; j++) {
            int const code = OwnerHistory[i][j];
            // Codes 0 and 3 both print as contested.
            if (!Put(out, used, "Territory %d: %s", int(j),
                     code == 2   ? "Veil\n"
                     : code == 1 ? "Aegis\n"
                                 : "Contested\n"))
                return out;
        }
    }
    return out;
}
