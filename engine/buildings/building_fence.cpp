// Laser fences: posts of one owner that face each other along a row or a column string sections
// between them, light them with their power and tear them down when they go. The base game's
// firestorm wall segments take their frame from their neighbours and burn what crosses them.
#include <algorithm>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/combat.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "techno/foot.h"

namespace {

constexpr int WEED_OVERLAY = 126;

bool Is_Post(BuildingClass const* building) {
    return building != nullptr && building->Class != nullptr && building->Class->LaserFencePost;
}

bool Is_Section(BuildingClass const* building) {
    return building != nullptr && building->Class != nullptr && building->Class->LaserFence;
}

// Sections laid north or south share orientation 0, those laid east or west orientation 2.
int Orientation(BuildingClass const& section) {
    // Keeps only the axis. Raw 0x4000 shifts to 4, becomes 5, halves to 2 and stays 2; raw 0x8000
    // goes 8, 9, 4 and masks to 0, so opposite facings give the same answer.
    return (((section.PrimaryFacing.Current().Raw >> 12) + 1) >> 1) & 2;
}

// A section of `house` that belongs to a run in direction `facing`.
bool Is_Run_Section(BuildingClass const* building, HouseClass const* house, int facing) {
    // Masking with 3 folds 4 onto 0 and 6 onto 2, so a run is recognised from the post at either
    // end.
    return Is_Section(building) && building->House == house && Orientation(*building) == (facing & 3);
}

// The reach in whole cells; short ranges still look one cell ahead.
int Reach(BuildingClass const& post) {
    if (!Is_Post(&post)) return 1;
    int const range = post.Class->GuardRange;
    // Integer division drops the part cell: a range of 511 gives 1, 512 gives 2 and 1280 gives 5.
    return range >= 512 ? range / 256 : 1;
}

// The frame walk counts from the range itself, without the floor of the reach.
int Frame_Walk_Limit(BuildingClass const& post) {
    return std::max(post.Class->GuardRange / 256, 1);
}

bool Fence_Cell_Valid(Cell const& cell) {
    // Validity is an address test: a lookup that lands on the shared Invalid_Cell object counts as
    // off the map.
    return &Map[cell] != &MapClass::Invalid_Cell();
}

Cell Fence_Centre_Cell(BuildingClass const& building) {
    Coord const centre = building.Center_Coord();
    // A cell is 256 units wide, so X 1408 falls in cell 5.
    return Cell(short(centre.X / 256), short(centre.Y / 256));
}

Cell Step(Cell const& cell, int facing) {
    return Adjacent_Cell(cell, FacingType(facing & 7));
}

bool Is_Lit(BuildingClass const& post) {
    int const mission = post.Get_Mission();
    // Both the power and the effects switch must be on, and a post being built or sold counts as
    // dark whatever its power.
    return post.IsPowerOnline() && post.PoweredEffectsOn && mission != MISSION_CONSTRUCTION &&
           mission != MISSION_SELLING;
}

// Frame numbers for one run as seen from the post that walks it: `first` is the section beside
// that post, `last` the one at the far end, `only` a run of a single section.
struct RunFrames {
    int only;
    int first;
    int middle;
    int last;
    int off;
};

RunFrames Frames_Of(int facing) {
    // Opposite facings swap `first` and `last`, so each section gets the same frame whichever post
    // does the walk. Lit frames stay within 0 to 7 and dark ones are 8 or 12;
    // Toggle_Laser_Fence_Post tells them apart by that limit.
    switch (facing & 7) {
    case 0:
        return {7, 5, 4, 6, 12};
    case 2:
        return {3, 1, 0, 2, 8};
    case 4:
        return {7, 6, 4, 5, 12};
    default:
        return {3, 2, 0, 1, 8};
    }
}

BuildingTypeClass* Section_Type() {
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        if (BuildingTypes[i] != nullptr && BuildingTypes[i]->LaserFence) return BuildingTypes[i];
    }
    // Without such a type, Connect_Laser_Fence gives up before it lays anything.
    return nullptr;
}

// Buildings are left out, so a lit run does not strike the sections and posts it is made of.
bool Is_Fighter(ObjectClass const* object) {
    RTTIType const kind = object->Fetch_RTTI();
    return kind == RTTI_UNIT || kind == RTTI_AIRCRAFT || kind == RTTI_INFANTRY;
}

// Objects die while the list is walked, so the victims are gathered first.
std::vector<ObjectClass*> Fighters_In(CellClass const& cell, ObjectClass const* except) {
    std::vector<ObjectClass*> found;
    for (ObjectClass* object = cell.OccupierPtr; object != nullptr; object = object->NextObject) {
        if (object != except && Is_Fighter(object)) found.push_back(object);
    }
    return found;
}

void Kill(ObjectClass* victim, WarheadTypeClass const* warhead, TechnoClass* source) {
    if (victim->Strength <= 0) return;
    // The damage equals the strength that is left, and a victim already at zero is passed over.
    int damage = victim->Strength;
    victim->Take_Damage(damage, 0, warhead, source, true);
}

WarheadTypeClass const* C4() {
    return Rule != nullptr ? Rule->C4Warhead : nullptr;
}

// Takes a building away without damage, unlike Kill; used where a run is withdrawn rather than
// destroyed.
void Remove_Quietly(BuildingClass* building) {
    building->Limbo();
    building->Delete_Me();
}

} // namespace

// Walks outward cell by cell, over empty ground, to the nearest post of the same owner. The first
// other building ends the search with null, unless `through_sections` lets it pass along an
// existing run. A negative `reach` means the post's own.
BuildingClass* BuildingClass::Find_Laser_Fence_Post(FacingType facing, bool through_sections, int reach) {
    if (reach < 0) reach = Reach(*this);
    Cell cell = Fence_Centre_Cell(*this);
    for (int step = 0; step < reach; ++step) {
        cell = Step(cell, facing);
        if (!Fence_Cell_Valid(cell)) return nullptr;
        BuildingClass* const building = Map[cell].Cell_Building();
        // A foundation wider than one cell can still hold this post after the first step.
        if (building == nullptr || building == this) continue;
        if (Is_Post(building) && building->House == House) return building;
        if (through_sections && Is_Run_Section(building, House, facing)) continue;
        return nullptr;
    }
    return nullptr;
}

// Fills the gap to the next post with sections, all or nothing. Searching with `through_sections`
// off means a direction that already has a run finds no post, so a second call does not lay it
// twice. Two posts side by side need no section, and the loop ends on its first step.
void BuildingClass::Connect_Laser_Fence(FacingType facing) {
    if (!Is_Post(this) || ScenarioInit) return;
    BuildingClass* const other = Find_Laser_Fence_Post(facing, false, -1);
    if (other == nullptr || other->Get_Mission() == MISSION_SELLING) return;
    BuildingTypeClass* const type = Section_Type();
    if (type == nullptr) return;

    Cell const start = Fence_Centre_Cell(*this);
    Cell cell = start;
    // Only the axis is stored: facing 6 gives 2 * 32 = 64, the same as facing 2. Is_Run_Section
    // depends on this to match sections from both ends.
    DirType const laid = DirType::From_Dir256(Dir256(((int(facing) & 3) * 32) & 0xFF));
    for (;;) {
        cell = Step(cell, facing);
        if (!Fence_Cell_Valid(cell)) {
            // Takes back the sections laid so far, so that no half run is left standing.
            Disconnect_Laser_Fence(facing, false);
            return;
        }
        if (Map[cell].Cell_Building() == other) break;
        BuildingClass* const section = new BuildingClass(type, House);
        if (!section->Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), laid)) {
            // The section never reached the map, so the walk in Disconnect_Laser_Fence cannot find
            // it and it must be deleted here.
            delete section;
            Disconnect_Laser_Fence(facing, false);
            return;
        }
    }
    // The beams burn the resource and the weeds along their line.
    for (Cell at = start; at != cell; at = Step(at, facing)) {
        CellClass& ground = Map[at];
        if (ground.Verdite_Type_Here() != -1) ground.Reduce_Verdite(12);
        if (ground.OverlayTypeIndex == WEED_OVERLAY) ground.Reduce_Weed();
    }
}

// Clears the run on one side, as far as the reach goes. Empty cells are stepped over, so a run
// with a hole in it is still cleared beyond the hole; the post at the far end, or any other
// building, stops the walk.
void BuildingClass::Disconnect_Laser_Fence(FacingType facing, bool destroy) {
    if (!Is_Post(this)) return;
    int const reach = Reach(*this);
    Cell cell = Fence_Centre_Cell(*this);
    for (int step = 0; step < reach; ++step) {
        cell = Step(cell, facing);
        if (!Fence_Cell_Valid(cell)) return;
        BuildingClass* const building = Map[cell].Cell_Building();
        if (building == nullptr) continue;
        if (!Is_Run_Section(building, House, facing)) return;
        if (destroy) {
            // The lighting takes the section's strength, so it has to come before Kill uses that
            // strength up.
            Combat_Lighting(building->Center_Coord(), building->Strength, C4());
            Kill(building, C4(), nullptr);
        } else {
            Remove_Quietly(building);
        }
    }
}

// Brings the runs on all four sides in line with the posts' power. A run burns only if the posts
// at both ends are lit; if either is dark, its sections get the dark frame. Without `force`, a run
// whose look already agrees with this post is left alone.
void BuildingClass::Toggle_Laser_Fence_Post(bool force) {
    if (!Is_Post(this) || !IsAlive || IsInLimbo) return;
    bool const lit = Is_Lit(*this);
    Cell const centre = Fence_Centre_Cell(*this);
    for (int facing = 0; facing < 8; facing += 2) {
        Cell const next = Step(centre, facing);
        if (!Fence_Cell_Valid(next)) continue;
        BuildingClass* const first = Map[next].Cell_Building();
        if (!Is_Run_Section(first, House, facing)) continue;
        bool const run_lit = first->LaserFenceFrame <= 7;
        if (!force && run_lit == lit) continue;

        bool kill = false;
        if (lit) {
            // Sections now fill the gap, so the search must pass through them to reach the post at
            // the other end.
            BuildingClass const* const other = Find_Laser_Fence_Post(FacingType(facing), true, -1);
            kill = other != nullptr && Is_Lit(*other);
        }
        RunFrames const frames = Frames_Of(facing);
        int const limit = Frame_Walk_Limit(*this);
        BuildingClass* last = nullptr;
        int count = 0;
        for (Cell cell = next; count < limit && Fence_Cell_Valid(cell); cell = Step(cell, facing)) {
            BuildingClass* const section = Map[cell].Cell_Building();
            if (!Is_Run_Section(section, House, facing)) break;
            // The end of the run is not known yet, so sections after the first get the middle
            // frame for now. Three sections to the east read 1, 0, 0 here and 1, 0, 2 once the
            // last is corrected below.
            section->LaserFenceFrame = !kill ? frames.off : count == 0 ? frames.first : frames.middle;
            section->Mark_For_Redraw();
            if (kill) {
                // Whoever stands in the line dies as it lights, with no check of the owner; the
                // section is named as the source.
                for (ObjectClass* victim : Fighters_In(Map[cell], section)) Kill(victim, C4(), section);
            }
            last = section;
            ++count;
        }
        if (kill && last != nullptr) {
            last->LaserFenceFrame = count == 1 ? frames.only : frames.last;
            last->Mark_For_Redraw();
        }
    }
}

// Drops each run that touches this post and records which sides had one. Only a `destroy` of
// exactly 1 blows the sections up; other values remove them quietly.
void BuildingClass::Update_Laser_Fence_Connections(int destroy) {
    if (!Is_Post(this) || ScenarioInit) return;
    Cell const centre = Fence_Centre_Cell(*this);
    for (int facing = 0; facing < 8; facing += 2) {
        Cell const next = Step(centre, facing);
        if (!Fence_Cell_Valid(next) || !Is_Run_Section(Map[next].Cell_Building(), House, facing)) continue;
        // On a post this field is a set of sides, not a picture: facings 0, 2, 4 and 6 set 1, 2, 4
        // and 8, so runs at 0 and 2 leave 3. The bits stay until Init_Laser_Fence_Frame clears
        // them.
        LaserFenceFrame |= 1 << (facing / 2);
        Disconnect_Laser_Fence(FacingType(facing), destroy == 1);
    }
}

void BuildingClass::Init_Laser_Fence() {
    if (!Is_Post(this) || ScenarioInit || !IsAlive || IsInLimbo) return;
    for (int facing = 0; facing < 8; facing += 2) Connect_Laser_Fence(FacingType(facing));
    // Forced, and after all connecting, so that new sections get their proper frame whatever value
    // they start with.
    Toggle_Laser_Fence_Post(true);
}

void BuildingClass::Init_Laser_Fence_Frame() {
    if (!Is_Post(this) || ScenarioInit) return;
    LaserFenceFrame = 0;
}

void BuildingClass::Init_All_Laser_Fences() {
    if (ScenarioInit) return;
    // Sections join the list as the posts connect; they are never posts themselves.
    for (int i = 0; i < Buildings.Count(); ++i) {
        if (Is_Post(Buildings[i])) Buildings[i]->Init_Laser_Fence();
    }
}

// Removes the run that a section in `cell` belongs to. It follows the section's axis one way to a
// post, then has that post clear back over the cell: for orientation 2 it walks along 2 and the
// post disconnects along 6.
void BuildingClass::Unlimbo_Laser_Fence_Helper(Cell const& cell) {
    if (!Fence_Cell_Valid(cell)) return;
    BuildingClass* const section = Map[cell].Cell_Building();
    if (!Is_Section(section)) return;
    int const facing = Orientation(*section);
    for (Cell at = Step(cell, facing); Fence_Cell_Valid(at); at = Step(at, facing)) {
        BuildingClass* const building = Map[at].Cell_Building();
        if (Is_Post(building)) {
            building->Disconnect_Laser_Fence(FacingType(facing + 4), false);
            return;
        }
        if (!Is_Section(building)) break;
    }
    // No post ends the line on that side, so just this one section goes.
    Remove_Quietly(section);
}

#if !TV2_EDITION_QM

namespace {

bool Is_Wall_Segment(BuildingClass const* building) {
    return building != nullptr && building->Class != nullptr && building->Class->FirestormWall &&
           building->IsAlive && !building->IsInLimbo;
}

bool Burns(ObjectClass const* object) {
    ObjectTypeClass const* const type = object->Class_Of();
    return type == nullptr || !type->IgnoresFirestorm;
}

void Flash(AnimTypeClass const* type, Coord const& at) {
    AnimClass* const anim = new AnimClass(const_cast<AnimTypeClass*>(type), at, 0, 1, ShapeFlags_Type(0x600));
    anim->ZAdjust = -10;
}

} // namespace

// One bit for each side with a live segment: 1, 2, 4 and 8 for facings 0, 2, 4 and 6. Neighbours
// at 0 and 4 give 5, those at 2 and 6 give 10.
int BuildingClass::Get_Firestorm_Wall_Frame() const {
    Cell const centre = Fence_Centre_Cell(*this);
    int frame = 0;
    for (int side = 0; side < 4; ++side) {
        Cell const next = Step(centre, side * 2);
        if (Fence_Cell_Valid(next) && Is_Wall_Segment(Map[next].Cell_Building())) frame |= 1 << side;
    }
    return frame;
}

void BuildingClass::Update_FS_Wall_State() {
    if (Class == nullptr || !Class->FirestormWall) return;
    bool const up = House != nullptr && House->IsFirestormActive;
    int const shape = Get_Firestorm_Wall_Frame();
    // Bit 0x20 sits above the four neighbour bits, so one comparison catches a change of shape or
    // of power: shape 5 is 5 when down and 37 when up.
    int const state = shape | (up ? 0x20 : 0);
    Cell const centre = Fence_Centre_Cell(*this);
    if (state != FirestormWallFrame) {
        FirestormWallFrame = state;
        Mark_For_Redraw();
        if (Fence_Cell_Valid(centre)) Map[centre].Recalc_Attributes();
    }
    // Straight pieces, shapes 5 and 10, carry no standing animation even when up, but they still
    // go on to burn below.
    if (!up || shape == 5 || shape == 10) {
        if (Anims[BANIM_SPECIAL_1] != nullptr) {
            Anims[BANIM_SPECIAL_1]->Delete_Me();
            Anims[BANIM_SPECIAL_1] = nullptr;
        }
        if (!up) return;
    } else if (Anims[BANIM_SPECIAL_1] == nullptr && Rule != nullptr && Rule->FirestormActiveAnim != nullptr) {
        AnimClass* const anim = new AnimClass(const_cast<AnimTypeClass*>(Rule->FirestormActiveAnim),
                                              Render_Coord(), 1, 0, ShapeFlags_Type(0x600));
        anim->ZAdjust = -10;
        anim->IsInvisible = IsFogged;
        Anims[BANIM_SPECIAL_1] = anim;
    }
    if (!Fence_Cell_Valid(centre)) return;

    for (ObjectClass* crosser : Fighters_In(Map[centre], this)) {
        if (Burns(crosser)) Crossing_Firestorm(crosser, true);
    }
    Coord const target = Map[centre].Center_Coord();
    std::vector<ObjectClass*> coming;
    // Looks through the 24 cells around the segment for movers heading into it, so they are caught
    // before they enter. They are gathered first because killing them inside the walk would
    // disturb the occupier lists.
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            if (dx == 0 && dy == 0) continue;
            Cell const near(short(centre.X + dx), short(centre.Y + dy));
            if (!Fence_Cell_Valid(near)) continue;
            for (ObjectClass* object = Map[near].OccupierPtr; object != nullptr;
                 object = object->NextObject) {
                if (!object->Is_Foot_Kind() || !Burns(object)) continue;
                if (static_cast<FootClass const*>(object)->Is_Moving_Here(target)) coming.push_back(object);
            }
        }
    }
    for (ObjectClass* object : coming) Kill(object, C4(), nullptr);
}

bool BuildingClass::Crossing_Firestorm(ObjectClass* object, bool kill) {
    if (object == nullptr || object->Strength <= 0) return false;
    // Read before the kill, since the object may no longer be usable afterwards.
    Coord const at = object->Center_Coord();
    if (kill) Kill(object, Rule != nullptr ? Rule->FirestormWarhead : nullptr, nullptr);
    return Crossing_Firestorm(at, false);
}

// The crossing's flash: on the ground at the segment, in the air at the crosser.
bool BuildingClass::Crossing_Firestorm(Coord const& coord, bool) {
    if (Rule == nullptr) return true;
    // Height counts from the ground below: 100 above it still flashes at the segment, 101 flashes
    // at the crosser.
    int const height = coord.Z - Map.Get_Height_GL(coord);
    if (height < 101) {
        if (Rule->FirestormGroundAnim != nullptr) Flash(Rule->FirestormGroundAnim, Center_Coord());
    } else if (Rule->FirestormAirAnim != nullptr) {
        Flash(Rule->FirestormAirAnim, coord);
    }
    return true;
}

#endif
