"""The techno types' part of the rules model (rules_model.py): every member of a vehicle, infantry,
aircraft and building type with its initial value, read from the rules and art sections in the
written reading order with the computed steps, and the type's CRC fed as the synchronisation dump
feeds it, checksummed with zlib."""

import math
import struct
import zlib

TELEPORT = "{4A582747-9839-11D1-B709-00A024DDAFD1}"
LOCOMOTORS = {  # the identifiers of the registered locomotor classes
    "{4A582741-9839-11D1-B709-00A024DDAFD1}", "{92612C46-F71F-11D1-AC9F-006008055BB5}",
    "{4A582742-9839-11D1-B709-00A024DDAFD1}", "{4A582743-9839-11D1-B709-00A024DDAFD1}",
    "{4A582744-9839-11D1-B709-00A024DDAFD1}", "{4A582745-9839-11D1-B709-00A024DDAFD1}",
    "{4A582746-9839-11D1-B709-00A024DDAFD1}", TELEPORT, "{55D141B8-DB94-11D1-AC98-006008055BB5}",
}
SPEED_NAMES = ["Foot", "Track", "Wheel", "Hover", "Winged", "Float", "Amphibious", "FloatBeach"]
CATEGORIES = [("Soldier", "Soldier"), ("Civilian", "Civilian"), ("VIP/Agent", "VIP"),
              ("Recon Vehicle", "Recon"), ("Armored Fighting Vehicle", "AFV"),
              ("Infantry Fighting Vehicle", "IFV"), ("Indirect Fire Support", "LRFS"),
              ("Misc. Support Vehicle", "Support"), ("Transport Vehicle", "Transport"),
              ("Air Combat Support", "AirPower"), ("Air Transport", "AirLift")]
ZONES = ["Normal", "Crusher", "Destroyer", "AmphibiousDestroyer", "AmphibiousCrusher", "Amphibious",
         "Subterannean", "Infantry", "InfantryDestroyer", "Fly", "Water", "WaterBeach"]
PIP_SCALES = ["Ammo", "Verdite", "Passengers", "Power", "MindControl"]
SCANS = ["None", "Normal", "Strong"]
ABILITIES = ["FASTER", "STRONGER", "FIREPOWER", "SCATTER", "ROF", "SIGHT", "CLOAK", "VERDITE_PROOF",
             "VEIN_PROOF", "SELF_HEAL", "EXPLODES", "RADAR_INVISIBLE", "SENSORS", "FEARLESS", "C4",
             "VERDITE_HEAL", "GUARD_AREA", "CRUSHER"]
GROUPS = ["POWER", "FACTORY", "BARRACKS", "RADAR", "TECH", "PROC"]

B, T, Q = ("tv2", "qm"), ("tv2",), ("qm",)
H = "hook"

# In reading order: (member, key, kind, initial, where, editions). `where` is "rules", "id" (the
# art section of the type's own name), "art" (the art section of its image), "set" (a member no
# key of this reader names; the key column then names the key a computed step reads) or H (a
# computed step, named by the member column).
ROWS = [
    ("LandTargeting", "LandTargeting", "int", 0, "rules", B),
    ("NavalTargeting", "NavalTargeting", "int", 0, "rules", B),
    ("SpeedType", "SpeedType", "speed", None, "rules", B),
    ("CanBeHidden", "CanBeHidden", "bool", True, "id", Q),
    ("TypeImmune", "TypeImmune", "bool", False, "rules", B),
    ("WalkRate", "WalkRate", "int", 1, "rules", B),
    ("IdleRate", "IdleRate", "int", 0, "rules", B),
    ("MoveToShroud", "MoveToShroud", "bool", True, "rules", B),
    ("IsTrain", "IsTrain", "bool", False, "rules", B),
    ("DoubleOwned", "DoubleOwned", "bool", False, "rules", B),
    ("GuardRange", "GuardRange", "lepton", 0, "rules", B),
    ("Explodes", "Explodes", "bool", False, "rules", B),
    ("DeathWeapon", "DeathWeapon", "type:Weapons", None, "rules", B),
    ("DeathWeaponDamageModifier", "DeathWeaponDamageModifier", "real32", 1.0, "rules", B),
    ("FlightLevel", "FlightLevel", "int", -1, "rules", B),
    ("IsDropship", "IsDropship", "bool", False, "rules", B),
    ("PitchAngle", "PitchAngle", "angle", 20.0 * math.pi / 180.0, "rules", B),
    ("RollAngle", "RollAngle", "angle", 30.0 * math.pi / 180.0, "rules", B),
    ("PitchSpeed", "PitchSpeed", "real", 0.25, "rules", B),
    ("Locomotor", "Locomotor", "locomotor", TELEPORT, "rules", B),
    ("CloakingSpeed", "CloakingSpeed", "int", 7, "rules", B),
    ("ThreatAvoidanceCoefficient", "ThreatAvoidanceCoefficient", "real", 0.0, "rules", B),
    ("SlowdownDistance", "SlowdownDistance", "int", 500, "rules", B),
    ("DeaccelerationFactor", "DeaccelerationFactor", "real", 0.002, "rules", B),
    ("AccelerationFactor", "AccelerationFactor", "real", 0.03, "rules", B),
    ("Weight", "Weight", "real", 1.0, "rules", B),
    ("PhysicalSize", "PhysicalSize", "real", 2.0, "rules", B),
    ("Size", "Size", "real", 1.0, "rules", B),
    ("SizeLimit", "SizeLimit", "real", 0.0, "rules", B),
    ("HoverAttack", "HoverAttack", "bool", False, "rules", B),
    ("VHPScan", "VHPScan", "scan", 0, "rules", B),
    ("MaxDebris", "MaxDebris", "int", 0, "rules", B),
    ("MinDebris", "MinDebris", "int", 0, "rules", B),
    ("debris", None, None, None, H, B),
    ("DebrisTypes", "DebrisTypes", "types:VoxelAnimTypes", None, "rules", B),
    ("DebrisMaximums", "DebrisMaximums", "ints", None, "rules", B),
    ("DebrisAnims", "DebrisAnims", "types:AnimTypes", None, "rules", B),
    ("HasTurretTooltips", "HasTurretTooltips", "bool", False, "rules", B),
    ("TurretCount", "TurretCount", "int", 0, "rules", B),
    ("WeaponCount", "WeaponCount", "int", 0, "rules", B),
    ("IsChargeTurret", "IsChargeTurret", "bool", False, "rules", B),
    ("ClearAllWeapons", "ClearAllWeapons", "bool", False, "rules", B),
    ("weapons", None, None, None, H, B),
    ("Weapon", None, "weapons", None, "set", B),
    ("EliteWeapon", None, "weapons", None, "set", B),
    ("TurretWeapon", None, "turrets", None, "set", B),
    ("VoiceMove", "VoiceMove", "sounds", None, "rules", B),
    ("VoiceSelect", "VoiceSelect", "sounds", None, "rules", B),
    ("VoiceSelectEnslaved", "VoiceSelectEnslaved", "sounds", None, "rules", Q),
    ("VoiceSelectDeactivated", "VoiceSelectDeactivated", "sounds", None, "rules", Q),
    ("VoiceAttack", "VoiceAttack", "sounds", None, "rules", B),
    ("VoiceSpecialAttack", "VoiceSpecialAttack", "sounds", None, "rules", B),
    ("VoiceDie", "VoiceDie", "sounds", None, "rules", B),
    ("VoiceFeedback", "VoiceFeedback", "sounds", None, "rules", B),
] + [(name, name, "sound", -1, "rules", B) for name in (
    "AuxSound1", "AuxSound2", "CreateSound", "DamageSound", "ImpactWaterSound", "ImpactLandSound",
    "CrashingSound", "SinkingSound", "VoiceFalling", "VoiceCrashing", "VoiceSinking", "VoiceEnter",
    "VoiceCapture")] + [
    ("CloakStop", "CloakStop", "bool", False, "rules", B),
    ("Storage", "Storage", "int", 0, "rules", B),
    ("BuildLimit", "BuildLimit", "int", 2147483647, "rules", B),
    ("Category", "Category", "category", -1, "rules", B),
    ("Dock", "Dock", "types:BuildingTypes", None, "rules", B),
    ("DeploysInto", "DeploysInto", "type:BuildingTypes", None, "rules", B),
    ("UndeploysInto", "UndeploysInto", "type:UnitTypes", None, "rules", B),
    ("PowersUnit", "PowersUnit", "type:UnitTypes", None, "rules", Q),
    ("PoweredUnit", "PoweredUnit", "bool", False, "rules", Q),
    ("LightningRod", "LightningRod", "bool", False, "rules", B),
    ("ManualReload", "ManualReload", "bool", False, "rules", B),
    ("TurretSpins", "TurretSpins", "bool", False, "rules", B),
    ("TiltCrashJumpjet", "TiltCrashJumpjet", "bool", False, "rules", Q),
    ("Turret", "Turret", "bool", False, "rules", B),
    ("TurretRotateSound", "TurretRotateSound", "sound", -1, "rules", B),
    ("EnterTransportSound", "EnterTransportSound", "sound", -1, "rules", B),
    ("LeaveTransportSound", "LeaveTransportSound", "sound", -1, "rules", B),
    ("MoveSound", "MoveSound", "sounds", None, "rules", B),
    ("DieSound", "DieSound", "sounds", None, "rules", B),
] + [(name, name, "sound", -1, "rules", B) for name in (
    "DeploySound", "UndeploySound", "ChronoInSound", "ChronoOutSound")] + [
    (name, name, "sound", -1, "rules", Q) for name in (
        "VoiceHarvest", "VoicePrimaryWeaponAttack", "VoicePrimaryEliteWeaponAttack", "VoiceSecondaryWeaponAttack",
        "VoiceSecondaryEliteWeaponAttack", "VoiceDeploy", "VoiceUndeploy", "EnterGrinderSound",
        "LeaveGrinderSound", "EnterBioReactorSound", "LeaveBioReactorSound", "ActivateSound",
        "DeactivateSound", "MindClearedSound")] + [
    ("Explosion", "Explosion", "types:AnimTypes", None, "rules", B),
    ("DestroyAnim", "DestroyAnim", "types:AnimTypes", None, "rules", B),
    ("NaturalParticleSystem", "NaturalParticleSystem", "type:ParticleSystemTypes", None, "rules", B),
    ("RefinerySmokeParticleSystem", "RefinerySmokeParticleSystem", "type:ParticleSystemTypes", None, "rules", Q),
    ("NaturalParticleLocation", "NaturalParticleLocation", "offset", (0, 0, 0), "rules", B),
    ("DamageParticleSystems", "DamageParticleSystems", "types:ParticleSystemTypes", None, "rules", B),
    ("DestroyParticleSystems", "DestroyParticleSystems", "types:ParticleSystemTypes", None, "rules", B),
    ("DamageSmokeOffset", "DamageSmokeOffset", "offset", (0, 0, 0), "rules", B),
    ("DamSmkOffScrnRel", "DamSmkOffScrnRel", "bool", False, "rules", B),
    ("DestroySmokeOffset", "DestroySmokeOffset", "offset", (0, 0, 0), "rules", B),
    ("RefinerySmokeOffsetOne", "RefinerySmokeOffsetOne", "offset", (0, 0, 0), "rules", Q),
    ("RefinerySmokeOffsetTwo", "RefinerySmokeOffsetTwo", "offset", (0, 0, 0), "rules", Q),
    ("RefinerySmokeOffsetThree", "RefinerySmokeOffsetThree", "offset", (0, 0, 0), "rules", Q),
    ("RefinerySmokeOffsetFour", "RefinerySmokeOffsetFour", "offset", (0, 0, 0), "rules", Q),
    ("RefinerySmokeOffsetOne", "RefnSmokeOffsetOne", "offset", (0, 0, 0), "rules", T),
    ("RefinerySmokeOffsetTwo", "RefnSmokeOffsetTwo", "offset", (0, 0, 0), "rules", T),
    ("Nominal", "Nominal", "bool", False, "rules", B),
    ("DontScore", "DontScore", "bool", False, "rules", Q),
    ("DamageSelf", "DamageSelf", "bool", False, "rules", Q),
    ("Cloakable", "Cloakable", "bool", False, "rules", B),
    ("GapGenerator", "GapGenerator", "bool", False, "rules", B),
    ("GapRadiusInCells", "GapRadiusInCells", "sbyte", 0, "rules", B),
    ("SuperGapRadiusInCells", "SuperGapRadiusInCells", "sbyte", 0, "rules", B),
    ("Teleporter", "Teleporter", "bool", False, "rules", B),
    ("Sensors", "Sensors", "bool", False, "rules", B),
    ("IsGattling", "IsGattling", "bool", False, "rules", Q),
    ("WeaponStages", "WeaponStages", "int", 0, "rules", Q),
    ("RateUp", "RateUp", "int", 0, "rules", Q),
    ("RateDown", "RateDown", "int", 0, "rules", Q),
    ("stages", None, None, None, H, Q),
    ("Stage", "Stage", "stages", None, "set", Q),
    ("EliteStage", "EliteStage", "stages", None, "set", Q),
    ("PipScale", "PipScale", "pip", 0, "rules", B),
    ("PipsDrawForAll", "PipsDrawForAll", "bool", False, "rules", Q),
    ("LeptonMindControlOffset", "LeptonMindControlOffset", "int", 70, "rules", Q),
    ("PixelSelectionBracketDelta", "PixelSelectionBracketDelta", "int", 0, "rules", Q),
    ("PipWrap", "PipWrap", "int", 0, "rules", B),
    ("Prerequisite", "Prerequisite", "prerequisites", None, "rules", B),
    ("PrerequisiteOverride", "PrerequisiteOverride", "prerequisites", None, "rules", B),
    ("Sight", "Sight", "int", 0, "rules", B),
    ("sight", None, None, None, H, B),
    ("ReselectIfLimboed", "ReselectIfLimboed", "bool", False, "rules", B),
    ("RejoinTeamIfLimboed", "RejoinTeamIfLimboed", "bool", False, "rules", B),
    ("SensorsSight", "SensorsSight", "int", 0, "rules", B),
    ("DetectDisguiseRange", "DetectDisguiseRange", "int", 0, "rules", B),
    ("BombSight", "BombSight", "int", 0, "rules", B),
    ("LeadershipRating", "LeadershipRating", "int", 5, "rules", B),
    ("MindControlRingOffset", "MindControlRingOffset", "int", 140, "rules", Q),
    ("BuildTimeMultiplier", "BuildTimeMultiplier", "real32", 1.0, "rules", Q),
    ("RevealToAll", "RevealToAll", "bool", False, "rules", B),
    ("Drainable", "Drainable", "bool", False, "rules", Q),
    ("OpenTopped", "OpenTopped", "bool", False, "rules", Q),
    ("ResourceGatherer", "ResourceGatherer", "bool", False, "rules", Q),
    ("ResourceDestination", "ResourceDestination", "bool", False, "rules", Q),
    ("CanDisguise", "CanDisguise", "bool", False, "rules", B),
    ("PermaDisguise", "PermaDisguise", "bool", False, "rules", B),
    ("DetectDisguise", "DetectDisguise", "bool", False, "rules", B),
    ("DisguiseWhenStill", "DisguiseWhenStill", "bool", False, "rules", B),
    ("CanPassiveAquire", "CanPassiveAquire", "bool", True, "rules", B),
    ("CanRetaliate", "CanRetaliate", "bool", True, "rules", B),
    ("CanApproachTarget", "CanApproachTarget", "bool", True, "rules", B),
    ("CanRecalcApproachTarget", "CanRecalcApproachTarget", "bool", True, "rules", B),
    ("RequiresStolenThirdTech", "RequiresStolenThirdTech", "bool", False, "rules", Q),
    ("RequiresStolenSovietTech", "RequiresStolenSovietTech", "bool", False, "rules", B),
    ("RequiresStolenAlliedTech", "RequiresStolenAlliedTech", "bool", False, "rules", B),
    ("RequiredHouses", "RequiredHouses", "owners", -1, "rules", B),
    ("SecretHouses", "SecretHouses", "owners", -1, "rules", Q),
    ("ForbiddenHouses", "ForbiddenHouses", "owners", -1, "rules", B),
    ("TechLevel", "TechLevel", "int", 255, "rules", B),
    ("AirstrikeTeam", "AirstrikeTeam", "int", 0, "rules", Q),
    ("AirstrikeTeamType", "AirstrikeTeamType", "type:AircraftTypes", None, "rules", Q),
    ("AirstrikeRechargeTime", "AirstrikeRechargeTime", "int", 0, "rules", Q),
    ("airstrike", None, None, None, H, Q),
    ("EliteAirstrikeTeam", "EliteAirstrikeTeam", "int", 0, "set", Q),
    ("EliteAirstrikeTeamType", "EliteAirstrikeTeamType", "type:AircraftTypes", None, "set", Q),
    ("EliteAirstrikeRechargeTime", "EliteAirstrikeRechargeTime", "int", 0, "set", Q),
    ("Speed", "Speed", "mph", 0, "rules", B),
    ("Cost", "Cost", "int", 0, "rules", B),
    ("Soylent", "Soylent", "int", 0, "rules", B),
    ("UnloadingClass", "UnloadingClass", "type:UnitTypes", None, "rules", B),
    ("DeployingAnim", "DeployingAnim", "type:AnimTypes", None, "rules", Q),
    ("InitialAmmo", "InitialAmmo", "int", -1, "rules", B),
    ("Ammo", "Ammo", "int", -1, "rules", B),
    ("IFVMode", "IFVMode", "int", 0, "rules", B),
    ("AirRangeBonus", "AirRangeBonus", "lepton", 0, "rules", B),
    ("RadialFireSegments", "RadialFireSegments", "int", 0, "rules", B),
    ("DeployFireWeapon", "DeployFireWeapon", "int", 1, "rules", B),
    ("DeployFire", "DeployFire", "bool", False, "rules", B),
    ("DeployToLand", "DeployToLand", "bool", False, "rules", Q),
    ("MobileFire", "MobileFire", "bool", True, "rules", B),
    ("OpportunityFire", "OpportunityFire", "bool", False, "rules", B),
    ("DistributedFire", "DistributedFire", "bool", False, "rules", B),
    ("Reload", "Reload", "int", 0, "rules", B),
    ("EmptyReload", "EmptyReload", "int", -1, "rules", B),
    ("ReloadIncrement", "ReloadIncrement", "int", 0, "rules", B),
    ("DamageReducesReadiness", "DamageReducesReadiness", "bool", False, "rules", B),
    ("ReadinessReductionMultiplier", "ReadinessReductionMultiplier", "real32", 0.0, "rules", B),
] + [(name, name, "bool", False, "rules", Q) for name in (
    "BerserkFriendly", "SprayAttack", "Pushy", "Natural", "Unnatural", "CloseRange")] + [
    ("PreventAttackMove", "PreventAttackMove", "bool", False, "rules", B),
    ("Points", "Points", "int", 0, "rules", B),
    ("points", None, None, None, H, B),
    ("PointsValue", "Points", "int", 0, "set", B),
    ("ThreatPosed", "ThreatPosed", "int", 0, "rules", B),
    ("Owner", "Owner", "owners", 0, "rules", B),
    ("AIBasePlanningSide", "AIBasePlanningSide", "int", -1, "rules", B),
    ("Trainable", "Trainable", "bool", True, "rules", B),
    ("Crewed", "Crewed", "bool", False, "rules", B),
    ("Gunner", "Gunner", "bool", False, "rules", B),
    ("Naval", "Naval", "bool", False, "rules", B),
    ("Repairable", "Repairable", "bool", True, "rules", B),
    ("Invisible", "Invisible", "bool", False, "rules", B),
    ("RadarVisible", "RadarVisible", "bool", False, "rules", B),
    ("SelfHealing", "SelfHealing", "bool", False, "rules", B),
    ("NoAutoFire", "NoAutoFire", "bool", False, "rules", B),
    ("ROT", "ROT", "int", 0, "rules", B),
    ("Passengers", "Passengers", "int", 0, "rules", B),
    ("FireAngle", "FireAngle", "int", 8, "rules", B),
    ("DeployTime", "DeployTime", "real", 0.0, "rules", B),
    ("UndeployDelay", "UndeployDelay", "int", -1, "rules", B),
    ("Disableable", "Disableable", "bool", True, "rules", B),
    ("ToProtect", "ToProtect", "bool", False, "rules", B),
    ("VerditeHeal", "VerditeHeal", "bool", False, "rules", B),
    ("ImmuneToVeins", "ImmuneToVeins", "bool", False, "rules", B),
    ("AllowedToStartInMultiplayer", "AllowedToStartInMultiplayer", "bool", True, "rules", B),
    ("StupidHunt", "StupidHunt", "bool", False, "rules", B),
    ("TargetLaser", "TargetLaser", "bool", False, "rules", B),
    ("HunterSeeker", "HunterSeeker", "bool", False, "rules", B),
    ("Crusher", "Crusher", "bool", False, "rules", B),
    ("OmniCrusher", "OmniCrusher", "bool", False, "rules", Q),
    ("OmniCrushResistant", "OmniCrushResistant", "bool", False, "rules", Q),
    ("AutoCrush", "AutoCrush", "bool", False, "rules", B),
    ("ImmuneToRadiation", "ImmuneToRadiation", "bool", False, "rules", B),
    ("Spawned", "Spawned", "bool", False, "rules", T),  # the base edition reads it here
    ("Underwater", "Underwater", "bool", False, "rules", B),
    ("BalloonHover", "BalloonHover", "bool", False, "rules", B),
    ("Slaved", "Slaved", "bool", False, "rules", Q),
    ("Enslaves", "Enslaves", "type:InfantryTypes", None, "rules", Q),
    ("SlaveRegenRate", "SlaveRegenRate", "int", 0, "rules", Q),
    ("SlavesNumber", "SlavesNumber", "int", 0, "rules", Q),
    ("SlaveReloadRate", "SlaveReloadRate", "int", 0, "rules", Q),
    ("OpenTransportWeapon", "OpenTransportWeapon", "int", -1, "rules", Q),
    ("Spawned", "Spawned", "bool", False, "rules", Q),
    ("Spawns", "Spawns", "type:AircraftTypes", None, "rules", B),
    ("SpawnRegenRate", "SpawnRegenRate", "int", 0, "rules", B),
    ("SpawnsNumber", "SpawnsNumber", "int", 0, "rules", B),
    ("spawns", None, None, None, H, B),
    ("SpawnReloadRate", "SpawnReloadRate", "int", 0, "rules", B),
    ("MissileSpawn", "MissileSpawn", "bool", False, "rules", B),
    ("DefaultToGuardArea", "DefaultToGuardArea", "bool", False, "rules", B),
    ("Warpable", "Warpable", "bool", True, "rules", B),
    ("Parasiteable", "Parasiteable", "bool", "kind", "rules", B),
    ("ImmuneToPsionics", "ImmuneToPsionics", "bool", "kind", "rules", B),
    ("ImmuneToPsionicWeapons", "ImmuneToPsionicWeapons", "bool", "kind", "rules", Q),
    ("ConsideredAircraft", "ConsideredAircraft", "bool", "kind", "rules", B),
    ("Bunkerable", "Bunkerable", "bool", "kind", "rules", Q),
    ("Organic", "Organic", "bool", "kind", "rules", B),
    ("ImmuneToPoison", "ImmuneToPoison", "bool", "kind", "rules", Q),
    ("SuppressionThreshold", "SuppressionThreshold", "int", 0, "rules", B),
    ("NoShadow", "NoShadow", "bool", False, "rules", B),
    ("JumpjetTurnRate", "JumpjetTurnRate", "int", 4, "rules", B),
    ("JumpjetSpeed", "JumpjetSpeed", "int", 14, "rules", B),
    ("JumpjetClimb", "JumpjetClimb", "real32", 5.0, "rules", B),
    ("JumpjetCrash", "JumpjetCrash", "real32", 5.0, "rules", B),
    ("JumpjetHeight", "JumpjetHeight", "int", 500, "rules", B),
    ("JumpjetAccel", "JumpjetAccel", "real32", 2.0, "rules", B),
    ("JumpjetWobbles", "JumpjetWobbles", "real32", 0.15, "rules", B),
    ("JumpjetNoWobbles", "JumpjetNoWobbles", "bool", False, "rules", B),
    ("JumpjetDeviation", "JumpjetDeviation", "int", 40, "rules", B),
    ("JumpJet", "JumpJet", "bool", False, "rules", B),
    ("Crashable", "Crashable", "bool", False, "rules", B),
    ("AttackFriendlies", "AttackFriendlies", "bool", False, "rules", B),
    ("AttackCursorOnFriendlies", "AttackCursorOnFriendlies", "bool", False, "rules", B),
    ("TurretRecoil", "TurretRecoil", "bool", "edition", "rules", B),
    ("TurretRecoilControl", "Turret", "recoil", None, "rules", B),
    ("barrel", None, None, None, H, B),
    ("BarrelRecoilControl", "Barrel", "recoil", None, "rules", B),
    ("TiltsWhenCrushes", "TiltsWhenCrushes", "bool", True, "rules", B),
    ("Accelerates", "Accelerates", "bool", True, "rules", B),
    ("ZFudgeCliff", "ZFudgeCliff", "int", 10, "rules", B),
    ("ZFudgeColumn", "ZFudgeColumn", "int", 5, "rules", B),
    ("ZFudgeTunnel", "ZFudgeTunnel", "int", 10, "rules", B),
    ("ZFudgeBridge", "ZFudgeBridge", "int", 0, "rules", B),
    ("VeteranAbilities", "VeteranAbilities", "abilities", None, "rules", B),
    ("EliteAbilities", "EliteAbilities", "abilities", None, "rules", B),
    ("coefficients", None, None, None, H, B),
] + [(name, name, "real", 0.0, "set", B) for name in (
    "MyEffectivenessCoefficient", "TargetEffectivenessCoefficient", "TargetSpecialThreatCoefficient",
    "TargetStrengthCoefficient", "TargetDistanceCoefficient")] + [
    ("SpecialThreatValue", "SpecialThreatValue", "real", 0.0, "rules", B),
    ("IsSelectableCombatant", "IsSelectableCombatant", "bool", False, "rules", B),
    ("UseBuffer", "UseBuffer", "bool", False, "id", Q),
    ("art", None, None, None, H, B),
    ("HasDamagingPrimary", None, "bool", False, "set", B),
    ("PaletteName", "Palette", "text", "", "set", B),
    ("PaletteSchemes", None, "schemes", None, "set", B),
    ("TurretOffset", "TurretOffset", "int", 0, "art", B),
    ("RotCount", "RotCount", "int", "kind", "art", B),
    ("Remapable", "Remapable", "bool", False, "art", B),
    ("Normalized", "Normalized", "bool", False, "art", B),
    ("VisibleLoad", "VisibleLoad", "bool", False, "art", B),
    ("ShadowIndex", "ShadowIndex", "int", 0, "art", B),
    ("DisableVoxelCache", "DisableVoxelCache", "bool", False, "art", B),
    ("DisableShadowCache", "DisableShadowCache", "bool", False, "art", B),
    ("cameos", None, None, None, H, B),
    ("CameoName", "Cameo", "text", "", "set", B),
    ("CameoData", None, "shape", None, "set", B),
    ("CameoAllocated", None, "bool", False, "set", B),
    ("AltCameoName", "AltCameo", "text", "", "set", B),
    ("AltCameoData", None, "shape", None, "set", B),
    ("AltCameoAllocated", None, "bool", False, "set", B),
    ("offsets", None, None, None, H, B),
    ("AlternateFLH", "AlternateFLH", "points", None, "set", Q),
    ("TurretNotExportedOnGround", "TurretNotExportedOnGround", "bool", False, "art", B),
    ("SecondSpawnOffset", "SecondSpawnOffset", "point", (0, 0, 0), "art", Q),
    ("MovementZone", "MovementZone", "mzone", 0, "rules", B),
    ("subterranean", None, None, None, H, B),
    ("IsSubterranean", None, "bool", False, "set", B),
    ("voxels", None, None, None, H, B),
    ("VoxelHalfSizeY", None, "real", 0.0, "set", B),
    ("VoxelHalfSizeX", None, "real", 0.0, "set", B),
    ("IsBuildForbidden", None, "bool", False, "set", B),
    ("VehicleTypeValue", None, "int", 15, "set", B),
    ("IsCyborg", "Cyborg", "bool", False, "set", B),
]

# The synchronisation rows, in order: (member, kind). "count" feeds a list's element count, "byte"
# one byte, "id" the sixteen bytes of a class identifier.
LAND_NAMES = ["Clear", "Road", "Water", "Rock", "Wall", "Verdite", "Beach", "Rough", "Ice", "Railroad", "Tunnel",
              "Weeds"]

# A vehicle type's own values, as a new type holds them, and the flags its CRC feeds after the
# movement restriction, in order.
VEHICLE_DEFAULTS = {"MovementRestrictedTo": -1, "Passive": False, "CrateGoodie": False, "Harvester": False,
                    "Weeder": False, "SpareFlag": False, "IsTurretless": False, "IsTilter": True,
                    "IsSimpleDeployer": False, "UseTurretShadow": False}
VEHICLE_CRC_FLAGS = ["Passive", "CrateGoodie", "Harvester", "Weeder", "SpareFlag", "IsTurretless", "IsTilter",
                     "IsSimpleDeployer", "UseTurretShadow"]

CRC_ROWS = [
    ("ThreatAvoidanceCoefficient", "double"), ("SlowdownDistance", "int"), ("DeaccelerationFactor", "double"),
    ("AccelerationFactor", "double"), ("CloakingSpeed", "int"), ("DebrisTypes", "count"),
    ("DebrisAnims", "count"), ("Dock", "count"), ("DebrisMaximums", "count"), ("Locomotor", "id"),
    ("VoxelHalfSizeY", "double"), ("VoxelHalfSizeX", "double"), ("Weight", "double"),
    ("PhysicalSize", "double"), ("Size", "double"), ("SizeLimit", "double"), ("HoverAttack", "byte"),
    ("VehicleTypeValue", "int"), ("ImmuneToVeins", "byte"), ("VerditeHeal", "byte"), ("TargetLaser", "byte"),
    ("RollAngle", "double"), ("PitchAngle", "double"), ("PitchSpeed", "double"), ("FlightLevel", "int"),
    ("BuildLimit", "int"), ("Category", "int"), ("DeployTime", "double"), ("FireAngle", "int"),
    ("PipScale", "int"), ("VoiceSelect", "count"), ("VoiceSelectEnslaved", "count"), ("VoiceMove", "count"),
    ("VoiceAttack", "count"), ("VoiceSpecialAttack", "count"), ("VoiceDie", "count"),
    ("VoiceFeedback", "count"), ("MoveSound", "count"), ("DieSound", "count"),
    ("DamageParticleSystems", "count"), ("DestroyParticleSystems", "count"), ("MovementZone", "int"),
    ("GuardRange", "int"), ("MaxDebris", "int"), ("MinDebris", "int"), ("Passengers", "int"),
    ("Sight", "int"), ("Cost", "int"), ("Soylent", "int"), ("TechLevel", "int"), ("Prerequisite", "count"),
    ("PrerequisiteOverride", "count"), ("ThreatPosed", "int"), ("PointsValue", "int"), ("Speed", "int"),
    ("SpeedType", "int"), ("Ammo", "int"), ("AirRangeBonus", "int"), ("Owner", "int"),
    ("AIBasePlanningSide", "int"), ("RotCount", "int"), ("ROT", "int"), ("TurretOffset", "int"),
    ("Points", "int"), ("Explosion", "count"), ("DestroyAnim", "count"), ("ShadowIndex", "int"),
    ("Storage", "int"), ("IsTrain", "byte"), ("IsDropship", "byte"), ("ToProtect", "byte"),
    ("Disableable", "byte"), ("IsBuildForbidden", "byte"), ("DoubleOwned", "byte"), ("Invisible", "byte"),
    ("RadarVisible", "byte"), ("HasDamagingPrimary", "byte"), ("Sensors", "byte"), ("Nominal", "byte"),
    ("DontScore", "byte"), ("DamageSelf", "byte"), ("Turret", "byte"), ("Repairable", "byte"),
    ("Crewed", "byte"), ("Remapable", "byte"), ("Cloakable", "byte"), ("GapGenerator", "byte"),
    ("GapRadiusInCells", "byte"), ("SuperGapRadiusInCells", "byte"), ("Teleporter", "byte"),
    ("SelfHealing", "byte"), ("Explodes", "byte"), ("NoAutoFire", "byte"), ("TurretSpins", "byte"),
    ("Normalized", "byte"), ("ManualReload", "byte"), ("VisibleLoad", "byte"), ("LightningRod", "byte"),
    ("DisableVoxelCache", "byte"), ("DisableShadowCache", "byte"), ("MobileFire", "byte"),
    ("OpportunityFire", "byte"), ("DistributedFire", "byte"),
]
BASE_LACKS = {"VoiceSelectEnslaved", "DontScore", "DamageSelf"}

# What each kind's constructor puts in place of the shared initial values: the speed type, the
# seven flags (psionics, psionic weapons, poison, parasiteable, bunkerable, organic, considered
# aircraft), the rotation count and other members.
KIND_FLAGS = ["ImmuneToPsionics", "ImmuneToPsionicWeapons", "ImmuneToPoison", "Parasiteable", "Bunkerable",
              "Organic", "ConsideredAircraft"]
KIND_SETUP = {
    "UnitTypes": (-1, (0, 0, 0, 1, 1, 0, 0), 32, {}),
    "InfantryTypes": (0, (0, 0, 0, 1, 0, 1, 0), 8, {"RadarVisible": False, "Repairable": False, "Crewed": False}),
    "AircraftTypes": (4, (0, 0, 0, 1, 0, 0, 1), 32, {"MoveToShroud": False}),
    "BuildingTypes": (0, (1, 1, 0, 0, 0, 0, 0), 0, {"Trainable": False}),
}


def is_file_stem(text):
    return not any(c in text for c in "/\\:") and ".." not in text


class Techno:
    """The members of one techno type, by member name."""

    def __init__(self, kind, edition):
        self.edition = edition
        self.slots = 18 if edition == "qm" else 15
        m = {}
        for member, key, kind_, initial, where, editions in ROWS:
            if where == H or edition not in editions:
                continue
            if kind_ in ("ints", "sounds", "prerequisites") or kind_.startswith("types:"):
                m[member] = []
            elif kind_ == "weapons":
                m[member] = [[None, (0, 0, 0), 0, 0, False] for _ in range(self.slots)]
            elif kind_ == "turrets":
                m[member] = [-1] * self.slots
            elif kind_ == "stages":
                m[member] = [0] * 6
            elif kind_ == "points":
                m[member] = [(0, 0, 0)] * 5
            elif kind_ == "recoil":
                m[member] = [2, 1, 1, 1, False]
            elif kind_ == "abilities":
                m[member] = [False] * 18
            elif kind_ == "real32":
                m[member] = to_float32(initial)
            else:
                m[member] = initial
        m["TurretRecoil"] = edition == "tv2"
        speed, flags, rot, others = KIND_SETUP[kind]
        m["SpeedType"] = speed
        for name, flag in zip(KIND_FLAGS, flags):
            if name in m:
                m[name] = bool(flag)
        m["RotCount"] = rot
        m.update(others)
        self.m = m
        self.shape_art = None  # the file of the shape image, when loaded
        self.cameo = None
        self.alt_cameo = None


class TechnoReader:
    """Reads a techno type's sections for the rules model `rules`."""

    def __init__(self, rules):
        self.r = rules
        self.qm = rules.qm
        self.edition = rules.edition

    # ---- value kinds ----

    def speed_from(self, text):
        return next((i for i, n in enumerate(SPEED_NAMES) if same(n, text)), -1)

    def read_value(self, ini, section, key, kind, current):
        r = self.r
        if kind == "int":
            return ini.get_int(section, key, current)
        if kind == "bool":
            return ini.get_bool(section, key, current)
        if kind == "real":
            return ini.get_float(section, key, current)
        if kind == "real32":
            return to_float32(ini.get_float(section, key, current))
        if kind == "sbyte":
            value = ini.get_int(section, key, current) & 0xFF
            return value - 256 if value >= 128 else value
        if kind == "lepton":
            return ini.get_lepton(section, key, current)
        if kind == "angle":
            degrees = ini.get_float(section, key, -1.0)
            return current if degrees == -1.0 else degrees * (math.pi / 180.0)
        if kind == "mph":
            return ini.get_mph(section, key, current)
        if kind == "speed":
            default = SPEED_NAMES[current] if 0 <= current < len(SPEED_NAMES) else "<none>"
            text = ini.get_string(section, key, default, 128)
            return current if not text else self.speed_from(text)
        if kind == "category":
            default = CATEGORIES[current][1] if 0 <= current < len(CATEGORIES) else "<none>"
            text = ini.get_string(section, key, default, 32)
            return next((i for i, (d, n) in enumerate(CATEGORIES) if same(n, text) or same(d, text)), -1)
        if kind == "mzone":
            zones = ZONES + (["Zone12"] if self.qm else [])
            default = zones[current] if 0 <= current < len(zones) else ""
            text = ini.get_string(section, key, default, 32)
            if not text:
                return current
            return next((i for i, n in enumerate(zones) if same(n, text)), -1)
        if kind == "pip":
            text = ini.get_string(section, key, "", 32)
            if not text:
                return current
            names = PIP_SCALES if self.qm else PIP_SCALES[:4]
            return next((i + 1 for i, n in enumerate(names) if same(n, text)), 0)
        if kind == "scan":
            default = SCANS[current] if 0 <= current < len(SCANS) else ""
            text = ini.get_string(section, key, default, 128)
            pieces = tokens(text)
            if not pieces:
                return current
            return next((i for i, n in enumerate(SCANS) if same(n, pieces[0])), current)
        if kind == "locomotor":
            text = ini.get_string(section, key, "", 128)
            if not text:
                return current
            parsed = parse_clsid(text)
            return parsed if parsed in LOCOMOTORS else current
        if kind == "point":
            text = ini.get_string(section, key, "", 64)
            return scan_point(text, current) if text else current
        if kind == "offset":
            text = ini.get_string(section, key, "", 512)
            if not text:
                return current
            values = list(current)
            for i, piece in enumerate(tokens(text)[:3]):
                values[i] = scan_decimal(piece)
            return tuple(values)
        if kind == "owners":
            text = ini.get_string(section, key, "", 128)
            if not text:
                return current
            mask = 0
            for piece in tokens(text):
                index = next((i for i, h in enumerate(r.lists["HouseTypes"]) if same(h.id, piece[:24])), -1)
                if index >= 0:
                    mask |= 1 << (index % 32)
            return mask - (1 << 32) if mask >= 1 << 31 else mask
        if kind == "abilities":
            text = ini.get_string(section, key, "", 128)
            if not text:
                return current
            flags = [False] * 18
            for piece in tokens(text):
                for i, name in enumerate(ABILITIES):
                    if same(name, piece):
                        flags[i] = True
            return flags
        if kind == "sound":
            return current  # no name is a sound until the sound code is built
        if kind == "sounds":
            return current if not ini.get_string(section, key, "", 128) else []
        if kind == "ints":
            text = ini.get_string(section, key, "", 512)
            return [scan_decimal(piece) for piece in tokens(text)] if text else current
        if kind == "prerequisites":
            text = ini.get_string(section, key, "", 128)
            if not text:
                return current
            out = []
            for piece in tokens(text):
                group = next((i for i, g in enumerate(GROUPS) if same(g, piece)), None)
                if group is not None:
                    out.append(-1 - group)
                    continue
                index = next((i for i, b in enumerate(r.lists["BuildingTypes"]) if same(b.id, piece[:24])), -1)
                if index != -1:
                    out.append(index)
            return out
        if kind.startswith("type:"):
            text = ini.get_string(section, key, "", 128)
            return r.find_or_make(kind[5:], text) if text else current
        if kind.startswith("types:"):
            text = ini.get_string(section, key, "", 128)
            if not text:
                return current
            found = [r.find_or_make(kind[6:], piece) for piece in tokens(text)]
            return [t for t in found if t is not None]
        if kind == "recoil":
            travel, compress, recover, hold, flag = current
            frames = lambda value: 1 if value < 2 else value
            travel = ini.get_int(section, key + "Travel", travel)
            compress = frames(ini.get_int(section, key + "CompressFrames", compress))
            hold = frames(ini.get_int(section, key + "HoldFrames", hold))
            recover = frames(ini.get_int(section, key + "RecoverFrames", recover))
            return [travel, compress, recover, hold, flag]
        raise ValueError(kind)

    # ---- the reading ----

    def read(self, ini, t):
        m = t.techno.m
        for member, key, kind, initial, where, editions in ROWS:
            if self.edition not in editions:
                continue
            if where == H:
                getattr(self, "step_" + member)(ini, t, m)
            elif where in ("rules", "id", "art"):
                source = ini if where == "rules" else self.r.art
                section = t.obj["Image"] if where == "art" else t.id
                m[member] = self.read_value(source, section, key, kind, m[member])

    def clamp(self, value, limit):
        return min(value, limit)

    # The most objects one value makes at once, and the largest map's side.
    MADE_AT_ONCE = 255
    MAP_CELL_W = 512

    def step_debris(self, ini, t, m):
        m["MinDebris"] = max(m["MinDebris"], 0)
        m["MaxDebris"] = max(m["MaxDebris"], m["MinDebris"])
        m["MaxDebris"] = min(max(m["MaxDebris"], 0), self.MADE_AT_ONCE)
        m["MinDebris"] = min(m["MinDebris"], m["MaxDebris"])

    def step_sight(self, ini, t, m):
        m["Sight"] = min(max(m["Sight"], 0), self.MAP_CELL_W)

    def step_spawns(self, ini, t, m):
        m["SpawnsNumber"] = min(max(m["SpawnsNumber"], 0), self.MADE_AT_ONCE)

    def step_weapons(self, ini, t, m):
        slots = t.techno.slots
        m["TurretCount"] = min(m["TurretCount"], slots)
        m["WeaponCount"] = min(m["WeaponCount"], slots)
        weapon, elite = m["Weapon"], m["EliteWeapon"]
        get = lambda key, slot: self.read_value(ini, t.id, key, "type:Weapons", slot[0])
        if m["TurretCount"] >= 1:
            for i in range(1, m["WeaponCount"] + 1):
                weapon[i - 1][0] = get("Weapon%d" % i, weapon[i - 1])
                elite[i - 1][0] = get("EliteWeapon%d" % i, elite[i - 1])
        elif not m["ClearAllWeapons"]:
            weapon[0][0] = get("Primary", weapon[0])
            weapon[1][0] = get("Secondary", weapon[1])
            elite[0][0] = get("ElitePrimary", elite[0])
            elite[1][0] = get("EliteSecondary", elite[1])
        if m["ClearAllWeapons"]:
            for slot in (weapon[0], weapon[1], elite[0], elite[1]):
                slot[0] = None

    def step_stages(self, ini, t, m):
        m["WeaponStages"] = min(m["WeaponStages"], 6)
        if not m["IsGattling"] or m["WeaponStages"] < 2:
            return
        for i in range(1, m["WeaponStages"] + 1):
            m["Stage"][i - 1] = ini.get_int(t.id, "Stage%d" % i, m["Stage"][i - 1])
            m["EliteStage"][i - 1] = ini.get_int(t.id, "EliteStage%d" % i, m["EliteStage"][i - 1])

    def step_airstrike(self, ini, t, m):
        m["EliteAirstrikeTeam"] = ini.get_int(t.id, "EliteAirstrikeTeam", m["AirstrikeTeam"])
        m["EliteAirstrikeTeamType"] = self.read_value(ini, t.id, "EliteAirstrikeTeamType", "type:AircraftTypes",
                                                      m["AirstrikeTeamType"])
        m["EliteAirstrikeRechargeTime"] = ini.get_int(t.id, "EliteAirstrikeRechargeTime",
                                                      m["AirstrikeRechargeTime"])

    def step_points(self, ini, t, m):
        m["PointsValue"] = m["Points"]

    def step_barrel(self, ini, t, m):
        m["BarrelRecoilControl"] = list(m["TurretRecoilControl"])

    def step_coefficients(self, ini, t, m):
        for name in ("MyEffectivenessCoefficient", "TargetEffectivenessCoefficient",
                     "TargetSpecialThreatCoefficient", "TargetStrengthCoefficient", "TargetDistanceCoefficient"):
            fallback = m[name] if m[name] != 0.0 else self.r.member("General", name + "Default")
            m[name] = ini.get_float(t.id, name, fallback)

    def step_art(self, ini, t, m):
        primary = m["Weapon"][0][0]
        m["HasDamagingPrimary"] = primary is not None and primary.extra["Damage"] >= 1
        if not (self.qm and t.kind == "BuildingTypes"):
            name = t.obj["Image"] + ".SHP"
            t.techno.shape_art = name if self.r.shape(name) is not None else None
        else:
            t.techno.shape_art = t.art
        palette = self.r.art.get_string(t.obj["Image"], "Palette", "", 32)
        if is_file_stem(palette):
            m["PaletteName"] = palette

    def step_cameos(self, ini, t, m):
        c, art, section = t.techno, self.r.art, t.obj["Image"]
        text = art.get_string(section, "Cameo", "", 25)
        if text and is_file_stem(text):
            m["CameoName"] = text
            if c.cameo is None:
                c.cameo = text + ".SHP" if self.r.shape(text + ".SHP") is not None else None
        if c.cameo is None:
            c.cameo = "XXICON.SHP" if self.r.shape("XXICON.SHP") is not None else None
        text = art.get_string(section, "AltCameo", "", 25)
        if text and is_file_stem(text):
            m["AltCameoName"] = text
            if c.alt_cameo is None:
                c.alt_cameo = text + ".SHP" if self.r.shape(text + ".SHP") is not None else None

    def step_offsets(self, ini, t, m):
        art, section = self.r.art, t.obj["Image"]
        weapon, elite = m["Weapon"], m["EliteWeapon"]

        def slot_art(flh, length, thickness, locked, slot, source):
            slot[1] = self.read_value(art, section, flh, "point", source[1])
            slot[2] = art.get_int(section, length, source[2])
            slot[3] = art.get_int(section, thickness, source[3])
            if locked is not None:
                slot[4] = art.get_bool(section, locked, source[4])

        if m["TurretCount"] >= 1:
            for i in range(1, m["WeaponCount"] + 1):
                for prefix, slot, source in (("Weapon", weapon[i - 1], weapon[i - 1]),
                                             ("EliteWeapon", elite[i - 1], weapon[i - 1])):
                    w = "%s%d" % (prefix, i)
                    slot_art(w + "FLH", w + "BarrelLength", w + "BarrelThickness", w + "TurretLocked", slot, source)
        else:
            slot_art("PrimaryFireFLH", "PBarrelLength", "PBarrelThickness", None, weapon[0], weapon[0])
            slot_art("SecondaryFireFLH", "SBarrelLength", "SBarrelThickness", None, weapon[1], weapon[1])
            slot_art("ElitePrimaryFireFLH", "ElitePBarrelLength", "ElitePBarrelThickness", None, elite[0], weapon[0])
            slot_art("EliteSecondaryFireFLH", "EliteSBarrelLength", "EliteSBarrelThickness", None, elite[1],
                     weapon[1])
        if self.qm:
            m["AlternateFLH"] = [self.read_value(art, section, "AlternateFLH%d" % i, "point", weapon[0][1])
                                 for i in range(5)]

    def step_subterranean(self, ini, t, m):
        m["IsSubterranean"] = m["MovementZone"] == 6

    def step_voxels(self, ini, t, m):
        self.r.read_voxel_art(t)
        if t.voxel_art is None:
            return
        size = vxl_first_size(self.r.entry(t.obj["Image"] + ".VXL"))
        if size is not None:
            m["VoxelHalfSizeY"] = size[1] * 0.5 + 0.5
            m["VoxelHalfSizeX"] = size[0] * 0.5

    # ---- the vehicle type's own keys ----

    def read_vehicle(self, ini, t):
        """What a vehicle type reads after its techno part: the movement type (tracks for a
        crusher, else wheels, unless the key says otherwise), the flags that enter its CRC, and
        the value that harvesters and weeders lower."""
        m, v, section = t.techno.m, t.vehicle, t.id
        for key in ("CrateGoodie", "IsSimpleDeployer", "Harvester", "Weeder"):
            v[key] = ini.get_bool(section, key, v[key])
        if m["SpeedType"] == -1:
            m["SpeedType"] = 1 if m["Crusher"] else 2
        m["SpeedType"] = self.read_value(ini, section, "SpeedType", "speed", m["SpeedType"])
        v["IsTilter"] = ini.get_bool(section, "IsTilter", v["IsTilter"])
        v["IsTurretless"] = not m["Turret"]
        m["VehicleTypeValue"] = 10 if v["Harvester"] or v["Weeder"] else 15
        v["UseTurretShadow"] = self.r.art.get_bool(t.obj["Image"], "UseTurretShadow", v["UseTurretShadow"])
        v["Passive"] = ini.get_bool(section, "Passive", v["Passive"])
        current = v["MovementRestrictedTo"]
        default = LAND_NAMES[current] if 0 <= current < len(LAND_NAMES) else "<none>"
        text = ini.get_string(section, "MovementRestrictedTo", default, 128)
        if text:
            v["MovementRestrictedTo"] = next((i for i, n in enumerate(LAND_NAMES) if same(n, text)), -1)

    # ---- the dump ----

    def lines(self, prefix, t):
        c = t.techno
        out = []
        for member, key, kind, initial, where, editions in ROWS:
            if where == H or self.edition not in editions:
                continue
            out.append("%s%s=%s" % (prefix, member, self.text(kind, c.m[member], member, c)))
        return out

    def text(self, kind, value, member, c):
        if kind == "bool":
            return "true" if value else "false"
        if kind in ("real", "real32", "angle"):
            return repr(float(value))
        if kind in ("point", "offset"):
            return "%d,%d,%d" % tuple(value)
        if kind == "abilities":
            return ",".join(str(i) for i, flag in enumerate(value) if flag)
        if kind in ("ints", "sounds", "prerequisites", "turrets", "stages"):
            return ",".join(str(v) for v in value)
        if kind.startswith("type:"):
            return "<none>" if value is None else value.id
        if kind.startswith("types:"):
            return ",".join(v.id for v in value)
        if kind == "weapons":
            return ";".join("%s,%d,%d,%d,%d,%d,%s" % ((s[0].id if s[0] else "<none>",) + tuple(s[1]) +
                                                      (s[2], s[3], "true" if s[4] else "false")) for s in value)
        if kind == "points":
            return ";".join("%d,%d,%d" % p for p in value)
        if kind == "recoil":
            return "%d,%d,%d,%d,%s" % (value[0], value[1], value[2], value[3], "true" if value[4] else "false")
        if kind == "shape":
            shape = c.alt_cameo if member == "AltCameoData" else c.cameo
            return "<none>" if shape is None else shape
        if kind == "schemes":
            return "<none>"  # without a theater no palette generates its schemes
        return str(value)

    def crc(self, t, extra=b""):
        """The CRC-32 over the fed bytes and `extra` after them (what a derived type feeds), a last
        partial word padded as the engine pads it."""
        m = t.techno.m
        fed = bytearray(struct.pack("<i", 0))  # the identifier: 0 without a scenario
        fed.append(0)  # the dirty flag
        for text in (t.id, t.name, t.uiname):
            fed += text.encode("latin-1")
        for member, kind in CRC_ROWS:
            if self.edition == "tv2" and member in BASE_LACKS:
                continue
            value = m[member]
            if kind == "int":
                fed += struct.pack("<i", value)
            elif kind == "double":
                fed += struct.pack("<d", value)
            elif kind == "byte":
                fed += struct.pack("<b", int(value))
            elif kind == "count":
                fed += struct.pack("<i", len(value))
            else:
                fed += clsid_bytes(value)
        fed += extra
        if t.kind == "UnitTypes":
            v = t.vehicle
            fed += struct.pack("<i", v["MovementRestrictedTo"])
            for key in VEHICLE_CRC_FLAGS:
                fed.append(1 if v[key] else 0)
        whole = len(fed) - len(fed) % 4
        crc = zlib.crc32(bytes(fed[:whole]))
        tail = fed[whole:]
        if tail:
            padded = bytearray([tail[0]] * 4)
            padded[:len(tail)] = tail
            padded[len(tail)] = len(tail)
            crc = zlib.crc32(bytes(padded), crc)
        return "%08X" % crc


def same(a, b):
    return a.upper() == b.upper()


def tokens(text):
    return [piece for piece in text.split(",") if piece != ""]


def to_float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


def scan_decimal(text):
    text = text.lstrip(" \t\n\v\f\r")
    digits = ""
    for i, ch in enumerate(text):
        if ch.isdigit() or (i == 0 and ch in "+-"):
            digits += ch
        else:
            break
    try:
        return max(-2**31, min(2**31 - 1, int(digits)))
    except ValueError:
        return 0


def scan_point(text, current):
    """sscanf "%d,%d(,%d)", one number per value of current: the numbers read until the first
    that does not match; the rest stay."""
    values = list(current)
    at = 0
    for i in range(len(values)):
        if i > 0:
            if not text.startswith(",", at):
                break
            at += 1
        rest = text[at:]
        stripped = rest.lstrip(" \t\n\v\f\r")
        start = len(rest) - len(stripped)
        end = 0
        if end < len(stripped) and stripped[end] in "+-":
            end += 1
        digits = end
        while end < len(stripped) and stripped[end].isdigit():
            end += 1
        if end == digits:
            break
        values[i] = int(stripped[:end])
        at += start + end
    return tuple(values)


def parse_clsid(text):
    """The identifier in its upper-case braced form, or None for a text that is not one."""
    body = text.strip()
    if len(body) != 38 or body[0] != "{" or body[-1] != "}":
        return None
    parts = body[1:-1].split("-")
    if [len(p) for p in parts] != [8, 4, 4, 4, 12]:
        return None
    try:
        int("".join(parts), 16)
    except ValueError:
        return None
    return "{" + "-".join(p.upper() for p in parts) + "}"


def clsid_bytes(text):
    parts = text[1:-1].split("-")
    return struct.pack("<IHH", int(parts[0], 16), int(parts[1], 16), int(parts[2], 16)) + \
        bytes.fromhex(parts[3] + parts[4])


def vxl_first_size(data):
    """The X, Y and Z sizes of the first record of a VXL model's first section, or None."""
    if data is None or len(data) < 32:
        return None
    palettes, sections, infos, body = struct.unpack_from("<4I", data, 16)
    headers = 32 + palettes * 770
    tailers = headers + sections * 28 + body
    if sections == 0 or tailers + infos * 92 > len(data):
        return None
    first = struct.unpack_from("<i", data, headers + 16)[0]
    if not 0 <= first < infos:
        return None
    at = tailers + 92 * first + 88
    return data[at], data[at + 1], data[at + 2]
