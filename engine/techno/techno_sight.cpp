// What a techno shows and sees: its sight circle, being first seen, sensors, its radar dot and
// the shroud a gap generator throws over its enemies.
#include "display/mouse.h"
#include "display/radar.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"

namespace {

bool Passive_Owner(TechnoClass const& techno) {
    return techno.House != nullptr && techno.House->Class != nullptr && techno.House->Class->MultiplayPassive;
}

// The sight range at the techno's height; a greater height bonus than before forces a full
// reveal rather than the outer ring.
int Sight_Range(TechnoClass& techno, bool& outer_only) {
    TechnoTypeClass const* const type = techno.Techno_Type_Class();
    if (type == nullptr) return 0;
    int const old = techno.SightIncrease;
    techno.SightIncrease = static_cast<signed char>(techno.Get_Sight_Bonus(techno.Center_Coord()));
    // Held to the largest map: a bonus or a veteran's factor from the rules may make any number,
    // and below nothing there is nothing to see.
    auto const held = [](double value) {
        return value > 0.0 ? value < double(MapClass::MAP_CELL_W) ? int(value) : int(MapClass::MAP_CELL_W)
                           : 0;
    };
    int range = held(type->Sight * (1.0 + techno.SightIncrease * 0.01));
    if (techno.Has_Ability(ABILITY_SIGHT) && Rule != nullptr && Rule->VeteranSight != 0.0)
        range = held(range * Rule->VeteranSight);
    if (techno.SightIncrease > old) outer_only = false;
    return range;
}

bool Hostile_To_Player(TechnoClass const& techno) {
    HouseClass const* const owner = techno.House;
    return owner != nullptr && !owner->Is_Player_Control() && !owner->Is_Ally(PlayerPtr) &&
           !PlayerPtr->IsDefeated;
}

// The gap's circle of cells around the techno's place moved up by its height.
template <class Visit> void Gap_Circle(TechnoClass const& techno, int radius, Visit visit) {
    Coord const at = techno.Center_Coord();
    int const shift = 256 * (Tactical::Z_Lepton_To_Pixel(at.Z) / 30);
    int const cx = (at.X - shift) / 256;
    int const cy = (at.Y - shift) / 256;
    int const limit = (radius + 1) * (radius + 1);
    for (int dx = -(radius + 2); dx <= radius + 1; dx++) {
        for (int dy = -(radius + 2); dy <= radius + 1; dy++) {
            if (dx * dx + dy * dy >= limit) continue;
            visit(Map[Cell(short(cx + dx), short(cy + dy))]);
        }
    }
}

void Gap_Closing() {
    PlayerPtr->MapRevealed = false;
    Map.Complete_Radar_Refresh();
    Map.Flag_To_Redraw(2);
}

int Gap_Radius(TechnoClass& techno) {
    if (techno.GapRadius == 0) {
        TechnoTypeClass const* const type = techno.Techno_Type_Class();
        if (type != nullptr) techno.GapRadius = type->GapRadiusInCells;
    }
    return techno.GapRadius;
}

constexpr unsigned SEEN_BITS = CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED;

} // namespace

int TechnoClass::Get_Sight_Bonus(Coord const& coord) const {
    int const per = Rule != nullptr ? Rule->LeptonsPerSightIncrease : 0;
    if (per == 0) return 0;
    if (per == -1) return -coord.Z * 10;
    return coord.Z / per * 10;
}

void TechnoClass::Look(bool incremental, bool permanent) {
    if (!IsInsideMap) return;
    if (Session.Type != GAME_NORMAL && Passive_Owner(*this)) return;
    bool outer_only = incremental;
    int const range = Sight_Range(*this, outer_only);
    if (range == 0) return;
    Coord const at = Center_Coord();
    Map.RevealArea1(&at, range, House, outer_only, permanent, false, true, true);
}

#if TV2_EDITION_QM
void TechnoClass::UpdateSight(bool incremental, bool permanent, bool for_house, HouseClass* house,
                              int range_override) {
#else
void TechnoClass::UpdateSight(bool incremental, bool permanent, bool for_house, HouseClass* house) {
    int const range_override = 0;
#endif
    if (!IsInsideMap || Passive_Owner(*this)) return;
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (range_override == 0 && (type == nullptr || type->Sight == 0)) return;
    bool outer_only = incremental;
    int const range = range_override != 0 ? range_override : Sight_Range(*this, outer_only);
    Coord const at = Center_Coord();
    if (SightApplied) {
        if (for_house && house != nullptr && range != 0)
            Map.RevealArea2(&at, range, house, outer_only, permanent, false, true, false);
        return;
    }
    SightApplied = true;
    LastSightCoord = at;
    LastSightRange = range;
    if (range == 0) return;
    Map.RevealArea2(&at, range, for_house && house != nullptr ? house : House, outer_only, permanent, false,
                    true, false);
}

void TechnoClass::RemoveSight(bool incremental, bool permanent, bool for_house, HouseClass* house) {
    if (!IsInsideMap || Passive_Owner(*this)) return;
    if (SightApplied) {
        SightApplied = false;
        if (LastSightRange != 0)
            Map.RevealArea2(&LastSightCoord, LastSightRange, for_house && house != nullptr ? house : House,
                            incremental, permanent, false, true, true);
    } else if (for_house && house != nullptr && LastSightRange != 0) {
        Map.RevealArea2(&LastSightCoord, LastSightRange, house, incremental, permanent, false, true, true);
    }
}

bool TechnoClass::Revealed(HouseClass* house) {
    bool const player = house != nullptr && house == PlayerPtr;
    if (!player) {
        if (IsDiscoveredByComputer) return false;
        IsDiscoveredByComputer = true;
    } else if (IsDiscoveredByPlayer) {
        return false;
    }
    if (!RadioClass::Revealed(house)) return false;
    if (Mission == MISSION_AMBUSH && house != nullptr && !house->IsHuman) QueueMission(MISSION_HUNT, false);
    if (!player) {
        IsDiscoveredByComputer = true;
        return true;
    }
    IsDiscoveredByPlayer = true;
    if (House != nullptr) {
        House->IsDiscovered = true;
        House->IsDiscoveredAgain = true;
        if (!IsOwnedByPlayer) {
            if (AttachedTag != nullptr && ScenarioInit == 0) AttachedTag->Spring(4, this);
            House->IsDiscoveredByPlayer = true;
        }
    }
    return true;
}

void TechnoClass::Hidden() {
    if (IsDiscoveredByPlayer && House != nullptr && !House->IsHuman) IsDiscoveredByPlayer = false;
}

bool TechnoClass::Is_Sensed_By_Player() const {
    return Is_Sensed_By_House(PlayerPtr);
}

bool TechnoClass::Is_Sensed_By_House(HouseClass const* house) const {
    return house != nullptr && Map[Center_Coord()].Is_Sensed(HousesType(house->ID));
}

bool TechnoClass::Is_Radar_Visible(DetectedType& detected) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
#if !TV2_EDITION_QM
    if (type != nullptr && type->RadarVisible) return true;
#endif
    if ((type != nullptr && type->Invisible) || IsSinking) return false;
#if TV2_EDITION_QM
    if (!IsAlive || IsInLimbo) return false;
#endif
    if (House != nullptr && House->Is_Player_Control()) return IsDiscoveredByPlayer;
#if TV2_EDITION_QM
    if (!Map.In_Local_Radar(Get_Cell())) return false;
#endif
    Coord const at = Center_Coord();
    int const height = Get_Height_AGL();
    bool const hidden = Has_Ability(ABILITY_RADAR_INVISIBLE);
    bool const shrouded = Map.Is_Shrouded(at);
#if TV2_EDITION_QM
    bool const fogged = false;
#else
    bool const fogged = Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(at);
#endif
    if (!fogged && !hidden && CloakState != 2 && height >= -20 && !shrouded) return true;
    if (!Is_Sensed_By_Player()) return false;
    bool const friendly = PlayerPtr != nullptr && PlayerPtr->Is_Ally(House);
    if (!hidden && !fogged && !shrouded && !friendly)
        detected = height < -20 ? DETECTED_BURIED : DETECTED_SENSED;
    return true;
}

int TechnoClass::Apparent_Brightness(int brightness) const {
    if ((Flasher.FlashCount & 2) == 0) return brightness;
    return brightness <= 1500 ? 2000 : 500;
}

void TechnoClass::Radar_Track() {
    Map.Radar_Track(this, RadarPosition);
    IsRadarTracked = true;
}

void TechnoClass::Radar_Untrack() {
    Map.Radar_Untrack(this, RadarPosition);
    IsRadarTracked = false;
}

void TechnoClass::Plot_On_Radar() const {
    Map.Radar_Pixel(RadarPosition);
}

void TechnoClass::Update_Radar_Position(bool keep_building) {
    Coord const at = Center_Coord();
    if (Session.Type == GAME_NORMAL && !IsDiscoveredByPlayer && !Map.Is_Shrouded(at))
        IsDiscoveredByPlayer = true;
    bool const building = Fetch_RTTI() == RTTI_BUILDING;
    Point2D pixel = building && !keep_building ? RadarPosition : Map.Coord_To_Radar_Pixel(at, false);
    DetectedType detected = DETECTED_NONE;
    bool visible = Is_Radar_Visible(detected);
    bool const in_tube = Is_Foot_Kind() && static_cast<FootClass const*>(this)->TubeIndex >= 0;
    if (detected != DETECTED_NONE && visible && !in_tube) Submit_Radar_Event(RADAREVENT_SENSED, Get_Cell());
    if (visible && !Map.Is_Radar_Pixel_Shown(pixel)) {
        visible = Map.In_Local_Radar(Get_Cell());
        if (visible) pixel = Map.Coord_To_Radar_Pixel(at, true);
    }
    if (IsInLimbo) visible = false;
    bool const same = IsRadarTracked && pixel == RadarPosition && visible;
    if (same) {
        RadarPosition = pixel;
    } else {
        if (IsRadarTracked) Radar_Untrack();
        RadarPosition = pixel;
        if (visible) Radar_Track();
    }
    if (IsOwnedByPlayer && Rule != nullptr && Rule->FlashFrameTime > 0) {
        int const left = RadarFlashTimer.Value();
        if (left > 0 && left % Rule->FlashFrameTime == 0) Plot_On_Radar();
    }
}

void TechnoClass::CreateGap() {
    if (PlayerPtr == nullptr || GapActive) return;
#if TV2_EDITION_QM
    if (!IsPowerOnline()) return;
#endif
    int const radius = Gap_Radius(*this);
    GapActive = true;
    bool const hostile = Hostile_To_Player(*this);
    Gap_Circle(*this, radius, [&](CellClass& cell) {
        if (!hostile) {
            cell.FriendlyGapCount += 1;
            return;
        }
        if (cell.ShroudCounter != 1 && cell.ShroudCounter >= 0) cell.ShroudCounter += 1;
        cell.GapCount += 1;
        if (cell.ShroudCounter > 0) cell.VisFlags &= ~SEEN_BITS;
    });
    Gap_Closing();
}

void TechnoClass::DestroyGap() {
    if (PlayerPtr == nullptr || !GapActive) return;
    GapActive = false;
    int const radius = Gap_Radius(*this);
    bool const hostile = Hostile_To_Player(*this);
    Gap_Circle(*this, radius, [&](CellClass& cell) {
        if (!hostile) {
            cell.FriendlyGapCount -= 1;
            return;
        }
        cell.GapCount -= 1;
        // Without the satellite the cells stay shrouded until something sees them again.
        if (PlayerPtr->IsSpySatActive && cell.GapCount < 1) {
            cell.ShroudCounter -= 1;
            if (cell.ShroudCounter < 1) cell.VisFlags |= SEEN_BITS;
        }
    });
    Gap_Closing();
}
