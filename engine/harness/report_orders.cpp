// The orders that only look: each prints "harness-" lines about objects, the map or the
// display, and changes nothing the game keeps.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "buildings/beacon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/worldfx.h"
#include "combat/cargo.h"
#include "combat/slavemanager.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "display/viewhooks.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "gadgets/toggle.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "frontend/sidebar_art.h"
#include "harness/harness_state.h"
#include "harness/orders.h"
#include "houses/house.h"
#include "input/planning.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "rules/rules.h"
#include "map/cell.h"
#include "map/map.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/script.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/airstrike.h"
#include "units/infantry.h"

namespace harness {

namespace {

// The shifts read the pixel as 5-6-5 red, green and blue, and one channel above near-black is
// enough: red from 4 of 31, green from 7 of 63 or blue from 4 of 31. So 0x18C3 (3, 6, 3) counts as
// not drawn, while 0x18E3 (3, 7, 3) counts as drawn. Bar_Drawn builds its percentage on this test.
bool Drawn_Pixel(unsigned short pixel) {
    return pixel > 0x1FFF || ((pixel >> 5) & 0x3F) > 6 || (pixel & 0x1C) != 0;
}

// Walks the techno list unfiltered, so objects in limbo and those of other houses appear too. The
// return value is the number of lines printed, which is 0 for an empty list. The address after "&"
// is the form that the path order takes back.
int Do_List() {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        Cell const cell = Cell_Of(techno->Center_Coord());
        std::fprintf(stderr, "harness-list h%d%s %s r%d s%d @%d,%d &%p\n", Heap_Of(techno->House),
                     PlayerPtr != nullptr && techno->House == PlayerPtr ? "p" : "", Order_Type_Name(techno),
                     int(techno->Fetch_RTTI()), techno->Strength, cell.X, cell.Y, Address_Of(techno));
        lines++;
    }
    return lines;
}

// Without a player the loop skips each object, so nothing is printed and the answer is 0. Objects
// in limbo are included.
int Do_Health() {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr) continue;
        std::fprintf(stderr, "harness-health %s s%d &%p\n", Order_Type_Name(techno), techno->Strength,
                     Address_Of(techno));
        lines++;
    }
    return lines;
}

// The type must match exactly, upper and lower case included, because Same_Word compares character
// by character.
int Do_Weapon(char const* type) {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (!Same_Word(Order_Type_Name(techno), type)) continue;
        std::fprintf(stderr, "harness-weapon %s w%d t%d cargo %d &%p\n", type,
                     techno->Get_Current_Weapon_Number(), techno->CurrentTurretNumber,
                     techno->Cargo.How_Many(), Address_Of(techno));
        lines++;
    }
    // A type with no object still gets one reply line, and the result counts that line, so the
    // caller sees 1 rather than 0.
    if (lines == 0) {
        std::fprintf(stderr, "harness-weapon %s none\n", type);
        lines = 1;
    }
    return lines;
}

// Objects in limbo are reported with a " limbo" mark instead of being skipped. The "p" after the
// house number marks the player's own objects and is left out when there is no player.
int Do_Owner(char const* type) {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (!Same_Word(Order_Type_Name(techno), type)) continue;
        Cell const cell = Cell_Of(techno->Center_Coord());
        std::fprintf(stderr, "harness-owner %s h%d %s%s &%p @%d,%d m%d\n", type, Heap_Of(techno->House),
                     PlayerPtr != nullptr && techno->House == PlayerPtr ? "p" : "",
                     techno->IsInLimbo ? " limbo" : "", Address_Of(techno), cell.X, cell.Y,
                     techno->Get_Mission());
        lines++;
    }
    if (lines == 0) {
        std::fprintf(stderr, "harness-owner %s none\n", type);
        lines = 1;
    }
    return lines;
}

#if TV2_EDITION_QM
// The optional second word is a case-sensitive filter that matches anywhere in the team type's
// name. The result counts team lines and member lines together. With no matching team nothing is
// printed, yet the answer is 1.
int Do_Teams(OrderWords const& w) {
    char const* filter = w.Count > 1 ? w.Word[1] : nullptr;
    int lines = 0;
    for (int i = 0; i < Teams.Count(); i++) {
        TeamClass const* team = Teams[i];
        if (team == nullptr) continue;
        // A team without a type goes by "?", and the filter is tested against that same text, so a
        // filter such as "GUARD" drops it.
        char const* name = team->Class != nullptr ? team->Class->Full_Name() : "?";
        if (filter != nullptr && std::strstr(name, filter) == nullptr) continue;
        int members = 0;
        // The member chain is walked once here just to count, because the team line carries the
        // number and has to come before the member lines.
        for (FootClass const* member = team->Member; member != nullptr; member = member->TeamNext) members++;
        // Both the script line and its mission are -1 when the team has no script. The mission is
        // the one the script gives as current, not that of a member.
        int const line = team->Script != nullptr ? team->Script->CurrentMission : -1;
        int const mission = team->Script != nullptr ? int(team->Script->Get_Current_Mission().Mission) : -1;
        std::fprintf(stderr, "harness-team %s h%d line %d,%d moving %d next %d members %d\n", name,
                     Heap_Of(team->House), line, mission, team->IsInAction ? 1 : 0,
                     team->IsNextMission ? 1 : 0, members);
        lines++;
        for (FootClass const* member = team->Member; member != nullptr; member = member->TeamNext) {
            Cell const cell = Cell_Of(member->Center_Coord());
            std::fprintf(stderr, "harness-team-member %s @%d,%d m%d limbo %d cargo %d nav %d s%d &%p\n",
                         Order_Type_Name(member), cell.X, cell.Y, member->Get_Mission(),
                         member->IsInLimbo ? 1 : 0, member->Cargo.How_Many(), member->NavigationQueue.Count(),
                         member->Strength, Address_Of(member));
            lines++;
        }
    }
    return lines > 0 ? lines : 1;
}

// Covers all houses and includes objects in limbo. No match prints no line but still answers 1,
// unlike Do_Weapon and Do_Owner, which print a "none" line.
int Do_Units(char const* type) {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        // The foot test comes first because the cast below is valid just for foot objects; a
        // building that got past it would be read through the wrong type.
        if (!techno->Is_Foot_Kind() || !Same_Word(Order_Type_Name(techno), type)) continue;
        FootClass const* foot = static_cast<FootClass const*>(techno);
        Cell const cell = Cell_Of(foot->Center_Coord());
        char const* team =
            foot->Team != nullptr && foot->Team->Class != nullptr ? foot->Team->Class->Full_Name() : "-";
        std::fprintf(stderr,
                     "harness-units %s @%d,%d m%d q%d limbo %d cargo %d link %d team %s recruit %d/%d threat "
                     "%.2f s%d &%p\n",
                     type, cell.X, cell.Y, foot->Get_Mission(), int(foot->MissionQueue),
                     foot->IsInLimbo ? 1 : 0, foot->Cargo.How_Many(), foot->TeamJoined ? 1 : 0, team,
                     foot->RecruitableA ? 1 : 0, foot->RecruitableB ? 1 : 0, foot->Threat_Avoidance_Value(),
                     foot->Strength, Address_Of(foot));
        lines++;
    }
    return lines > 0 ? lines : 1;
}

// The name of an object another one points at: its type while it is listed, "stale" once gone.
char const* Linked_Name(TechnoClass const* linked) {
    if (linked == nullptr) return "none";
    // The name is asked for only after the list confirms the object, since a link can outlive what
    // it points at.
    return Is_Listed(linked) ? Order_Type_Name(linked) : "stale";
}

// Reports each matching object on the map, whichever house owns it, with the name at the other end
// of its bunker link. The answer is 1 in both cases, so the "gone" line is what tells a reader
// that no such object is in play.
int Do_Bunker(char const* type) {
    bool any = false;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (techno->IsInLimbo || !Same_Word(Order_Type_Name(techno), type)) continue;
        any = true;
        std::fprintf(stderr, "harness-bunker %s %s &%p\n", type, Linked_Name(techno->BunkerLink),
                     Address_Of(techno));
    }
    if (!any) std::fprintf(stderr, "harness-bunker %s gone\n", type);
    return 1;
}

// Prints two lines per matching object: "harness-slaves" looks at it as an owner of slaves,
// "harness-slave" as a slave of something else. A type that is neither shows "manager no" and
// "owner none".
int Do_Slaves(char const* type) {
    bool any = false;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        bool const infantry = techno->Fetch_RTTI() == RTTI_INFANTRY;
        // Objects in limbo are passed over except infantry, so a slave that is off the map can
        // still be asked for.
        if ((techno->IsInLimbo && !infantry) || !Same_Word(Order_Type_Name(techno), type)) continue;
        any = true;
        SlaveManagerClass const* manager = techno->SlaveManager;
        // A manager that names another owner is reported as a mismatch and its nodes are not
        // walked. The "harness-slave" line still follows.
        if (manager != nullptr && manager->Owner != techno) {
            std::fprintf(stderr, "harness-slaves %s manager-owner-mismatch &%p\n", type, Address_Of(techno));
        } else {
            // Three counts that narrow down: nodes is the length of the list, live the nodes that
            // hold a slave, owned the slaves that point back at this object. Five nodes, one null
            // and one without a slave, with two of the rest pointing back, give nodes 5 live 3
            // owned 2.
            int nodes = 0, live = 0, owned = 0;
            // The "-" stays if no id is added. The first id is copied to offset 0 and overwrites
            // it, which is also why the comma depends on used being above 0.
            char ids[161] = "-";
            size_t used = 0;
            for (int n = 0; manager != nullptr && n < manager->SlaveNodes.Count(); n++) {
                SlaveManagerClass::SlaveControl const* node = manager->SlaveNodes[n];
                nodes++;
                if (node == nullptr || node->Slave == nullptr) continue;
                live++;
                if (node->Slave->SlaveOwner == techno) owned++;
                char one[24];
                int const length =
                    std::snprintf(one, sizeof one, "%s%d", used > 0 ? "," : "", node->Slave->Fetch_ID());
                // An id that does not fit in the 160 usable characters is left out whole, never
                // cut in half. The counts were raised before this point, so they stay right even
                // if the id list is shortened.
                if (length <= 0 || used + size_t(length) > sizeof ids - 1) continue;
                std::memcpy(ids + used, one, size_t(length));
                used += size_t(length);
                ids[used] = '\0';
            }
            std::fprintf(stderr, "harness-slaves %s manager %s nodes %d live %d owned %d ids %s &%p\n", type,
                         manager != nullptr ? "yes" : "no", nodes, live, owned, ids, Address_Of(techno));
        }
        std::fprintf(stderr, "harness-slave %s owner %s &%p\n", type, Linked_Name(techno->SlaveOwner),
                     Address_Of(techno));
    }
    if (!any) std::fprintf(stderr, "harness-slaves %s gone\n", type);
    return 1;
}

// Takes the first matching building of the player that is not in limbo and sets its cargo beside
// the house's power and infantry figures. The power and infantry numbers are for the whole house,
// not for this building.
int Do_Absorb(char const* type) {
    BuildingClass const* found = nullptr;
    for (int i = 0; i < Buildings.Count() && found == nullptr; i++) {
        BuildingClass const* building = Buildings[i];
        if (PlayerPtr != nullptr && building->House == PlayerPtr && !building->IsInLimbo &&
            Same_Word(Order_Type_Name(building), type))
            found = building;
    }
    if (found == nullptr) {
        std::fprintf(stderr, "harness-absorb %s none\n", type);
        return -1;
    }
    // PlayerPtr needs no test here: found is set only in a branch that has already checked it.
    std::fprintf(stderr, "harness-absorb %s cargo %d power %d drain %d infantry %d\n", type,
                 found->Cargo.How_Many(), PlayerPtr->Power_Output(), PlayerPtr->Power_Drain(),
                 PlayerPtr->InfantryCount);
    return 1;
}
#endif

// Looks at one object, the first that First_Of gives for the player's house. Without a player the
// house passed is null, which is the same as leaving the argument out. A failed lookup prints
// nothing and answers -1.
int Do_Mission(char const* type) {
    TechnoClass const* techno = First_Of(type, PlayerPtr);
    if (techno == nullptr) return -1;
    std::fprintf(stderr, "harness-mission %s %d &%p\n", type, techno->Get_Mission(), Address_Of(techno));
    return 1;
}

// Stops at the first object of the player's that matches and is not in limbo. The loop condition
// does the stopping, so the list order decides which of several is reported.
int Do_Where(char const* type) {
    TechnoClass const* techno = nullptr;
    for (int i = 0; i < Technos.Count() && techno == nullptr; i++)
        if (PlayerPtr != nullptr && Technos[i]->House == PlayerPtr && !Technos[i]->IsInLimbo &&
            Same_Word(Order_Type_Name(Technos[i]), type))
            techno = Technos[i];
    if (techno == nullptr) {
        std::fprintf(stderr, "harness-%s: no unit of type %s\n", "where", type);
        return -1;
    }
    Point2D pixel{0, 0};
    // "off" covers both a missing tactical map and a position that Coord_To_Pixel declines. The
    // pixel is printed as it comes, without the test against the view's size that Do_View_Cell
    // makes.
    if (TacticalMap != nullptr && TacticalMap->Coord_To_Pixel(techno->Center_Coord(), pixel))
        std::fprintf(stderr, "harness-where %s px%d,%d &%p\n", type, pixel.X, pixel.Y, Address_Of(techno));
    else
        std::fprintf(stderr, "harness-where %s off &%p\n", type, Address_Of(techno));
    return 1;
}

// The object an "&" word names, compared with the techno list only: a typed address that names
// nothing is never followed.
FootClass* Foot_At(char const* hex) {
    char* end = nullptr;
    unsigned long long const value = std::strtoull(hex, &end, 16);
    // strtoull leaves end at the start when it finds no hex digit, so a bare "&" ends here instead
    // of being searched for as address 0.
    if (end == hex) return nullptr;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        // The number is compared with each listed pointer and never turned into one. The pointer
        // goes through void*, the same form the reports print after "&", so an address copied from
        // a reply matches while its object is listed.
        if (reinterpret_cast<uintptr_t>(static_cast<void*>(techno)) != uintptr_t(value)) continue;
        RTTIType const kind = techno->Fetch_RTTI();
        // The kind is checked before the cast, so the address of a building matches the list but
        // still ends in a null result.
        if (kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT)
            return static_cast<FootClass*>(techno);
    }
    return nullptr;
}

// Runs the engine's path search for a living object without giving it a move. Word 1 is a type
// name or an "&" address, words 2 and 3 are the goal cell, and a fourth argument "nothreat" is
// optional. An address picks one object exactly, while a name takes the first that First_Of finds
// in any house.
int Do_Path(OrderWords const& w) {
    char const* name = w.Word[1];
    FootClass* foot = nullptr;
    if (name[0] == '&') {
        foot = Foot_At(name + 1);
        if (foot == nullptr) {
            std::fprintf(stderr, "harness-path: no foot object at &%s\n", name + 1);
            return -1;
        }
    } else {
        TechnoClass* techno = First_Of(name);
        // A failed lookup becomes RTTI_NONE, so the test below refuses a missing object and a
        // building alike, here without a reply line.
        RTTIType const kind = techno != nullptr ? techno->Fetch_RTTI() : RTTI_NONE;
        if (kind != RTTI_UNIT && kind != RTTI_INFANTRY && kind != RTTI_AIRCRAFT) return -1;
        foot = static_cast<FootClass*>(techno);
    }
    Cell const start = foot->Get_Cell();
    Cell const goal(short(Order_Number(w.Word[2])), short(Order_Number(w.Word[3])));
    // Word 4 is looked at only when it was given. Another word in that place is ignored and the
    // search runs with the usual threat value.
    bool const nothreat = w.Count > 4 && Same_Word(w.Word[4], "nothreat");

    // The search may touch the object's own path fields: all of them are put back after.
    FacingType saved_path[sizeof foot->Path / sizeof foot->Path[0]];
    std::memcpy(saved_path, foot->Path, sizeof saved_path);
    auto const saved_delay = foot->PathDelay;
    int const saved_retries = foot->PathRetries;
    double const saved_threat = foot->ThreatAvoidance;
    // With the avoidance at 0 the same start and goal can be searched a second time, which shows
    // how far threat bends the route. The saved value goes back after the search whether or not it
    // was changed here.
    if (nothreat) foot->ThreatAvoidance = 0;
    // The buffer is static, which keeps 1024 facings off the stack; the next path order writes
    // over them.
    static FacingType facings[1024];
    PathStruct* path = Search.Find_Path(start, goal, foot, facings, int(sizeof facings / sizeof facings[0]));
    // The four saved fields go back at once, before the result is examined, so no later exit can
    // leave the object changed. The printed route is read from the PathStruct and not from
    // foot->Path.
    std::memcpy(foot->Path, saved_path, sizeof saved_path);
    foot->PathDelay = saved_delay;
    foot->PathRetries = saved_retries;
    foot->ThreatAvoidance = saved_threat;

    char line[2048];
    int at = std::snprintf(line, sizeof line, "harness-path %s @%d,%d -> %d,%d", name, start.X, start.Y,
                           goal.X, goal.Y);
    if (path != nullptr) {
        at += std::snprintf(line + at, sizeof line - at, " cost %d length %d via", path->Cost, path->Length);
        Cell cell = start;
        // The last entry of the facing list is not walked as a step. A length of 0 gives -1 here
        // and the loop does not run.
        int const steps = path->Length - 1;
        // The limit keeps room for one more cell and the line end. A cell takes at most 14
        // characters (" -32768,-32768"), so 2031 + 14 + the newline + the terminator is 2047 of
        // 2048. It must be tested before each write, because snprintf returns the length it
        // wanted, not the length it stored.
        for (int step = 0; step < steps && at <= 2031; step++) {
            FacingType const facing = path->Facings[step];
            // A value that is not a direction ends the walk, as Adjacent_Cell has no neighbour to
            // give for it.
            if (int(facing) < 0 || int(facing) >= FACING_COUNT) break;
            cell = Adjacent_Cell(cell, facing);
            // Prints every fourth cell and the last one to keep the line short. A length of 11
            // gives 10 steps, and the 4th, 8th and 10th cells are shown.
            if ((step + 1) % 4 == 0 || step == steps - 1)
                at += std::snprintf(line + at, sizeof line - at, " %d,%d", cell.X, cell.Y);
        }
        std::snprintf(line + at, sizeof line - at, "\n");
    } else {
        std::snprintf(line + at, sizeof line - at, " none\n");
    }
    std::fputs(line, stderr);
    return 1;
}

// Counts the slots that hold a contact. Empty slots may lie between filled ones, so the whole
// length is walked instead of stopping at the first null.
int Filled_Links(TechnoClass const* techno) {
    int links = 0;
    for (int i = 0; i < techno->Links.Length(); i++)
        if (techno->Links[i] != nullptr) links++;
    return links;
}

// Reports on the pair kept in produced and produced_from, which is state shared with other orders.
// Both must still be in the techno list; if either is gone the answer is "none" and -1, and
// neither pointer is read.
int Do_Produced() {
    TechnoClass const* object = produced;
    TechnoClass const* factory = produced_from;
    if (!Is_Listed(object) || !Is_Listed(factory)) {
        std::fprintf(stderr, "harness-produced none\n");
        return -1;
    }
    Cell const cell = Cell_Of(object->Center_Coord());
    Cell const at = Cell_Of(factory->Center_Coord());
    std::fprintf(stderr,
                 "harness-produced %s cell %d,%d factory %d,%d limbo %d mission %d factory-mission %d\n",
                 Order_Type_Name(object), cell.X, cell.Y, at.X, at.Y, object->IsInLimbo ? 1 : 0,
                 object->Get_Mission(), factory->Get_Mission());
    // This line shows the Mission and MissionQueue fields as stored, while the line before asks
    // Get_Mission(). Keeping both lets a reader see when an order is queued but not yet taken up.
    std::fprintf(stderr, "harness-produced-missions %s m%d q%d links %d\n", Order_Type_Name(object),
                 int(object->Mission), int(object->MissionQueue), Filled_Links(object));
    return 1;
}

// Only the first repair hut on the map is asked, by its own cell, and the loop returns with its
// answer. On a map with several bridges the others are not reported.
int Do_Bridge() {
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* building = Buildings[i];
        if (building->IsInLimbo || building->Class == nullptr || !building->Class->BridgeRepairHut) continue;
        std::fprintf(stderr, "harness-bridge %d\n", Map.Can_Repair_Bridge(building->Get_Cell()) ? 1 : 0);
        return 1;
    }
    std::fprintf(stderr, "harness-bridge: no bridge repair hut\n");
    return -1;
}

#if TV2_EDITION_QM
// Takes two single bits out of the cell's flags, bit 8 for under and bit 10 for was. Flags of
// 0x500 give 1 and 1, and 0x100 gives 1 and 0.
void Bridge_Cell_Fields(CellClass const& cell, int* under, int* was) {
    *under = (cell.Flags >> 8) & 1;
    *was = (cell.Flags >> 10) & 1;
}

// Dumps the ground around the first repair hut and then the zone connections near it. Without a
// hut it answers -1 and prints nothing.
int Do_Bridge_Cells() {
    BuildingClass const* hut = nullptr;
    for (int i = 0; i < Buildings.Count() && hut == nullptr; i++) {
        BuildingClass const* building = Buildings[i];
        if (!building->IsInLimbo && building->Class != nullptr && building->Class->BridgeRepairHut)
            hut = building;
    }
    if (hut == nullptr) return -1;
    Cell const at = hut->Get_Cell();
    // The box is 9 cells wide and 7 high, reaching two cells further towards higher X than towards
    // lower X. That makes at most 63 lines, fewer at the map's edge.
    for (int dy = -3; dy <= 3; dy++) {
        for (int dx = -3; dx <= 5; dx++) {
            Cell const here{short(at.X + dx), short(at.Y + dy)};
            // Tested before the map is indexed, because a hut near the edge puts part of the box
            // outside the map.
            if (!Map.Is_Valid(here)) continue;
            CellClass const& cell = Map[here];
            int under = 0, was = 0;
            Bridge_Cell_Fields(cell, &under, &was);
            std::fprintf(stderr, "harness-bridgecell %d,%d it %d sub %d ov %d under %d was %d%s\n", here.X,
                         here.Y, cell.IsoTileTypeIndex, int(cell.SubTileIndex), cell.OverlayTypeIndex, under,
                         was,
                         cell.Is_Tile_Bridge()         ? " bridge"
                         : cell.Is_Tile_Train_Bridge() ? " trainbridge"
                                                       : "");
        }
    }
    for (int i = 0; i < Map.ZoneConnections.Count(); i++) {
        ZoneConnectionClass const& link = Map.ZoneConnections[i];
        // Tests just the From end, on each axis separately, so a connection is kept or dropped by
        // where it starts.
        if (std::abs(link.From.X - at.X) > 999 || std::abs(link.From.Y - at.Y) > 999) continue;
        std::fprintf(stderr, "harness-zonecon %d,%d -> %d,%d passable %d type %d\n", link.From.X, link.From.Y,
                     link.To.X, link.To.Y, link.Active ? 1 : 0, link.IsTunnel);
        // A connection spans a few cells; the walk is bounded whatever the map holds.
        Cell step = link.From;
        for (int n = 0; n < 1024; n++) {
            if (Map.Is_Valid(step)) {
                CellClass const& cell = Map[step];
                int under = 0, was = 0;
                Bridge_Cell_Fields(cell, &under, &was);
                std::fprintf(stderr, "harness-span %d,%d under %d ov %d it %d sub %d\n", step.X, step.Y,
                             under, cell.OverlayTypeIndex, cell.IsoTileTypeIndex, int(cell.SubTileIndex));
            }
            // The end test follows the print, so both end cells are reported. A connection whose
            // ends are the same cell gives one span line at most.
            if (step.X == link.To.X && step.Y == link.To.Y) break;
            // Each comparison pair yields -1, 0 or 1, so the walk moves one cell per axis towards
            // the far end, diagonally first and then straight. From 10,20 to 13,21 it visits
            // 10,20, 11,21, 12,21 and 13,21.
            step.X = short(step.X + (link.To.X > step.X) - (link.To.X < step.X));
            step.Y = short(step.Y + (link.To.Y > step.Y) - (link.To.Y < step.Y));
        }
    }
    return 1;
}
#endif

// Counts infantry of one type across all houses, leaving out those in limbo. It answers 1 even
// when there are none, with zeros in the line.
int Do_Deployed(char const* type) {
    int deployed = 0, deploying = 0, dead = 0, all = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (techno->IsInLimbo || techno->Fetch_RTTI() != RTTI_INFANTRY ||
            !Same_Word(Order_Type_Name(techno), type))
            continue;
        // The infantry test above must stay ahead of this cast, since Doing belongs to
        // InfantryClass.
        int const doing = static_cast<InfantryClass const*>(techno)->Doing;
        all++;
        if (doing >= 28 && doing <= 30) deployed++;
        if (doing == 27) deploying++;
        // Dead is counted on its own and does not exclude the other counts. Three infantry with
        // Doing 27, 28 and 30, the last at strength 0, print "2 of 3 (1 deploying) dead 1".
        if (techno->Strength < 1) dead++;
    }
    std::fprintf(stderr, "harness-deployed %s %d of %d (%d deploying) dead %d\n", type, deployed, all,
                 deploying, dead);
    return 1;
}

// Lists the group number of each matching object of the player, with a "*" behind the selected
// ones. The type "*" stands for every fighting vehicle instead of one type.
int Do_Groups(char const* type) {
    char line[600];
    int at = std::snprintf(line, sizeof line, "harness-groups %s", type);
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr || techno->IsInLimbo) continue;
        if (Same_Word(type, "*") ? !Is_Fighting_Vehicle(techno) : !Same_Word(Order_Type_Name(techno), type))
            continue;
        // An entry needs at most 13 characters: a space, 11 for the longest int and the star.
        // Stopping past 495 therefore stays well inside the 600, and a longer list ends early
        // without a mark.
        if (at > 495) break;
        at += std::snprintf(line + at, sizeof line - at, " %d%s", techno->GroupNumber,
                            techno->IsSelected ? "*" : "");
    }
    std::fprintf(stderr, "%s\n", line);
    return 1;
}

int Do_Locals(OrderWords const& w) {
    // Sized for a full order: 8 * (31 + 16) + 32 is 408 characters, while seven words of 31 with
    // their space, colon and digit need 238 plus the keyword. The appends below rely on this and
    // have no length check, so more text per word means a larger buffer.
    char line[WORDS * (WORD_CHARS + 16) + 32];
    int at = std::snprintf(line, sizeof line, "harness-locals");
    for (int i = 1; i < w.Count; i++) {
        // Reset for each word, so a local that cannot be fetched, or a missing scenario, shows 0
        // and not the value of the word before it.
        bool value = false;
        if (Scen != nullptr) Scen->Fetch_Local_Value(Order_Number(w.Word[i]), value);
        at += std::snprintf(line + at, sizeof line - at, " %s:%d", w.Word[i], value ? 1 : 0);
    }
    std::fprintf(stderr, "%s\n", line);
    return 1;
}

#if TV2_EDITION_QM
// Covers buildings of all houses that are not in limbo. The "p" for the player's buildings stands
// after the occupant count here, not after the house number as in the list and owner lines, which
// matters to whatever reads them.
int Do_Occupants(char const* type) {
    int lines = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* building = Buildings[i];
        if (building->IsInLimbo || !Same_Word(Order_Type_Name(building), type)) continue;
        std::fprintf(stderr, "harness-occupants %s h%d %d%s\n", type, Heap_Of(building->House),
                     static_cast<TechnoClass const*>(building)->GetOccupantCount(),
                     PlayerPtr != nullptr && building->House == PlayerPtr ? "p" : "");
        lines++;
    }
    if (lines == 0) {
        std::fprintf(stderr, "harness-occupants %s none\n", type);
        lines = 1;
    }
    return lines;
}

#endif

// Brings a typed coordinate into 0 .. MAP_CELL_W - 1. Both axes use the same bound.
int Clamp_Cell(int value) {
    return value < 0 ? 0 : (value >= MapClass::MAP_CELL_W ? MapClass::MAP_CELL_W - 1 : value);
}

// Draws the movement zones and heights of a rectangle as text, one line per map row. Words 1 to 4
// are the two corners and word 5 a type. Zones depend on how a type moves, and the type is reached
// through a living object, so one of that type has to exist or the answer is -1.
int Do_Zonemap(OrderWords const& w) {
    TechnoClass const* techno = First_Of(w.Word[5]);
    TechnoTypeClass const* type = techno != nullptr ? techno->Techno_Type_Class() : nullptr;
    if (type == nullptr) return -1;
    // Just the first four bytes of the locomotor id are shown. Starting from 0 keeps the upper
    // half clear where unsigned long is eight bytes wide, since the copy fills four.
    unsigned long loco = 0;
    std::memcpy(&loco, &type->Locomotor, 4);
    std::fprintf(stderr, "harness-zonemap %s mzone %d speed %d loco %08lx\n", w.Word[5],
                 int(type->MovementZone), int(type->SpeedType), loco & 0xFFFFFFFFul);
    // The corners are clamped but not put in order. With the second Y above the first, the header
    // is the only line; with the X values the wrong way round, the rows come out empty.
    int const x0 = Clamp_Cell(Order_Number(w.Word[1])), y0 = Clamp_Cell(Order_Number(w.Word[2]));
    int const x1 = Clamp_Cell(Order_Number(w.Word[3])), y1 = Clamp_Cell(Order_Number(w.Word[4]));
    for (int y = y0; y <= y1; y++) {
        char zones[251], heights[251];
        int n = 0;
        // A row holds at most 250 characters and the last place is for the terminator. Asking for
        // X 10 to 400 shows 10 to 259. n counts columns from the left edge, so character k belongs
        // to cell x0 + k.
        for (int x = x0; x <= x1 && n < 250; x++, n++) {
            Cell const cell(static_cast<short>(x), static_cast<short>(y));
            if (!Map.In_Radar(cell) || !Map.Is_Valid(cell)) {
                // Both strings get a character for a skipped cell too, otherwise the columns after
                // it would shift against the map.
                zones[n] = heights[n] = '-';
                continue;
            }
            zones[n] = Zone_Char(Map.Get_Cell_Zone(&cell, type->MovementZone, false));
            // Zone_Char turns 0 into "-", so level 0 looks the same in the heights as a cell
            // outside the map.
            heights[n] = Zone_Char(Map[cell].Level);
        }
        zones[n] = heights[n] = '\0';
        std::fprintf(stderr, "harness-zonemap z%3d %s   h %s\n", y, zones, heights);
    }
    return 1;
}

// Reports the first object of the type in any house. "clear" is whether the player sees through to
// it, and is 0 when there is no player. An object without a disguise shows "as - r-1".
int Do_Disguise(char const* type) {
    TechnoClass* techno = First_Of(type);
    if (techno == nullptr) return -1;
    ObjectTypeClass const* as = techno->Disguise;
    std::fprintf(stderr, "harness-disguise %s %d as %s r%d clear %d\n", type, techno->IsDisguised() ? 1 : 0,
                 as != nullptr ? as->ID_Name() : "-", as != nullptr ? int(as->Fetch_RTTI()) : -1,
                 PlayerPtr != nullptr && techno->IsClearlyVisibleTo(PlayerPtr) ? 1 : 0);
    return 1;
}

// Looks up one art entry, section in word 1 and key in word 2. A returned length of 0 or less is
// shown as "<absent>". Values are held to 128 characters by the buffer.
int Do_Artkey(OrderWords const& w) {
    char value[129] = {};
    int const length = ArtINI.Get_String(w.Word[1], w.Word[2], "", value, sizeof value);
    std::fprintf(stderr, "harness-artkey %s %s %s\n", w.Word[1], w.Word[2], length > 0 ? value : "<absent>");
    // The layer is worked out from the buffer whether or not the key was found, so a missing key
    // still gives the number that Layer_From_Name has for it.
    std::fprintf(stderr, "harness-layer-of %s = %d\n", length > 0 ? value : "<absent>",
                 int(Layer_From_Name(value)));
    return 1;
}

#if TV2_EDITION_QM
// The output stops after 40 types but the count goes on, so with 55 such types there are 40 lines
// and the answer is 55. A rule set with none answers -1.
int Do_Occupiable() {
    int count = 0;
    for (int i = 0; i < BuildingTypes.Count(); i++) {
        BuildingTypeClass const* type = BuildingTypes[i];
        if (type == nullptr || !type->CanBeOccupied) continue;
        if (count < 40)
            std::fprintf(stderr, "harness-occupiable %s max %d\n", type->ID_Name(), type->MaxNumberOccupants);
        count++;
    }
    return count > 0 ? count : -1;
}
#endif

int Do_Beacons() {
    std::fprintf(stderr, "harness-beacons %d\n", BeaconManager.BeaconCount);
    return 1;
}

#if TV2_EDITION_QM
// Looks at one object, the player's first of the type. "none" therefore means either no such
// object or that this one has no airstrike, even if another of the same type has.
int Do_Airstrike(char const* type) {
    TechnoClass const* techno = First_Of(type, PlayerPtr);
    AirstrikeClass const* strike = techno != nullptr ? techno->Airstrike : nullptr;
    if (strike == nullptr) {
        std::fprintf(stderr, "harness-airstrike %s none\n", type);
        return -1;
    }
    // A strike may exist without a target; that prints "-" and -1 and still answers 1.
    ObjectClass const* target = strike->Target;
    ObjectTypeClass const* kind = target != nullptr ? target->Class_Of() : nullptr;
    std::fprintf(stderr, "harness-airstrike %s target %s rtti %d\n", type,
                 kind != nullptr ? kind->ID_Name() : "-", target != nullptr ? int(target->Fetch_RTTI()) : -1);
    return 1;
}
#endif

#if TV2_EDITION_QM
// Shows what the player's units of one type are doing and what might be holding them back.
// Infantry, aircraft and buildings are left out by the RTTI_UNIT test, which also makes the cast
// to FootClass valid.
int Do_Orders(char const* type) {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* techno = Technos[i];
        if (PlayerPtr == nullptr || techno->House != PlayerPtr || techno->IsInLimbo ||
            techno->Fetch_RTTI() != RTTI_UNIT)
            continue;
        if (!Same_Word(Order_Type_Name(techno), type)) continue;
        FootClass* foot = static_cast<FootClass*>(techno);
        Cell const cell = Cell_Of(foot->Center_Coord());
        char nav[24] = "-";
        // A destination can be a cell or an object, so it is reduced to the cell under its centre.
        // The "-" stays when the unit has none.
        if (foot->Destination != nullptr) {
            Cell const to = Cell_Of(foot->Destination->Center_Coord());
            std::snprintf(nav, sizeof nav, "%d,%d", to.X, to.Y);
        }
        char radio[64] = "-";
        // Shows the first radio contact as name:kind@cell, with "/limbo" added if it is off the
        // map. The links figure in the line below tells whether there are more than this one.
        if (TechnoClass const* contact = foot->Radio_Link(0)) {
            Cell const at = Cell_Of(contact->Center_Coord());
            std::snprintf(radio, sizeof radio, "%s:%d@%d,%d%s", Order_Type_Name(contact),
                          int(contact->Fetch_RTTI()), at.X, at.Y, contact->IsInLimbo ? "/limbo" : "");
        }
        // The locomotor may be missing, in which case moving and powered both read 0.
        bool const moving = foot->Locomotor ? foot->Locomotor->Is_Moving() : false;
        bool const powered = foot->Locomotor ? foot->Locomotor->Is_Powered() : false;
        std::fprintf(stderr,
                     "harness-orders %s @%d,%d m%d q%d mega%d nav %s navq %d route %d tar %d radio %s links "
                     "%d deact %d "
                     "mc %d team %d moving %d powered %d locsrc %d &%p\n",
                     type, cell.X, cell.Y, int(foot->Mission), int(foot->MissionQueue),
                     int(foot->MegaMission), nav, foot->NavigationQueue.Count(), foot->PlannedRoute.Count(),
                     foot->Target != nullptr ? 1 : 0, radio, Filled_Links(foot), foot->Deactivated ? 1 : 0,
                     foot->MindControlledBy != nullptr ? 1 : 0, foot->Team != nullptr ? 1 : 0, moving ? 1 : 0,
                     powered ? 1 : 0, foot->LocomotorSource != nullptr ? 1 : 0, Address_Of(foot));
        lines++;
    }
    if (lines == 0) std::fprintf(stderr, "harness-orders %s none\n", type);
    return 1;
}
#endif

// Puts the view, the surfaces and the command bar in one line, and then how much of the bar is
// really on screen. While the bar is not laid out its rectangle stays 0,0 0x0, so Bar_Drawn
// refuses it for its height and the second line says -1%.
int Do_Rects() {
    TRect<int> bar(0, 0, 0, 0);
    bool const laid_out = Command_Bar_Rect(&bar);
    Surface const* visible = VisibleSurface;
    Surface const* composite = CompositeSurface;
    std::fprintf(
        stderr,
        "harness-rects tactical %d,%d %dx%d visible %dx%d commandbar %d,%d %dx%d (%s) composite %dx%d\n",
        TacticalRect.X, TacticalRect.Y, TacticalRect.Width, TacticalRect.Height,
        visible != nullptr ? visible->Get_Width() : 0, visible != nullptr ? visible->Get_Height() : 0, bar.X,
        bar.Y, bar.Width, bar.Height, laid_out ? "laid out" : "not laid out",
        composite != nullptr ? composite->Get_Width() : 0,
        composite != nullptr ? composite->Get_Height() : 0);
    std::fprintf(stderr, "harness-rects commandbar on screen %d%% drawn\n", Bar_Drawn(bar));
    return 1;
}

#if TV2_EDITION_QM
// The pointer is only compared and never followed, so a node that has left the array can be passed
// in. Null and unknown nodes both give -1.
int Node_Index(PlanningNodeClass const* node) {
    for (int i = 0; node != nullptr && i < PlanningNodeClass::Array.Count(); i++)
        if (PlanningNodeClass::Array[i] == node) return i;
    return -1;
}

// Reports the planning mode's picked and hovered nodes by index, the plan of one unit, and then
// where each node lies on screen.
int Do_Planloop() {
    DynamicVectorClass<PlanningNodeClass*> const& nodes = PlanningNodeClass::Array;
    PlanningNodeClass const* first = nodes.Count() > 0 ? nodes[0] : nullptr;
    // The loop and path of the first node's lead unit, as its plan holds them.
    TechnoClass const* owner = first != nullptr && first->Get_Count() > 0 ? first->Member_Owner(0) : nullptr;
    // The owner has to be in the techno list before its token is read. With no listed owner or no
    // token, the three plan values in the line below are all -2.
    PlanningTokenClass const* token = owner != nullptr && Is_Listed(owner) ? owner->PlanningToken : nullptr;
    // A position of -1,-1 stands for no node here and for no cursor on the next line.
    Point2D const at = first != nullptr ? first->Lead_Pixel() : Point2D{-1, -1};
    Point2D const mouse = MouseCursor != nullptr ? MouseCursor->Get_Mouse_Point() : Point2D{-1, -1};
    std::fprintf(stderr,
                 "harness-planloop picked %d hover %d refused %d loop %d %d path %d (node 0 at %d,%d, mouse "
                 "%d,%d)\n",
                 Node_Index(PlanningPickedNode), Node_Index(PlanningHoverNode), PlanningRefusalShown ? 1 : 0,
                 token != nullptr ? token->Get_Loop_Count() : -2,
                 token != nullptr ? token->Get_Loop_Start() : -2, token != nullptr ? token->Node_Count() : -2,
                 at.X, at.Y, mouse.X, mouse.Y);
    for (int i = 0; i < nodes.Count(); i++) {
        if (nodes[i] == nullptr) continue;
        Point2D const pixel = nodes[i]->Lead_Pixel();
        std::fprintf(stderr, "harness-planloop node %d at %d,%d state %d\n", i, pixel.X, pixel.Y,
                     Planning_Selection_Node_State(nodes[i]));
    }
    return 1;
}

// The display layer whose list holds the object, -1 for none.
int Layer_Holding(ObjectClass const* object) {
    // Searches the layer lists themselves instead of asking the object, and gives the first layer
    // that holds it. The object is only compared by address.
    for (int layer = 0; layer < LAYER_COUNT; layer++) {
        LayerClass const& list = DisplayClass::Layer[layer];
        for (int i = 0; i < list.Count(); i++)
            if (list[i] == object) return layer;
    }
    return -1;
}

// Finds the animation by address without reading it, which is what makes the test usable on a
// pointer that may have gone. Null is not live.
bool Is_Live_Anim(AnimClass const* anim) {
    for (int i = 0; anim != nullptr && i < Anims.Count(); i++)
        if (Anims[i] == anim) return true;
    return false;
}

// Lists the animation slots of the first matching building in any house, comparing what the type
// defines with what is running. The answer is -1, without a line, when there is no such building.
int Do_Banims(char const* type) {
    BuildingClass const* found = nullptr;
    for (int i = 0; i < Buildings.Count() && found == nullptr; i++)
        if (!Buildings[i]->IsInLimbo && Same_Word(Order_Type_Name(Buildings[i]), type)) found = Buildings[i];
    if (found == nullptr || found->Class == nullptr) return -1;
    int listed = 0;
    for (int slot = 0; slot < BANIM_COUNT; slot++) {
        BuildingAnimData const& data = found->Class->BuildingAnim[slot];
        AnimClass const* anim = found->Anims[slot];
        // Only a slot with neither a name nor an animation is skipped. A named slot with nothing
        // running prints "live 0", and a running one without a name prints "-".
        if (data.Name[0] == '\0' && anim == nullptr) continue;
        // A slot's pointer is only followed once the animation list still holds it.
        bool const live = Is_Live_Anim(anim);
        char line[512];
        int at = std::snprintf(line, sizeof line, "harness-banim %s %d %s live %d powered %d", type, slot,
                               data.Name[0] != '\0' ? data.Name : "-", live ? 1 : 0, data.Powered ? 1 : 0);
        if (live) {
            Cell const cell = Cell_Of(anim->Center_Coord());
            AnimTypeClass const* kind = anim->Type;
            at += std::snprintf(line + at, sizeof line - at,
                                " stage %d/%d invisible %d poweroff %d paused %d limbo %d @%d,%d",
                                anim->Fetch_Stage(), anim->Stage_Count(), anim->IsInvisible ? 1 : 0,
                                anim->IsDisabled ? 1 : 0, anim->IsPaused ? 1 : 0, anim->IsInLimbo ? 1 : 0,
                                cell.X, cell.Y);
            at += std::snprintf(
                line + at, sizeof line - at, " delay %d fogged %d detail %d image %d layer %d", anim->Delay,
                anim->IsFogged ? 1 : 0, kind != nullptr ? kind->DetailLevel : -1,
                kind != nullptr && kind->ImageData != nullptr ? 1 : 0, int(anim->In_Which_Layer()));
            // in-layer is the list that really holds the animation, beside the layer it claims in
            // the part before. Different numbers mean it is drawn elsewhere than it says, and -1
            // means it is in no list.
            std::snprintf(line + at, sizeof line - at, " in-layer %d owner %d", Layer_Holding(anim),
                          Heap_Of(anim->OwnerHouse));
        }
        std::fprintf(stderr, "%s\n", line);
        listed++;
    }
    std::fprintf(stderr, "harness-banim %s slots %d\n", type, listed);
    return 1;
}

// The robot control of the engine: the buildings whose type powers a unit type, the house's count
// of those online, and the unit's own switch.
int Do_Robots() {
    if (PlayerPtr == nullptr) return -1;
    // The unit looked at is the one kept in produced. Its switch is shown as 0 or 1 only while it
    // is listed, out of limbo and a unit; otherwise it is -1, and the building part is reported
    // all the same.
    TechnoClass const* object = produced;
    int const deactivated = Is_Listed(object) && !object->IsInLimbo && object->Fetch_RTTI() == RTTI_UNIT
                                ? (object->Deactivated ? 1 : 0)
                                : -1;
    char online[473] = "";
    size_t used = 0;
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* building = Buildings[i];
        if (building->House != PlayerPtr || building->Class == nullptr ||
            building->Class->PowersUnit == nullptr)
            continue;
        char one[64];
        int const length = std::snprintf(one, sizeof one, " %s:%d", Order_Type_Name(building),
                                         building->PoweredUnitRegistered ? 1 : 0);
        // The list ends at the first building that does not fit, unlike Do_Slaves, which skips an
        // entry and tries the next. The copy below takes the terminator along, so the text is
        // complete after each entry.
        if (length <= 0 || used + size_t(length) > sizeof online - 1) break;
        std::memcpy(online + used, one, size_t(length) + 1);
        used += size_t(length);
    }
    std::fprintf(stderr, "harness-robots centres %d deactivated %d online%s\n", PlayerPtr->PoweredCenters,
                 deactivated, online);
    return 1;
}
#endif

// Reports the two buttons that close and open the command bar, each with its rectangle and "
// listed" if Map.SetButtons answers true for it. The line ends differently by edition: the drawn
// percentage of the bar in one, the position of TabEndRect in the other.
int Do_Thumb() {
    bool const open = Map.IsThumbOpen;
    ShapeButtonClass& close_button = CommandBarStatics::ButtonA;
    ShapeButtonClass& open_button = CommandBarStatics::ButtonB;
    char const* close_listed = Map.SetButtons(close_button) ? " listed" : "";
    char const* open_listed = Map.SetButtons(open_button) ? " listed" : "";
#if TV2_EDITION_QM
    std::fprintf(
        stderr, "harness-thumb %s close %d,%d %dx%d%s open %d,%d %dx%d%s bar %d,%d %dx%d drawn %d%%\n",
        open ? "open" : "closed", close_button.X, close_button.Y, close_button.Width, close_button.Height,
        close_listed, open_button.X, open_button.Y, open_button.Width, open_button.Height, open_listed,
        TabBarRect.X, TabBarRect.Y, TabBarRect.Width, TabBarRect.Height, Bar_Drawn(TabBarRect));
#else
    std::fprintf(
        stderr, "harness-thumb %s close %d,%d %dx%d%s open %d,%d %dx%d%s bar %d,%d %dx%d end %d,%d\n",
        open ? "open" : "closed", close_button.X, close_button.Y, close_button.Width, close_button.Height,
        close_listed, open_button.X, open_button.Y, open_button.Width, open_button.Height, open_listed,
        TabBarRect.X, TabBarRect.Y, TabBarRect.Width, TabBarRect.Height, TabEndRect.X, TabEndRect.Y);
#endif
    return 1;
}

} // namespace

// The alphabet gives 1 to 9 as digits, 10 as "a", 36 as "A" and 61 as "Z". Then it repeats: 62 is
// "0" and 63 is "1", so zones 62 apart look alike. Since 0 itself is "-", a "0" always means a
// multiple of 62.
char Zone_Char(int value) {
    static char const digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (value <= 0) return '-';
    return digits[value % 62];
}

// Samples the rectangle through a lock on the surface. Once the lock has succeeded there is no
// early return, and any added later must call Unlock first. The refusals before it all answer -1.
int Bar_Drawn(Surface* surface, TRect<int> const& rect) {
    if (surface == nullptr || surface->Bytes_Per_Pixel() != 2 || rect.Height < 8) return -1;
    if (!surface->Can_Lock(0, 0)) return -1;
    auto* base = static_cast<unsigned char*>(surface->Lock(Point2D{0, 0}));
    if (base == nullptr) return -1;
    int const width = surface->Get_Width(), height = surface->Get_Height(), stride = surface->Stride();
    int samples = 0, drawn = 0;
    // Two rows at the top and two at the bottom are left out, and every second column is read. A
    // rectangle 20 wide and 8 high on the surface gives 4 rows of 10 samples; 10 drawn ones make
    // 25.
    for (int y = rect.Y + 2; y <= rect.Y + rect.Height - 3; y++) {
        // Parts outside the surface are neither read nor counted, so the share is that of the
        // visible part. A rectangle wholly outside leaves no samples and gives -1.
        if (y < 0 || y >= height) continue;
        // The stride is in bytes, so the row is found from the byte pointer and only then read as
        // 16-bit pixels.
        auto const* row = reinterpret_cast<unsigned short const*>(base + size_t(y) * size_t(stride));
        for (int x = rect.X; x < rect.X + rect.Width; x += 2) {
            if (x < 0 || x >= width) continue;
            samples++;
            if (Drawn_Pixel(row[x])) drawn++;
        }
    }
    surface->Unlock();
    return samples > 0 ? drawn * 100 / samples : -1;
}

// The command bar is laid out once the sidebar's art has given it a size.
bool Command_Bar_Rect(TRect<int>* rect) {
    // On false the caller's rectangle is left untouched, which Do_Rects uses by passing in an
    // empty one. A null rect is allowed for a caller that just wants the yes or no.
    if (!Is_Sidebar_Art_Loaded() || TabBarRect.Width <= 0 || TabBarRect.Height <= 0) return false;
    if (rect != nullptr) *rect = TabBarRect;
    return true;
}

int Bar_Drawn(TRect<int> const& rect) {
    return Bar_Drawn(VisibleSurface, rect);
}

int Render_Draw_Count(int kind) {
#if TV2_EDITION_QM
    return Qm_Render_Draw_Count(kind);
#else
    (void)kind;
    return 0;
#endif
}

// Every live beam is drawn once a frame, so the list's length is the frame's count.
int Laser_Draw_Count() {
    return LaserDrawClass::LaserDraws.Count();
}

void Start_Time_Warp(int frames) {
#if TV2_EDITION_QM
    // A count below 1 is ignored, so an effect is not started with no length.
    if (frames < 1) return;
    ChronoScreenEffect::Start(frames);
#else
    (void)frames;
#endif
}

// Every object in play, each house's by its country's name: what a live game's check reads after
// each step (cell, strength, mission, selection, the target's cell or "-") and the player's money.
int Do_Objects() {
    int lines = 0;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass const* techno = Technos[i];
        // The house is needed for the name printed below, so objects without one are skipped along
        // with those in limbo. They are not in the final count either.
        if (techno == nullptr || techno->IsInLimbo || techno->House == nullptr) continue;
        HouseClass const* house = techno->House;
        // A building by the cell it was placed on, anything else by the cell it stands on.
        Cell const cell = techno->Get_Cell();
        char target[32] = "-";
        if (techno->Target != nullptr) {
            Cell const at = Cell_Of(techno->Target->Center_Coord());
            std::snprintf(target, sizeof target, "%d,%d", at.X, at.Y);
        }
        // Each line starts with the frame number, so reports from different steps can be told
        // apart in one log. A "*" after the country marks the player's house.
        std::fprintf(stderr, "harness-objects %d %s%s %s @%d,%d s%d m%d sel %d tgt %s\n", int(Frame),
                     house->Class != nullptr ? house->Class->IDName : "?", house == PlayerPtr ? "*" : "",
                     Order_Type_Name(techno), cell.X, cell.Y, techno->Strength, techno->Get_Mission(),
                     techno->IsSelected ? 1 : 0, target);
        lines++;
    }
    // The closing line is printed even when no object was, and gives the number of lines before
    // it, so a reader can tell a complete report from a cut one. Money is -1 without a player.
    std::fprintf(stderr, "harness-objects %d end %d money %d\n", int(Frame), lines,
                 PlayerPtr != nullptr ? PlayerPtr->Available_Money() : -1);
    return 1;
}

int Do_Plans() {
    std::fprintf(stderr, "harness-plans mode %d tokens %d nodes %d\n",
                 PlanningNodeClass::PlanningModeActive ? 1 : 0, PlanningTokenClass::Array.Count(),
                 PlanningNodeClass::Array.Count());
    return 1;
}

// The cell at the view's reference point, where a bookmark or a radar click puts the view, and
// whether the view shows the cell the order names ("viewcell X Y").
int Do_View_Cell(OrderWords const& w) {
    if (TacticalMap == nullptr) return -1;
    Cell const cell = TacticalMap->Pixel_To_Cell(TacticalMap->Get_Relative_Tactical_Position());
    // Three answers are possible: -1 when the order named no cell, 0 when the cell is out of view
    // and 1 when it is in view.
    int shows = -1;
    if (w.Count >= 3) {
        Cell const asked(short(std::atoi(w.Word[1])), short(std::atoi(w.Word[2])));
        Point2D pixel;
        // The pixel is read only after the conversion succeeds. It is measured against the view's
        // width and height alone, not its X and Y, so it counts from the view's own corner: in a
        // view 800 wide, 0 to 799 is inside.
        shows = TacticalMap->Coord_To_Pixel(Map[asked].Center_Coord(), pixel) && pixel.X >= 0 &&
                        pixel.Y >= 0 && pixel.X < TacticalRect.Width && pixel.Y < TacticalRect.Height
                    ? 1
                    : 0;
    }
    std::fprintf(stderr, "harness-viewcell %d %d,%d shows %d\n", int(Frame), cell.X, cell.Y, shows);
    return 1;
}

// Picks the report by the first word and passes its result on: -1 for a report that could not be
// made, otherwise a positive number or a line count. A new keyword that reads further words must
// test Count as the others do, since words not given are left empty. "objects" stands before the
// edition switch and so answers in both.
int Run_Report_Order(OrderWords const& w) {
    if (Same_Word(w.Word[0], "objects")) return Do_Objects();
    char const* key = w.Word[0];
#if TV2_EDITION_QM
    if (Same_Word(key, "list")) return Do_List();
    if (Same_Word(key, "health")) return Do_Health();
    if (Same_Word(key, "weapon") && w.Count >= 2) return Do_Weapon(w.Word[1]);
    if (Same_Word(key, "owner") && w.Count >= 2) return Do_Owner(w.Word[1]);
    if (Same_Word(key, "teams")) return Do_Teams(w);
    if (Same_Word(key, "units") && w.Count >= 2) return Do_Units(w.Word[1]);
    if (Same_Word(key, "absorb") && w.Count >= 2) return Do_Absorb(w.Word[1]);
    if (Same_Word(key, "planloop")) return Do_Planloop();
    if (Same_Word(key, "robots")) return Do_Robots();
    if (Same_Word(key, "banims") && w.Count >= 2) return Do_Banims(w.Word[1]);
    if (Same_Word(key, "thumb")) return Do_Thumb();
    if (Same_Word(key, "plans")) return Do_Plans();
    if (Same_Word(key, "viewcell")) return Do_View_Cell(w);
    if (Same_Word(key, "bunker") && w.Count >= 2) return Do_Bunker(w.Word[1]);
    if (Same_Word(key, "slaves") && w.Count >= 2) return Do_Slaves(w.Word[1]);
    if (Same_Word(key, "waves")) {
        // The wave figure is a fixed 0; only the laser count is measured.
        std::fprintf(stderr, "harness-waves %d lasers %d\n", 0, Laser_Draw_Count());
        return 1;
    }
    if (Same_Word(key, "rendercounts")) {
        std::fprintf(stderr, "harness-rendercounts laser %d intent %d\n", Render_Draw_Count(0),
                     Render_Draw_Count(1));
        return 1;
    }
    if (Same_Word(key, "mission") && w.Count >= 2) return Do_Mission(w.Word[1]);
    if (Same_Word(key, "money")) {
        std::fprintf(stderr, "harness-money %d\n", PlayerPtr != nullptr ? PlayerPtr->Available_Money() : -1);
        return 1;
    }
    if (Same_Word(key, "rects")) return Do_Rects();
    if (Same_Word(key, "orders") && w.Count >= 2) return Do_Orders(w.Word[1]);
    if (Same_Word(key, "beacons")) return Do_Beacons();
    if (Same_Word(key, "airstrike") && w.Count >= 2) return Do_Airstrike(w.Word[1]);
    if (Same_Word(key, "occupiable")) return Do_Occupiable();
    if (Same_Word(key, "artkey") && w.Count >= 3) return Do_Artkey(w);
    if (Same_Word(key, "disguise") && w.Count >= 2) return Do_Disguise(w.Word[1]);
    if (Same_Word(key, "zonemap") && w.Count >= 6) return Do_Zonemap(w);
    if (Same_Word(key, "produced")) return Do_Produced();
    if (Same_Word(key, "bridge")) return Do_Bridge();
    if (Same_Word(key, "bridgecells")) return Do_Bridge_Cells();
    if (Same_Word(key, "deployed") && w.Count >= 2) return Do_Deployed(w.Word[1]);
    if (Same_Word(key, "groups") && w.Count >= 2) return Do_Groups(w.Word[1]);
    if (Same_Word(key, "locals") && w.Count >= 2) return Do_Locals(w);
    if (Same_Word(key, "occupants") && w.Count >= 2) return Do_Occupants(w.Word[1]);
    if (Same_Word(key, "view")) {
        if (TacticalMap == nullptr) return -1;
        // RB_Run_Input_Order prints the same line for the base edition, so a change to the format
        // has to be made in both places.
        std::fprintf(stderr, "harness-view %d,%d locked %d zoom %.3f frame %d\n", TacticalMap->TacticalPos.X,
                     TacticalMap->TacticalPos.Y, IgnoreInput ? 1 : 0, MapZoom.ViewZoom, Frame);
        return 1;
    }
    if (Same_Word(key, "scenario")) {
        std::fprintf(stderr, "harness-scenario %s\n", Scen != nullptr ? Scen->FileName : "");
        return 1;
    }
    // Four words are the keyword, the object and the two goal coordinates. The optional "nothreat"
    // is the fifth and is checked in Do_Path.
    if (Same_Word(key, "path") && w.Count >= 4) return Do_Path(w);
    if (Same_Word(key, "where") && w.Count >= 2) return Do_Where(w.Word[1]);
#else
    (void)key;
    // The base build's runner has its own "health" and "where".
    (void)Do_List, (void)Do_Health, (void)Do_Weapon, (void)Do_Owner, (void)Do_Mission, (void)Do_Path,
        (void)Do_Rects, (void)Do_Beacons, (void)Do_Disguise, (void)Do_Artkey, (void)Do_Zonemap,
        (void)Do_Produced, (void)Do_Bridge, (void)Do_Deployed, (void)Do_Groups, (void)Do_Locals,
        (void)Do_Where;
#endif
    // Reached by an unknown keyword and also by a known one with too few words, because the count
    // is part of each test. -2 keeps both apart from -1, which means the report ran and found
    // nothing to show.
    return -2;
}

} // namespace harness

#if !TV2_EDITION_QM
// The base edition's way to the five reports that look at the view, the bar and the objects. It
// lies outside the harness namespace but can still call the Do_ functions, because names in an
// unnamed namespace are reachable through the enclosing one within the same translation unit.
int RB_Run_Input_Order(harness::OrderWords const& w) {
    if (std::strcmp(w.Word[0], "objects") == 0) return harness::Do_Objects();
    if (std::strcmp(w.Word[0], "view") == 0) {
        // Without a tactical map the keyword is still recognised, so the answer is -1 and not -2.
        if (TacticalMap == nullptr) return -1;
        std::fprintf(stderr, "harness-view %d,%d locked %d zoom %.3f frame %d\n", TacticalMap->TacticalPos.X,
                     TacticalMap->TacticalPos.Y, IgnoreInput ? 1 : 0, MapZoom.ViewZoom, Frame);
        return 1;
    }
    if (std::strcmp(w.Word[0], "thumb") == 0) return harness::Do_Thumb();
    if (std::strcmp(w.Word[0], "plans") == 0) return harness::Do_Plans();
    if (std::strcmp(w.Word[0], "viewcell") == 0) return harness::Do_View_Cell(w);
    return -2;
}
#endif
