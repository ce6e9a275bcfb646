// The set-up dialogs' player rows: ids, choice tables, combo fills and pictures.
#include "frontend/gdlgsupp.h"

#include <cstring>

#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "houses/houstype.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/surfcache.h"
#include "session/session.h"

namespace {

// Standard combo box messages, except SLOT_CB_ADDSTRINGW, which belongs to the owner-draw combo
// and takes a UTF-16 string even though it is sent with SendMessageA.
enum : UINT {
    SLOT_CB_GETCOUNT = 0x146,
    SLOT_CB_GETCURSEL = 0x147,
    SLOT_CB_RESETCONTENT = 0x14B,
    SLOT_CB_SETCURSEL = 0x14E,
    SLOT_CB_GETITEMDATA = 0x150,
    SLOT_CB_SETITEMDATA = 0x151,
    SLOT_CB_ADDSTRINGW = 1218,
};

// The array index is the player slot. The ids are not evenly spaced, here or in the start table,
// which skips 1705, so a slot can't be turned into an id by adding to the first one.
int const SIDE_IDS[PLAYER_SLOTS] = {1697, 1296, 1299, 1310, 1300, 1311, 1312, 1313};
int const COLOR_IDS[PLAYER_SLOTS] = {1698, 1314, 1315, 1316, 1317, 1318, 1319, 1320};
int const START_IDS[PLAYER_SLOTS] = {1699, 1700, 1701, 1702, 1703, 1704, 1706, 1707};
int const TEAM_IDS[PLAYER_SLOTS] = {1901, 1902, 1903, 1904, 1905, 1906, 1907, 1908};
int const FLAG_IDS[PLAYER_SLOTS] = {1754, 1755, 1756, 1757, 1758, 1759, 1760, 1761};
int const PING_IDS[PLAYER_SLOTS] = {1876, 1877, 1878, 1879, 1880, 1881, 1882, 1883};

// A slot outside the table gives -1 instead of reading past its end.
int Id_Of(int const (&table)[PLAYER_SLOTS], int slot) {
    return slot >= 0 && slot < PLAYER_SLOTS ? table[slot] : -1;
}

// The inverse of Id_Of. In START_IDS, 1706 gives slot 6, while 1705 is in no row and gives -1.
// Message handlers can use that result to tell whether a control belongs to a kind.
int Slot_Of(int const (&table)[PLAYER_SLOTS], int id) {
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot)
        if (table[slot] == id) return slot;
    return -1;
}

// Runs parallel to PlayerColorTable and COLOR_TIPS, so a colour added or moved in one must be
// added or moved in all three. The last entry, index 8, is the observer's and is not offered in
// the colour combos.
char const* const COLOR_SHORT_NAMES[COLOR_ENTRIES] = {
    "GUI:GoldAbbrev",    "GUI:RedAbbrev",    "GUI:BlueAbbrev", "GUI:GreenAbbrev", "GUI:OrangeAbbrev",
    "GUI:SkyBlueAbbrev", "GUI:PurpleAbbrev", "GUI:PinkAbbrev", "GUI:GrayAbbrev"};
char const* const COLOR_TIPS[COLOR_ENTRIES] = {
    "STT:PlayerColorGold",   "STT:PlayerColorRed",    "STT:PlayerColorBlue",
    "STT:PlayerColorGreen",  "STT:PlayerColorOrange", "STT:PlayerColorSkyBlue",
    "STT:PlayerColorPurple", "STT:PlayerColorPink",   "STT:PlayerColorObserver"};

// The flag files: observer, random, then the countries from 0 on. The expansion's own names come
// with its executable; until it is identified the base's serve, and its tenth country takes the
// random flag.
char const* const FLAG_IMAGES[] = {"obsi.pcx", "rani.pcx", "usai.pcx", "japi.pcx", "frai.pcx", "geri.pcx",
                                   "gbri.pcx", "djbi.pcx", "arbi.pcx", "lati.pcx", "rusi.pcx",
#if TV2_EDITION_QM
                                   "rani.pcx"
#endif
};
// Indexed by ping level, 0 to 2; Ping_Image checks the range.
char const* const PING_IMAGES[] = {"pingg.pcx", "pingy.pcx", "pingr.pcx"};

#if TV2_EDITION_QM
// The highest country number with a flag and a name. FLAG_IMAGES needs three more entries than
// this number, since observer and random come before country 0: twelve files for 9, eleven for 8.
constexpr int LAST_COUNTRY = 9;
#else
constexpr int LAST_COUNTRY = 8;
#endif

// The capacity counts characters, not bytes, and must be at least 1 because the terminator is
// written in every case. Longer text is cut: with a capacity of 4, "Gold" becomes "Gol". A null
// text leaves an empty string.
void Copy_Label(WCHAR* out, size_t capacity, char const* label) {
    WCHAR const* const text = StringTable::LoadString(label);
    size_t n = 0;
    if (text != nullptr)
        for (; text[n] != 0 && n + 1 < capacity; ++n) out[n] = text[n];
    out[n] = 0;
}

// A fill or select hides the combo while it works and shows it again only if it was shown.
class HiddenWhileWorking {
public:
    // The style bit is read before hiding, so a combo that was already hidden stays hidden
    // afterwards. A missing control leaves shown false, and the destructor then does nothing.
    HiddenWhileWorking(HWND dialog, int id) : control(GetDlgItem(dialog, id)) {
        shown = control != nullptr && (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown) ShowWindow(control, SW_HIDE);
    }
    ~HiddenWhileWorking() {
        if (shown) ShowWindow(control, SW_SHOW);
    }
    // Not copyable, since a second object would show the combo again while the first is still
    // working on it.
    HiddenWhileWorking(HiddenWhileWorking const&) = delete;
    HiddenWhileWorking& operator=(HiddenWhileWorking const&) = delete;
    // Public so that callers use the handle already looked up; they must test it for null before
    // sending to it.
    HWND const control;

private:
    bool shown = false;
};

// Returns the new item's index, or a negative number if it was not added, in which case no data is
// attached. Null text becomes an empty string, so the choice still exists in the list.
int Add_Item(HWND control, WCHAR const* text, int data) {
    static WCHAR const empty[1] = {0};
    int const at = int(SendMessageA(control, SLOT_CB_ADDSTRINGW, 0, LPARAM(text != nullptr ? text : empty)));
    if (at >= 0) SendMessageA(control, SLOT_CB_SETITEMDATA, WPARAM(at), LPARAM(data));
    return at;
}

int Add_Label_Item(HWND control, char const* label, int data) {
    return Add_Item(control, StringTable::LoadString(label), data);
}

// An index of -1 asks for the current selection. The result is -1 for a missing control or no
// selection; real choices use other negatives, -2 for random or none and -3 for observer.
int Item_Data(HWND dialog, int id, int index) {
    HWND const control = GetDlgItem(dialog, id);
    if (control == nullptr) return -1;
    if (index == -1) index = int(SendMessageA(control, SLOT_CB_GETCURSEL, 0, 0));
    if (index < 0) return -1;
    return int(SendMessageA(control, SLOT_CB_GETITEMDATA, WPARAM(index), 0));
}

// Selects the item carrying the value; false (the selection kept) when none does.
bool Select_Data(HWND control, int value) {
    // Compares item data and not text, and stops at the first match.
    int const count = int(SendMessageA(control, SLOT_CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (int(SendMessageA(control, SLOT_CB_GETITEMDATA, WPARAM(i), 0)) == value) {
            SendMessageA(control, SLOT_CB_SETCURSEL, WPARAM(i), 0);
            return true;
        }
    }
    return false;
}

bool Network_Game() {
    return Session.Type == GAME_IPX || Session.Type == GAME_INTERNET;
}

// A slot's lobby entry: the selection of the network dialog's slot combo.
NodeNameType* Lobby_Entry(HWND dialog, int slot) {
    // Outside a network game the slot has no lobby entry, so both observer tests below come out
    // false for it.
    if (!Network_Game()) return nullptr;
    return Combo_Selected_Entry(dialog, Slot_Control_Id(slot));
}

// Either sign of an observer is enough for the one-choice fill: being the lobby's observer entry
// or having team -1. Observer_Values demands both, so an entry that merely has team -1 gets the
// observer fill but not the observer's preset values.
bool Observer_Fill(HWND dialog, int slot) {
    NodeNameType* const entry = Lobby_Entry(dialog, slot);
    return entry != nullptr && (entry == LobbyObserverEntry || entry->Team_Id == -1);
}

// The stricter test, used when preset selections are made: the entry must be the observer entry
// and have team -1.
bool Observer_Values(HWND dialog, int slot) {
    NodeNameType* const entry = Lobby_Entry(dialog, slot);
    return entry != nullptr && entry == LobbyObserverEntry && entry->Team_Id == -1;
}

// Only the TV2_EDITION_QM blocks call this, hence the attribute for the other build.
[[maybe_unused]] MultiplayerGameMode* Current_Mode() {
    return Session.GameMode;
}

// Frees the entry the slot holds (the first from 0 on), then marks the new one unless random.
template <class Entry> void Hold(Entry (&table)[9], int slot, int entry) {
    // Only the first match is freed, which suffices as long as a slot holds at most one entry.
    // Entries marked -2 match no real slot and stay closed.
    for (Entry& e : table) {
        if (e.Slot == slot) {
            e.Slot = -1;
            break;
        }
    }
    // The new holder is written without asking who held the entry before, so callers pass choices
    // that came from the slot's own list. If slot 3 moves from entry 1 to entry 5, entry 1 becomes
    // -1 and entry 5 becomes 3; passing -2 only frees.
    if (entry >= 0 && entry < 9) table[entry].Slot = slot;
}

// Empties the combo for a fill: swatch mode as asked and `visible` rows in its open list.
void Begin_Fill(HWND combo, bool swatches, int visible) {
    SendMessageA(combo, SLOT_CB_RESETCONTENT, 0, 0);
    // Swatch mode is only switched on here; passing false sends nothing and leaves the combo's
    // mode as it was.
    if (swatches) SendMessageA(combo, ODM_SETCOLORSWATCHES, 0, 1);
    SendMessageA(combo, ODM_SETMAXDROPITEMS, 0, visible);
}

// The fill of a slot that has one choice only (random, or the observer's): chosen, without a
// swatch, in the alternate look.
void Fill_Only(HWND dialog, int id, char const* label, int data, bool swatches, int visible) {
    HiddenWhileWorking const hidden(dialog, id);
    HWND const combo = hidden.control;
    if (combo == nullptr) return;
    Begin_Fill(combo, swatches, visible);
    int const at = Add_Label_Item(combo, label, data);
    // The value -1 in place of a colour gives the item no swatch.
    if (swatches && at >= 0) SendMessageA(combo, ODM_SETITEMCOLOR, WPARAM(at), LPARAM(-1));
    SendMessageA(combo, SLOT_CB_SETCURSEL, 0, 0);
    // The regular fills send 0 for this same message, which takes the alternate look off again
    // when a slot stops being an observer's.
    SendMessageA(combo, ODM_SETALTLOOK, 0, 1);
}

// Every slot's combo of one kind, observer slots with their own fill.
void Fill_Every(HWND dialog, int (*id_of)(int), void (*fill)(HWND, int), void (*observer_fill)(HWND, int)) {
    // The observer test is made afresh for each slot, so a refill also picks up slots whose lobby
    // selection has changed. Both fill functions must share one signature.
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot)
        (Observer_Fill(dialog, slot) ? observer_fill : fill)(dialog, id_of(slot));
}

// A slot's pick from its combo takes the picked entry (none for random) and refills every combo.
template <class Entry>
void Picked(HWND dialog, int id, Entry (&table)[9], int (*slot_of)(int), void (*refill)(HWND)) {
    // An id of another kind has no slot and is ignored.
    int const slot = slot_of(id);
    if (slot < 0) return;
    // The selection has to be read before the refill, which empties the combo. Random reads as -2,
    // so Hold frees the old entry and marks no new one.
    Hold(table, slot, Item_Data(dialog, id, -1));
    refill(dialog);
}

} // namespace

// In this table and the next, Slot names the player slot holding the entry, with -1 for free. The
// combos are rebuilt from these tables, so a change of holder shows only after a refill.
ColorEntryType ColorEntries[COLOR_ENTRIES];
// Besides -1 for free, a Slot here can be -2, set by Limit_Start_Entries for positions that are
// not on offer.
StartEntryType StartEntries[START_ENTRIES];
// Teams can be shared, so Slot here just notes the last slot for which a team was selected and
// keeps nobody else from choosing it.
TeamEntryType TeamEntries[TEAM_ENTRIES];

// Red, green and blue, in the order of COLOR_SHORT_NAMES; the last row is the observer's grey.
PlayerColor const PlayerColorTable[COLOR_ENTRIES] = {
    {221, 226, 13}, {255, 25, 25},  {42, 116, 226},  {62, 209, 46}, {255, 160, 25},
    {50, 215, 230}, {149, 40, 189}, {255, 154, 235}, {96, 96, 96},
};

// These lookups turn a slot into a control id, or -1 for a bad slot. Fill_Every takes some of them
// as function pointers, so their signature must stay int to int.
int Player_Side_Combo_ID(int slot) {
    return Id_Of(SIDE_IDS, slot);
}
int Player_Color_Combo_ID(int slot) {
    return Id_Of(COLOR_IDS, slot);
}
int Player_Start_Combo_ID(int slot) {
    return Id_Of(START_IDS, slot);
}
int Player_Team_Combo_ID(int slot) {
    return Id_Of(TEAM_IDS, slot);
}
int Player_Flag_ID(int slot) {
    return Id_Of(FLAG_IDS, slot);
}
int Player_Ping_ID(int slot) {
    return Id_Of(PING_IDS, slot);
}
// The reverse lookups give -1 for an id that is not of their kind.
int Side_Combo_Slot(int id) {
    return Slot_Of(SIDE_IDS, id);
}
int Color_Combo_Slot(int id) {
    return Slot_Of(COLOR_IDS, id);
}
int Start_Combo_Slot(int id) {
    return Slot_Of(START_IDS, id);
}
int Team_Combo_Slot(int id) {
    return Slot_Of(TEAM_IDS, id);
}
int Player_Flag_Slot(int id) {
    return Slot_Of(FLAG_IDS, id);
}

// ---- Sides ----

void Fill_Side_Combo(HWND dialog, int id) {
    HiddenWhileWorking const hidden(dialog, id);
    HWND const combo = hidden.control;
    if (combo == nullptr) return;
    Begin_Fill(combo, false, 7);
    // Added first so that random sits at index 0, which the selection at the end of the fill
    // relies on.
    Add_Label_Item(combo, "GUI:RandomEx", -2);
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        HouseTypeClass const* const type = HouseTypes[i];
        if (type == nullptr || !type->Multiplay) continue;
#if TV2_EDITION_QM
        // Items carry the country number here, while the other build stores the index in
        // HouseTypes. A house without a display name, or with a country outside -2 to 9, is left
        // out.
        int const country = int(type->CountryIndex);
        if (type->UINameText == nullptr || type->UINameText[0] == 0 || country < -2 || country > 9) continue;
        Add_Item(combo, type->UINameText, country);
#else
        Add_Item(combo, type->UINameText, i);
#endif
    }
    SendMessageA(combo, ODM_SETALTLOOK, 0, 0);
    // A fill forgets the earlier choice and goes back to random. The flag picture isn't updated
    // here; Select_Side_Combo does that.
    SendMessageA(combo, SLOT_CB_SETCURSEL, 0, 0);
}

// The observer's single side choice carries -3, which Country_Flag and Side_Name recognise.
void Fill_Observer_Combo(HWND dialog, int id) {
    Fill_Only(dialog, id, "GUI:Observer", -3, false, 7);
}

// Has its own loop because the test is narrower than Observer_Fill: only the lobby's observer
// entry loses the list of sides, not an entry that merely has team -1.
void Fill_Side_Combos(HWND dialog) {
    for (int slot = 0; slot < PLAYER_SLOTS; ++slot) {
        NodeNameType* const entry = Lobby_Entry(dialog, slot);
        if (entry != nullptr && entry == LobbyObserverEntry)
            Fill_Observer_Combo(dialog, Player_Side_Combo_ID(slot));
        else
            Fill_Side_Combo(dialog, Player_Side_Combo_ID(slot));
    }
}

// If no item carries the side, the old selection stays. The flag is redrawn either way, from what
// the combo then holds and not from the requested side.
void Select_Side_Combo(HWND dialog, int id, int side) {
    {
        HiddenWhileWorking const hidden(dialog, id);
        if (hidden.control == nullptr) return;
        Select_Data(hidden.control, side);
    }
    Show_Player_Flag(dialog, Side_Combo_Slot(id));
}

void Select_Player_Side(HWND dialog, int slot) {
    // A Kind of -2 stands for random and overrides whatever Value holds.
    int const choice = Session.Side.Kind == -2 ? -2 : Session.Side.Value;
    Select_Side_Combo(dialog, Player_Side_Combo_ID(slot), choice == -3 ? -3 : choice);
}

int Side_Combo_Data(HWND dialog, int id, int index) {
    int const data = Item_Data(dialog, id, index);
#if TV2_EDITION_QM
    // Data outside -3 to 9 is replaced by the game mode's default country, or by random when there
    // is no mode. The -1 for no selection lies inside that range and is returned unchanged.
    if (data < -3 || data > 9) return Current_Mode() != nullptr ? Current_Mode()->DefaultCountry() : -2;
#endif
    return data;
}

void Show_Player_Flag(HWND dialog, int slot) {
    HWND const picture = GetDlgItem(dialog, Player_Flag_ID(slot));
    if (picture == nullptr) return;
    int side = Item_Data(dialog, Player_Side_Combo_ID(slot), -1);
    // Keeps a number without a flag from reaching the picture. One build falls back to the mode's
    // default country or random, the other to -1, for which Country_Flag returns null.
    if (side < -3 || side > LAST_COUNTRY) {
#if TV2_EDITION_QM
        side = Current_Mode() != nullptr ? Current_Mode()->DefaultCountry() : -2;
#else
        side = -1;
#endif
    }
    OwnerDraw::Set_Control_Image(picture, Country_Flag(side));
}

// A level outside 0 to 2 passes a null image on to the picture control.
void Set_Player_Ping(HWND dialog, int slot, int level) {
    HWND const picture = GetDlgItem(dialog, Player_Ping_ID(slot));
    if (picture != nullptr) OwnerDraw::Set_Control_Image(picture, Ping_Image(level));
}

// ---- Colours ----

void Init_Color_Entries() {
    for (int i = 0; i < COLOR_ENTRIES; ++i) {
        Copy_Label(ColorEntries[i].Name, sizeof ColorEntries[i].Name / sizeof(WCHAR), COLOR_SHORT_NAMES[i]);
        PlayerColor const& c = PlayerColorTable[i];
        // RGB puts red in the lowest byte: the first row, 221, 226, 13, becomes 0x000DE2DD.
        ColorEntries[i].Color = RGB(c.Red, c.Green, c.Blue);
        ColorEntries[i].Slot = -1;
    }
}

// Offers random, the free colours and the one this slot already holds, so no combo lists a colour
// held by another slot.
void Fill_Color_Combo(HWND dialog, int id) {
    int const slot = Color_Combo_Slot(id);
    HiddenWhileWorking const hidden(dialog, id);
    HWND const combo = hidden.control;
    if (combo == nullptr) return;
    Begin_Fill(combo, true, 9);
    int const random = Add_Label_Item(combo, "GUI:RandomAsSymbols", -2);
    if (random >= 0) SendMessageA(combo, ODM_SETITEMCOLOR, WPARAM(random), LPARAM(-1));
    static WCHAR const SWATCH_TEXT[] = {'a', 'b', 0};
    int held = -1;
    // Stops one short of the table, which keeps the observer's entry 8 out of the list.
    for (int entry = 0; entry < COLOR_ENTRIES - 1; ++entry) {
        ColorEntryType const& e = ColorEntries[entry];
        if (e.Slot != -1 && e.Slot != slot) continue;
        int const at = Add_Item(combo, SWATCH_TEXT, entry);
        if (at < 0) continue;
        SendMessageA(combo, ODM_SETITEMCOLOR, WPARAM(at), LPARAM(e.Color));
        // Remembers the row, not the entry, because skipped colours shift the rows. If others hold
        // 0 and 1 and this slot holds 3, the rows are random, 2, 3 and so on, and held is 2.
        if (slot >= 0 && e.Slot == slot) held = at;
    }
    SendMessageA(combo, SLOT_CB_SETCURSEL, WPARAM(held >= 0 ? held : 0), 0);
    SendMessageA(combo, ODM_SETALTLOOK, 0, 0);
}

void Fill_Random_Color_Combo(HWND dialog, int id) {
    Fill_Only(dialog, id, "GUI:RandomAsSymbols", -2, true, 9);
}

// All combos are refilled together because one slot's choice changes what the others may list.
void Fill_Color_Combos(HWND dialog) {
    Fill_Every(dialog, Player_Color_Combo_ID, Fill_Color_Combo, Fill_Random_Color_Combo);
}

void Select_Color_Combo(HWND dialog, int id, int color) {
    int const slot = Color_Combo_Slot(id);
    // The old colour is released first, so a failed selection leaves the slot on random with
    // nothing held.
    if (slot >= 0) Hold(ColorEntries, slot, -2);
    {
        HiddenWhileWorking const hidden(dialog, id);
        // The combo must already be filled: the colour is held only if one of its items carries
        // it. A colour held by another slot isn't listed, so this can't take it over.
        if (hidden.control != nullptr && Select_Data(hidden.control, color) && slot >= 0 && color != -2)
            Hold(ColorEntries, slot, color);
    }
    // Lets the other combos drop the new colour and regain the old one, and selects this combo's
    // row again from the table.
    Fill_Color_Combos(dialog);
}

void Select_Player_Color(HWND dialog, int slot) {
    int color = Session.PrefColor.Kind == -2 ? -2 : Session.PrefColor.Value;
    // No fill adds an item for colour 8, so an observer's slot ends up on random and holds no
    // entry.
    if (Observer_Values(dialog, slot)) color = 8;
    Select_Color_Combo(dialog, Player_Color_Combo_ID(slot), color);
}

// To be called after the player has picked from a colour combo, while the pick is still its
// selection.
void Color_Combo_Changed(HWND dialog, int id) {
    Picked(dialog, id, ColorEntries, Color_Combo_Slot, Fill_Color_Combos);
}

int Color_Combo_Data(HWND dialog, int id, int index) {
    return Item_Data(dialog, id, index);
}

// Reads the holder table and not the combo; -1 means random or an id that isn't a colour combo's.
int Combo_Color(int id) {
    int const slot = Color_Combo_Slot(id);
    if (slot < 0) return -1;
    for (int entry = 0; entry < COLOR_ENTRIES; ++entry)
        if (ColorEntries[entry].Slot == slot) return entry;
    return -1;
}

bool Color_Entry_Taken(int entry) {
    return entry >= 0 && entry < COLOR_ENTRIES && ColorEntries[entry].Slot != -1;
}

// ---- Start positions ----

void Init_Start_Entries() {
    for (int i = 0; i < START_ENTRIES; ++i) {
        // The first eight are named '1' to '8' and the ninth, which the combos do not offer, '0'.
        // Map positions thus read one higher than their entry number.
        StartEntries[i].Name[0] = WCHAR(i < 8 ? '1' + i : '0');
        StartEntries[i].Name[1] = 0;
        StartEntries[i].Slot = -1;
    }
}

// With a count of 4, entries 0 to 3 become free and 4 to 8 closed. Existing holds are dropped as
// well, so the start combos have to be refilled after this call.
void Limit_Start_Entries(int count) {
    if (count > START_ENTRIES) count = START_ENTRIES;
    for (int i = 0; i < START_ENTRIES; ++i) StartEntries[i].Slot = i < count ? -1 : -2;
}

void Fill_Start_Combo(HWND dialog, int id) {
    int const slot = Start_Combo_Slot(id);
    HiddenWhileWorking const hidden(dialog, id);
    HWND const combo = hidden.control;
    if (combo == nullptr) return;
    Begin_Fill(combo, true, 9);
    Add_Label_Item(combo, "GUI:RandomAsSymbols", -2);
    int held = -1;
    for (int entry = 0; entry < START_ENTRIES - 1; ++entry) {
        StartEntryType const& e = StartEntries[entry];
        // Skips positions held by others and also the closed ones, whose -2 is neither free nor
        // the number of a slot.
        if (e.Slot != -1 && (slot < 0 || e.Slot != slot)) continue;
        int const at = Add_Item(combo, e.Name, entry);
        if (at >= 0 && slot >= 0 && e.Slot == slot) held = at;
    }
    SendMessageA(combo, SLOT_CB_SETCURSEL, WPARAM(held >= 0 ? held : 0), 0);
    SendMessageA(combo, ODM_SETALTLOOK, 0, 0);
}

void Fill_Random_Start_Combo(HWND dialog, int id) {
    Fill_Only(dialog, id, "GUI:RandomAsSymbols", -2, true, 9);
}

void Fill_Start_Combos(HWND dialog) {
    Fill_Every(dialog, Player_Start_Combo_ID, Fill_Start_Combo, Fill_Random_Start_Combo);
}

// Works like the colour selection: release, select, hold, refill. A closed or held position isn't
// in the list, so asking for it leaves the slot on random.
void Select_Start_Combo(HWND dialog, int id, int start) {
    int const slot = Start_Combo_Slot(id);
    if (slot >= 0) Hold(StartEntries, slot, -2);
    {
        HiddenWhileWorking const hidden(dialog, id);
        if (hidden.control != nullptr && Select_Data(hidden.control, start) && slot >= 0 && start != -2)
            Hold(StartEntries, slot, start);
    }
    Fill_Start_Combos(dialog);
}

void Select_Player_Start(HWND dialog, int slot) {
    // Neither value leaves a position held: -2 is random, and no fill lists an item for 8.
    Select_Start_Combo(dialog, Player_Start_Combo_ID(slot), Observer_Values(dialog, slot) ? 8 : -2);
}

void Start_Combo_Changed(HWND dialog, int id) {
    Picked(dialog, id, StartEntries, Start_Combo_Slot, Fill_Start_Combos);
}

int Start_Combo_Data(HWND dialog, int id, int index) {
    return Item_Data(dialog, id, index);
}

bool Start_Entry_Taken(int entry) {
    // Tests for a real slot number and not just for anything but -1, so a position closed with -2
    // doesn't count as taken.
    return entry >= 0 && entry < START_ENTRIES && StartEntries[entry].Slot >= 0;
}

// ---- Teams ----

void Init_Team_Entries() {
    static char const* const LETTERS[4] = {"LETTER_A", "LETTER_B", "LETTER_C", "LETTER_D"};
    for (int i = 0; i < 4; ++i) {
        Copy_Label(TeamEntries[i].Name, sizeof TeamEntries[i].Name / sizeof(WCHAR), LETTERS[i]);
        TeamEntries[i].Slot = -1;
    }
    TeamEntries[4].Name[0] = '0';
    TeamEntries[4].Name[1] = 0;
    TeamEntries[4].Slot = -1;
}

void Fill_Team_Combo(HWND dialog, int id) {
    HiddenWhileWorking const hidden(dialog, id);
    HWND const combo = hidden.control;
    if (combo == nullptr) return;
    Begin_Fill(combo, true, 9);
    bool must_ally = false;
#if TV2_EDITION_QM
    MultiplayerGameMode* const mode = Current_Mode();
    must_ally = mode != nullptr && mode->MustAlly;
#endif
    // When the game mode requires allies there is no "none" item, and the selection of index 0
    // below lands on the first team instead.
    if (!must_ally) Add_Label_Item(combo, "GUI:NoneAsSymbols", -2);
    // All four teams are listed whatever their Slot says, because several players may share one.
    for (int team = 0; team < 4; ++team) Add_Item(combo, TeamEntries[team].Name, team);
    SendMessageA(combo, SLOT_CB_SETCURSEL, 0, 0);
    SendMessageA(combo, ODM_SETALTLOOK, 0, 0);
}

void Fill_Observer_Team_Combo(HWND dialog, int id) {
    Fill_Only(dialog, id, "GUI:NoneAsSymbols", -2, true, 9);
}

void Fill_Team_Combos(HWND dialog) {
    Fill_Every(dialog, Player_Team_Combo_ID, Fill_Team_Combo, Fill_Observer_Team_Combo);
}

void Select_Team_Combo(HWND dialog, int id, int team) {
    int const slot = Team_Combo_Slot(id);
    HiddenWhileWorking const hidden(dialog, id);
    if (hidden.control == nullptr) return;
    // A holder is noted only if an item really carried the team. Hold isn't used, so the slot's
    // mark on another team is not cleared, and there is no refill since the other lists don't
    // depend on it.
    if (Select_Data(hidden.control, team) && team != -2 && team >= 0 && team < TEAM_ENTRIES && slot >= 0)
        TeamEntries[team].Slot = slot;
}

void Select_Player_Team(HWND dialog, int slot) {
    // No item carries either value: the fill's first item stays chosen and no holder is noted.
    Select_Team_Combo(dialog, Player_Team_Combo_ID(slot), Observer_Values(dialog, slot) ? 4 : -1);
}

int Team_Combo_Data(HWND dialog, int id, int index) {
    return Item_Data(dialog, id, index);
}

bool Team_Entry_Taken(int team) {
    return team >= 0 && team < TEAM_ENTRIES && TeamEntries[team].Slot != -1;
}

// ---- Names and pictures ----

char const* Side_Name(int side) {
    static char const* const NAMES[] = {"STT:PlayerSideAmerica", "STT:PlayerSideKorea",
                                        "STT:PlayerSideFrance",  "STT:PlayerSideGermany",
                                        "STT:PlayerSideBritain", "STT:PlayerSideLibya",
                                        "STT:PlayerSideIraq",    "STT:PlayerSideCuba",
                                        "STT:PlayerSideRussia",  "STT:PlayerSideKaldorCountry"};
    // Returns a string table key, not display text. Null comes back for -1 and for numbers above
    // LAST_COUNTRY, so callers have to allow for it.
    if (side == -3) return "STT:PlayerSideObserver";
    if (side == -2) return "STT:PlayerSideRandom";
    if (side >= 0 && side <= LAST_COUNTRY) return NAMES[side];
    return nullptr;
}

char const* Color_Name(int color) {
    if (color == -2) return "STT:PlayerColorRandom";
    return color >= 0 && color < COLOR_ENTRIES ? COLOR_TIPS[color] : nullptr;
}

char const* Team_Name(int team) {
    if (team == -2) return "STT:PlayerColorRandom";
    // Team 4 is the value asked for on behalf of observers, so it takes the observer tip in row 8;
    // the others use the row of their own number.
    return team >= 0 && team < TEAM_ENTRIES ? COLOR_TIPS[team == 4 ? 8 : team] : nullptr;
}

char const* Start_Combo_Label(int) {
    return "STT:HostComboStart";
}

Surface* Country_Flag(int country) {
    // The test for -1 matters: the index below would turn it into 2, which is the flag of country
    // 0.
    if (country < -3 || country == -1 || country > LAST_COUNTRY) return nullptr;
    // Observer -3 becomes 0 and random -2 becomes 1, while country 0 becomes 2 and country 8
    // becomes 10.
    int const index = country < 0 ? country + 3 : country + 2;
    return SurfaceCache.GetSurface(FLAG_IMAGES[index], nullptr);
}

Surface* Ping_Image(int level) {
    if (level < 0 || level > 2) return nullptr;
    return SurfaceCache.GetSurface(PING_IMAGES[level], nullptr);
}
