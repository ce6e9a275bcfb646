// The house's twelve planning paths: placing and closing waypoints, finding them by cell and by
// object, the next free path and the length limit; and the threat-node flag.
#include <cstdio>

#include "houses/house.h"
#include "objects/waypoint.h"
#include "rules/rules.h"

namespace {

// A waypoint's position on its path travels in a char.
constexpr int LONGEST_PATH = 127;

bool In_Cell(WaypointClass const& waypoint, Cell const& cell) {
    return Cell_Of(waypoint.Coord) == cell;
}

// The rules' limit, held where a waypoint's position still fits its char.
int Path_Length_Limit() {
    int const limit = Rule != nullptr ? Rule->MaxWaypointPathLength : 15;
    if (limit <= LONGEST_PATH) return limit;
    static int said;
    if (said != limit) {
        said = limit;
        std::fprintf(stderr, "house: MaxWaypointPathLength %d is read as %d\n", limit, LONGEST_PATH);
    }
    return LONGEST_PATH;
}

} // namespace

WaypointPathClass* HouseClass::Ensure_Path(PathType path) {
    if (path < 0 || path >= PATH_COUNT) return nullptr;
    // Houses make their paths with themselves; only a loaded one may lack one.
    if (WaypointPaths[path] == nullptr) WaypointPaths[path] = new WaypointPathClass(path);
    return WaypointPaths[path];
}

bool HouseClass::Can_Place_Waypoint(Cell const& cell) const {
    for (int p = 0; p < PATH_COUNT; ++p) {
        WaypointPathClass const* const path = WaypointPaths[p];
        if (path == nullptr || p == CurrentWaypointPath) continue;
        for (int i = 0; i < path->Count(); ++i) {
            if (In_Cell(path->Waypoints[i], cell)) return false;
        }
    }
    return true;
}

bool HouseClass::Place_Waypoint(Coord const& coord) {
    if (CurrentWaypointPath < 0 || CurrentWaypointPath >= PATH_COUNT) return false;
    if (!Can_Place_Waypoint(Cell_Of(coord))) return false;
    // A closed path, or one that cannot grow, takes nothing and still answers true.
    Ensure_Path(CurrentWaypointPath)->Add_Waypoint(coord);
    return true;
}

bool HouseClass::Select_Waypoint(Coord const& coord) {
    if (CurrentWaypointPath < 0 || CurrentWaypointPath >= PATH_COUNT) return false;
    return Ensure_Path(CurrentWaypointPath)->Select_Waypoint(coord);
}

// Searches make no path: a number taken from the scenario here, for the local mouse, would shift
// every later object's number on this machine alone.
WaypointClass* HouseClass::Waypoint_At(Cell const& cell, int* path, int* index) const {
    for (int p = 0; p < PATH_COUNT; ++p) {
        WaypointPathClass* const list = WaypointPaths[p];
        if (list == nullptr) continue;
        int const count = list->Count();
        for (int i = 0; i < count; ++i) {
            WaypointClass& waypoint = list->Waypoints[i];
            if (!In_Cell(waypoint, cell)) continue;
            if (path != nullptr) *path = p;
            if (index != nullptr) *index = i;
            return &waypoint;
        }
    }
    return nullptr;
}

bool HouseClass::Fetch_Waypoint_Data(WaypointClass* waypoint, PathType& path, char& index) const {
    if (waypoint != nullptr) {
        for (int p = 0; p < PATH_COUNT; ++p) {
            WaypointPathClass* const list = WaypointPaths[p];
            if (list == nullptr) continue;
            for (int i = 0; i < list->Count(); ++i) {
                if (&list->Waypoints[i] != waypoint) continue;
                path = p;
                index = char(i);
                return true;
            }
        }
    }
    path = -1;
    index = 0;
    return false;
}

PathType HouseClass::New_Waypoint_Path() const {
    for (int p = 0; p < PATH_COUNT; ++p) {
        if (WaypointPaths[p] == nullptr || WaypointPaths[p]->Count() == 0) return p;
    }
    return -1;
}

bool HouseClass::Can_Add_Waypoint_To_Path() const {
    return Can_Add_Waypoint_To_Path(CurrentWaypointPath);
}

bool HouseClass::Can_Add_Waypoint_To_Path(PathType path) const {
    if (path < 0 || path >= PATH_COUNT) return false;
    WaypointPathClass const* const list = WaypointPaths[path];
    if (list == nullptr) return Path_Length_Limit() > 0;
    return list->Count() < Path_Length_Limit() && list->LoopIndex == -1;
}

void HouseClass::Activate_Threat_Node() {
    IsThreatNodeActive = true;
}

WaypointPathClass* Find_House_Path(HouseClass const* house, int path) {
    if (house == nullptr || path < 0 || path >= HouseClass::PATH_COUNT) return nullptr;
    return house->WaypointPaths[path];
}
