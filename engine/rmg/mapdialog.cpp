// The random map dialog: the settings between its controls and the record, its buttons, and the
// preview it leaves in "RandMap.img" however it ends.
#include "rmg/mapdialog.h"

#include <cstdio>

#include "display/bkmous.h"
#include "files/hxfile.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "frontend/ownerdraw.h"
#include "frontend/shell.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "input/keyboard.h"
#include "lobby/mappreview.h"
#include "rmg/mapgen.h"
#include "rmg/mapseed.h"

// Runs the random map dialog as a modal loop and carries the settings between its controls and
// RandomMapGen.Settings. Do_Random_Map_Dialog pumps messages until Map_Seed_Dialog_Proc writes a
// result through the pointer kept with the dialog. Get_Settings pulls the controls into the
// settings and rerolls when SettingsChanged is set; Set_Settings pushes the settings back out. A
// changed control turns Done and Save off, and a finished generation turns them on again. This
// flag goes from On_Load to the next On_Generate and suppresses the reroll there. The preview
// belongs to RandomMapGen and is written to disk before it is freed.
bool MapSeedPreviewFlag = false;

char const* const _time_names[4] = {"TXT_TIME_MORNING", "TXT_TIME_AFTERNOON", "TXT_TIME_DUSK",
                                    "TXT_TIME_NIGHT"};
char const* const _map_size_names[4] = {"TXT_MAPSIZE_SMALL", "TXT_MAPSIZE_MEDIUM", "TXT_MAPSIZE_LARGE",
                                        "TXT_MAPSIZE_VERY_LARGE"};
char const* const _map_type_names[5] = {"TXT_MAP_ARCHIPELAGO", "TXT_MAP_CONTINENT", "TXT_MAP_TEAM_CONTINENTS",
                                        "TXT_MAP_INLAND", "TXT_MAP_MOUNTAINOUS"};
char const* const _resource_names[4] = {"TXT_RESOURCE_LOW", "TXT_RESOURCE_MODERATE", "TXT_RESOURCE_HIGH",
                                        "TXT_RESOURCE_EXTREME"};

namespace {

// Room for the longest 32-bit value, -2147483648: eleven characters and the terminator.
char _seed_text[16];

// The controls a generation disables and enables again, in this order.
int const LOCKED_CONTROLS[] = {RMD_MAP_TYPE, RMD_TIME,      RMD_THEATER,  RMD_SIZE, RMD_RESOURCES,
                               RMD_PLAYERS,  RMD_RANDOMIZE, RMD_GENERATE, RMD_LOAD, RMD_SAVE,
                               RMD_DELETE,   RMD_DONE,      RMD_CANCEL};

// Also Send's answer for a control that does not exist, so Selected_Value treats a missing list
// and a list without a selection alike, as a negative index.
int const LIST_NONE = -1;
WCHAR const NO_TEXT[] = {0};
char const DESCRIPTION_LABEL[] = "TXT_RANDOM_MAP_DESCRIPTION";

// The caller's upkeep; the hook and the file dialogs' callback have other types.
bool (*UpkeepCallback)() = nullptr;
void File_Dialog_Tick() {
    if (UpkeepCallback != nullptr) UpkeepCallback();
}
int Generation_Tick() {
    if (UpkeepCallback != nullptr) UpkeepCallback();
    return 0;
}

// Never returns null, so Set_Description can read the first character and Fill_List can pass the
// pointer on without a test. A label that cannot be loaded gives the empty text.
WCHAR const* Label_Text(char const* label) {
    if (label == nullptr || !StringTable::Is_Initialized()) return NO_TEXT;
    WCHAR const* text = StringTable::LoadString(label);
    return text != nullptr ? text : NO_TEXT;
}

LRESULT Send(HWND dialog, int id, UINT message, WPARAM wparam = 0, LPARAM lparam = 0) {
    HWND const control = GetDlgItem(dialog, id);
    if (control == nullptr) return LIST_NONE;
    return SendMessageA(control, message, wparam, lparam);
}

void Enable(HWND dialog, int id, bool on) {
    HWND const control = GetDlgItem(dialog, id);
    if (control != nullptr) EnableWindow(control, on ? TRUE : FALSE);
}

// The selected item's value; false without a selection, which leaves the field as it is.
bool Selected_Value(HWND dialog, int id, int& value) {
    LRESULT const index = Send(dialog, id, RMM_SELECTED);
    if (index < 0) return false;
    value = int(Send(dialog, id, RMM_ITEM_DATA, WPARAM(index)));
    return true;
}

// Compares before it stores, so reading untouched controls again leaves SettingsChanged alone and
// causes no reroll in Get_Settings. Both bounds are inclusive: with 0 to 3, a value of 4 returns
// before the field is touched.
void Read_List(HWND dialog, int id, int& field, int low, int high) {
    int value = field;
    // A value no entry of the list offers keeps the field, so the map type stays one the
    // randomisation has ranges for.
    if (!Selected_Value(dialog, id, value) || value < low || value > high) return;
    if (value != field) RandomMapGen.SettingsChanged = true;
    field = value;
}

void Fill_List(HWND dialog, int id, char const* const* labels, int const* values, int count, int current) {
    HWND const control = GetDlgItem(dialog, id);
    if (control == nullptr) return;
    // Deletes from the last entry down, so the indices still to be deleted do not shift.
    for (LRESULT left = SendMessageA(control, RMM_ITEM_COUNT, 0, 0); left > 0; left--)
        SendMessageA(control, RMM_DELETE_ITEM, WPARAM(left - 1), 0);
    char const* selected = nullptr;
    for (int i = 0; i < count; i++) {
        LRESULT const index = SendMessageA(control, RMM_ADD_TEXT, 0, LPARAM(Label_Text(labels[i])));
        // The value goes to the index the control answered with, not to i, since the control
        // decides where an entry lands.
        SendMessageA(control, RMM_SET_ITEM_DATA, WPARAM(index), LPARAM(values[i]));
        if (values[i] == current) selected = labels[i];
    }
    // Looks the entry up by its text once the list is complete, because a later insertion may have
    // moved it. A current value that no entry has, such as map type 0, selects index -1.
    LRESULT const index = selected != nullptr
                              ? SendMessageA(control, RMM_FIND_TEXT, WPARAM(-1), LPARAM(Label_Text(selected)))
                              : -1;
    SendMessageA(control, RMM_SELECT, WPARAM(index), 0);
}

// Runs when the dialog opens and again after a save or a delete, as either can change whether any
// seed file is there.
void Set_File_Buttons(HWND dialog) {
    bool const present = RandomMapGen.Settings.Files_Present();
    Enable(dialog, RMD_LOAD, present);
    Enable(dialog, RMD_DELETE, present);
}

// The null matters as much as the delete: painting, On_Done and the preview's writer all take a
// non-null pointer for a living preview.
void Drop_Preview() {
    delete RandomMapGen.Preview;
    RandomMapGen.Preview = nullptr;
}

void Lock_Controls(HWND dialog, bool enable) {
    for (int id : LOCKED_CONTROLS) Enable(dialog, id, enable);
}

// Copies at most DESCRIPTION_SIZE - 1 characters, which leaves room for the terminator; a longer
// text is cut. The counter outlives the loop so that it marks where the terminator goes.
void Set_Description(MapSeedClass& settings) {
    WCHAR const* text = Label_Text(DESCRIPTION_LABEL);
    int i = 0;
    for (; i < MapSeedClass::DESCRIPTION_SIZE - 1 && text[i] != 0; i++) settings.Description[i] = text[i];
    settings.Description[i] = 0;
}

void On_Generate(HWND dialog) {
    MapSeedClass& settings = RandomMapGen.Settings;
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    // The flag is used up by one generation: after a load the settings stay as loaded, and the
    // next press of Generate rerolls again.
    if (MapSeedPreviewFlag) {
        MapSeedPreviewFlag = false;
        RandomMapGen.SettingsChanged = false;
    } else {
        RandomMapGen.SettingsChanged = true;
    }
    // Must follow the choice above, because it acts on SettingsChanged: when set, it rerolls for
    // the map type, drops the old preview and clears the mark.
    settings.Get_Settings(dialog);
#if TV2_EDITION_QM
    Clear_Random_Map_Start_Positions();
#endif
    // Upkeep runs between the generation's steps, so a button left enabled could start a second
    // generation inside this one.
    Lock_Controls(dialog, false);
    Set_Description(settings);
    RandomMapGen.Generate_Random_Map(true, dialog);
    if (RandomMapGen.Preview != nullptr) RandomMapGen.Preview->Create_Preview();
    // This is also what turns Done and Save on; nothing else in the dialog's code enables them.
    Lock_Controls(dialog, true);
    // LastSettings is an owned copy of what was just generated, so the previous copy is freed
    // before it is replaced.
    delete RandomMapGen.LastSettings;
    RandomMapGen.LastSettings = new MapSeedClass(settings);
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    if (Keyboard != nullptr) Keyboard->Clear();
    // Posted, so the paint that shows the new preview comes after this handler has returned.
    PostMessageA(dialog, WM_PAINT, 0, 0);
}

// Returns the dialog to its state before a generation: no preview, and Done and Save off. The
// second Set_Settings shows what Randomize picked.
void On_Randomize(HWND dialog) {
    MapSeedClass& settings = RandomMapGen.Settings;
    settings.Get_Settings(dialog);
    settings.Set_Settings(dialog);
    settings.Randomize();
    settings.Set_Settings(dialog);
    Drop_Preview();
    Enable(dialog, RMD_DONE, false);
    Enable(dialog, RMD_SAVE, false);
    InvalidateRect(dialog, nullptr, FALSE);
}

void On_Load(HWND dialog) {
    MapSeedClass& settings = RandomMapGen.Settings;
    settings.Get_Settings(dialog);
    if (settings.Load(nullptr)) {
        MapSeedPreviewFlag = true;
        // Posted rather than sent, so that Set_Settings below fills the controls with the loaded
        // values first. A Generate run at once would read the old controls back over them.
        PostMessageA(dialog, WM_COMMAND, RMD_GENERATE, LPARAM(GetDlgItem(dialog, RMD_GENERATE)));
    }
    // The file dialog may leave the cursor hidden any number of times; the state counts the hides
    // below 0. A show that cannot take the cursor's lock changes nothing, hence the bound.
    if (MouseCursor != nullptr)
        for (int hidden = -MouseCursor->Get_Mouse_State(); hidden > 0; hidden--) MouseCursor->Show_Mouse();
    settings.Set_Settings(dialog);
}

bool On_Done(HWND dialog) {
    MapSeedClass& settings = RandomMapGen.Settings;
    // May drop the preview when a control has changed, and the test below then generates a new
    // map.
    settings.Get_Settings(dialog);
    if (Debug_Map) {
        RandomMapGen.Generate_Random_Map(false, dialog);
        if (Scen != nullptr) Scen->Set_Scenario_Name("Random Map");
        Write_Scenario_INI(RANDOM_MAP_EDITOR_FILE, false);
    } else if (RandomMapGen.Preview == nullptr || RandomMapGen.Preview->Image == nullptr) {
        RandomMapGen.Generate_Random_Map(true, dialog);
    }
    return true;
}

// The pointer leads to the local result in Do_Random_Map_Dialog; a nonzero value there ends its
// loop.
void Set_Result(HWND dialog, int value) {
    auto* result = reinterpret_cast<int*>(tv2port_get_dialog_user(dialog));
    if (result != nullptr) *result = value;
}

} // namespace

// The controls win over the record. A single changed field sets SettingsChanged, which rerolls the
// settings for the map type and discards the preview, as it no longer shows the map these settings
// give.
void MapSeedClass::Get_Settings(HWND dialog) {
    Read_List(dialog, RMD_MAP_TYPE, MapType, 0, 4);
    Read_List(dialog, RMD_THEATER, Theater, 0, 1);
    Read_List(dialog, RMD_RESOURCES, Resources, 0, 3);
    Read_List(dialog, RMD_TIME, Time, 0, 3);
    int size = Width;
    Read_List(dialog, RMD_SIZE, size, 0, 3);
    // Width and Height hold one size index from 0 to 3. Read_List compared only with Width, so
    // this also catches a Height that differs: Width 2, Height 1 and a list at 2 still count as a
    // change.
    if (size != Width || size != Height) RandomMapGen.SettingsChanged = true;
    Width = Height = size;
    HWND const slider = GetDlgItem(dialog, RMD_PLAYERS);
    if (slider != nullptr) {
        int const players = int(SendMessageA(slider, RMM_SLIDER_POSITION, 0, 0));
        if (players != NumPlayers) RandomMapGen.SettingsChanged = true;
        NumPlayers = players;
    }
    if (RandomMapGen.SettingsChanged) {
#if TV2_EDITION_QM
        Randomize(MapType);
#else
        Randomize_For_Map_Type(MapType);
#endif
        Drop_Preview();
        // Cleared once the reroll is done, or the next read would reroll settings that nobody
        // touched.
        RandomMapGen.SettingsChanged = false;
    }
    Fixup_Settings();
}

// Rebuilds the lists from scratch, so it can be called any number of times. The settings are fixed
// up first, so the controls show the corrected values.
void MapSeedClass::Set_Settings(HWND dialog) {
    Fixup_Settings();
    static int const four[] = {0, 1, 2, 3};
    // The type list leaves out type 0, so labels and values both start one later: entry 0 pairs
    // TXT_MAP_CONTINENT with the value 1.
    static int const types[] = {1, 2, 3, 4};
    static int const theaters[] = {0, 1};
    char const* const theater_labels[] = {Theaters[0].UIName, Theaters[1].UIName};
    ::Fill_List(dialog, RMD_TIME, _time_names, four, 4, Time);
    ::Fill_List(dialog, RMD_SIZE, _map_size_names, four, 4, Width);
    ::Fill_List(dialog, RMD_MAP_TYPE, _map_type_names + 1, types, 4, MapType);
    ::Fill_List(dialog, RMD_THEATER, theater_labels, theaters, 2, Theater);
    ::Fill_List(dialog, RMD_RESOURCES, _resource_names, four, 4, Resources);
    std::snprintf(_seed_text, sizeof _seed_text, "%d", Seed);
    Send(dialog, RMD_SEED, RMM_SET_TEXT, 0, LPARAM(_seed_text));
#if TV2_EDITION_QM
    // The range's notification would read the slider back before it has its position.
    int const players = NumPlayers;
#endif
    // The slider runs from 2 to 8 players, and the range is set before the position that has to
    // lie in it.
    Send(dialog, RMD_PLAYERS, RMM_SLIDER_RANGE, 1, MAKELPARAM(2, 8));
#if TV2_EDITION_QM
    NumPlayers = players;
#endif
    Send(dialog, RMD_PLAYERS, RMM_SLIDER_SET, 1, LPARAM(NumPlayers));
#if TV2_EDITION_QM
    NumPlayers = players;
#endif
}

// A range without room to move disables the slider and gives it 0 to 100 instead: low 5 and high 5
// end up disabled whatever enable says. The position is sent unchanged.
void MapSeedClass::Set_Scroll_Bar(HWND control, unsigned low, unsigned high, int position, bool enable) {
    if (control == nullptr) return;
    EnableWindow(control, enable && low < high ? TRUE : FALSE);
    if (low >= high) {
        low = 0;
        high = 100;
    }
    SendMessageA(control, RMM_SLIDER_RANGE, 1, MAKELPARAM(low, high));
    SendMessageA(control, RMM_SLIDER_SET, 1, LPARAM(position));
}

void MapSeedClass::Set_Checkbox(HWND control, bool on, bool enable) {
    if (control == nullptr) return;
    SendMessageA(control, RMM_SET_CHECK, on ? 1 : 0, 0);
    EnableWindow(control, enable ? TRUE : FALSE);
}

INT_PTR CALLBACK Map_Seed_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The shared owner-draw handling goes first, and a nonzero answer from it keeps the message
    // from the cases below.
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    MapSeedClass& settings = RandomMapGen.Settings;
    switch (message) {
    case ODM_CREATED:
        Enable(window, RMD_GENERATE, !Debug_Map);
        // -1 means that no seed has been drawn yet. Marking the settings changed makes the next
        // Get_Settings reroll them.
        if (settings.Seed == -1) {
            settings.Seed = Scen != nullptr ? Scen->RandomNumber(0, 65535) : 0;
            RandomMapGen.SettingsChanged = true;
        }
        // Clears a flag left by a load whose posted Generate never ran.
        MapSeedPreviewFlag = false;
        settings.Set_Settings(window);
        Set_File_Buttons(window);
        // Both wait for a generation, so that neither can act on settings without a map.
        Enable(window, RMD_DONE, false);
        Enable(window, RMD_SAVE, false);
        return 0;
    case WM_PAINT: {
        HWND const area = GetDlgItem(window, RMD_PREVIEW);
        if (RandomMapGen.Preview != nullptr && !OwnerDraw::Is_Control_Disabled(area))
            RandomMapGen.Preview->Blit_Preview(window, RMD_PREVIEW);
        // A generation running for this dialog shows its bar.
        if (Progress.Has_Dialog()) Progress.Display_Progress(Point2D{-1, -1});
        // There is no BeginPaint here, so without this call Windows would keep sending WM_PAINT
        // for the same area.
        ValidateRect(window, nullptr);
        return 0;
    }
    case RMM_SCROLL:
        // The slider's handle comes in lparam; a scroll from any other control is ignored.
        if (GetDlgCtrlID(HWND(lparam)) != RMD_PLAYERS) return 0;
        Enable(window, RMD_DONE, false);
        Enable(window, RMD_SAVE, false);
        settings.Get_Settings(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    case WM_COMMAND: {
        int const id = LOWORD(wparam);
        switch (id) {
        case RMD_TIME:
        case RMD_MAP_TYPE:
        case RMD_SIZE:
        case RMD_THEATER:
        case RMD_RESOURCES:
            // The lists send other notifications as well, and only a new selection may turn Done
            // and Save off.
            if (HIWORD(wparam) != RMM_SELECTION_CHANGED) return 0;
            Enable(window, RMD_DONE, false);
            Enable(window, RMD_SAVE, false);
            settings.Get_Settings(window);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case RMD_GENERATE:
            On_Generate(window);
            return 0;
        case RMD_RANDOMIZE:
            On_Randomize(window);
            return 0;
        case RMD_LOAD:
            On_Load(window);
            return 0;
        case RMD_SAVE:
            settings.Get_Settings(window);
            // The qualified name calls the base class's Save directly, without virtual dispatch.
            settings.LoadOptionsClass::Save(settings.Description);
            Set_File_Buttons(window);
            return 0;
        case RMD_DELETE:
            settings.Get_Settings(window);
            settings.LoadOptionsClass::Delete();
            Set_File_Buttons(window);
            return 0;
        case RMD_DONE:
            On_Done(window);
            Set_Result(window, 1);
            return 1;
        case RMD_CANCEL:
            Set_Result(window, 2);
            return 1;
        default:
            return 0;
        }
    }
    default:
        return 0;
    }
}

// The one callback serves two hooks of other types through the adapters above. With null both
// hooks are cleared as well, so neither adapter is called for nothing.
void Set_Random_Map_Callbacks(bool (*callback)()) {
    UpkeepCallback = callback;
    RMGCallback = callback != nullptr ? Generation_Tick : nullptr;
    RandomMapGen.Settings.TickCallback = callback != nullptr ? File_Dialog_Tick : nullptr;
}

bool Write_Random_Map_Preview() {
    MapPreviewClass* preview = RandomMapGen.Preview;
    // A preview object can exist without a picture, so both are tested before the file is opened.
    if (preview == nullptr || preview->Image == nullptr) return false;
    HXFileClass file(RANDOM_MAP_PREVIEW_FILE);
    return Write_PCX_File(file, *preview->Image, &GamePalette) == PCX_WRITTEN;
}

int Do_Random_Map_Dialog(bool (*callback)()) {
#if TV2_EDITION_QM
    RandomMapGen.Load_Settings();
#else
    RandomMapGen.Read_RMG_INI();
#endif
    // Its address is handed to the dialog below, so this variable has to outlive the window; the
    // loop and End_Dialog both run before the function returns.
    int result = 0;
    HWND const dialog = OwnerDraw::Begin_Dialog(RMD_TEMPLATE, Map_Seed_Dialog_Proc, 0);
    if (dialog != nullptr) {
        Set_Random_Map_Callbacks(callback);
        tv2port_set_dialog_user(dialog, reinterpret_cast<intptr_t>(&result));
        SendMessageA(dialog, RMM_SHOWN, 1, 0);
        OwnerDraw::Display_Dialog(dialog);
        while (result == 0) {
            // A true answer ends the loop without a button, and the result is then still 0 unless
            // one was pressed.
            if (OwnerDraw::Dialog_Message_Handler()) break;
            if (callback != nullptr) callback();
            Title_Screen_Restore(false);
        }
        OwnerDraw::End_Dialog(dialog);
    }
    // The hooks are put back even when no dialog was made, so that later generations do not call
    // this caller's upkeep.
    RMGCallback = MapGen_Call_Back;
    UpkeepCallback = nullptr;
    RandomMapGen.Settings.TickCallback = nullptr;
    // Has to come before Drop_Preview, which frees the picture. It runs after Cancel too, so a
    // preview generated before cancelling is still written.
    Write_Random_Map_Preview();
    Drop_Preview();
    delete RandomMapGen.LastSettings;
    RandomMapGen.LastSettings = nullptr;
    return result;
}
