// Named script points. The resolver keeps no state and changes none: every answer is read from the
// view, the objects and the sidebar as the last picture showed them.
#include "harness/resolve.h"

#include <cstdio>
#include <cstring>

#include "combat/suprtype.h"
#include "foundation/globals.h"
#include "enhancements/enhance.h"
#include "frontend/options.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/coord.h"
#include "game/helpers.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "input/planning.h"
#include "map/cell.h"
#include "objects/abstype.h"
#include "techno/techno.h"
#include "rules/techtype.h"
#include "winport/core/run_progress.h"

namespace {

// Compares without regard to ASCII letter case and stops at the shared terminator. Names that
// agree for all limit characters also count as equal, so with the default two strings differing
// only from the 65th character on would match.
bool Same_Name(char const* a, char const* b, size_t limit = 64) {
    for (size_t i = 0; i < limit; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
        if (x != y) return false;
        if (x == '\0') return true;
    }
    return true;
}

// Halves are rounded down: a button at X 10 with width 25 gives 22.
void Button_Centre(GadgetClass const& button, int* x, int* y) {
    *x = button.X + button.Width / 2;
    *y = button.Y + button.Height / 2;
}

// Null when the object has no type; callers test for that before comparing or printing the name.
char const* Type_Name(TechnoClass const* techno) {
    ObjectTypeClass const* type = techno->Class_Of();
    return type != nullptr ? type->ID_Name() : nullptr;
}

// Takes a pixel relative to the tactical view, not to the screen. The far edges are excluded, so a
// width of 800 accepts 0 to 799. Test before Answer, which shifts the pixel into screen space.
bool In_View(Point2D const& pixel) {
    return pixel.X >= 0 && pixel.X < TacticalRect.Width && pixel.Y >= 0 && pixel.Y < TacticalRect.Height;
}

// Turns a view pixel into the screen pixel the caller receives, by adding the view's origin.
// Applying it twice would shift the click by that origin again.
void Answer(Point2D const& pixel, int* x, int* y) {
    *x = pixel.X + TacticalRect.X;
    *y = pixel.Y + TacticalRect.Y;
}

// True for houses under player control other than PlayerPtr itself, which Type_Point has already
// searched in its first pass.
bool Player_Controlled(HouseClass const* house) {
    return house != nullptr && house != PlayerPtr && house->PlayerControl;
}

bool Digits(char const* text) {
    return *text >= '0' && *text <= '9';
}

// RB_Bar_Point accepts a command only if it is in this list, and Command_Bar_Slot then looks it up
// in its own table. A new command has to be added to both, or it resolves to no slot.
char const* const CommandNames[] = {"AttackMove", "Beacon",     "Cheer",  "Deploy", "Guard", "PlanningMode",
                                    "Stop",       "TypeSelect", "Team01", "Team02", "Team03"};

// "^" ID: the object of that unique identifier, a building by its centre, anything else where the
// last picture drew it.
bool Id_Point(char const* name, int* x, int* y) {
    char const* cursor = name + 1;
    int const id = RB_Read_Int(cursor);
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* techno = Technos[i];
        if (techno == nullptr || techno->ID != id || techno->IsInLimbo) continue;
        // Other kinds are passed over here even when the ID matches; they are looked up below in
        // the list of drawn objects.
        if (techno->What_Am_I() != RTTI_BUILDING) continue;
        Point2D pixel;
        // A building that was found but lies off the view ends the search at once; the drawn list
        // is not tried for it.
        if (!TacticalMap->Coord_To_Pixel(techno->Center_Coord(), pixel) || !In_View(pixel)) return false;
        Answer(pixel, x, y);
        return true;
    }
    // The count is bounded by the array's capacity as well, so a count above SELECTABLE_LIMIT
    // cannot lead the loop past the array.
    for (int i = 0; i < TacticalMap->SelectableCount && i < SELECTABLE_LIMIT; ++i) {
        SelectableObjectStruct const& entry = TacticalMap->SelectableObjects[i];
        if (entry.Object == nullptr || entry.Object->ID != id || !entry.Object->IsAlive) continue;
        // Stored positions are not relative to the view, so its scroll position comes off first:
        // 1500,900 with TacticalPos 1000,600 becomes 500,300.
        Point2D const pixel = entry.Position - TacticalMap->TacticalPos;
        if (!In_View(pixel)) return false;
        Answer(pixel, x, y);
        return true;
    }
#if TV2_EDITION_QM
    // From here on the work serves only the message; the result is false either way. Objects in
    // limbo are included this time, so the message can tell a hidden object from an ID that
    // nothing has.
    TechnoClass const* found = nullptr;
    // The nearest IDs on either side, with 0 and -1 standing for none. With IDs 5, 9 and 14
    // present and 10 asked for, these end as 9 and 14.
    int below = 0, above = -1;
    for (int i = 0; i < Technos.Count(); ++i) {
        TechnoClass const* techno = Technos[i];
        if (techno == nullptr) continue;
        if (techno->ID == id) found = techno;
        if (techno->ID < id && techno->ID > below) below = techno->ID;
        if (techno->ID > id && (above < 0 || techno->ID < above)) above = techno->ID;
    }
    if (found != nullptr) {
        Coord const centre = found->Center_Coord();
        Point2D pixel;
        TacticalMap->Coord_To_Pixel(centre, pixel);
        char const* type = Type_Name(found);
        std::fprintf(
            stderr,
            "step: @%s is %s %s at %d,%d (limbo %d, active %d), view pixel %d,%d: not among the %d drawn\n",
            name, type != nullptr ? type : "?", found->House != nullptr ? found->House->IniName : "-",
            centre.X, centre.Y, found->IsInLimbo ? 1 : 0, found->IsAlive ? 1 : 0, pixel.X, pixel.Y,
            TacticalMap->SelectableCount);
    } else {
        std::fprintf(
            stderr,
            "step: @%s: no techno has that ID (technos %d; nearest IDs %d and %d; last unique ID %d)\n", name,
            Technos.Count(), below, above, Scen != nullptr ? Scen->UniqueIDCounter : -1);
    }
#endif
    return false;
}

// "=" X "," Y: the centre of that cell.
bool Cell_Point(char const* name, int* x, int* y) {
    char const* cursor = name + 1;
    short const cx = short(RB_Read_Int(cursor));
    // The comma is optional to the parser, and a missing number reads as 0: "=12" means cell 12,0.
    if (*cursor == ',') ++cursor;
    short const cy = short(RB_Read_Int(cursor));
    Point2D pixel;
    if (!TacticalMap->Coord_To_Pixel(Map[Cell(cx, cy)].Center_Coord(), pixel)) return false;
    // Prints the reason when the cell is off the view, so this failure needs no message of its
    // own.
    if (!RB_Point_In_View(pixel, name)) return false;
    Answer(pixel, x, y);
    return true;
}

// "radar=X,Y": the radar pixel of a cell, where a click on the open radar takes it.
bool Radar_Point(char const* name, int* x, int* y) {
    char const* cursor = name + 6;
    short const cx = short(RB_Read_Int(cursor));
    if (*cursor == ',') ++cursor;
    short const cy = short(RB_Read_Int(cursor));
    // Tested before any radar pixel is worked out, since the pixel is only meaningful while the
    // radar shows the map.
    if (!Map.Is_Radar_Tactical()) {
        std::fprintf(stderr, "input-script: @%s: the radar is not showing the map\n", name);
        return false;
    }
    Point2D const pixel = Map.Cell_To_Radar_Pixel(Cell(cx, cy));
    // The image rectangle is half-open like the tactical view: its right and bottom edges already
    // count as outside.
    TRect<int> const image = Map.ImageRect;
    if (pixel.X < image.X || pixel.Y < image.Y || pixel.X >= image.X + image.Width ||
        pixel.Y >= image.Y + image.Height) {
        std::fprintf(stderr, "input-script: @%s is at %d,%d, outside the radar's image\n", name, pixel.X,
                     pixel.Y);
        return false;
    }
    // A unit drawn on that pixel takes the click: say which, for the check to know the cell.
    Cell taken;
    ObjectClass* object = nullptr;
    // Runs the pixel back through the radar's own lookup. The cell and object found go into the
    // message only; the point returned stays the same whatever they are.
    Map.Resolve_Radar_Point(pixel, taken, object);
    ObjectTypeClass const* const kind = object != nullptr ? object->Class_Of() : nullptr;
    std::fprintf(stderr, "input-script: @%s is the radar's pixel %d,%d: cell %d,%d, object %s\n", name,
                 pixel.X, pixel.Y, taken.X, taken.Y,
                 object == nullptr ? "none"
                 : kind != nullptr ? kind->ID_Name()
                                   : "?");
    // The image is in the sidebar's space, the click on the screen.
    *x = pixel.X + (Options.SidebarOnRight ? RB_Sidebar_X(TacticalRect.Width) : 0);
    *y = pixel.Y;
    return true;
}

// TYPE[:N][DX[,DY]], or with "!" the enemy's.
bool Type_Point(char const* name, int* x, int* y) {
    char const* text = name;
    bool const enemy = *text == '!';
    if (enemy) ++text;
    // Zero-filled, so the copied name is terminated without a separate step.
    char type[64] = {};
    size_t length = 0;
    // The name ends at the first ':', '+' or '-', so a type whose ID contains one of these cannot
    // be asked for here.
    while (text[length] != '\0' && text[length] != ':' && text[length] != '+' && text[length] != '-')
        ++length;
    // 63 characters is the longest name that still leaves room for the terminator.
    if (length >= sizeof type) return false;
    std::memcpy(type, text, length);
    char const* cursor = text + length;
    int skip = 0, dx = 0, dy = 0;
    if (*cursor == ':') {
        ++cursor;
        skip = RB_Read_Int(cursor);
    }
    // The offset must start with a sign, which is what separates it from the name. "E1:2+3,-1"
    // reads as type E1, skip 2, dx 3, dy -1; "E1-2" has no skip and dx -2.
    if (*cursor == '+' || *cursor == '-') {
        dx = RB_Read_Int(cursor);
        if (*cursor == ',') {
            ++cursor;
            dy = RB_Read_Int(cursor);
        }
    }
    TechnoClass const* chosen = nullptr;
    int seen = 0;
    // Counts matches across calls and stores the wanted one in chosen. The loops below watch
    // chosen and ignore the return value.
    auto consider = [&](TechnoClass const* techno) {
        char const* id = techno != nullptr ? Type_Name(techno) : nullptr;
        if (id == nullptr || !Same_Name(id, type)) return false;
        // With a skip of 2 the first two matches are passed over and the third is taken. A
        // negative skip takes the first match.
        if (seen++ < skip) return false;
        chosen = techno;
        return true;
    };
    if (!enemy) {
        // The player's own objects come first, then those of other player-controlled houses. The
        // match count carries over between the passes: with one E1 of the player's own, "E1:1"
        // picks the first E1 of the second pass.
        for (int pass = 0; pass < 2 && chosen == nullptr; ++pass)
            for (int i = 0; i < Technos.Count() && chosen == nullptr; ++i) {
                TechnoClass const* techno = Technos[i];
                if (techno == nullptr || techno->House == nullptr) continue;
                if (pass == 0 ? techno->House != PlayerPtr : !Player_Controlled(techno->House)) continue;
                consider(techno);
            }
    } else {
        // Searches from the end of the list, so "!E1" is the last matching entry and "!E1:1" the
        // one before it.
        for (int i = Technos.Count() - 1; i >= 0 && chosen == nullptr; --i) {
            TechnoClass const* techno = Technos[i];
            if (techno == nullptr || techno->House == nullptr) continue;
            // Enemy here means any house that is neither PlayerPtr nor player-controlled;
            // alliances are not consulted.
            if (techno->House == PlayerPtr || techno->House->PlayerControl) continue;
            consider(techno);
        }
    }
    if (chosen == nullptr) return false;
    Coord centre = chosen->Center_Coord();
    // Offsets are whole cells of 256 units: from X 1408, a dx of -2 gives 896. The unsigned
    // arithmetic makes a huge offset wrap instead of overflowing a signed int, which would be
    // undefined.
    centre.X = int(unsigned(centre.X) + unsigned(dx) * 256u);
    centre.Y = int(unsigned(centre.Y) + unsigned(dy) * 256u);
    Point2D pixel;
    if (!TacticalMap->Coord_To_Pixel(centre, pixel)) return false;
    if (!In_View(pixel)) {
#if TV2_EDITION_QM
        char const* shown = text;
#else
        char const* shown = name;
#endif
        std::fprintf(stderr, "step: @%s is at %d,%d, outside the tactical view (%dx%d): not clicked\n", shown,
                     pixel.X, pixel.Y, TacticalRect.Width, TacticalRect.Height);
        return false;
    }
    Answer(pixel, x, y);
    return true;
}

// Only one character is looked at. An empty "tab=" passes the terminator, which the range test
// refuses.
bool Tab_Point(char digit, int* x, int* y) {
    if (digit < '0' || digit > '3') return false;
    Button_Centre(SidebarClass::TabButtons[digit - '0'], x, y);
    return true;
}

// Asks for the thumb that fits the bar's present state: the closing one while it is open, the
// opening one while it is closed.
bool Thumb_Point(int* x, int* y) {
    bool const open = Command_Bar_Open();
    if (Command_Bar_Thumb_Point(open, x, y)) return true;
    std::fprintf(stderr, "input-script: the bar's %s thumb is not a button now\n", open ? "close" : "open");
    return false;
}

// Must hold before the view or the player's house is used; the point functions dereference
// TacticalMap without testing it.
bool Ready() {
    return PlayerPtr != nullptr && TacticalMap != nullptr;
}

// Compares addresses, not contents: the gadget counts only if this very object is linked into the
// map's current button list.
bool Is_Listed(GadgetClass const& gadget) {
    for (GadgetClass const* g = Map.Buttons; g != nullptr; g = g->Get_Next())
        if (g == &gadget) return true;
    return false;
}

} // namespace

// For the three superweapon kinds the index goes into SuperWeaponTypes and is range-checked here;
// other kinds go through Fetch_Techno_Type. Null means no such type, and Strip_Cameo_Point skips
// the entry.
char const* Cameo_Type_Name(int kind, int index) {
    RTTIType const type_kind = RTTIType(kind);
    if (type_kind == RTTI_SPECIAL || type_kind == RTTI_SUPERWEAPONTYPE || type_kind == RTTI_SUPERWEAPON) {
        if (index < 0 || index >= SuperWeaponTypes.Count() || SuperWeaponTypes[index] == nullptr)
            return nullptr;
        return SuperWeaponTypes[index]->ID_Name();
    }
    TechnoTypeClass const* type = Fetch_Techno_Type(type_kind, index);
    return type != nullptr ? type->ID_Name() : nullptr;
}

// Searches only the cameos scrolled into sight, column by column, and takes the first match. A
// type further up or down the strip is not found until the strip is scrolled to it.
bool Strip_Cameo_Point(char const* name, int* x, int* y) {
    int const visible = SidebarClass::Get_Doubled_Row_Count();
    if (visible <= 0) return false;
    for (int column = 0; column < SidebarClass::COLUMNS; ++column) {
        SidebarClass::StripClass const& strip = Map.Column[column];
        if (!strip.IsActive) continue;
        for (int k = 0; k < visible && k < SidebarClass::BUTTONS_PER_COLUMN; ++k) {
            // Rows hold two cameos, so TopRow is doubled: with TopRow 3, slot k = 1 shows entry 7.
            int const item = strip.TopRow * 2 + k;
            // Entries only rise with k, so once past the end of the list no later slot in this
            // column can hold one.
            if (item < 0 || item >= strip.CameoCount || item >= SidebarClass::MAX_ENTRIES) break;
            SidebarClass::StripEntry const& entry = strip.Cameos[item];
            char const* id = Cameo_Type_Name(entry.Kind, entry.TypeIndex);
            if (id == nullptr || !Same_Name(id, name)) continue;
            // The button goes by the slot on screen, not by the entry in the list. All columns
            // share one flat array, so slot 1 of column 1 is button BUTTONS_PER_COLUMN + 1.
            Button_Centre(
                SidebarClass::StripClass::SelectButton[column * SidebarClass::BUTTONS_PER_COLUMN + k], x, y);
            return true;
        }
    }
    return false;
}

bool Command_Bar_Open() {
    return Map.IsThumbOpen;
}

// Returns the slot now assigned to a command, or -1 for an unknown name.
int Command_Bar_Slot(char const* name) {
    struct Row {
        char const* name;
        int const* command;
    };
    // Holds the addresses of the command variables, not their values. The table is built once, yet
    // each call reads the current slot.
    static Row const rows[] = {
        {"AttackMove", &TabClass::AttackMoveCommand},
        {"Beacon", &TabClass::BeaconCommand},
        {"Cheer", &TabClass::CheerCommand},
        {"Deploy", &TabClass::DeployCommand},
        {"Guard", &TabClass::GuardCommand},
        {"PlanningMode", &TabClass::PlanningModeCommand},
        {"Stop", &TabClass::StopCommand},
        {"TypeSelect", &TabClass::TypeSelectCommand},
        {"Team01", &TabClass::Team01Command},
        {"Team02", &TabClass::Team02Command},
        {"Team03", &TabClass::Team03Command},
    };
    for (Row const& row : rows) {
#if TV2_EDITION_QM
        // This edition matches command names exactly, here and in RB_Bar_Point; the other ignores
        // letter case in both places.
        if (std::strcmp(row.name, name) == 0) return *row.command;
#else
        if (Same_Name(row.name, name)) return *row.command;
#endif
    }
    return -1;
}

// Accepts the -1 that stands for no slot and refuses it before Get_Button sees it. A disabled
// button is refused too.
bool Command_Bar_Button_Point(int slot, int* x, int* y) {
    if (slot < 0) return false;
    ShapeButtonClass const* button = TabClass::Get_Button(slot);
    if (button == nullptr || !button->Is_Enabled()) return false;
    Button_Centre(*button, x, y);
    return true;
}

bool Command_Bar_Thumb_Point(bool open, int* x, int* y) {
    ShapeButtonClass const& thumb = open ? CommandBarStatics::ButtonA : CommandBarStatics::ButtonB;
    // A thumb that is not linked into the list is not offered as a point, whatever position it
    // still holds.
    if (!Is_Listed(thumb)) return false;
    Button_Centre(thumb, x, y);
    return true;
}

int Planned_Node_Count() {
    return PlanningNodeClass::Array.Count();
}

// Gives a view-relative pixel and leaves it untouched on failure, so callers must check the result
// before reading it.
bool Planned_Node_Pixel(int node, Point2D& pixel) {
    if (node < 0 || node >= PlanningNodeClass::Array.Count() || PlanningNodeClass::Array[node] == nullptr)
        return false;
    // The lead pixel is on the screen; the resolver adds the view's origin itself.
    Point2D const screen = PlanningNodeClass::Array[node]->Lead_Pixel();
    pixel = Point2D{screen.X - TacticalRect.X, screen.Y - TacticalRect.Y};
    return true;
}

// Reads an optional sign and digits and moves the caller's cursor past them, which lets callers go
// on to the separator: "-12,5" gives -12 and stops at the comma. Without digits the result is 0,
// though a sign is still consumed.
int RB_Read_Int(char const*& text) {
    bool negative = false;
    if (*text == '-' || *text == '+') negative = *text++ == '-';
    if (!Digits(text)) return 0;
    // Unsigned, so an overlong number wraps instead of overflowing a signed int.
    unsigned value = 0;
    while (Digits(text)) value = value * 10u + unsigned(*text++ - '0');
    // Negating by unsigned subtraction also covers the lowest int, whose magnitude does not fit in
    // a positive int.
    return int(negative ? 0u - value : value);
}

// The view test for named points, with the reason printed on failure; name serves only that
// message.
bool RB_Point_In_View(Point2D const& pixel, char const* name) {
    if (In_View(pixel)) return true;
    std::fprintf(stderr, "step: @%s is at %d,%d, outside the tactical view (%dx%d): not clicked\n", name,
                 pixel.X, pixel.Y, TacticalRect.Width, TacticalRect.Height);
    return false;
}

bool RB_Bar_Point(char const* name, int* x, int* y) {
    char const* command = name + 4;
#if TV2_EDITION_QM
    // With the bar closed this edition answers false before looking at the name and prints
    // nothing.
    if (!Command_Bar_Open()) return false;
    bool known = false;
    for (char const* candidate : CommandNames) known = known || std::strcmp(candidate, command) == 0;
#else
    bool known = false;
    for (char const* candidate : CommandNames) known = known || Same_Name(candidate, command);
#endif
    // An unknown name and a command without a slot both end as -1, and so share the message below.
    int const slot = known ? Command_Bar_Slot(command) : -1;
    if (slot >= 0 && Command_Bar_Button_Point(slot, x, y)) return true;
#if TV2_EDITION_QM
    std::fprintf(stderr, "input-script: no command bar button for %s (command %d)\n", name, slot);
#else
    std::fprintf(stderr, "input-script: no command bar button for %s (slot %d)\n", name, slot);
#endif
    return false;
}

bool qm_harness_unit_point(char const* type, int* x, int* y) {
    if (PlayerPtr != nullptr && TacticalMap != nullptr)
        for (int i = 0; i < Technos.Count(); ++i) {
            TechnoClass const* techno = Technos[i];
            if (techno == nullptr || techno->House != PlayerPtr || techno->IsInLimbo) continue;
            // The type must match in exact letter case here, unlike in Type_Point.
            char const* id = Type_Name(techno);
            if (id == nullptr || std::strcmp(id, type) != 0) continue;
            Point2D pixel;
            // If the first matching unit has no pixel the search stops; later units of the type
            // are not tried.
            if (!TacticalMap->Coord_To_Pixel(techno->Center_Coord(), pixel)) break;
            Answer(pixel, x, y);
            return true;
        }
    std::fprintf(stderr, "input-script: no unit of type %s of the player's on the view\n", type);
    return false;
}

bool qm_harness_node_point(int node, int* x, int* y) {
    int const count = Planned_Node_Count();
    Point2D pixel;
    if (node >= 0 && node < count && Planned_Node_Pixel(node, pixel)) {
        // Planned_Node_Pixel took the view's origin off and Answer puts it back, so the result is
        // the node's lead pixel on the screen.
        Answer(pixel, x, y);
        return true;
    }
    std::fprintf(stderr, "input-script: no planned node %d (%d planned)\n", node, count);
    return false;
}

bool qm_harness_thumb_point(int* x, int* y) {
    return Thumb_Point(x, y);
}

// The fixed words and prefixes are tested first, and whatever is left is taken as a type name. A
// new keyword therefore has to be tested above the last line, or it would be searched for as a
// type.
bool qm_step_resolve_point(char const* name, int* x, int* y) {
    if (!Ready()) return false;
    if (std::strncmp(name, "tab=", 4) == 0) return Tab_Point(name[4], x, y);
    if (std::strcmp(name, "repair") == 0) {
        Button_Centre(SidebarClass::RepairButton, x, y);
        return true;
    }
    if (std::strcmp(name, "sell") == 0) {
        Button_Centre(SidebarClass::SellButton, x, y);
        return true;
    }
    if (std::strncmp(name, "cameo=", 6) == 0) return Strip_Cameo_Point(name + 6, x, y);
    if (std::strncmp(name, "radar=", 6) == 0) return Radar_Point(name, x, y);
    if (name[0] == '^') return Id_Point(name, x, y);
    if (name[0] == '=') return Cell_Point(name, x, y);
    return Type_Point(name, x, y);
}

// Handles the unit, node, thumb and command bar names, then passes the rest on. The Ready test
// sits in qm_step_resolve_point, so it does not cover the names answered here; the unit lookup
// tests the same pointers itself.
bool Resolve_Bar_Point(char const* name, int* x, int* y) {
    if (std::strncmp(name, "unit=", 5) == 0) return qm_harness_unit_point(name + 5, x, y);
    if (std::strncmp(name, "node=", 5) == 0) {
        char const* cursor = name + 5;
        // "node=" without a number reads as node 0.
        return qm_harness_node_point(RB_Read_Int(cursor), x, y);
    }
    if (std::strcmp(name, "thumb") == 0) return qm_harness_thumb_point(x, y);
    if (std::strncmp(name, "cmd=", 4) == 0) return RB_Bar_Point(name, x, y);
    return qm_step_resolve_point(name, x, y);
}

bool RB_Resolve(char const* name, int* x, int* y) {
    if (!Ready()) return false;
    // A bad tab digit does not end the search here as it does in qm_step_resolve_point: the name
    // falls through to the type lookup.
    if (std::strncmp(name, "tab=", 4) == 0 && Tab_Point(name[4], x, y)) return true;
    if (std::strcmp(name, "repair") == 0 || std::strcmp(name, "sell") == 0) {
        // Only the two words get this far, so the first letter is enough to tell them apart.
        Button_Centre(name[0] == 'r' ? SidebarClass::RepairButton : SidebarClass::SellButton, x, y);
        return true;
    }
    if (std::strncmp(name, "cameo=", 6) == 0) return Strip_Cameo_Point(name + 6, x, y);
    if (std::strncmp(name, "cmd=", 4) == 0) return RB_Bar_Point(name, x, y);
    if (std::strcmp(name, "thumb") == 0) return Thumb_Point(x, y);
    if (std::strncmp(name, "radar=", 6) == 0) return Radar_Point(name, x, y);
    if (name[0] == '^') return Id_Point(name, x, y);
    if (name[0] == '=') return Cell_Point(name, x, y);
    return Type_Point(name, x, y);
}

// Registers the one resolver that fits the edition; script points reach the functions above
// through it.
void RB_Install_Resolver() {
#if TV2_EDITION_QM
    tv2port_set_point_resolver(Resolve_Bar_Point);
#else
    tv2port_set_point_resolver(RB_Resolve);
#endif
}

#if TV2_EDITION_QM
namespace {
// The expansion hands its resolver over at engine start.
struct InstallResolver {
    // Runs during static initialization, when globals of other source files may not be constructed
    // yet. RB_Install_Resolver should therefore do no more than hand over the function's address,
    // and not look at the game's state.
    InstallResolver() { RB_Install_Resolver(); }
} const install_resolver;
} // namespace
#endif
