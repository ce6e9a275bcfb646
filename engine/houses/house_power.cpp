// A house's electricity, radar and spy satellite: the recount over its buildings, the outages,
// the local player's radar switch, the map revealed by a satellite, and the power-event sinks.
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "com/com.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/factory.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/session.h"
#include "sound/voc.h"
#include "techno/techno.h"

#include <cstdio>

namespace {

// Selling, as the mission the building runs or the one queued next.
bool Is_Selling(BuildingClass const* building) {
    // MissionQueue is tested too, so a building counts as being sold from the moment the order is
    // queued, before it takes up the mission.
    return building->Get_Mission() == MISSION_SELLING || building->MissionQueue == MISSION_SELLING;
}

// The house's bit of the masks kept by country-type index; 0 for a country past the 32nd.
unsigned Country_Bit(HouseClass const* house) {
    if (house == nullptr || house->Class == nullptr) return 0;
    int const index = house->Class->HeapIndex;
    // The range is checked before the shift, because shifting a 32-bit value by a negative count
    // or by 32 or more is undefined. Index 5 gives 32; a result of 0 matches no bit in any mask.
    return index >= 0 && index < 32 ? 1u << index : 0;
}

// Every sink on the house's power-event point hears the crossing; the point is found by its
// interface, as an outside listener registered it.
void Tell_Power_Sinks(HouseClass& house, bool enough) {
    for (int i = 0; i < house.ConnectionPoints.Count(); i++) {
        IConnectionPoint* const point = house.ConnectionPoints[i];
        IID iid;
        // Null points and points for other interfaces are passed over; the first point that
        // matches ends the search, so later ones are not visited.
        if (point == nullptr || point->GetConnectionInterface(&iid) != S_OK || iid != IID_IPowerEvents) continue;
        IEnumConnections* connections = nullptr;
        if (point->EnumConnections(&connections) != S_OK || connections == nullptr) return;
        CONNECTDATA data;
        ULONG fetched = 0;
        // Connections are fetched one at a time. Each one handed out carries a reference on pUnk
        // that this loop must release, whether or not the object turns out to be a power sink.
        while (connections->Next(1, &data, &fetched) == S_OK && fetched == 1) {
            IPowerEvents* sink = nullptr;
            if (data.pUnk != nullptr &&
                data.pUnk->QueryInterface(IID_IPowerEvents, reinterpret_cast<void**>(&sink)) == S_OK &&
                sink != nullptr) {
                if (enough) {
                    sink->Power_Restored();
                } else {
                    sink->Power_Short();
                }
                // Gives back the reference that QueryInterface added, which is separate from the
                // one on pUnk.
                sink->Release();
            }
            if (data.pUnk != nullptr) data.pUnk->Release();
        }
        connections->Release();
        return;
    }
}

void Play_For_Player(int sound) {
    VocClass::PlayGlobal(sound, 1.0f, 8192, nullptr);
}

} // namespace

int HouseClass::Power_Output() const {
    return PowerOutput;
}

int HouseClass::Power_Drain() const {
    return PowerDrain;
}

bool HouseClass::Is_Powered() const {
    // A tie counts as powered: output 100 against drain 100 is enough, and so is 0 against 0.
    return PowerOutput >= PowerDrain;
}

// The quotient is taken in single precision, as every peer takes it: 1/3 widens to
// 0.3333333432674408.
double HouseClass::Power_Fraction() const {
    // The zero-drain test matters when output is negative: -10 is below a drain of 0, and without
    // the test the division below would be by zero.
    if (PowerOutput >= PowerDrain || PowerDrain == 0) return 1.0;
    if (PowerOutput == 0) return 0.0;
    // Both operands are converted before dividing, since integer division would turn 50 / 200 into
    // 0 instead of 0.25.
    return double(float(PowerOutput) / float(PowerDrain));
}

bool HouseClass::Is_Counted_Building(BuildingClass const* building) const {
    if (building == nullptr || building->IsInLimbo || !building->IsOnMap) return false;
    // In a normal game, a house that is human or under player control counts a building only once
    // the player has discovered it; for other houses and game types, being on the map is enough.
    if (Session.Type == GAME_NORMAL && (IsHuman || PlayerControl)) return building->IsDiscoveredByPlayer;
    return true;
}

void HouseClass::Adjust_Power(int delta) {
    // The state before and after is compared so that sinks hear only a crossing. With output and
    // drain both 100, a delta of -20 reports a shortage; a further -20 reports nothing.
    bool const short_before = PowerOutput < PowerDrain;
    // Output changes only while the game is active, whereas Adjust_Drain applies its delta at any
    // time.
    if (GameActive) PowerOutput += delta;
    Update_Spied_Power_Plants();
    bool const short_after = PowerOutput < PowerDrain;
    if (!ScenarioInit && short_before != short_after) Tell_Power_Sinks(*this, !short_after);
}

void HouseClass::Adjust_Drain(int delta) {
    bool const short_before = PowerOutput < PowerDrain;
    PowerDrain += delta;
    Update_Spied_Power_Plants();
    bool const short_after = PowerOutput < PowerDrain;
    if (!ScenarioInit && short_before != short_after) Tell_Power_Sinks(*this, !short_after);
}

void HouseClass::Recalc_Power_Drain() {
    // Must be read before the totals are zeroed, because the end of the recount compares it with
    // the new state.
    bool const was_low = Power_Fraction() < 1.0;
    IsPowerRecalcNeeded = false;
    PowerOutput = 0;
    PowerDrain = 0;
#if TV2_EDITION_QM
    bool drained = false;
#endif
    for (int i = 0; i < Buildings.Count(); i++) {
        BuildingClass const* const building = Buildings[i];
        if (!Is_Counted_Building(building)) continue;
        int const output = building->Power_Output();
        PowerOutput += output;
        PowerDrain += building->Power_Drain();
#if TV2_EDITION_QM
        // A drained building matters only if it yields power; one with zero output does not black
        // out the house.
        if (output > 0 && building->IsBeingDrained()) drained = true;
#endif
    }
#if TV2_EDITION_QM
    IsPowerDrained = drained;
    // Output is cut after the sum and drain is left alone. Output 300 and drain 200 become 0 and
    // 200, a fraction of 0.0, while a house with no drain still reads 1.0.
    if (PowerBlackoutTimer.Value() != 0 || IsPowerDrained) PowerOutput = 0;
#else
    if (PowerBlackoutTimer.Value() != 0) PowerOutput = 0;
    Adjust_House_Power(*this);
#endif
    Recalc_House_Factories(this);
    // Super weapons are refreshed only when the house passes into or out of low power, not at
    // every recount.
    if ((Power_Fraction() < 1.0) != was_low) Update_Present_Super_Weapons();
    // Radar depends on the power fraction, so each recount asks for a radar check;
    // Update_Power_And_Radar tests this flag after the power step and handles it in the same call.
    IsRadarRecalcNeeded = true;
}

void HouseClass::Recalc_Radar_Availability() {
    IsRadarRecalcNeeded = false;
    if (this != PlayerPtr) return;
    bool on = false;
    // The order of the tests is the priority: a radar outage beats the scenario's free radar, and
    // free radar beats low power.
    if (RadarBlackoutTimer.Value() != 0) {
        on = false;
    } else if (Scen != nullptr && Scen->FreeRadar) {
        on = true;
    } else if (Power_Fraction() < 1.0) {
        on = false;
    } else {
        // The first qualifying radar alone decides, even when it is knocked out.
        for (int i = 0; i < Buildings.Count(); i++) {
            BuildingClass const* const building = Buildings[i];
            if (building == nullptr || !building->IsOn || building->Class == nullptr || !building->Class->Radar)
                continue;
            // A radar that is uncounted or being sold is passed over rather than deciding, so a
            // later one can still keep the display on.
            if (!Is_Counted_Building(building) || Is_Selling(building)) continue;
            on = !building->IsUnderEMP() && !building->IsBeingWarpedOut();
            break;
        }
    }
    // The map is touched only when the state differs, so repeated checks leave a settled radar
    // alone.
    if (Map.Is_Radar_Existing() != on) Map.Toggle_Radar(on);
}

namespace {

// The first counted spy satellite of the house that is not being sold.
BuildingClass const* Find_Spy_Satellite(HouseClass const& house) {
    for (int i = 0; i < house.Buildings.Count(); i++) {
        BuildingClass const* const building = house.Buildings[i];
        if (building == nullptr || building->Class == nullptr || !building->Class->SpySat) continue;
        if (!house.Is_Counted_Building(building) || Is_Selling(building)) continue;
        return building;
    }
    return nullptr;
}

} // namespace

#if TV2_EDITION_QM
void HouseClass::Recalc_Spy_Satellite() {
    IsRadarRecalcNeeded = false;
    BuildingClass const* const satellite = Find_Spy_Satellite(*this);
    // A satellite being warped out is treated as absent, so the map is shrouded again until a
    // later check finds it back.
    if (satellite != nullptr && !satellite->IsBeingWarpedOut()) {
        // IsSpySatActive remembers that the reveal was done; without it every recheck would reveal
        // the map and play the sound again.
        if (IsSpySatActive) return;
        Map.Reveal(this);
        IsSpySatActive = true;
        if (this == PlayerPtr && Rule != nullptr) Play_For_Player(Rule->SpySatActivationSound);
        return;
    }
    if (!IsSpySatActive) return;
    Map.Reshroud(this);
    IsSpySatActive = false;
    if (this == PlayerPtr && Rule != nullptr) Play_For_Player(Rule->SpySatDeactivationSound);
}

void HouseClass::ReshroudMap() {
    // While the satellite is active the request is ignored, since shrouding would undo its reveal.
    if (!IsSpySatActive) Map.Reshroud(this);
}
#else
// The base game's satellite serves the local player only; the map is the player's view.
void HouseClass::Update_Spy_Satellite() {
    IsRadarRecalcNeeded = false;
    // The flag is already cleared at this point, so other houses do not come back here each time
    // for nothing.
    if (this != PlayerPtr) return;
    if (Find_Spy_Satellite(*this) != nullptr) {
        if (IsSpySatActive) return;
        if (Rule != nullptr) Play_For_Player(Rule->SpySatActivationSound);
        Map.Reveal(this);
        IsSpySatActive = true;
        return;
    }
    if (!IsSpySatActive) return;
    if (Rule != nullptr) Play_For_Player(Rule->SpySatDeactivationSound);
    Map.Reshroud(this);
    IsSpySatActive = false;
}

void HouseClass::ReshroudMap() {
    if (this == PlayerPtr && !IsSpySatActive) Map.Reshroud(this);
}
#endif

void HouseClass::CreatePowerOutage(int frames) {
    // The new length replaces whatever was left: 200 frames ordered with 500 remaining leaves 200.
    // The output itself drops at the recount requested below.
    PowerBlackoutTimer = frames;
    IsPowerRecalcNeeded = true;
}

void HouseClass::Create_Radar_Outage(int frames) {
    RadarBlackoutTimer = frames;
    IsRadarRecalcNeeded = true;
}

void HouseClass::Update_Spied_Power_Plants() {
    if (PlayerPtr == nullptr) return;
    unsigned const bit = Country_Bit(PlayerPtr);
    for (int i = 0; i < CurrentObject.Count(); i++) {
        ObjectClass* const object = CurrentObject[i];
        if (object == nullptr || object->Fetch_RTTI() != RTTI_BUILDING) continue;
        BuildingClass* const building = static_cast<BuildingClass*>(object);
        // The player's own plants and types without a power bonus need no refresh; what remains is
        // foreign power plants among the current objects.
        if (building->House == PlayerPtr || building->Class == nullptr || building->Class->PowerBonus <= 0) continue;
        if ((unsigned(building->SpiedByHouses) & bit) != 0) building->Mark(MARK_CHANGE);
    }
}

void HouseClass::Update_Spied_Radar(HouseClass* spier) {
    if (spier == nullptr) return;
    unsigned const bit = Country_Bit(spier);
    // A missing bit is reported once per run, for all houses together, because the flag is static.
    // The call then goes on: the mask stays unchanged, but a local spy still gets the reveal.
    if (bit == 0) {
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "houses: a radar spy of country %d has no bit in the spied mask\n",
                         spier->Class != nullptr ? spier->Class->HeapIndex : -1);
        told = true;
    }
    RadarSpiedBy |= bit;
    if (spier != PlayerPtr) return;
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        if (techno == nullptr || techno->IsInLimbo || techno->House != this) continue;
        TechnoTypeClass const* const type = techno->Techno_Type_Class();
        Coord const centre = techno->Center_Coord();
        // The area around each of this house's objects out of limbo is revealed by its type's
        // sight, or by 0 when it has no type.
        Map.RevealArea1(&centre, type != nullptr ? type->Sight : 0, this, 0, false, false, true, true);
    }
    Map.Flag_To_Redraw(2);
}

void HouseClass::Update_Power_And_Radar() {
    // The end of an outage is caught at 1, because 0 is also the value of a timer with no outage.
    // The timer is zeroed before the recount, which would otherwise still see a blackout.
    if (PowerBlackoutTimer.Value() == 1) {
        PowerBlackoutTimer = 0;
        IsPowerRecalcNeeded = true;
    }
    if (RadarBlackoutTimer.Value() == 1) {
        RadarBlackoutTimer = 0;
        IsRadarRecalcNeeded = true;
    }
    // Power goes first: its recount raises the radar flag tested next, and the radar check reads
    // the fresh fraction.
    if (IsPowerRecalcNeeded) Recalc_Power_Drain();
    if (IsRadarRecalcNeeded) {
        if (!MuteSWLaunches) Recalc_Radar_Availability();
#if TV2_EDITION_QM
        Recalc_Spy_Satellite();
#else
        Update_Spy_Satellite();
#endif
    }
}
