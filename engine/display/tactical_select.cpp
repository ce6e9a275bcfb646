// The record of the objects drawn in the last frame: what a click picks and what a band selects is
// what was drawn, where it was drawn.
#include <algorithm>
#include <cstdlib>

#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "game/mainloop.h"
#include "houses/house.h"
#include "input/command.h"
#include "map/cell.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "rules/rules.h"
#include "foundation/globals.h"
#include "session/session.h"
#include "techno/techno.h"

namespace {

// Picks reach this far: the score is dx² + dy² / 2, so 14 pixels across or 19 down.
constexpr int PICK_SCORE_LIMIT = 200;
// A recorded point may lie up to this many pixels outside the view on any side, limits included:
// in a view 640 wide, X from -32 to 672 is kept.
constexpr int SELECTABLE_MARGIN = 32;

bool Is_Pickable(ObjectClass const* object) {
    if (object->Is_Techno_Kind()) {
        auto const* techno = static_cast<TechnoClass const*>(object);
        if (!techno->IsAlive || techno->IsInLimbo) return false;
        // A foreign object in this cloak state can be picked only where the player's house senses
        // its centre cell. In_Radar has to come before Map[centre], so that no cell is looked up
        // off the map.
        if (techno->CloakState == 2 && techno->House != PlayerPtr) {
            Coord const centre = techno->Center_Coord();
            if (PlayerPtr == nullptr || !Map.In_Radar(centre) ||
                !Map[centre].Is_Sensed(HousesType(PlayerPtr->ID)))
                return false;
        }
        return true;
    }
    // Of everything that is not a techno, only veinhole terrain can be picked.
    if (object->What_Am_I() != RTTI_TERRAIN) return false;
    TerrainTypeClass const* type = static_cast<TerrainClass const*>(object)->Class;
    return type != nullptr && type->IsVeinhole;
}

// The player's rule for a band or a click without a callback.
bool Selects_Itself(ObjectClass* object) {
    HouseClass* const owner = object->Owner_HouseClass();
    if (owner == nullptr || !owner->Is_Player_Control() || !object->CanBeSelectedNow()) return false;
    if (object->What_Am_I() == RTTI_BUILDING) {
        auto const* type = static_cast<BuildingTypeClass const*>(object->Class_Of());
        if (type == nullptr) return false;
#if TV2_EDITION_QM
        if (!type->IsVehicle()) return false;
#else
        // A deployed vehicle, but never a construction yard, even one that can pack up.
        if (type->UndeploysInto == nullptr) return false;
        if (Rule != nullptr && Rule->BuildConst.ID(type) != -1) return false;
#endif
    }
    // The result of Select is handed back because Select_These mutes the voice only after a
    // selection that succeeded.
    return object->Select();
}

} // namespace

// Takes a point relative to the view's corner and stores it with TacticalPos added, so the entry
// still fits its object if the view scrolls before the click. With TacticalPos (1000, 2000), point
// (100, 50) is kept as (1100, 2050). A full list or a point beyond the margin returns false and
// records nothing; duplicates are not looked for.
bool Tactical::Add_To_Selectables(ObjectClass* object, Point2D const& point) {
    if (SelectableCount >= SELECTABLE_LIMIT) return false;
    if (point.X < -SELECTABLE_MARGIN || point.X > TacticalRect.Width + SELECTABLE_MARGIN ||
        point.Y < -SELECTABLE_MARGIN || point.Y > TacticalRect.Height + SELECTABLE_MARGIN)
        return false;
    SelectableObjects[SelectableCount++] =
        SelectableObjectStruct{object, Point2D{point.X + TacticalPos.X, point.Y + TacticalPos.Y}};
    return true;
}

ObjectClass* Tactical::Selectable_Object(int index) const {
    if (index < 0 || index >= SelectableCount) return nullptr;
    return SelectableObjects[index].Object;
}

ObjectClass* Tactical::Get_Selectable_Object(Point2D const& point) const {
    int const ax = point.X + TacticalPos.X;
    int const ay = point.Y + TacticalPos.Y;
    // dx² + dy² / 2 truncated, in whole numbers: dy² halves to a whole or a half.
    auto score_of = [ax, ay](SelectableObjectStruct const& entry) {
        // Widened before squaring, so that a far entry cannot overflow the score. An offset of
        // (10, 14) scores 100 + 98 = 198 and is within reach; (10, 15) scores 100 + 112 = 212 and
        // is not.
        long long const dx = entry.Position.X - ax;
        long long const dy = entry.Position.Y - ay;
        return dx * dx + dy * dy / 2;
    };
    // The nearest entry first, without asking anything of the objects: when it can be picked it
    // is the answer, being also the nearest of those that can (the first of equals either way).
    int nearest = -1;
    long long nearest_score = PICK_SCORE_LIMIT;
    for (int i = 0; i < SelectableCount; ++i) {
        long long const score = score_of(SelectableObjects[i]);
        // The strict comparison keeps the first recorded of equal scores and leaves a score of
        // exactly 200 out of reach.
        if (score < nearest_score && SelectableObjects[i].Object != nullptr) {
            nearest_score = score;
            nearest = i;
        }
    }
    ObjectClass* best = nullptr;
    if (nearest >= 0 && Is_Pickable(SelectableObjects[nearest].Object)) {
        best = SelectableObjects[nearest].Object;
    } else if (nearest >= 0) {
        // The nearest entry was refused, so the search runs again for the nearest one that passes.
        // The score is compared first, so Is_Pickable is asked only of entries that would beat the
        // best so far.
        long long best_score = PICK_SCORE_LIMIT;
        for (int i = 0; i < SelectableCount; ++i) {
            SelectableObjectStruct const& entry = SelectableObjects[i];
            if (entry.Object == nullptr) continue;
            long long const score = score_of(entry);
            if (score < best_score && Is_Pickable(entry.Object)) {
                best_score = score;
                best = entry.Object;
            }
        }
    }
    if (best != nullptr) return best;
    // With no recorded object in reach, the cell under the point decides. Its occupier is returned
    // without the Is_Pickable test and may be null.
    Cell const cell = Pixel_To_Cell(Point2D{point.X + TacticalRect.X, point.Y + TacticalRect.Y});
    if (!Map.In_Radar(cell)) return nullptr;
    return Map[cell].OccupierPtr;
}

void Tactical::Start_Rubber_Band(Point2D const& point) {
    // A BandStart of (0, 0) means that no band is open. While one is open, a further start is
    // ignored and the first corner stays fixed.
    if (BandStart.X != 0 || BandStart.Y != 0) return;
    BandStart = BandEnd = point;
}

void Tactical::Modify_Rubber_Band(Point2D const& point) {
    if (BandStart.X != 0 || BandStart.Y != 0) BandEnd = point;
}

// Drops the band without selecting anything, unlike Select_Rubber_Band.
void Tactical::End_Rubber_Band() {
    BandStart = BandEnd = Point2D{0, 0};
}

bool Tactical::Rubber_Band_Contains_Selectable() const {
    // The band may be dragged in any direction: from (50, 40) to (10, 20) it covers X 10 to 50 and
    // Y 20 to 40, edges included.
    int const x0 = std::min(BandStart.X, BandEnd.X), x1 = std::max(BandStart.X, BandEnd.X);
    int const y0 = std::min(BandStart.Y, BandEnd.Y), y1 = std::max(BandStart.Y, BandEnd.Y);
    for (int i = 0; i < SelectableCount; ++i) {
        SelectableObjectStruct const& entry = SelectableObjects[i];
        // Ownership is not asked here, so a live object of another house counts too.
        if (entry.Object == nullptr || !entry.Object->IsAlive) continue;
        int const x = entry.Position.X - TacticalPos.X, y = entry.Position.Y - TacticalPos.Y;
        if (x >= x0 && x <= x1 && y >= y0 && y <= y1) return true;
    }
    return false;
}

void Tactical::Select_Rubber_Band(void (*callback)(ObjectClass*)) {
    if (BandStart.X == 0 && BandStart.Y == 0) return;
    // The added 1 makes the far edge inclusive, to agree with Rubber_Band_Contains_Selectable: a
    // drag from 50 to 10 gives X 10 and width 41, and Select_These then accepts 10 to 50.
    TRect<int> const rect{std::min(BandStart.X, BandEnd.X), std::min(BandStart.Y, BandEnd.Y),
                          std::abs(BandEnd.X - BandStart.X) + 1, std::abs(BandEnd.Y - BandStart.Y) + 1};
    Select_These(rect, callback);
    // Clearing the start is enough to close the band, since Start_Rubber_Band sets both corners
    // anew.
    BandStart = Point2D{0, 0};
}

void Tactical::Select_These(TRect<int> const& rect, void (*callback)(ObjectClass*)) {
    AllowVoice = true;
    if (rect.Width > 0 && rect.Height > 0) {
        for (int i = 0; i < SelectableCount; ++i) {
            ObjectClass* const object = SelectableObjects[i].Object;
            if (object == nullptr || !object->IsAlive) continue;
            // Back from stored positions to view pixels, the terms in which the rectangle is
            // given.
            int const x = SelectableObjects[i].Position.X - TacticalPos.X;
            int const y = SelectableObjects[i].Position.Y - TacticalPos.Y;
            if (x < rect.X || x >= rect.X + rect.Width || y < rect.Y || y >= rect.Y + rect.Height) continue;
            // The type key takes precedence over the callback and over Selects_Itself: the object
            // only supplies the type name for Select_Type.
            if (Is_Type_Select_Key_Held()) {
                ObjectTypeClass const* const type = object->Class_Of();
                if (type != nullptr) Select_Type(type->ID_Name());
            } else if (callback != nullptr) {
                callback(object);
            } else if (Selects_Itself(object)) {
                // Only the first one selected answers.
                AllowVoice = false;
            }
        }
    }
    // Restored so that selections made after this call are not left silent.
    AllowVoice = true;
}

bool Unselect_Foreign_Object() {
    // Acts on a lone selection only; an empty or larger one is left as it is, and so is an object
    // without an owner. True means that something was unselected.
    if (CurrentObject.Count() != 1) return false;
    ObjectClass* const object = CurrentObject[0];
    HouseClass const* const owner = object->Owner_HouseClass();
    if (owner == nullptr) return false;
    bool const foreign = Session.Type == GAME_NORMAL ? !owner->PlayerControl : !owner->Is_Player_Control();
    if (!foreign) return false;
    object->Unselect();
    return true;
}
