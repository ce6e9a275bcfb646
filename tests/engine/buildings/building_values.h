// The members a building type adds, as text in their reading order, as the rules dump prints them
// and the save suites compare them: numbers, flags and reals as the rules rows print them, points
// as "x,y" or "x,y,z", arrays separated by semicolons, type references by their IDs and shapes by
// their header's width, height and frame count.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "buildings/builtype.h"
#include "files/shpref.h"
#include "map/overtype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/rules/rules_values.h"

namespace tv2test {

using NamedValues = std::vector<std::pair<std::string, std::string>>;

inline std::string Pair_Text(Point2D const& point) {
    return std::to_string(point.X) + "," + std::to_string(point.Y);
}

// Takes three plain ints so that coordinates, 3D points, animation ranges and shape headers can
// share one format although they have no type in common.
inline std::string Triple_Text(int x, int y, int z) {
    return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z);
}

// Comparing by ID lets two runs agree although the type objects lie at different addresses. Null
// gets a visible word, so an unset reference differs from a type with an empty ID.
inline std::string Reference_Text(AbstractTypeClass const* type) {
    return type != nullptr ? type->IDName : "<none>";
}

// Archive members lie at any offset: the header is copied out.
inline std::string Header_Text(ShapeSet const* set) {
    // The test has to come before the copy, which reads through the pointer.
    if (set == nullptr) return "<none>";
    SHPStruct header;
    std::memcpy(&header, set, sizeof header);
    // The pixels take no part: two shapes of equal width, height and frame count give the same
    // text, for example "40,20,3".
    return Triple_Text(header.Width, header.Height, header.Frames);
}

// N comes from the member's declaration, so the whole array is written, unused points too, and the
// text has N - 1 semicolons. Points (1, 2) and (3, 4) give "1,2;3,4".
template <size_t N> std::string Pairs_Text(Point2D const (&points)[N]) {
    std::string text;
    // The parentheses are needed: + binds tighter than ?:, so without them every pass after the
    // first would append the semicolon alone and lose the point.
    for (size_t i = 0; i < N; ++i) text += (i ? ";" : "") + Pair_Text(points[i]);
    return text;
}

// The fields carry no labels and are told apart by position: nine in the base edition, eleven with
// the two added below. A new field in the middle shifts those behind it.
inline std::string Slot_Text(BuildingAnimData const& slot) {
    // Starting from a std::string makes each + that follows a text concatenation; the names are
    // plain character arrays, which cannot be added to a literal.
    std::string text = std::string(slot.Name) + "," + slot.DamagedName + "," + slot.GarrisonedName + "," +
                       std::to_string(slot.X) + "," + std::to_string(slot.Y) + "," +
                       std::to_string(slot.ZAdjust) + "," + std::to_string(slot.YSort) + "," +
                       Flag_Text(slot.Powered) + "," + Flag_Text(slot.PoweredLight);
#if TV2_EDITION_QM
    // Added at the end, so the first nine fields keep their positions in both editions.
    text += "," + Flag_Text(slot.PoweredEffect) + "," + Flag_Text(slot.PoweredSpecial);
#endif
    return text;
}

// Each entry has to sit at its member's place in the reading order, because callers get a plain
// vector and not a map. The labels are written out by hand and need not match the member: "Height"
// shows BuildingHeight, and the shape entries end in "Header".
inline NamedValues Building_Values(BuildingTypeClass const& b) {
    NamedValues out;
    // The other lambdas go through this one, so there is a single place where entries are
    // appended. It holds a reference to the local list and must not outlive the call.
    auto put = [&](char const* name, std::string const& value) { out.emplace_back(name, value); };
    // The int parameter lets enum members such as Foundation convert by themselves; they appear as
    // their number, not as a name.
    auto number = [&](char const* name, int value) { put(name, std::to_string(value)); };
    auto flag = [&](char const* name, bool value) { put(name, Flag_Text(value)); };
    auto coord = [&](char const* name, Coord const& c) { put(name, Triple_Text(c.X, c.Y, c.Z)); };
    // Gives the same text form as coord, so the output does not show which of the two types a
    // member has.
    auto point3 = [&](char const* name, TPoint3D<int> const& p) { put(name, Triple_Text(p.X, p.Y, p.Z)); };

    number("BuildCat", b.BuildCat);
    number("AntiInfantryValue", b.AntiInfantryValue);
    number("AntiArmorValue", b.AntiArmorValue);
    number("AntiAirValue", b.AntiAirValue);
    flag("HasSpotlight", b.HasSpotlight);
    coord("HalfDamageSmokeLocation1", b.HalfDamageSmokeLocation1);
    coord("HalfDamageSmokeLocation2", b.HalfDamageSmokeLocation2);
    flag("Radar", b.Radar);
    flag("SpySat", b.SpySat);
    number("Adjacent", b.Adjacent);
    flag("Capturable", b.Capturable);
    flag("Powered", b.Powered);
#if TV2_EDITION_QM
    // An entry inside an edition block moves all later ones by one index. Look entries up by name
    // when the edition may differ.
    flag("PoweredSpecial", b.PoweredSpecial);
#endif
    flag("Overpowerable", b.Overpowerable);
    flag("Spyable", b.Spyable);
    flag("CanC4", b.CanC4);
    flag("WantsExtraSpace", b.WantsExtraSpace);
    flag("Bib", b.Bib);
    flag("Unsellable", b.Unsellable);
    flag("ClickRepairable", b.ClickRepairable);
    flag("CanBeOccupied", b.CanBeOccupied);
#if TV2_EDITION_QM
    flag("CanOccupyFire", b.CanOccupyFire);
#endif
    flag("ShowOccupantPips", b.ShowOccupantPips);
    number("MaxNumberOccupants", b.MaxNumberOccupants);
    number("NumberImpassableRows", b.NumberImpassableRows);
    number("ProduceCashStartup", b.ProduceCashStartup);
    number("ProduceCashAmount", b.ProduceCashAmount);
    number("ProduceCashDelay", b.ProduceCashDelay);
#if TV2_EDITION_QM
    number("InfantryGainSelfHeal", b.InfantryGainSelfHeal);
    number("UnitsGainSelfHeal", b.UnitsGainSelfHeal);
    number("RefinerySmokeFrames", b.RefinerySmokeFrames);
#endif
    flag("BaseNormal", b.BaseNormal);
    flag("EligibileForAllyBuilding", b.EligibileForAllyBuilding);
    flag("EligibleForDelayKill", b.EligibleForDelayKill);
    flag("NeedsEngineer", b.NeedsEngineer);
#if TV2_EDITION_QM
    number("CaptureEvaEvent", b.CaptureEvaEvent);
#endif
    flag("ProtectWithWall", b.ProtectWithWall);
    put("MuzzleFlash", Pairs_Text(b.MuzzleFlash));
    put("DamageFireOffsets", Pairs_Text(b.DamageFireOffsets));
    flag("Wall", b.Wall);
    flag("Weeder", b.Weeder);
    flag("Helipad", b.Helipad);
    flag("OrePurifier", b.OrePurifier);
#if TV2_EDITION_QM
    flag("FactoryPlant", b.FactoryPlant);
#endif
    number("Factory", b.Factory);
    // The conversion to the base pointer needs the full definition of the referenced class, which
    // is why the unit, infantry and overlay type headers are included.
    put("FreeUnit", Reference_Text(b.FreeUnit));
    flag("HoverPad", b.HoverPad);
    flag("IsTemple", b.IsTemple);
    flag("IsPlug", b.IsPlug);
#if TV2_EDITION_QM
    put("SecretInfantry", Reference_Text(b.SecretInfantry));
    put("SecretUnit", Reference_Text(b.SecretUnit));
    put("SecretBuilding", Reference_Text(b.SecretBuilding));
    put("InfantryCostBonus", Real_Text(b.InfantryCostBonus));
    put("UnitsCostBonus", Real_Text(b.UnitsCostBonus));
    put("AircraftCostBonus", Real_Text(b.AircraftCostBonus));
    put("BuildingsCostBonus", Real_Text(b.BuildingsCostBonus));
    put("DefensesCostBonus", Real_Text(b.DefensesCostBonus));
#endif
    flag("TogglePower", b.TogglePower);
    number("BuildupSound", b.BuildupSound);
    number("PackupSound", b.PackupSound);
    number("CreateUnitSound", b.CreateUnitSound);
    number("UnitExitSound", b.UnitExitSound);
    number("UnitEnterSound", b.UnitEnterSound);
    number("WorkingSound", b.WorkingSound);
    number("NotWorkingSound", b.NotWorkingSound);
    flag("UnitRepair", b.UnitRepair);
    flag("UnitReload", b.UnitReload);
#if TV2_EDITION_QM
    flag("Bunker", b.Bunker);
#endif
    flag("Cloning", b.Cloning);
#if TV2_EDITION_QM
    flag("Grinding", b.Grinding);
    flag("UnitAbsorb", b.UnitAbsorb);
    flag("InfantryAbsorb", b.InfantryAbsorb);
    flag("SecretLab", b.SecretLab);
#endif
    flag("DockUnload", b.DockUnload);
    flag("Gate", b.Gate);
    flag("SAM", b.SAM);
    flag("ConstructionYard", b.ConstructionYard);
    flag("NukeSilo", b.NukeSilo);
    flag("Refinery", b.Refinery);
    flag("WeaponsFactory", b.WeaponsFactory);
    flag("LaserFencePost", b.LaserFencePost);
    flag("LaserFence", b.LaserFence);
    flag("FirestormWall", b.FirestormWall);
    flag("Hospital", b.Hospital);
    flag("Armory", b.Armory);
    flag("AegisBarracks", b.AegisBarracks);
    flag("VEILBarracks", b.VEILBarracks);
#if TV2_EDITION_QM
    flag("KaldorBarracks", b.KaldorBarracks);
#endif
    flag("EMPulseCannon", b.EMPulseCannon);
    flag("TickTank", b.TickTank);
    // Reals must not go through number, whose int parameter would cut the fraction: 0.5 would
    // appear as 0.
    put("ChargedAnimTime", Real_Text(b.ChargedAnimTime));
    number("SuperWeapon", b.SuperWeapon);
    number("SuperWeapon2", b.SuperWeapon2);
    flag("CloakGenerator", b.CloakGenerator);
    flag("SensorArray", b.SensorArray);
    number("CloakRadiusInCells", b.CloakRadiusInCells);
    number("PsychicDetectionRadius", b.PsychicDetectionRadius);
    number("BarrelStartPitch", b.BarrelStartPitch);
#if TV2_EDITION_QM
    number("DeployFacing", b.DeployFacing);
#endif
    number("LightVisibility", b.LightVisibility);
    number("LightIntensity", b.LightIntensity);
    number("LightRedTint", b.LightRedTint);
    number("LightGreenTint", b.LightGreenTint);
    number("LightBlueTint", b.LightBlueTint);
    put("GateCloseDelay", Real_Text(b.GateCloseDelay));
    flag("InvisibleInGame", b.InvisibleInGame);
    // The character array becomes a string up to its terminator, so leftover bytes behind a
    // shorter name do not count as a difference.
    put("PowersUpBuilding", b.PowersUpBuilding);
    number("PowersUpToLevel", b.PowersUpToLevel);
    flag("BridgeRepairHut", b.BridgeRepairHut);
    flag("HasStupidGuardMode", b.HasStupidGuardMode);
    flag("CrateBeneath", b.CrateBeneath);
    flag("CrateBeneathIsMoney", b.CrateBeneathIsMoney);
    flag("LeaveRubble", b.LeaveRubble);
    flag("PlaceAnywhere", b.PlaceAnywhere);
    flag("ICBMLauncher", b.ICBMLauncher);
    flag("Artillary", b.Artillary);
    coord("TargetCoordOffset", b.TargetCoordOffset);
    coord("ExitCoord", b.ExitCoord);
    flag("AIBuildThis", b.AIBuildThis);
    flag("IsBaseDefense", b.IsBaseDefense);
    flag("IsThreatRatingNode", b.IsThreatRatingNode);
    flag("ConcentricRadialIndicator", b.ConcentricRadialIndicator);
    number("PowerBonus", b.PowerBonus);
    number("PowerDrain", b.PowerDrain);
    number("ExtraPowerBonus", b.ExtraPowerBonus);
    number("ExtraPowerDrain", b.ExtraPowerDrain);
    number("Height", b.BuildingHeight);
    number("OccupyHeight", b.OccupyHeight);
    flag("Recoilless", b.Recoilless);
#if TV2_EDITION_QM
    flag("DoubleThick", b.DoubleThick);
#endif
    flag("Flat", b.Flat);
    flag("SiloDamage", b.SiloDamage);
    flag("ChargeAnim", b.ChargeAnim);
    flag("IsAnimDelayedFire", b.IsAnimDelayedFire);
    number("DelayedFireDelay", b.DelayedFireDelay);
    put("ToOverlay", Reference_Text(b.ToOverlay));
    number("Foundation", b.Foundation);
    number("MidPoint", b.MidPoint);
    number("DoorStages", b.DoorStages);
    flag("DamagedDoor", b.DamagedDoor);
    flag("TerrainPalette", b.TerrainPalette);
    number("GateStages", b.GateStages);
    put("PrimaryFirePixelOffset", Pair_Text(b.PrimaryFirePixelOffset));
    put("SecondaryFirePixelOffset", Pair_Text(b.SecondaryFirePixelOffset));
    flag("PrimaryFireDualOffset", b.PrimaryFireDualOffset);
    flag("ExtraDamageStage", b.ExtraDamageStage);
    number("SpecialZOverlayZAdjust", b.SpecialZOverlayZAdjust);
    number("NormalZAdjust", b.NormalZAdjust);
    put("ZShapePointMove", Pair_Text(b.ZShapePointMove));
    number("ExtraLight", b.ExtraLight);
    flag("DemandLoad", b.DemandLoad);
    flag("DemandLoadBuildup", b.DemandLoadBuildup);
    flag("FreeBuildup", b.FreeBuildup);
    flag("CanHideThings", b.CanHideThings);
#if !TV2_EDITION_QM
    // The one entry that belongs to the base edition alone; the other conditional entries of this
    // function have the opposite condition.
    flag("CanBeHidden", b.CanBeHidden);
#endif
    put("AddOccupy", Pairs_Text(b.AddOccupy));
    put("RemoveOccupy", Pairs_Text(b.RemoveOccupy));
    put("QueueingCell", Pair_Text(b.QueueingCell));
    put("Buildup", b.Buildup);
    // One entry holds the start, count and rate of all states, such as "0,10,9" for a state of ten
    // frames at rate 9. Loading a buildup changes the construction state, so this text depends on
    // whether that has happened yet.
    std::string anims;
    for (int i = 0; i < BSTATE_COUNT; ++i)
        anims += (i ? ";" : "") + Triple_Text(b.Anims[i].Start, b.Anims[i].Count, b.Anims[i].Rate);
    put("Anims", anims);
    std::string slots;
    // Semicolons part the slots and commas the fields within a slot. Unused slots are written as
    // well, which keeps a slot's position equal to its index.
    for (int i = 0; i < BANIM_COUNT; ++i) slots += (i ? ";" : "") + Slot_Text(b.BuildingAnim[i]);
    put("BuildingAnim", slots);
    flag("TurretAnimIsVoxel", b.TurretAnimIsVoxel);
    flag("BarrelAnimIsVoxel", b.BarrelAnimIsVoxel);
    put("VoxelBarrelFile", b.VoxelBarrelFile);
    point3("VoxelBarrelOffsetToPitchPivotPoint", b.VoxelBarrelOffsetToPitchPivotPoint);
    point3("VoxelBarrelOffsetToRotatePivotPoint", b.VoxelBarrelOffsetToRotatePivotPoint);
    point3("VoxelBarrelOffsetToBuildingPivotPoint", b.VoxelBarrelOffsetToBuildingPivotPoint);
    point3("VoxelBarrelOffsetToBarrelEnd", b.VoxelBarrelOffsetToBarrelEnd);
    number("Upgrades", b.Upgrades);
    number("NumberOfDocks", b.NumberOfDocks);
    std::string docks;
    // The bound is the array's own length and not NumberOfDocks, so a disagreement between the two
    // can be seen in the output. An empty array gives an empty text.
    for (int i = 0; i < b.DockingOffsets.Length(); ++i) {
        TPoint3D<int> const& p = b.DockingOffsets[i];
        docks += (i ? ";" : "") + Triple_Text(p.X, p.Y, p.Z);
    }
    put("DockingOffsets", docks);
    put("BarrelScale", Real_Text(b.BarrelScale));
    // This is the result of a method call, not a stored member, and is present in both editions;
    // the DeployFacing entry above is the stored value.
    number("Deploy_Facing", b.Deploy_Facing());
    put("ImageFile", b.ImageFile);
    put("BuildupDataHeader", Header_Text(b.BuildupData));
    put("DeployingAnimHeader", Header_Text(b.DeployingAnim));
    put("RoofDeployingAnimHeader", Header_Text(b.RoofDeployingAnim));
    put("DoorAnimHeader", Header_Text(b.DoorAnim));
    put("UnderDoorAnimHeader", Header_Text(b.UnderDoorAnim));
#if TV2_EDITION_QM
    put("RubbleHeader", Header_Text(b.Rubble));
#endif
    put("UnderRoofDoorAnimHeader", Header_Text(b.UnderRoofDoorAnim));
    put("SpecialZOverlayHeader", Header_Text(b.SpecialZOverlay));
    put("BibShapeHeader", Header_Text(b.BibShape));
    return out;
}

} // namespace tv2test
