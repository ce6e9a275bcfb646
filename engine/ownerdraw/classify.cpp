// Which controls of which game-styled dialog type their captions, show pictures or animate, how
// they type, where the layout insets them and how their background dims; the set-up passes that
// apply it, and the layer's small message senders.
#include "files/loaddata.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/idsets.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/stand_ins.h"
#include "rules/rules.h"
#include "session/session.h"

#include <cstring>
#include <strings.h>

using OwnerDraw::Id_In;
using OwnerDraw::IdSpan;

namespace {

// Is_Tested_Control asks this at each call, so its answer for control 1685 follows the session as
// it stands at that moment.
bool In_Game() {
    return Session.Is_In_Game();
}

int Control_Id(HWND control) {
    return GetDlgCtrlID(control);
}

// The typed statics other than the help line, by dialog.
bool Typed_Without_Help_Line(int dialog, int control) {
    // In these lists a braced pair such as {213, 216} is a span of ids, so dialog 214 passes.
    // Control 1684 of a dialog missing here is not refused yet: it goes on to the lists below,
    // which name 1684 again for dialogs 188, 259, 264 and others.
    if (control == 1684 &&
        Id_In(dialog, {107, 115,        148,        163, 181, 183, 184, 187,  {213, 216}, 226, 230,
                       231, {243, 245}, {255, 257}, 261, 265, 268, 270, 271,  {274, 276}, 278, 279,
                       284, 285,        293,        297, 692, 693, 700, 3002, 3003})) {
#if !TV2_EDITION_QM
        // Dialog 274 lies inside the span {274, 276} above, so it has to be taken out before the
        // common return.
        if (dialog == 274) return false;
#endif
        return true;
    }
    // The answer is final for these dialogs. A typed control to be added for one of them belongs
    // in this list, as the tests further down are not reached.
    if (Id_In(dialog, {188, 189, 194, 201, 258})) return Id_In(control, {1448, 1684, 1772});
    if (Id_In(dialog, {259, 3015})) {
        return Id_In(control, {1002,
                               1041,
                               1042,
                               1049,
                               1050,
                               1684,
                               1695,
                               {1699, 1704},
                               {1775, 1780},
                               1782,
                               1842,
                               1843,
                               {1845, 1856}});
    }
#if TV2_EDITION_QM
    if (dialog == 264 || dialog == 3014) {
        // Dialogs 264 and 3014 share the list below, but 1448 and 1772 are typed in 3014 alone.
        if (dialog == 3014 && Id_In(control, {1448, 1772})) return true;
        return Id_In(control, {1002,
                               {1041, 1056},
                               1480,
                               1684,
                               {1693, 1696},
                               {1699, 1722},
                               1746,
                               {1802, 1809},
                               1819,
                               1842,
                               1843,
                               1845,
                               1931});
    }
#else
    // This edition has no extra lines for 3014, takes 1697 into the span and does not name 1931.
    // Multiplayer_Score_Pace splits the same ids by edition, so a change to one list needs the
    // matching change in the other.
    if (dialog == 264 || dialog == 3014) {
        return Id_In(control, {1002,
                               {1041, 1056},
                               1480,
                               1684,
                               {1693, 1697},
                               {1699, 1722},
                               1746,
                               {1802, 1809},
                               1819,
                               1842,
                               1843,
                               1845});
    }
#endif
    return false;
}

// The multiplayer score dialogs' typed lines: 1 for the quicker set (30 ms, glow 32), 2 for the
// columns of figures (60 ms, glow 64), 0 for others.
int Multiplayer_Score_Pace(int dialog, int control) {
    // The typed controls 1684 and 1845 of these dialogs are in neither set and give 0. Control
    // 1845 therefore ends with the callers' defaults, 15 ms and glow 8, while
    // Control_Typing_Interval settles 1684 at 30 ms before it asks here.
    if (dialog != 264 && dialog != 3014) return 0;
#if TV2_EDITION_QM
    if (Id_In(control, {1002, {1041, 1048}, 1480, {1693, 1696}, 1746, 1819, 1842, 1843, 1931})) return 1;
#else
    if (Id_In(control, {1002, {1041, 1048}, 1480, {1693, 1697}, 1746, 1819, 1842, 1843})) return 1;
#endif
    return Id_In(control, {{1049, 1056}, {1699, 1722}, {1802, 1809}}) ? 2 : 0;
}

// The single-player score dialogs' lines typed at 60 ms with glow 32.
bool Single_Score_Slow_Line(int control) {
    // Shared by the interval and the glow so that both agree on the slow lines. The callers must
    // have checked for dialog 259 or 3015 first, since 1041 and its neighbours are also controls
    // of dialogs 264 and 3014.
    return Id_In(control, {1041, 1042, 1049, 1050, {1699, 1704}, {1848, 1851}});
}

} // namespace

// The id comes from the window's record and not from the window itself, so a dialog has to be
// registered before the passes below run over its controls.
int Dialog_ID_Of_Window(HWND dialog) {
    OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(dialog);
    return data != nullptr ? data->DialogID : 0;
}

// This set governs control 1685: in these dialogs it is typed while no game is running, three
// characters a tick with glow 16. Is_Tested_Control, Control_Typing_Step and Control_Typing_Glow
// all ask it, so a dialog added here gets the whole behaviour at once.
bool Kind_Test(int dialog) {
    return Id_In(dialog, {107,        115, 148, 163, {181, 184}, {187, 189}, 194,        195,  201,
                          {213, 216}, 226, 230, 231, 234,        {243, 245}, {254, 259}, 261,  264,
                          265,        268, 270, 271, {274, 279}, {283, 285}, 287,        290,  292,
                          293,        297, 692, 693, 700,        3002,       3003,       3014, 3015});
}

bool Is_Listed_Kind(int dialog) {
#if !TV2_EDITION_QM
    // The list below is common to both editions, so the one dialog that differs is turned away
    // ahead of it.
    if (dialog == 274) return false;
#endif
    return Id_In(dialog,
                 {194, 201, 230, 231, 243, 244, 265, 270, 271, 274, 275, 276, 278, 279, 284, 285, 293, 700});
}

// Everything about control 1820 hangs on this set: whether it is animated, its timer delay and
// rate, its shape, its drawer and its edge inset of 37. Adding a dialog here switches all of these
// on together.
bool Is_Sidebar_Dialog(int dialog) {
#if !TV2_EDITION_QM
    // Dialog 264 stands in the shared list, so this test must come before it.
    // Is_Owner_Tested_Control leaves 1820 out for dialog 264 in this edition as well.
    if (dialog == 264) return false;
#endif
    return Id_In(dialog, {148, 187, {213, 216}, 226, 230, 231, {243, 245}, 254, 256, 257, 264,  270, 271,
                          274, 276, 278,        279, 284, 285, 290,        293, 297, 700, 3014, 3015});
}

#if TV2_EDITION_QM
// These are the three spans for which Multiplayer_Score_Pace answers 2, here without a check of
// the dialog.
bool Is_Quick_Control_D(int control) {
    return Id_In(control, {{1049, 1056}, {1699, 1722}, {1802, 1809}});
}
#endif

// This is the gate for typing: Init_Control_Animation sets the typing fields just for controls
// that pass, and Reset_Tested_Control restarts just those.
bool Is_Tested_Control(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    // Control 1685 is in none of the lists of Typed_Without_Help_Line, so in a dialog outside
    // Kind_Test it ends as not typed.
    if (c == 1685 && Kind_Test(d)) return !In_Game();
    return Typed_Without_Help_Line(d, c);
}

// Gives the milliseconds between two typing ticks. The tests run from the particular to the
// general and the first match wins, so a new rule must stand above any broader one that covers the
// same control.
int Control_Typing_Interval(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (c == 1684 && Typed_Without_Help_Line(d, c)) return 30;
    if (Id_In(d, {188, 189, 194, 201, 258, 3014}) && Id_In(c, {1448, 1772})) return 30;
    if (Id_In(d, {259, 3015})) {
        // Control 1780 is left out of the span that ends at 1779, and so are 1846 and 1847. These
        // three are typed too, but fall through to the default of 15 ms.
        if (Id_In(c, {1002, 1695, {1775, 1779}, 1782, 1842, 1843, 1845, {1852, 1856}})) return 30;
        if (Single_Score_Slow_Line(c)) return 60;
    }
    int const score = Multiplayer_Score_Pace(d, c);
    if (score != 0) return score == 1 ? 30 : 60;
    return 15;
}

// Characters gained per tick. Both controls that take 3 also have the default interval of 15 ms,
// so their text runs three times as fast as that of a control with step 1 at the same interval.
int Control_Typing_Step(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (c == 1685 && Kind_Test(d)) return 3;
    if (c == 1780 && Id_In(d, {259, 3015})) return 3;
    return 1;
}

// The glow is a length in characters. Step_Typing adds it to the caption's length, so a larger
// glow also keeps the timer running longer after the last character has appeared.
int Control_Typing_Glow(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (c == 1685 && Kind_Test(d)) return 16;
    if (Id_In(d, {259, 3015})) {
        if (Id_In(c, {1780, {1852, 1856}})) return 16;
        if (Single_Score_Slow_Line(c)) return 32;
    }
    int const score = Multiplayer_Score_Pace(d, c);
    if (score != 0) return score == 1 ? 32 : 64;
    return 8;
}

// The answer is -1 for the other controls, and for 1780 too as long as Rule has not been set.
int Typed_Char_Sound(HWND dialog, HWND control) {
    if (Control_Id(control) == 1780 && Id_In(Dialog_ID_Of_Window(dialog), {259, 3015})) {
        return Rule != nullptr ? Rule->MessageCharTyped : -1;
    }
    return -1;
}

// Controls that pass get draw mode 2, a picture, in Init_Control_Animation. Typing is asked for
// first there, so 1746 of dialog 3014, which stands in both lists, becomes a typed control.
bool Is_Special_Control(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    // The double braces matter: {{1746, 1761}} is a list holding one span, while {1746, 1761}
    // would be a list of two single ids.
    if (d == 188 || d == 189) return Id_In(c, {{1746, 1761}});
    if (d == 194 || d == 201) return Id_In(c, {{1746, 1761}, {1876, 1883}});
    if (d == 258) return Id_In(c, {{1754, 1761}});
#if TV2_EDITION_QM
    if (d == 3014) return Id_In(c, {{1746, 1753}, 1755, 1919});
#endif
    return false;
}

namespace OwnerDraw {

// No picture is known from the ids alone, so a picture control starts with null and gets its
// surface later through Set_Control_Image.
Surface* Control_Image(HWND, HWND) {
    return nullptr;
}

// The same dialog and control pairs are tested again in the rate, shape and drawer functions
// below. A pair added here alone would be animated with rate 0, no shape and the common drawer.
bool Is_Animated_Control(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (c == 1820 && Is_Sidebar_Dialog(d)) return true;
    if (d == 148 && Id_In(c, {{1770, 1772}})) return true;
#if TV2_EDITION_QM
    if (d == 196 && c == 1961) return true;
#endif
    return c == 1835 && Id_In(d, {259, 3015});
}

// The result is used as a timer delay, not as a count: Init_Control_Animation stores it in
// TimerDelay and passes it to SetTimer. A 0 means that no timer is set and the control is left
// standing.
int Control_Animation_Loops(HWND dialog, HWND control) {
    return Control_Id(control) == 1820 && Is_Sidebar_Dialog(Dialog_ID_Of_Window(dialog)) ? 1 : 0;
}

int Control_Animation_Rate(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
#if TV2_EDITION_QM
    if (d == 196 && c == 1961) return 50;
#endif
    if (c == 1820 && Is_Sidebar_Dialog(d)) return 100;
    if (d == 148 && Id_In(c, {{1770, 1772}})) return 100;
    if (c == 1835 && Id_In(d, {259, 3015})) return 100;
    return 0;
}

// Returns the frames for an animated control, or null when there are none. The caller must keep
// the owned result beside the pointer, because a loaded file has to be freed while the shapes from
// Control_Art_Shape must not be.
ShapeSet* Control_Animation_Shape(HWND dialog, HWND control, bool& owned) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    // Set before any return, so the caller can rely on it even when the result is null.
    owned = false;
    if (c == 1820 && Is_Sidebar_Dialog(d)) {
        // The side picture is a file of its own, loaded whole and freed with the control.
        char const* const name = Side_Picture_Name();
        if (name == nullptr) return nullptr;
        bool allocated = false;
#if TV2_EDITION_QM
        void const* const data = FileSystem::LoadWholeFileEx(name, allocated);
#else
        void const* const data = Load_Alloc_Data(name, allocated);
#endif
        // The loader tells through allocated whether it made a new buffer. Data that it handed out
        // without allocating is not the control's to free.
        owned = data != nullptr && allocated;
        // The file's bytes serve as the shape set where they lie, without a copy, so this pointer
        // is also the one to free.
        return static_cast<ShapeSet*>(const_cast<void*>(data));
    }
#if TV2_EDITION_QM
    // The two end ids are compared one by one, so 1771 gets no shape here although
    // Is_Animated_Control accepts the whole span.
    if (d == 148 && (c == 1770 || c == 1772)) return Control_Art_Shape(d, c);
    if (d == 196 && c == 1961) return Control_Art_Shape(d, c);
#else
    if (d == 148 && Id_In(c, {{1770, 1772}})) return Control_Art_Shape(d, c);
#endif
    if (c == 1835 && Id_In(d, {259, 3015})) return Control_Art_Shape(d, c);
    return nullptr;
}

} // namespace OwnerDraw

// Chooses the palette converter that goes with the shape from Control_Animation_Shape. The two
// must be changed together, or frames are drawn with the colours of another set; what no line
// names takes the common drawer.
ConvertClass* Get_Static_Drawer(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (c == 1820 && Is_Sidebar_Dialog(d)) return Get_Listed_Drawer();
    if (d == 148) {
#if TV2_EDITION_QM
        if (c == 1770) return Get_Slot_Art();
        if (c == 1772) return Get_Slot_Art_Alt();
#else
        if (Id_In(c, {{1770, 1772}})) return Get_Slot_Art();
#endif
    }
#if TV2_EDITION_QM
    if (d == 196 && c == 1961) return Get_Wait_Cursor_Drawer();
#endif
    if (c == 1835 && Id_In(d, {259, 3015})) return Get_Chat_Art();
    return Get_Drawer();
}

int Control_Slot_Count(HWND, HWND) {
    return 12;
}

int Control_Sound_Slot(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (c == 1820 && Is_Sidebar_Dialog(d)) return 37;
#if TV2_EDITION_QM
    if (Id_In(d, {188, 189, 194, 201, 258, 3014}) && Id_In(c, {1448, 1772})) return 14;
#else
    if (Id_In(d, {188, 189, 194, 201, 258}) && Id_In(c, {1448, 1772})) return 14;
#endif
    return 0;
}

bool Is_Owner_Tested_Control(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
#if !TV2_EDITION_QM
    // These dialogs have lists of their own in this edition, and each case returns, so the entries
    // for the same dialogs in the next switch are not reached here. For example, 1474 in dialog
    // 188 is refused, while dialog 107 leaves by the default and is judged by the common table.
    switch (d) {
    case 188:
    case 194:
        return Id_In(c, {1128, 1416, 1448, 1450, 1684, 1772});
    case 189:
    case 201:
        return Id_In(c, {1128, 1439, 1448, 1684, 1772});
    case 226:
        return Id_In(c, {1372, 1400, 1667, 1668, 1670, 1684, 1820});
    case 264:
        return c == 1684;
    case 270:
    case 284:
        return Id_In(c, {1684, {1760, 1764}, 1820});
    case 271:
    case 285:
        return Id_In(c, {1337, 1684, {1770, 1772}, 1820});
    case 274:
        return Id_In(c, {1, 1820});
    case 275:
        return Id_In(c, {1128, 1341, 1368, 1567, 1579, 1581, 1673, 1684});
    case 276:
        return Id_In(c, {1671, 1672, 1684, {1770, 1772}, 1820});
    case 290:
        return Id_In(c, {1, 2, 1820});
    case 3014:
    case 3015:
        return Id_In(c, {1684, 1745, 1820});
    default:
        break;
    }
#endif
    switch (d) {
    case 107:
        return Id_In(c, {1128, 1411, 1684, 1733});
    case 115:
    case 163:
    case 184:
    case 259:
    case 268:
        return c == 1684;
    case 148:
        return Id_In(c, {1038, 1684, 1820});
    case 181:
        return Id_In(c, {{1310, 1314}, 1684});
    case 182:
        return Id_In(c, {1316, 1737, 1810});
    case 183:
        return Id_In(c, {1039, 1684});
    case 187:
        return Id_In(c, {1684, {1740, 1742}, 1820});
    case 188:
    case 194:
        return Id_In(c, {1128, 1416, 1448, 1450, 1474, 1684, 1772});
    case 189:
    case 201:
        return Id_In(c, {1128, 1439, 1448, 1474, 1684, 1772});
    case 213:
        return Id_In(c, {1485, 1486, 1684, 1820, {32512, 32514}, 32640});
    case 214:
    case 245:
    case 264:
    case 279:
    case 293:
    case 3015:
        return Id_In(c, {1684, 1820});
    case 215:
    case 230:
    case 243:
    case 244:
    case 274:
        return Id_In(c, {1, 1684, 1820});
    case 216:
        return Id_In(c, {1684, 1739, 1820});
    case 226:
        return Id_In(c, {1372, 1375, 1400, 1667, 1668, 1670, 1684, 1820});
    case 231:
        return Id_In(c, {1, 1398, 1684, 1820});
    case 251:
        return Id_In(c, {1, 6});
    case 254:
    case 290:
        return Id_In(c, {1, 1820});
    case 255:
    case 3002:
        return Id_In(c, {1313, 1314, 1684});
    case 256:
        return Id_In(c, {1401, 1672, 1673, 1684, 1820});
    case 257:
        return Id_In(c, {{1677, 1679}, 1684, 1820});
    case 258:
        return Id_In(c, {1128, 1448, 1450, 1559, 1684, 1772});
    case 261:
        return Id_In(c, {1128, 1684, {1730, 1733}});
    case 265:
        return Id_In(c, {1, 1339, 1573, 1684});
    case 270:
    case 284:
        return Id_In(c, {1375, 1684, {1760, 1762}, 1764, 1820, 1905});
    case 271:
    case 285:
        return Id_In(c, {1337, 1684, 1771, 1772, 1820});
    case 275:
        return Id_In(c, {1128, 1341, 1474, 1567, 1579, 1581, 1672, 1673, 1684, 1955, 1958});
    case 276:
        return Id_In(c, {1671, 1672, 1684, 1771, 1772, 1820, 1955});
    case 278:
        return Id_In(c, {1474, 1579, 1581, 1684, 1794, 1795, 1820});
    case 297:
        return Id_In(c, {1684, 1820, 1861});
    case 692:
        return Id_In(c, {1684, 1735});
    case 693:
        return Id_In(c, {1684, 1736});
    case 700:
        return Id_In(c, {1, 1594, 1684, 1820});
    case 3003:
        return Id_In(c, {1324, 1325, 1684});
    case 3014:
        return Id_In(c, {1128, 1448, 1684, 1745, 1772, 1820});
    default:
        return false;
    }
}

namespace OwnerDraw {

// No dialog stands in two of these lists, so the order of the tests does not matter. A dialog that
// none of them names has no default button.
bool Is_Default_Button(HWND dialog, HWND control) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = Control_Id(control);
    if (Id_In(d, {107, 187, 258, 261, 279, 3014})) return c == 1472;
    if (Id_In(d, {115, 259, 268})) return c == 1059;
    if (Id_In(d, {148, 163, {181, 184}, 214, 216, 245, 256, 257, 265, 270,  271,
                  275, 276, 278,        284, 285, 293, 297, 692, 693, 3002, 3003})) {
#if TV2_EDITION_QM
        return c == 1670;
#else
        return c == 1670 || c == 32515;
#endif
    }
    // Dialog 213 is kept apart from the list above because it accepts 32515 in both editions.
    if (d == 213) return c == 1670 || c == 32515;
    if (Id_In(d, {188, 189, 194, 201, 215, 230, 231, 234, 243, 244, 252, 254, 274, 290, 700})) return c == 2;
    if (d == 212) return c == 1;
    if (d == 226) return c == 1006;
    if (d == 251) return c == 7;
    if (d == 255) return c == 1653;
#if TV2_EDITION_QM
    if (d == 264 || d == 3015) return c == 1745;
#else
    if (d == 264) return c == 1745;
#endif
    return false;
}

} // namespace OwnerDraw

bool Is_Plain_Control(HWND control) {
    OwnerDraw::WinData const* const data = OwnerDraw::Find_Data(control);
    if (data == nullptr) return false;
    DWORD const style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    // All three bits of 0x0B must be set, so the masked value is compared and not merely tested
    // for non-zero: a style ending in 3 fails. Other window classes give these low bits other
    // meanings, which is why the class code is checked too.
    return (style & 0x0B) == 0x0B && data->ClassCode == 0;
}

namespace OwnerDraw {

bool Is_Text_Control(HWND control) {
    // The buffer starts zeroed and has one byte more than the count passed, so a failed call
    // leaves an empty name that matches none of the classes.
    char name[129] = {};
    GetClassNameA(control, name, 128);
    if (strcasecmp(name, "Edit") == 0 || strcasecmp(name, "NewEdit") == 0) return true;
    if (strcasecmp(name, "ListBox") == 0) {
        WinData const* const data = Find_Data(control);
        return data != nullptr && data->ClassCode == 1;
    }
    if (strcasecmp(name, "ComboBox") == 0) {
        // A low style of 3 is a drop-down list, which has no edit field. The other combo styles
        // let the user type and count as text: style 2 gives true.
        return (static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE)) & 3) != 3;
    }
    return false;
}

// Despite the name this is a dimming strength. Assign_Control_Sounds stores it as DimAlpha, with
// 192 for text controls in dialogs that have the second layout band and 0 elsewhere.
int Control_Text_Style(HWND dialog, HWND control) {
    return TrySetDialogLayoutBand2(dialog) && Is_Text_Control(control) ? 192 : 0;
}

// Runs once per control as an enumeration callback. It returns 1 even for a control without a
// record, since 0 would end the enumeration and leave the remaining controls without their values.
BOOL CALLBACK Assign_Control_Sounds(HWND control, LPARAM) {
    WinData* const data = Find_Data(control);
    if (data == nullptr) return 1;
    HWND const parent = GetParent(control);
    data->EdgeInset = Control_Sound_Slot(parent, control);
    data->DimAlpha = Control_Text_Style(parent, control);
    return 1;
}

// Sorts each control into one kind: typed (draw mode 1), picture (2) or animated (4). The first
// test that matches wins, and a control of no kind keeps the draw mode it has.
BOOL CALLBACK Init_Control_Animation(HWND control, LPARAM) {
    WinData* const data = Find_Data(control);
    if (data == nullptr) return 1;
    HWND const parent = GetParent(control);
    bool animated = false;
    if (Is_Tested_Control(parent, control)) {
        data->DrawMode = 1;
        data->Animating = false;
        // The count starts at one and no timer is set here; Reset_Tested_Control sends the message
        // that starts the typing.
        data->TypedCount = 1;
        data->TypingInterval = Control_Typing_Interval(parent, control);
        data->TypingStep = Control_Typing_Step(parent, control);
        data->TypingGlow = Control_Typing_Glow(parent, control);
        data->TypingSound = Typed_Char_Sound(parent, control);
        return 1;
    }
    if (Is_Special_Control(parent, control)) {
        data->DrawMode = 2;
        if (data->Image == nullptr) data->Image = Control_Image(parent, control);
    } else if (Is_Animated_Control(parent, control)) {
        animated = true;
        data->DrawMode = 4;
        // A second run over the same dialog keeps the shape and drawer already there. Loading
        // again would overwrite the pointer to a file the control still has to free.
        if (data->AnimShape == nullptr) {
            data->Drawer = Get_Static_Drawer(parent, control);
            bool owned = false;
            data->AnimShape = Control_Animation_Shape(parent, control, owned);
            data->AnimShapeFlag = owned;
        }
    } else {
        // A control of no special kind may carry a timer delay from elsewhere, and its timer is
        // set again here.
        if (data->TimerDelay > 0) SetTimer(control, 0, static_cast<UINT>(data->TimerDelay), nullptr);
        return 1;
    }
    data->Frame = 0;
    data->StartTick = static_cast<int>(GetTickCount());
    // For control 1820 of a sidebar dialog this is 1, so the timer starts and Animating is set.
    // For the other animated controls it is 0: they get the frame count of their shape and stand
    // still until something else starts them.
    data->TimerDelay = Control_Animation_Loops(parent, control);
    if (data->TimerDelay != 0) {
        SetTimer(control, 0, static_cast<UINT>(data->TimerDelay), nullptr);
        if (animated) data->Animating = true;
    } else if (animated && data->AnimShape != nullptr) {
        data->FrameCount = data->AnimShape->Frames;
        data->Animating = false;
    }
    return 1;
}

BOOL CALLBACK Reset_Tested_Control(HWND control, LPARAM) {
    if (Is_Tested_Control(GetParent(control), control)) SendMessageA(control, ODM_STARTTYPING, 0, 0);
    return 1;
}

// Turns any control that has a record into a picture control, even one set up as typed or animated
// before, because the draw mode is overwritten.
void Set_Control_Image(HWND control, Surface* surface) {
    WinData* const data = Find_Data(control);
    if (data == nullptr) return;
    data->DrawMode = 2;
    data->Image = surface;
    InvalidateRect(control, nullptr, TRUE);
}

bool Step_Typing(HWND control) {
    WinData* const data = Find_Data(control);
    if (data == nullptr) return false;
    int length = 0;
    if (data->Text != nullptr)
        while (data->Text[length] != 0) ++length;
    // With 10 characters and glow 16 the limit is 27. From a count of 1 with step 3, eight ticks
    // reach 25 and the ninth 28, which ends the typing. Passing the limit does no harm, as the
    // count no longer grows after that. A missing caption counts as length 0.
    int const limit = data->TypingGlow + length + 1;
    if (data->TypedCount < limit) data->TypedCount += data->TypingStep;
    if (data->TypedCount < limit) return true;
    KillTimer(control, 0);
    return false;
}

bool Is_Control_Checked(HWND control) {
    return SendMessageA(control, ODM_GETCONTROLFLAG, 0, 0) != 0;
}

} // namespace OwnerDraw

void Send_Control_Value(HWND control, unsigned char value) {
    SendMessageA(control, ODM_SETCONTROLVALUE, 0, value);
}

void Send_Control_Flag(HWND control, unsigned char flag) {
    SendMessageA(control, ODM_SETCONTROLFLAG, 0, flag);
}

// Packs a into the low word and b into the high word. The mask keeps a negative a from spilling
// into b: a = -1 and b = 5 give 0x0005FFFF, and a receiver that reads each word as a short gets
// both back.
void Send_Control_Pair(HWND control, int a, int b) {
    SendMessageA(control, ODM_ITEMFROMPOINT, 0,
                 static_cast<LPARAM>((uint32_t(b) << 16) | (uint32_t(a) & 0xFFFF)));
}

bool Focus_Next_Tab_Item(HWND control, bool previous) {
    HWND const next = GetNextDlgTabItem(GetParent(control), control, previous ? TRUE : FALSE);
    // The search wraps round and returns the control itself when the dialog has no other tab stop.
    if (next == nullptr || next == control) return false;
    SetFocus(next);
    return true;
}

unsigned Hash_CtrlMsg(OwnerDraw::CtrlMsgData const& key) {
    // Of a 64-bit handle just the low half counts, and message 0 hashes to 0 for every window.
    // Such collisions are allowed, since the key's operator== compares both fields in full.
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key.Window)) * key.Message;
}
