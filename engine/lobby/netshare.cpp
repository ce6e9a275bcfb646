// The lobby's slot model: the placeholders, the slots, seating and releasing, and the choices.
#include "lobby/netshare.h"

#include <cstdio>
#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/gdlgsupp.h"
#include "frontend/windlg.h"
#include "lobby/multiplayer.h"
#include "lobby/netshare_options.h"
#include "ownerdraw/odmessages.h"
#include "session/session.h"

// Keeps eight slot pointers, each aimed at a joined player's entry or at a shared placeholder, so
// what a slot holds is told by comparing addresses. Init_Lobby_Entries has to run before
// Fill_Slots or Reset_Slots, because these copy the placeholder pointers as they are at that
// moment. Seating and releasing then swap pointers in the array, and the tests, counts and
// per-slot values read them back. A player's choices live in its own entry, a computer's in
// Session.Options under the slot's index, and the Slot_ functions hide that split from the list
// builders. Free_Lobby_Entries ends the cycle and leaves the slots null until they are filled
// again.
NodeNameType* LobbyOpenEntry = nullptr;
NodeNameType* LobbyClosedEntry = nullptr;
NodeNameType* LobbyEasyAIEntry = nullptr;
NodeNameType* LobbyNormalAIEntry = nullptr;
NodeNameType* LobbyHardAIEntry = nullptr;
NodeNameType* LobbyWaitingEntry = nullptr;
NodeNameType* LobbyObserverEntry = nullptr;
WCHAR const* LobbyEntryTexts[LOBBY_PLACEHOLDERS] = {};
// Searched as a set by Is_Lobby_Name. The order differs from PLACEHOLDERS, where index 2 is the
// easy computer and not Waiting, so the two arrays must not be paired by index.
char const* const LobbyEntryCodes[LOBBY_PLACEHOLDERS] = {
    "@Open@", "@Closed@", "@Waiting@", "@EasyAI@", "@MediumAI@", "@HardAI@", "@OpenObserver@"};

NodeNameType* Slots[LOBBY_SLOTS] = {};
int LocalSlot = -1;
int LobbyObserverSlot = -1;
int LobbySlotCount = 8;
int LobbyExtraSlot = 0;

char SlotCountries[SLOT_LIST_LENGTH], SlotCountriesOld[SLOT_LIST_LENGTH];
char SlotColors[SLOT_LIST_LENGTH], SlotColorsOld[SLOT_LIST_LENGTH];
char SlotStarts[SLOT_LIST_LENGTH], SlotStartsOld[SLOT_LIST_LENGTH];
char SlotTeams[SLOT_LIST_LENGTH], SlotTeamsOld[SLOT_LIST_LENGTH];
WCHAR SlotNames[SLOT_NAMES_LENGTH], SlotNamesOld[SLOT_NAMES_LENGTH];

namespace {

// The placeholders in the labels' order, each with its label, description and kind.
struct PlaceholderInfo {
    // Points at the global and not at the entry, since the table is constant while the entries are
    // allocated and freed during the run.
    NodeNameType** Entry;
    char const* Label;
    char const* Code;
    char const* Description;
    // The number that the option record stores; -1 for Waiting, which Get_Entry_Kind turns into
    // Open.
    int Kind;
    // Runs downwards: 2 for easy, 1 for normal, 0 for hard. Because 0 is a real level, -1 marks
    // the entries that are no computer.
    int Difficulty;
};
// Init_Lobby_Entries uses one index for this table and for LobbyEntryTexts, so a reordered row
// moves its label's place in that array too.
PlaceholderInfo const PLACEHOLDERS[LOBBY_PLACEHOLDERS] = {
    {&LobbyOpenEntry, "GUI:Open", "@Open@", "STT:PlayerOpen", LOBBY_KIND_OPEN, -1},
    {&LobbyClosedEntry, "GUI:Closed", "@Closed@", "STT:PlayerClosed", LOBBY_KIND_CLOSED, -1},
    {&LobbyEasyAIEntry, "GUI:AIEasy", "@EasyAI@", "STT:PlayerDumbAI", LOBBY_KIND_EASY, 2},
    {&LobbyNormalAIEntry, "GUI:AINormal", "@MediumAI@", "STT:PlayerSmartAI", LOBBY_KIND_NORMAL, 1},
    {&LobbyHardAIEntry, "GUI:AIHard", "@HardAI@", "STT:PlayerGeniusAI", LOBBY_KIND_HARD, 0},
    {&LobbyWaitingEntry, "GUI:Waiting", "@Waiting@", "STT:PlayerHuman", -1, -1},
    {&LobbyObserverEntry, "GUI:OpenObserver", "@OpenObserver@", "STT:PlayerOpenObserver", LOBBY_KIND_OBSERVER,
     -1},
};

// Finds a placeholder by address, so a player who is named like a label is not mistaken for one.
// The null test comes first because placeholders that are not yet allocated are null too and would
// match a null entry.
PlaceholderInfo const* Info_Of(NodeNameType const* entry) {
    if (entry == nullptr) return nullptr;
    for (PlaceholderInfo const& info : PLACEHOLDERS)
        if (*info.Entry == entry) return &info;
    return nullptr;
}

bool Valid_Slot(int slot) {
    return slot >= 0 && slot < LOBBY_SLOTS;
}

// Upper-cases ASCII and Latin-1 letters without the locale, so é (0xE9) becomes É (0xC9). The
// division sign 0xF7 is left out because subtracting 32 would turn it into the multiplication
// sign, and 0xFF stays as it is because its capital lies outside Latin-1.
WCHAR Fold(WCHAR c) {
    if (c >= u'a' && c <= u'z') return WCHAR(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return WCHAR(c - 32);
    return c;
}

bool Same_Folded(WCHAR const* a, WCHAR const* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (Fold(*a) != Fold(*b)) return false;
    // The loop ends when either text does; the last comparison then holds only if both ended
    // together, so "Ann" and "Anna" differ.
    return *a == *b;
}

// The cast through unsigned char keeps bytes above 127 from being sign-extended into other wide
// characters.
bool Same_Exact(WCHAR const* a, char const* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (*a != WCHAR((unsigned char)*b)) return false;
    return *a == 0 && *b == 0;
}

bool Same_Exact(WCHAR const* a, WCHAR const* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (*a != *b) return false;
    return *a == *b;
}

// The name as 8-bit text: characters above 255 become '?'.
void Narrow_Name(WCHAR const* in, char* out, int size) {
    int n = 0;
    for (; in[n] != 0 && n + 1 < size; ++n) out[n] = in[n] < 256 ? char(in[n]) : '?';
    out[n] = 0;
}

bool Same_Narrow_Folded(char const* a, char const* b) {
    for (; *a != 0 && *b != 0; ++a, ++b) {
        WCHAR const x = Fold(WCHAR((unsigned char)*a));
        WCHAR const y = Fold(WCHAR((unsigned char)*b));
        if (x != y) return false;
    }
    return *a == *b;
}

// Only the network and internet game types take the mode's own default; with another type, or with
// no mode set, the answer is -2.
int Default_Country() {
    bool const lobby = Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
    return Session.GameMode != nullptr && lobby ? Session.GameMode->DefaultCountry() : -2;
}

#if TV2_EDITION_QM
constexpr int LAST_COUNTRY = 9;
#else
constexpr int LAST_COUNTRY = 8;
#endif

// The most players the rules and the map allow; the rules' 8 while unset.
int Player_Room() {
    // The smaller of the two limits wins and is kept within 0..8: rules of 6 on a map for 4 give
    // 4. Slots_Filled uses the result as a slot index, so the clamp matters.
    int const rules = Session.MaxPlayers > 0 ? Session.MaxPlayers : LOBBY_SLOTS;
    int n = rules < Session.ScenarioMaxPlayers ? rules : Session.ScenarioMaxPlayers;
    if (n < 0) n = 0;
    return n > LOBBY_SLOTS ? LOBBY_SLOTS : n;
}

// Writes the eight values through the callback, as in "3,-2,-2,". It stops at the first item that
// does not fit, and snprintf keeps the text terminated.
void Put_List(char* out, int size, int (*value)(int)) {
    if (size <= 0) return;
    int at = 0;
    out[0] = 0;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        int const n = std::snprintf(out + at, size_t(size - at), "%d,", value(i));
        if (n < 0 || at + n >= size) break;
        at += n;
    }
}

bool List_Changed(char* now, char* old, int (*value)(int)) {
    // The previous list has to be saved before the new one is built over it. Both buffers must
    // hold SLOT_LIST_LENGTH characters, as the whole length is copied.
    std::memcpy(old, now, SLOT_LIST_LENGTH);
    Put_List(now, SLOT_LIST_LENGTH, value);
    return std::strcmp(now, old) != 0;
}

} // namespace

// Lifetime --------------------------------------------------------------------------------------

void Init_Lobby_Entries() {
    // The observer wish of an earlier run is read when the lobby first opens in this one.
    static bool wish_read = false;
    // The flag outlives Free_Lobby_Entries, so a wish changed during the run is not overwritten by
    // the stored one when the lobby opens again.
    if (!wish_read) {
        wish_read = true;
        Load_Observer_Mode();
    }
    for (int i = 0; i < LOBBY_PLACEHOLDERS; i++) {
        if (LobbyEntryTexts[i] == nullptr)
            LobbyEntryTexts[i] = StringTable::LoadString(PLACEHOLDERS[i].Label);
        // Entries that exist are kept, so a repeated call does not invalidate the pointers already
        // in Slots.
        if (*PLACEHOLDERS[i].Entry != nullptr) continue;
        NodeNameType* const entry = new NodeNameType{};
        entry->Country = 0;
        entry->Color = 0;
        entry->CountryKind = 0;
        entry->ColorKind = 0;
        entry->HouseIndex = 0;
        entry->ProcessTime = 0;
#if TV2_EDITION_QM
        entry->Start = 0;
        entry->Team = 0;
#endif
        WCHAR const* const label = LobbyEntryTexts[i] != nullptr ? LobbyEntryTexts[i] : u"";
        int n = 0;
        // The copy takes at most NAME_LENGTH characters, which leaves index NAME_LENGTH for the
        // terminator. A label that did not load gives an empty name.
        for (; label[n] != 0 && n < NodeNameType::NAME_LENGTH; n++) entry->Name[n] = label[n];
        entry->Name[n] = 0;
        *PLACEHOLDERS[i].Entry = entry;
    }
}

void Free_Lobby_Entries() {
    for (PlaceholderInfo const& info : PLACEHOLDERS) {
        delete *info.Entry;
        *info.Entry = nullptr;
    }
    // The labels live in the string table, which may be gone or another by the next start.
    for (WCHAR const*& text : LobbyEntryTexts) text = nullptr;
    // The list owns its players: the entries are deleted here, before Clear drops the pointers to
    // them. A pointer to a lobby player kept elsewhere is dangling after this call.
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++) delete Session.LobbyPlayers[i];
    Session.LobbyPlayers.Clear();
    // The slots referred to what is gone.
    for (NodeNameType*& slot : Slots) slot = nullptr;
    LocalSlot = -1;
}

int Lobby_Slot_Limit() {
#if TV2_EDITION_QM
    return Session.Type == GAME_INTERNET ? 6 : LOBBY_SLOTS;
#else
    return Session.Type == GAME_INTERNET ? 4 : LOBBY_SLOTS;
#endif
}

void Fill_Slots() {
    // Every slot shares the same Open entry, so writing to a slot's entry without first checking
    // that it is a real player would change all open slots at once.
    for (int i = 0; i < LOBBY_SLOTS; i++) Slots[i] = LobbyOpenEntry;
    if (Session.Type == GAME_INTERNET)
        for (int i = Lobby_Slot_Limit(); i < LOBBY_SLOTS; i++) Slots[i] = LobbyClosedEntry;
}

void Reset_Slots() {
    Fill_Slots();
    LocalSlot = -1;
    Session.Options.AIPlayers = 0;
    // -1 marks a slot without computer values. Is_Color_Taken looks through the whole colour
    // array, so a colour left here would still count as used.
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        Session.Options.AICountries[i] = -1;
        Session.Options.AIColors[i] = -1;
    }
    // Only the name lists are emptied here; the country and colour lists have Clear_Slot_Lists.
    SlotNames[0] = 0;
    SlotNamesOld[0] = 0;
}

void Clear_Slot_Lists() {
    // With the lists empty, the next Country_List_Changed or Color_List_Changed compares eight
    // fresh values with nothing and answers true.
    SlotColors[0] = SlotColorsOld[0] = 0;
    SlotCountries[0] = SlotCountriesOld[0] = 0;
}

// Seating ---------------------------------------------------------------------------------------

void Set_Player_Slot(NodeNameType* entry, int slot) {
    if (Valid_Slot(slot)) Slots[slot] = entry;
}

void Seat_First_Player(int slot) {
    if (!Valid_Slot(slot)) return;
    // The first lobby player is taken to be the local one, as in Local_Entry. With an empty list
    // LocalSlot is still set and the slot becomes null.
    LocalSlot = slot;
    Slots[slot] = Session.LobbyPlayers.Count() > 0 ? Session.LobbyPlayers[0] : nullptr;
}

// Takes the lowest slot that fits. An observer goes only to the Observer place and a player only
// to an Open slot, so the answer can be -1 although slots of the other sort are free.
int Assign_Slot(NodeNameType* entry) {
    if (entry == nullptr) return -1;
    bool const observer = Is_Observer_Player(entry);
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        bool const fits = observer ? Slots[i] == LobbyObserverEntry && LobbyObserverEntry != nullptr
                                   : Slots[i] == LobbyOpenEntry && LobbyOpenEntry != nullptr;
        if (!fits) continue;
        Slots[i] = entry;
        return i;
    }
    return -1;
}

namespace {
// An observer leaves the Observer place behind and not an Open slot, or the next observer would
// find none.
void Release_Slot(int slot) {
    NodeNameType const* const leaving = Slots[slot];
    if (Is_Observer_Player(leaving)) {
        Slots[slot] = LobbyObserverEntry;
        return;
    }
    // When the host observes, one more playing slot exists. An internet game with a limit of 4
    // then reopens slots 0 to 4, while a slot from 5 on goes back to Closed.
    int const extra = Session.Type == GAME_INTERNET && LobbyObserverSlot == 0 ? 1 : 0;
    Slots[slot] = slot < Lobby_Slot_Limit() + extra ? LobbyOpenEntry : LobbyClosedEntry;
}
} // namespace

void Release_Slot_By_Address(IPXAddressClass const& address) {
    for (int i = 0; i < LOBBY_SLOTS; i++)
        if (Slots[i] != nullptr && Slots[i]->Address == address) return Release_Slot(i);
}

// The given name is 8-bit, so each slot's name is narrowed the same way before comparing.
// Characters above 255 become '?', and a name sent with '?' in their place still matches. Case is
// ignored, and only the first match is released.
void Release_Slot_By_Name(char const* name) {
    if (name == nullptr) return;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        if (Slots[i] == nullptr) continue;
        char narrow[NodeNameType::NAME_LENGTH + 1];
        Narrow_Name(Slots[i]->Name, narrow, int(sizeof narrow));
        if (Same_Narrow_Folded(narrow, name)) return Release_Slot(i);
    }
}

// Placeholders are compared too, so the label of an open slot finds the first open slot. Case is
// ignored, unlike in Find_Lobby_Name.
int Find_Slot_By_Name(WCHAR const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < LOBBY_SLOTS; i++)
        if (Slots[i] != nullptr && Same_Folded(Slots[i]->Name, name)) return i;
    return -1;
}

// Kinds and names -------------------------------------------------------------------------------

int Get_Entry_Kind(NodeNameType const* entry) {
    PlaceholderInfo const* const info = Info_Of(entry);
    // Players, null and Waiting all count as Open, so a seat held by a person is remembered as a
    // free one.
    return info != nullptr && info->Kind > 0 ? info->Kind : LOBBY_KIND_OPEN;
}

// A number that no row carries answers null, which Load_Lobby_Options replaces with the Open
// entry.
NodeNameType* Get_Kind_Entry(int kind) {
    for (PlaceholderInfo const& info : PLACEHOLDERS)
        if (info.Kind == kind) return *info.Entry;
    return nullptr;
}

int Get_AI_Difficulty(NodeNameType const* entry) {
    PlaceholderInfo const* const info = Info_Of(entry);
    return info != nullptr ? info->Difficulty : -1;
}

WCHAR const* Entry_Type_Name(NodeNameType const* entry) {
    PlaceholderInfo const* const info = Info_Of(entry);
    return StringTable::LoadString(info != nullptr ? info->Description : "STT:PlayerHuman");
}

char const* Lobby_Entry_Name(NodeNameType const* entry) {
    PlaceholderInfo const* const info = Info_Of(entry);
    return info != nullptr ? info->Code : "@Waiting@";
}

bool Is_Lobby_Name(WCHAR const* text) {
    if (text == nullptr) return false;
    for (char const* code : LobbyEntryCodes)
        if (Same_Exact(text, code)) return true;
    return false;
}

void Get_Slot_Names(WCHAR* out, int size) {
    if (out == nullptr || size <= 0) return;
    int at = 0;
    // Keeps the last character for the terminator; once the buffer is full, further characters are
    // dropped and the loops simply run out.
    auto put = [&](WCHAR c) {
        if (at + 1 < size) out[at++] = c;
    };
    for (NodeNameType const* entry : Slots) {
        if (Is_Real_Player_Entry(entry)) {
            for (int i = 0; entry->Name[i] != 0 && i < NodeNameType::NAME_LENGTH; i++) put(entry->Name[i]);
        } else {
            // Placeholders go out as codes and not as labels, since labels come from the string
            // table and may differ between machines. A null slot is written as "@Waiting@".
            for (char const* c = Lobby_Entry_Name(entry); *c != 0; ++c) put(WCHAR((unsigned char)*c));
        }
        put(u',');
    }
    out[at] = 0;
}

NodeNameType* Find_Lobby_Entry_By_Name(WCHAR const* code) {
    if (code == nullptr) return nullptr;
    for (PlaceholderInfo const& info : PLACEHOLDERS)
        if (Same_Exact(code, info.Code)) return *info.Entry;
    return nullptr;
}

// Placeholders are searched before players, so a player whose name equals a label exactly is
// hidden behind that placeholder.
NodeNameType* Find_Lobby_Name(WCHAR const* name) {
    if (name == nullptr) return nullptr;
    // Open, Closed, the three computers, Waiting, Observer: the labels' order.
    for (PlaceholderInfo const& info : PLACEHOLDERS)
        if (*info.Entry != nullptr && Same_Exact((*info.Entry)->Name, name)) return *info.Entry;
    for (int i = 0; i < Session.LobbyPlayers.Count(); i++)
        if (Session.LobbyPlayers[i] != nullptr && Same_Exact(Session.LobbyPlayers[i]->Name, name))
            return Session.LobbyPlayers[i];
    return nullptr;
}

// Tests and counts ------------------------------------------------------------------------------

bool Is_Placeholder_Entry(NodeNameType const* entry) {
    return Info_Of(entry) != nullptr;
}

// Null is neither a placeholder nor a player, so this test also serves as the null check before an
// entry's fields are read.
bool Is_Real_Player_Entry(NodeNameType const* entry) {
    return entry != nullptr && !Is_Placeholder_Entry(entry);
}

bool Is_AI_Entry(NodeNameType const* entry) {
    return entry != nullptr &&
           (entry == LobbyEasyAIEntry || entry == LobbyNormalAIEntry || entry == LobbyHardAIEntry);
}

// True for players and computers alike; only null, Open, Closed, the Observer place and Waiting
// are left out.
bool Is_Seated_Entry(NodeNameType const* entry) {
    return entry != nullptr && entry != LobbyOpenEntry && entry != LobbyClosedEntry &&
           entry != LobbyObserverEntry && entry != LobbyWaitingEntry;
}

bool Is_Observer_Player(NodeNameType const* entry) {
    return Is_Real_Player_Entry(entry) && entry->Team_Id == -1;
}

bool Is_Observer_Entry(NodeNameType const* entry) {
    return entry != nullptr && (entry == LobbyObserverEntry || Is_Observer_Player(entry));
}

int Count_AI_Slots() {
    int n = 0;
    for (NodeNameType const* entry : Slots)
        if (Is_AI_Entry(entry)) n++;
    return n;
}

// With room for 4, slots 0 to 3 must not be Open. If the host observes, slot 4 is a playing slot
// as well and is checked last; with room for 8 there is no slot left to add, and index 8 would be
// past the array.
bool Slots_Filled() {
    int const n = Player_Room();
    for (int i = 0; i < n; i++)
        if (Slots[i] == LobbyOpenEntry) return false;
    if (n > 7 || LobbyObserverSlot != 0) return true;
    return Slots[n] != LobbyOpenEntry;
}

bool No_Observer_Slot() {
    for (NodeNameType const* entry : Slots)
        if (entry != nullptr && entry == LobbyObserverEntry) return false;
    return true;
}

bool Seated_Observer() {
    return Valid_Slot(LobbyObserverSlot) && Is_Observer_Player(Slots[LobbyObserverSlot]);
}

bool Channel_Full() {
    // A seated observer takes no playing room. The comparison is strict: with room for 4, four
    // players answer false and five answer true.
    int const players = Session.LobbyPlayers.Count() - (Seated_Observer() ? 1 : 0);
    return Player_Room() < players;
}

bool Is_Color_Taken(int color, NodeNameType const* except) {
    // -2 can be held by any number of slots at once, so it does not count as taken.
    if (color == -2) return false;
    for (NodeNameType const* entry : Slots)
        if (Is_Real_Player_Entry(entry) && entry != except && entry->Get_Color() == color) return true;
    // The whole array is searched, whatever the slots now hold. This is why Set_Slot_Country
    // writes -1 once a slot is no longer a computer's.
    for (int value : Session.Options.AIColors)
        if (value == color) return true;
    return false;
}

bool Is_Start_Taken(int start, NodeNameType const* except) {
#if TV2_EDITION_QM
    if (start == -2) return false;
    for (NodeNameType const* entry : Slots)
        if (Is_Real_Player_Entry(entry) && entry != except && entry->Start == start) return true;
    for (int value : Session.Options.AIStartLocations)
        if (value == start) return true;
#else
    (void)start;
    (void)except;
#endif
    return false;
}

bool Is_Slot_Accepted(int slot) {
    if (!Valid_Slot(slot) || Slots[slot] == nullptr) return false;
    // Computers have no acceptance of their own and count as accepted at once.
    return Is_AI_Entry(Slots[slot]) || Slots[slot]->Accepted == 1;
}

// Per-slot values -------------------------------------------------------------------------------

int Slot_Country(int slot) {
    if (!Valid_Slot(slot)) return -2;
    NodeNameType const* const entry = Slots[slot];
    if (Is_AI_Entry(entry)) return Session.Options.AICountries[slot];
    // The free Observer place reports -3, while Open, Closed, Waiting and null report the default
    // country.
    if (entry == LobbyObserverEntry) return -3;
    if (Is_Real_Player_Entry(entry)) return entry->Get_Country();
    return Default_Country();
}

int Slot_Color(int slot) {
    if (!Valid_Slot(slot)) return -2;
    NodeNameType const* const entry = Slots[slot];
    if (Is_AI_Entry(entry)) return Session.Options.AIColors[slot];
    if (Is_Real_Player_Entry(entry)) return entry->Get_Color();
    return -2;
}

int Slot_Start(int slot) {
#if TV2_EDITION_QM
    if (!Valid_Slot(slot)) return -2;
    NodeNameType const* const entry = Slots[slot];
    if (Is_AI_Entry(entry)) return Session.Options.AIStartLocations[slot];
    if (Is_Real_Player_Entry(entry)) return entry->Start;
#else
    (void)slot;
#endif
    return -2;
}

int Slot_Team(int slot) {
#if TV2_EDITION_QM
    if (!Valid_Slot(slot)) return -2;
    NodeNameType const* const entry = Slots[slot];
    if (Is_AI_Entry(entry)) return Session.Options.AITeams[slot];
    if (Is_Real_Player_Entry(entry)) return entry->Team;
#else
    (void)slot;
#endif
    return -2;
}

// Choices ---------------------------------------------------------------------------------------

namespace {
NodeNameType* Local_Entry() {
    return Session.LobbyPlayers.Count() > 0 ? Session.LobbyPlayers[0] : nullptr;
}
} // namespace

void Set_Slot_Country(HWND dialog, int combo) {
    int const slot = Side_Combo_Slot(combo);
    if (!Valid_Slot(slot)) return;
    int value = Side_Combo_Data(dialog, combo);
    // Both editions check: the value may have come from another machine.
    if (value < -3 || value > LAST_COUNTRY)
        value = Session.GameMode != nullptr ? Session.GameMode->DefaultCountry() : -2;
    GameOptionsType& options = Session.Options;
    if (slot == LocalSlot) {
        // The choice is kept twice, in the session and in the player's entry, and Slot_Country
        // reads the entry. Both have to change together.
        Session.Set_Side(value, false);
        if (NodeNameType* const local = Local_Entry()) local->Set_Country(value);
    } else if (Is_AI_Entry(Slots[slot])) {
        options.AICountries[slot] = value;
    } else {
        // A slot that is neither local nor a computer's loses its computer values, which frees its
        // colour for others.
        options.AICountries[slot] = -1;
        options.AIDifficulties[slot] = -1;
        options.AIColors[slot] = -1;
    }
}

void Set_Slot_Color(HWND dialog, int combo) {
    int const slot = Color_Combo_Slot(combo);
    if (!Valid_Slot(slot)) return;
    int value = Color_Combo_Data(dialog, combo);
    if (value < -2 || value > 7) value = -2;
    if (slot == LocalSlot) {
        Color_Combo_Changed(dialog, combo);
        NodeNameType* const local = Local_Entry();
        // The local entry is left out, so choosing one's present colour again is allowed. A colour
        // that another player or a computer slot holds becomes -2.
        int const color = Is_Color_Taken(value, local) ? -2 : value;
        Session.Set_Color(color, false);
        if (local != nullptr) local->Set_Color(color);
    } else {
        Session.Options.AIColors[slot] = value;
    }
}

void Set_Slot_Start(HWND dialog, int combo) {
#if TV2_EDITION_QM
    int const slot = Start_Combo_Slot(combo);
    if (!Valid_Slot(slot)) return;
    int value = Start_Combo_Data(dialog, combo);
    if (value < -2 || value > 7) value = -2;
    if (slot == LocalSlot) {
        Start_Combo_Changed(dialog, combo);
        if (NodeNameType* const local = Local_Entry())
            local->Start = Is_Start_Taken(value, local) ? -2 : value;
    } else {
        Session.Options.AIStartLocations[slot] = value;
    }
#else
    (void)dialog;
    (void)combo;
#endif
}

void Set_Slot_Team(HWND dialog, int combo) {
#if TV2_EDITION_QM
    int const slot = Team_Combo_Slot(combo);
    if (!Valid_Slot(slot)) return;
    int value = Team_Combo_Data(dialog, combo);
    // Teams 0 to 3 are kept, and everything else, -1 included, becomes -2.
    if (value < -2 || value > 3 || value == -1) value = -2;
    if (slot == LocalSlot) {
        Select_Team_Combo(dialog, combo, value);
        if (NodeNameType* const local = Local_Entry()) local->Team = value;
    } else {
        Session.Options.AITeams[slot] = value;
    }
#else
    (void)dialog;
    (void)combo;
#endif
}

void Apply_Team_Combos(HWND dialog) {
    for (int i = 0; i < LOBBY_SLOTS; i++) Set_Slot_Team(dialog, Player_Team_Combo_ID(i));
}

// Reads the combos straight into the players' entries and does not ask Is_Start_Taken, unlike
// Set_Slot_Start. Computer slots are not written.
void Apply_Start_Combos(HWND dialog) {
#if TV2_EDITION_QM
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        int const id = Player_Start_Combo_ID(i);
        Start_Combo_Changed(dialog, id);
        int value = Start_Combo_Data(dialog, id);
        if (value < -2 || value > 7) value = -2;
        if (Is_Real_Player_Entry(Slots[i])) Slots[i]->Start = value;
    }
#else
    (void)dialog;
#endif
}

// Change lists ----------------------------------------------------------------------------------

bool Country_List_Changed() {
    return List_Changed(SlotCountries, SlotCountriesOld, Slot_Country);
}

bool Color_List_Changed() {
    return List_Changed(SlotColors, SlotColorsOld, Slot_Color);
}

void Slot_Country_List(char* out, int size) {
    Put_List(out, size, Slot_Country);
}

void Slot_Color_List(char* out, int size) {
    Put_List(out, size, Slot_Color);
}

void Slot_Start_List(char* out, int size) {
    Put_List(out, size, Slot_Start);
}

void Slot_Team_List(char* out, int size) {
    Put_List(out, size, Slot_Team);
}

// Takes the options arrays as they are, for all eight slots, so a slot without a computer shows
// its stored marks such as -1. One edition writes three values for a slot and the other one.
void AI_Slot_String(char* out, int size) {
    if (size <= 0) return;
    int at = 0;
    out[0] = 0;
    GameOptionsType const& o = Session.Options;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
#if TV2_EDITION_QM
        int const n = std::snprintf(out + at, size_t(size - at), "%d,%d,%d,", o.AICountries[i],
                                    o.AIStartLocations[i], o.AITeams[i]);
#else
        int const n = std::snprintf(out + at, size_t(size - at), "%d,", o.AICountries[i]);
#endif
        if (n < 0 || at + n >= size) break;
        at += n;
    }
}

// Slot control ids ------------------------------------------------------------------------------

int Slot_Control_Id(int slot) {
    return Valid_Slot(slot) ? 1041 + slot : -1;
}

// The inverse of Slot_Control_Id: 1044 gives slot 3, and an id outside 1041..1048 gives -1.
int Control_Slot(int id) {
    return id >= 1041 && id <= 1048 ? id - 1041 : -1;
}

int Find_First_Player_Slot() {
    return Session.LobbyPlayers.Count() > 0 ? Find_Slot_By_Name(Session.LobbyPlayers[0]->Name) : -1;
}

// Combo helpers ---------------------------------------------------------------------------------

namespace {
enum : UINT {
    NS_CB_GETCOUNT = 0x146,
    NS_CB_GETCURSEL = 0x147,
    NS_CB_SETCURSEL = 0x14E,
    NS_CB_GETITEMDATA = 0x150,
};
} // namespace

intptr_t Combo_Selected_Data(HWND dialog, int id, int index) {
    HWND const combo = GetDlgItem(dialog, id);
    if (combo == nullptr) return -1;
    // The combo answers -1 when nothing is selected, which the next test catches. Item data of -1
    // cannot be told from "none", so Combo_Selected_Entry reads both as null.
    if (index == -1) index = int(SendMessageA(combo, NS_CB_GETCURSEL, 0, 0));
    if (index < 0) return -1;
    return intptr_t(SendMessageA(combo, NS_CB_GETITEMDATA, WPARAM(index), 0));
}

NodeNameType* Combo_Selected_Entry(HWND dialog, int id, int index) {
    intptr_t const data = Combo_Selected_Data(dialog, id, index);
    return data == -1 ? nullptr : reinterpret_cast<NodeNameType*>(data);
}

void Select_Combo_By_Data(HWND dialog, int id, intptr_t data) {
    HWND const combo = GetDlgItem(dialog, id);
    if (combo == nullptr) return;
    // The combo is hidden while its selection moves and is shown again at the end, also when no
    // item matched and the old selection stays. A combo that was hidden before the call is
    // therefore visible after it.
    ShowWindow(combo, SW_HIDE);
    int const count = int(SendMessageA(combo, NS_CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; i++) {
        if (intptr_t(SendMessageA(combo, NS_CB_GETITEMDATA, WPARAM(i), 0)) != data) continue;
        SendMessageA(combo, NS_CB_SETCURSEL, WPARAM(i), 0);
        break;
    }
    ShowWindow(combo, SW_SHOW);
}

// Names -----------------------------------------------------------------------------------------

int Name_Text_Limit(WCHAR const* text) {
    int length = 0;
    bool wide = false;
    for (; text[length] != 0; length++)
        if (text[length] >= 256) wide = true;
    if (!wide) return 120;
    if (text[0] > 256) return length;
    int last = 0;
    while (text[last + 1] != 0 && text[last + 1] <= 256) last++;
    return last >= 41 ? last : 40;
}

void Limit_Name_Text(HWND control, WCHAR* out, int size) {
    if (out == nullptr || size <= 0) return;
    out[0] = 0;
    WCHAR text[LIMIT_NAME_LENGTH + 1] = {};
    if (control != nullptr) SendMessageA(control, ODM_GETTEXTW, LIMIT_NAME_LENGTH + 1, LPARAM(text));
    int length = 0;
    while (text[length] != 0) length++;
    int const limit = Name_Text_Limit(text);
    if (length > limit) {
        // The cut text is written back, so the control shows what is used. Line breaks are removed
        // afterwards, from the copy only.
        text[limit] = 0;
        length = limit;
        if (control != nullptr) SendMessageA(control, ODM_SETTEXTW, 0, LPARAM(text));
    }
    while (length > 0 && (text[length - 1] == u'\n' || text[length - 1] == u'\r')) text[--length] = 0;
    int n = 0;
    for (; n < length && n + 1 < size; n++) out[n] = text[n];
    out[n] = 0;
}

// A smaller map ---------------------------------------------------------------------------------

namespace {
HWND Lobby_Dialog() {
    for (int id : {194, 201, 188, 189})
        if (HWND const dialog = WS_Find_Dialog(id)) return dialog;
    return nullptr;
}
} // namespace

bool Slots_Need_Confirm(int new_count, bool ai_allowed, bool observers_allowed) {
    return Slots_Need_Confirm(Lobby_Dialog(), new_count, ai_allowed, observers_allowed);
}

bool Slots_Need_Confirm(HWND dialog, int new_count, bool ai_allowed, bool observers_allowed) {
    if (dialog == nullptr) return false;
    // With a new count of 4 and an observing host, slots 0 to 4 remain and only those from 5 on
    // are checked for someone to remove.
    int const count = new_count + (LobbyObserverSlot == 0 ? 1 : 0);
    bool const mode = Session.GameMode != nullptr;
    for (int i = 0; i < LOBBY_SLOTS; i++) {
        NodeNameType const* const entry = Combo_Selected_Entry(dialog, Slot_Control_Id(i));
        // Comes before the slot test, because a mode without computers removes them from the
        // remaining slots too.
        if (Is_AI_Entry(entry) && !ai_allowed && mode) return true;
        if (i < count || !(Is_Real_Player_Entry(entry) || Is_AI_Entry(entry))) continue;
        int const country = Is_AI_Entry(entry) ? Session.Options.AICountries[i] : entry->Country;
        // An observer, country -3, loses no playing slot and needs no question unless the mode
        // refuses observers. Without a mode the two permissions are ignored.
        if (country != -3 || (!observers_allowed && mode)) return true;
    }
    return false;
}
