// The saved types whose field maps the build generates for both layouts; every saved class adds
// its header and one line below, and every enumeration a saved class holds names its range.
#pragma once

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/disklaser.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/wave.h"
#include "combat/weapon.h"
#include "display/mouse_save.h"
#include "effects/alphashp.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/particle.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/cstream.h"
#include "game/campaign.h"
#include "game/enviro.h"
#include "game/scenario.h"
#include "graphics/palette.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "houses/house.h"
#include "houses/neuron.h"
#include "houses/houstype.h"
#include "houses/aitrig.h"
#include "houses/side.h"
#include "locomotion/drive.h"
#include "locomotion/droppod.h"
#include "locomotion/fly.h"
#include "locomotion/jumpjet.h"
#include "locomotion/hover.h"
#include "locomotion/mech.h"
#include "locomotion/rocket.h"
#include "locomotion/ship.h"
#include "locomotion/teleport.h"
#include "locomotion/walk.h"
#include "locomotion/tunnel.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudge.h"
#include "map/smudtype.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "map/tube.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "minwinbase.h"
#include "objects/abstract.h"
#include "objects/abstype.h"
#include "objects/factory.h"
#include "objects/mission.h"
#include "objects/object.h"
#include "objects/radio.h"
#include "objects/objtype.h"
#include "objects/target.h"
#include "objects/waypoint.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "sound/vocrecord.h"
#include "triggers/taction.h"
#include "triggers/tevent.h"
#include "triggers/tag.h"
#include "triggers/script.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/airstrike.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// Lists what goes into a save: first the lowest and highest value for each enumeration, then an
// array that names the saved structures through sizeof. Both ends of a range belong to it, which
// is why a bound taken from a count is the count less one. The headers have to come first, because
// the ranges use their enumerators and sizeof needs complete types. Some ranges and entries depend
// on TV2_EDITION_QM, so the two editions do not share one list.
TV2_SAVED_RANGE(ArmorType, ARMOR_NONE, ARMOR_COUNT - 1);
// A bound written as a count less one moves by itself when an enumerator is added before the
// count; a bound that names an enumerator has to be moved by hand.
TV2_SAVED_RANGE(LandType, LAND_NONE, LAND_COUNT - 1);
TV2_SAVED_RANGE(FacingType, FACING_NONE, FACING_COUNT - 1);
TV2_SAVED_RANGE(SpeedType, SPEED_NONE, SPEED_COUNT - 1);
TV2_SAVED_RANGE(MZoneType, MZONE_NONE, MZONE_COUNT - 1);
TV2_SAVED_RANGE(CategoryType, CATEGORY_NONE, CATEGORY_COUNT - 1);
#if TV2_EDITION_QM
// The upper bound names an enumerator here, so a pip scale added behind PIP_MIND_CONTROL stays out
// of range until this line is changed.
TV2_SAVED_RANGE(PipScaleType, PIP_NONE, PIP_MIND_CONTROL);
#else
// Without TV2_EDITION_QM the range ends at PIP_POWER. The same enumeration has one range per
// edition, so a change to the scales has to be weighed in both branches.
TV2_SAVED_RANGE(PipScaleType, PIP_NONE, PIP_POWER);
#endif

TV2_SAVED_RANGE(RTTIType, RTTI_NONE, RTTI_COUNT - 1);
TV2_SAVED_RANGE(LayerType, LAYER_NONE, LAYER_COUNT - 1);
TV2_SAVED_RANGE(MissionType, MISSION_NONE, MISSION_COUNT - 1);
// The receivers define messages beyond those of the contact handshake.
TV2_SAVED_RANGE(RadioMessageType, RADIO_NONE, 0x7FFFFFFF);
// This range starts at a real crate, not at a "none" value, so a saved field of this type has no
// in-range way to say that there is no crate.
TV2_SAVED_RANGE(CrateType, CRATE_MONEY, CRATE_COUNT - 1);
// Both ends are named speeds. The range holds only while MPH_MIN is the lowest enumerator and
// MPH_LIGHT_SPEED the highest.
TV2_SAVED_RANGE(MPHType, MPH_MIN, MPH_LIGHT_SPEED);
TV2_SAVED_RANGE(TheaterType, THEATER_NONE, THEATER_COUNT - 1);
// The upper bound is the largest 32-bit int, so this range limits the low side only. A number
// beyond the known movies still lies within it, and code that uses the value as an index cannot
// rely on the range for its limit. The same goes for the themes and campaigns below.
TV2_SAVED_RANGE(VQType, VQ_NONE, 0x7FFFFFFF);
TV2_SAVED_RANGE(ThemeType, THEME_NONE, 0x7FFFFFFF);
TV2_SAVED_RANGE(CampaignType, CAMPAIGN_NONE, 0x7FFFFFFF);
// The states are bounded by their first and last names, so a state added after VEINSTATE_DYING or
// before VEINSTATE_IDLE needs a new bound here.
TV2_SAVED_RANGE(VeinholeStateType, VEINSTATE_IDLE, VEINSTATE_DYING);
// Like the crates, building sizes start at a real value, BSIZE_11, and have no "none" in the
// range.
TV2_SAVED_RANGE(BSizeType, BSIZE_11, BSIZE_COUNT - 1);
TV2_SAVED_RANGE(BuildCat, BUILDCAT_DONTCARE, BUILDCAT_COUNT - 1);
TV2_SAVED_RANGE(BStateType, BSTATE_NONE, BSTATE_COUNT - 1);
// Drawing flags: any combination of the bits below the top one.
TV2_SAVED_RANGE(ShapeFlags_Type, 0, 0x7FFFFFFF);
TV2_SAVED_RANGE(PipEnum, PIP_EMPTY, PIP_ENUM_COUNT - 1);
// The enumeration is nested in RecoilData, so both the type and its bounds need the qualified
// name, and the full definition of RecoilData must be visible at this point.
TV2_SAVED_RANGE(RecoilData::StateType, RecoilData::INACTIVE, RecoilData::RECOVERING);
TV2_SAVED_RANGE(WaveType, WAVE_SONIC, WAVE_COUNT - 1);
TV2_SAVED_RANGE(SuperWeaponType, SPECIAL_NONE, SPECIAL_COUNT - 1);
TV2_SAVED_RANGE(ActionType, ACTION_NONE, ACTION_COUNT - 1);
// The spawn states appear twice: this range is for SpawnStatusType and the next for
// SpawnManagerStatusType. They are separate enumerations with separate bounds, so a state added to
// one leaves the other alone.
TV2_SAVED_RANGE(SpawnStatusType, SPAWN_DOCKED, SPAWN_DEAD);
TV2_SAVED_RANGE(SpawnManagerStatusType, SPAWNMGR_IDLE, SPAWNMGR_ATTACKING);
TV2_SAVED_RANGE(GrappleStateType, GRAPPLE_START, GRAPPLE_STRIKE);
#if TV2_EDITION_QM
// These two ranges stand under the same edition switch as the SlaveManagerClass and SlaveControl
// entries in the array below. The conditions have to stay alike, or one edition would list the
// structures without the ranges of their states.
TV2_SAVED_RANGE(SlaveStateType, SLAVE_READY, SLAVE_DEAD);
TV2_SAVED_RANGE(SlaveManagerStateType, SLAVEMGR_IDLE, SLAVEMGR_UNDEPLOYING);
#endif
// A searchlight of an unknown behaviour loads as one that stands still unseen.
TV2_SAVED_RANGE(LightBehaviorType, LIGHT_BEHAVIOR_NONE, LIGHT_BEHAVIOR_COUNT - 1);
#if TV2_EDITION_QM
// With TV2_EDITION_QM the particle behaviours run on to PARTICLE_BEHAVIOR_WEAKGAS; the other
// edition stops at PARTICLE_BEHAVIOR_RAILGUN.
TV2_SAVED_RANGE(ParticleBehaviorType, PARTICLE_BEHAVIOR_NONE, PARTICLE_BEHAVIOR_WEAKGAS);
#else
TV2_SAVED_RANGE(ParticleBehaviorType, PARTICLE_BEHAVIOR_NONE, PARTICLE_BEHAVIOR_RAILGUN);
#endif
// Particle systems have an enumeration of their own, and its range is the same in both editions,
// unlike that of the single particles above.
TV2_SAVED_RANGE(ParticleSystemBehaviorType, PSYSTEM_BEHAVIOR_NONE, PSYSTEM_BEHAVIOR_RAILGUN);
TV2_SAVED_RANGE(TunnelStateType, TUNNEL_IDLE, TUNNEL_DUG_OUT);
// Trigger data keeps any number: an unknown event is always met, an unknown action does nothing.
TV2_SAVED_RANGE(TEventType, -0x7FFFFFFF - 1, 0x7FFFFFFF);
// The lowest int is written as a subtraction because the literal 0x80000000 does not fit a 32-bit
// int and would be unsigned. The result, -2147483648, together with the upper bound lets through
// every 32-bit value.
TV2_SAVED_RANGE(TActionType, -0x7FFFFFFF - 1, 0x7FFFFFFF);
// A persistence outside 0-2 is kept: such a tag springs nothing.
TV2_SAVED_RANGE(PersistentType, -0x7FFFFFFF - 1, 0x7FFFFFFF);
// The difficulties have neither a count nor a "none" value here, so the range depends on DIFF_EASY
// being the lowest enumerator and DIFF_HARD the highest.
TV2_SAVED_RANGE(DiffType, DIFF_EASY, DIFF_HARD);
// A country outside HouseTypes is none.
TV2_SAVED_RANGE(HousesType, HOUSE_NONE, 0x7FFFFFFF);

// Naming a type in sizeof makes the compiler lay it out in full, so a type that is only declared
// stops the build. Being inline, the array can stand in a header that many sources include and
// still be one object. Its length follows the entries, and positions differ between editions: with
// TV2_EDITION_QM three extra entries after BombClass push WalkLocomotionClass three places on,
// AirstrikeClass makes it four for BuildingClass, and StartingTechnoStruct five for Cell. Code
// should therefore not count on an index. Each template instance is a type of its own, so
// TStringID<31> stands for that length alone.
inline constexpr unsigned tv2_saved_layouts[] = {
    sizeof(CStreamClass::BlockHeader),
    sizeof(RGBClass),
    sizeof(_FILETIME),
    sizeof(AbstractClass),
    sizeof(AbstractTypeClass),
    sizeof(ObjectTypeClass),
    sizeof(TechnoTypeClass),
    sizeof(AnimTypeClass),
    sizeof(BulletTypeClass),
    sizeof(WarheadTypeClass),
    sizeof(WeaponTypeClass),
    sizeof(OverlayTypeClass),
    sizeof(ParticleTypeClass),
    sizeof(ParticleSystemTypeClass),
    sizeof(SmudgeTypeClass),
    sizeof(TerrainTypeClass),
    sizeof(VerditeClass),
    sizeof(TubeClass),
    sizeof(IsometricTileTypeClass),
    sizeof(VoxelAnimTypeClass),
    sizeof(AircraftTypeClass),
    sizeof(BuildingTypeClass),
    sizeof(InfantryTypeClass),
    sizeof(UnitTypeClass),
    sizeof(ObjectClass),
    sizeof(AnimClass),
    sizeof(VoxelAnimClass),
    sizeof(ParticleClass),
    sizeof(ParticleSystemClass),
    sizeof(BuildingLightClass),
    sizeof(LightSourceClass),
    sizeof(AlphaShapeClass),
    sizeof(FactoryClass),
    sizeof(BulletClass),
    sizeof(WaveClass),
    sizeof(SuperWeaponTypeClass),
    sizeof(SuperClass),
    sizeof(EMPulseClass),
    sizeof(RadSiteClass),
    sizeof(TemporalClass),
    sizeof(CaptureManagerClass),
    sizeof(SpawnManagerClass),
    sizeof(SpawnManagerClass::SpawnControl),
    sizeof(ParasiteClass),
    sizeof(BombClass),
#if TV2_EDITION_QM
    sizeof(DiskLaserClass),
    sizeof(SlaveManagerClass),
    sizeof(SlaveManagerClass::SlaveControl),
#endif
    sizeof(WalkLocomotionClass),
    sizeof(MechLocomotionClass),
    sizeof(HoverLocomotionClass),
    sizeof(TunnelLocomotionClass),
    sizeof(DropPodLocomotionClass),
    sizeof(TeleportLocomotionClass),
    sizeof(UnitClass),
    sizeof(InfantryClass),
    sizeof(AircraftClass),
#if TV2_EDITION_QM
    sizeof(AirstrikeClass),
#endif
    sizeof(BuildingClass),
    sizeof(CellClass),
    sizeof(TerrainClass),
    sizeof(VeinholeMonsterClass),
    sizeof(SmudgeClass),
    sizeof(FoggedObjectClass),
    sizeof(FoggedObjectClass::DrawRecord),
    sizeof(OverlayClass),
    sizeof(IsometricTileClass),
    sizeof(MissionControlClass),
    sizeof(GroundType),
    sizeof(TargetClass),
    sizeof(WaypointClass),
    sizeof(WaypointPathClass),
    sizeof(RulesClass),
    sizeof(ScenarioClass),
    sizeof(EnvironmentClass),
    sizeof(CampaignClass),
    sizeof(TEventClass),
    sizeof(TActionClass),
    sizeof(TStringID<31>),
    sizeof(TriggerTypeClass),
    sizeof(TriggerClass),
    sizeof(TagTypeClass),
    sizeof(TagClass),
    sizeof(TaskForceClass),
    sizeof(TeamTypeClass),
    sizeof(TeamClass),
    sizeof(ScriptTypeClass),
    sizeof(ScriptClass),
    sizeof(DriveLocomotionClass),
    sizeof(ShipLocomotionClass),
    sizeof(FlyLocomotionClass),
    sizeof(RocketLocomotionClass),
    sizeof(JumpjetLocomotionClass),
    sizeof(HouseStaticClass),
    sizeof(AngerStruct),
    sizeof(ScoutStruct),
#if TV2_EDITION_QM
    sizeof(HouseClass::StartingTechnoStruct),
#endif
    sizeof(Cell),
    sizeof(BaseNodeClass),
    sizeof(BaseClass),
    sizeof(HouseClass),
    sizeof(NeuronClass),
    sizeof(HouseTypeClass),
    sizeof(SideClass),
    sizeof(AITriggerTypeClass),
    sizeof(VocStaticRecord),
    sizeof(DoInfoStruct),
    sizeof(GUID),
    sizeof(CellStruct),
    sizeof(CellZoneStruct),
    sizeof(MouseSavedFields),
    sizeof(SavedZoneConnection),
};
