// A tree and a vehicle that keep what each hit brought them instead of taking it: the suites of the
// blasts' callers see what a real explosion hands to each victim.
#pragma once

#include <utility>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/terrain.h"

namespace tv2test {

struct TreeHit {
    void const* Tree;
    int Damage;
    int Distance;
    WarheadTypeClass const* Warhead;
};

// An object of kind `Base` that logs each hit, against the object itself, instead of taking it.
template <class Base> struct KeepsHits : Base {
    template <class... Args>
    explicit KeepsHits(std::vector<TreeHit>* log, Args&&... args)
        : Base(std::forward<Args>(args)...), Log(log) {}
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass*, bool,
                           bool, HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass*, bool,
                           bool) override {
#endif
        Log->push_back({static_cast<void const*>(this), damage, distance, warhead});
        return RESULT_NONE;
    }
    std::vector<TreeHit>* Log;
};

struct RecordingTree : KeepsHits<TerrainClass> {
    RecordingTree(TerrainTypeClass const* type, Cell const& cell, std::vector<TreeHit>* log)
        : KeepsHits(log, type, cell) {
        // A blast hurts only what has strength left.
        Strength = 100;
        // A made-up type has no foundation: the tree is listed in its cell by hand.
        Here = cell;
        for (ObjectClass* at = Map[cell].OccupierPtr; at != nullptr; at = at->NextObject)
            if (at == this) Listed = true;
        if (!Listed) Map[cell].Occupy_Down(this, false);
    }
    ~RecordingTree() override {
        if (!Listed) Map[Here].Occupy_Up(this, false);
    }
    Cell Here;
    bool Listed = false;
};

} // namespace tv2test

#include "units/unit.h"

namespace tv2test {

// A vehicle that keeps its hits, placed in its cell's list by hand, whose invulnerability the test
// sets.
struct RecordingUnit : KeepsHits<UnitClass> {
    RecordingUnit(UnitTypeClass* type, HouseClass* house, Coord const& at, std::vector<TreeHit>* log)
        : KeepsHits(log, type, house) {
        Strength = 100;
        Location = at;
        IsInLimbo = false;
        IsOnMap = true;
        Here = Cell(short(at.X / 256), short(at.Y / 256));
        Map[Here].Occupy_Down(this, false);
    }
    ~RecordingUnit() override {
        Map[Here].Occupy_Up(this, false);
        IsOnMap = false;
        IsInLimbo = true;
    }
    bool IsIronCurtained() const override { return Curtained; }
    Cell Here;
    bool Curtained = false;
};

} // namespace tv2test

#include "units/aircraft.h"
#include "units/atracker.h"

namespace tv2test {

// A flyer that keeps its hits, filed in the flyers' index, airborne as the test says.
struct RecordingAircraft : KeepsHits<AircraftClass> {
    RecordingAircraft(HouseClass* house, Coord const& at, std::vector<TreeHit>* log)
        : KeepsHits(log, nullptr, house) {
        Strength = 100;
        Location = at;
        IsInLimbo = false;
        IsOnMap = true;
        AircraftTracker.Add(this);
    }
    ~RecordingAircraft() override {
        AircraftTracker.Remove(this);
        IsOnMap = false;
        IsInLimbo = true;
    }
    bool In_Air() const override { return Airborne; }
    bool Airborne = true;
};

} // namespace tv2test

#include "buildings/building.h"

namespace tv2test {

// A building of two by two cells that keeps its hits, listed in its four cells by hand.
struct RecordingBuilding : KeepsHits<BuildingClass> {
    RecordingBuilding(BuildingTypeClass* type, HouseClass* house, Cell const& corner,
                      std::vector<TreeHit>* log)
        : KeepsHits(log, type, house), Corner(corner) {
        Strength = 100;
        Location = Coord(corner.X * 256 + 256, corner.Y * 256 + 256, 0);
        IsInLimbo = false;
        IsOnMap = true;
        for (int i = 0; i < 4; ++i) Map[Piece(i)].Occupy_Down(this, false);
    }
    ~RecordingBuilding() override {
        for (int i = 0; i < 4; ++i) Map[Piece(i)].Occupy_Up(this, false);
        IsOnMap = false;
        IsInLimbo = true;
    }
    Cell Piece(int i) const { return Cell(short(Corner.X + i % 2), short(Corner.Y + i / 2)); }
    Cell Corner;
};

} // namespace tv2test
