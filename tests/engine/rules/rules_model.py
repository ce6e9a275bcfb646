#!/usr/bin/env python3
"""An independent model of how the rules object reads its files, for comparison with the dump
program: `rules_model.py tv2|qm RULES [ART [MIX]]` prints the dump's lines for the main rules file
RULES (and ART as the art file, with the art files of the archive MIX), reading them with
configparser; `rules_model.py max-dimension VXL` prints the size a voxel model counts as.

It follows the written reading order (reset, the type-list sections, countries and sides, the member
sections, the type sections, the difficulty sections, [ColorAdd] and [Movies]), not the engine's
member table. Art is looked up in MIX alone, without a theater: the dump's folder holds no loose
art.
"""

import configparser
import math
import re
import struct
import sys
import zlib

import building_model
import techno_model

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)

DIFFICULTY_KEYS = [  # key, kind, fixed default, in reading order
    ("FirePower", "real", 1.0), ("Groundspeed", "real", 1.0), ("Airspeed", "real", 1.0),
    ("Armor", "real", 1.0), ("ROF", "real", 1.0), ("Cost", "real", 1.0),
    ("RepairDelay", "real", 0.02), ("BuildDelay", "real", 0.03), ("BuildSlowdown", "bool", False),
    ("BuildTime", "real", 1.0), ("DestroyWalls", "bool", True), ("ContentScan", "bool", False),
]

# Global type lists in the order the dump prints them.
LISTS = ["HouseTypes", "OverlayTypes", "SuperWeaponTypes", "Warheads", "SmudgeTypes", "TerrainTypes",
         "BuildingTypes", "UnitTypes", "AircraftTypes", "InfantryTypes", "AnimTypes", "VoxelAnimTypes",
         "ParticleTypes", "ParticleSystemTypes", "Weapons", "BulletTypes", "TeamTypes", "TaskForces",
         "ScriptTypes"]

# The sections whose keys set members of the rules object, in the order of RulesClass::Addition;
# each key in its reading order: (key, kind, default, editions). Kinds: "int", "real" (64-bit),
# "real32", "bool", "lepton", "colour", "sound", "crate", "mph", "ints" (integer list), "type:LIST"
# (one type reference into that global list) and "types:LIST" (a list of them); [General] and
# [AudioVisual] add theirs below.
BOTH, TV2, QM = ("tv2", "qm"), ("tv2",), ("qm",)

# Kinds of [General] and [AudioVisual] beyond those above: "byte" (an integer kept in a signed
# byte), "percent" (a factor kept as a whole percentage), "whole" (a real truncated), "frames"
# (seconds kept as frames), "thousandths", "facing" (eighths of a circle kept as 256ths), "angle"
# (the drop-pod angle, limited), "buildings" (building types and prerequisite groups), "sounds"
# (a list of sound names), and the members without a key: "fixed" (set to its default whenever
# the section is read) and "secrets" (the count of the three secret lists).
ANIM, VXL, PSYS, WH, WPN = "type:AnimTypes", "type:VoxelAnimTypes", "type:ParticleSystemTypes", "type:Warheads", \
    "type:Weapons"
BLDG, UNIT, INF, AIR, TERR = "type:BuildingTypes", "type:UnitTypes", "type:InfantryTypes", "type:AircraftTypes", \
    "type:TerrainTypes"
ANIMS, VXLS, BLDGS, UNITS, INFS, AIRS, TERRS = ("types:AnimTypes", "types:VoxelAnimTypes", "types:BuildingTypes",
                                               "types:UnitTypes", "types:InfantryTypes", "types:AircraftTypes",
                                               "types:TerrainTypes")


def rows(editions, *entries):
    """(key, kind[, default]) entries of one edition set; references start none, lists empty."""
    return [(e[0], e[1], e[2] if len(e) > 2 else None, editions) for e in entries]


# The art keys that open [General] in the expansion; the base edition reads its ones in [AudioVisual].
GENERAL_ART = rows(
    QM, ("DamageFireTypes", ANIMS), ("OreTwinkle", ANIM), ("BarrelExplode", ANIM), ("BarrelDebris", VXLS),
    ("BarrelParticle", PSYS), ("NukeTakeOff", ANIM), ("Wake", ANIM), ("DropPod", ANIMS), ("DeadBodies", ANIMS),
    ("MetallicDebris", ANIMS), ("BridgeExplosions", ANIMS), ("IonBlast", ANIM), ("IonBeam", ANIM),
    ("WeatherConClouds", ANIMS), ("WeatherConBolts", ANIMS), ("WeatherConBoltExplosion", ANIM),
    ("DominatorWarhead", WH), ("DominatorFirstAnim", ANIM), ("DominatorSecondAnim", ANIM),
    ("DominatorFireAtPercentage", "int", 50), ("DominatorCaptureRange", "int", 2), ("DominatorDamage", "int", 50),
    ("ChronoPlacement", ANIM), ("ChronoBeam", ANIM), ("ChronoBlast", ANIM), ("ChronoBlastDest", ANIM),
    ("WarpIn", ANIM), ("WarpOut", ANIM), ("WarpAway", ANIM), ("IronCurtainInvokeAnim", ANIM),
    ("ForceShieldInvokeAnim", ANIM), ("WeaponNullifyAnim", ANIM), ("ChronoSparkle1", ANIM),
    ("InfantryExplode", ANIM), ("FlamingInfantry", ANIM), ("InfantryHeadPop", ANIM), ("InfantryNuked", ANIM),
    ("InfantryVirus", ANIM), ("InfantryBrute", ANIM), ("InfantryMutate", ANIM), ("Behind", ANIM),
    ("MoveFlash", ANIM), ("Parachute", ANIM), ("BombParachute", ANIM), ("DropZoneAnim", ANIM),
    ("EMPulseSparkles", ANIM))

# The computer-player block in each edition's order (the base edition reads thirteen of its keys
# earlier, after "AttackCursorOnDisguise").
AI_BLOCK_QM = rows(
    QM, ("TeamDelays", "ints"), ("AIHateDelays", "ints"), ("AIAlternateProductionCreditCutoff", "int", 1000),
    ("AIUseTurbineUpgradeProbability", "real", 1.0), ("VeilAIBuildsWalls", "bool", True),
    ("AIBuildsWalls", "bool", True), ("FillEarliestTeamProbability", "ints"), ("MinimumAIDefensiveTeams", "ints"),
    ("MaximumAIDefensiveTeams", "ints"), ("TotalAITeamCap", "ints"), ("UseMinDefenseRule", "bool", True),
    ("DissolveUnfilledTeamDelay", "int", 5000), ("AISafeDistance", "int", 8),
    ("AIMinorSuperReadyPercent", "real32", 0.8), ("HarvesterTooFarDistance", "int", 5),
    ("ChronoHarvTooFarDistance", "int", 50), ("AlliedBaseDefenseCounts", "ints"),
    ("SovietBaseDefenseCounts", "ints"), ("ThirdBaseDefenseCounts", "ints"), ("AIPickWallDefensePercent", "ints"),
    ("AIRestrictReplaceTime", "int", 500), ("ThreatPerOccupant", "int", 5),
    ("ApproachTargetResetMultiplier", "int", 1), ("CampaignMoneyDeltaEasy", "int", 5000),
    ("CampaignMoneyDeltaHard", "int", -5000), ("GuardAreaTargetingDelay", "int", 36),
    ("NormalTargetingDelay", "int", 27), ("AINavalYardAdjacency", "int", 20),
    ("DisabledDisguiseDetectionPercent", "ints"), ("AIAutoDeployFrameDelay", "ints"),
    ("MaximumBuildingPlacementFailures", "int", 5), ("VerditeShortScan", "lepton", 1536),
    ("VerditeLongScan", "lepton", 8192), ("SlaveMinerShortScan", "lepton", 1280),
    ("SlaveMinerSlaveScan", "lepton", 4096), ("SlaveMinerLongScan", "lepton", 20480),
    ("SlaveMinerScanCorrection", "lepton", 768), ("SlaveMinerKickFrameDelay", "int", INT_MAX),
    ("AISuperDefenseProbability", "ints"), ("AISuperDefenseFrames", "int", 25),
    ("AISuperDefenseDistance", "lepton", 10), ("AICaptureNormal", "ints"), ("AICaptureWounded", "ints"),
    ("AICaptureLowPower", "ints"), ("AICaptureLowMoney", "ints"), ("AICaptureLowMoneyMark", "int", 0),
    ("AICaptureWoundedMark", "real32", 0.0), ("MultiplayerAICM", "ints"), ("AIVirtualPurifiers", "ints"),
    ("AISlaveMinerNumber", "ints"), ("HarvestersPerRefinery", "ints"), ("AIExtraRefineries", "ints"),
    ("AmerParaDropInf", INFS), ("AmerParaDropNum", "ints"), ("AllyParaDropInf", INFS), ("AllyParaDropNum", "ints"),
    ("SovParaDropInf", INFS), ("SovParaDropNum", "ints"), ("KaldorParaDropInf", INFS),
    ("KaldorParaDropNum", "ints"), ("AnimToInfantry", INFS)) + rows(
    QM, *[("AIIonCannon%sValue" % name, "ints") for name in (
        "ConYard", "WarFactory", "Power", "TechCenter", "Engineer", "Thief", "Harvester", "MCV", "APC",
        "BaseDefense", "Plug", "Helipad", "Temple")])
AI_EARLY_TV2 = rows(
    TV2, ("AIMinorSuperReadyPercent", "real32", 0.8), ("AISafeDistance", "int", 8),
    ("AINavalYardAdjacency", "int", 20), ("MaximumBuildingPlacementFailures", "int", 5),
    ("HarvesterTooFarDistance", "int", 5), ("ApproachTargetResetMultiplier", "int", 1),
    ("CampaignMoneyDeltaEasy", "int", 5000), ("CampaignMoneyDeltaHard", "int", -5000),
    ("GuardAreaTargetingDelay", "int", 36), ("NormalTargetingDelay", "int", 27),
    ("ChronoHarvTooFarDistance", "int", 50), ("AIRestrictReplaceTime", "int", 500), ("ThreatPerOccupant", "int", 5))
AI_BLOCK_TV2 = rows(
    TV2, ("TeamDelays", "ints"), ("AlliedBaseDefenseCounts", "ints"), ("SovietBaseDefenseCounts", "ints"),
    ("DisabledDisguiseDetectionPercent", "ints"), ("AIAutoDeployFrameDelay", "ints"),
    ("AIPickWallDefensePercent", "ints"), ("AIHateDelays", "ints"),
    ("AIAlternateProductionCreditCutoff", "int", 1000), ("AIUseTurbineUpgradeProbability", "real", 1.0),
    ("VeilAIBuildsWalls", "bool", True), ("AIBuildsWalls", "bool", True), ("FillEarliestTeamProbability", "ints"),
    ("MinimumAIDefensiveTeams", "ints"), ("MaximumAIDefensiveTeams", "ints"), ("TotalAITeamCap", "ints"),
    ("UseMinDefenseRule", "bool", True), ("DissolveUnfilledTeamDelay", "int", 5000), ("MultiplayerAICM", "ints"),
    ("AIVirtualPurifiers", "ints"), ("AmerParaDropInf", INFS), ("AmerParaDropNum", "ints"),
    ("AllyParaDropInf", INFS), ("AllyParaDropNum", "ints"), ("SovParaDropInf", INFS),
    ("SovParaDropNum", "ints")) + rows(
    TV2, *[("AIIonCannon%sValue" % name, "ints") for name in (
        "ConYard", "WarFactory", "Power", "Engineer", "Thief", "Harvester", "MCV", "APC", "BaseDefense", "Plug",
        "Helipad", "Temple")])


def rocket_rows(prefix, editions, defaults):
    keys = ["PauseFrames", "TiltFrames", "PitchInitial", "PitchFinal", "TurnRate", "RaiseRate", "Acceleration",
            "Altitude", "Damage", "EliteDamage", "BodyLength", "LazyCurve", "Type"]
    kinds = ["int", "int", "real32", "real32", "real32", "whole", "real32", "int", "int", "int", "int", "bool",
             AIR]
    out = []
    for key, kind, default in zip(keys, kinds, defaults + [None]):
        if key == "RaiseRate":
            out.append((prefix + key, kind, default, QM))
        else:
            out.append((prefix + key, kind, default, editions))
    return out


GENERAL = GENERAL_ART + rows(
    BOTH, ("LargeVisceroid", UNIT), ("SmallVisceroid", UNIT), ("VerditeHeal", "real", 1.0 / 60)) + rows(
    QM, ("SelfHealInfantryFrames", "int", 1000), ("SelfHealInfantryAmount", "int", 1),
    ("SelfHealUnitFrames", "int", 1000), ("SelfHealUnitAmount", "int", 1)) + rows(
    BOTH, *[("Prerequisite" + group, "buildings") for group in (
        "Power", "Factory", "Barracks", "Radar", "Tech", "Proc")]) + rows(
    BOTH, ("ZoomInFactor", "real", 2.0), ("RevealByHeight", "bool", True),
    ("AllowShroudedSubteranneanMoves", "bool", False), ("AircraftFogReveal", "int", 6),
    ("MinLowPowerProductionSpeed", "real32", 0.5), ("MaxLowPowerProductionSpeed", "real32", 0.9),
    ("LowPowerPenaltyModifier", "real32", 1.0), ("MultipleFactory", "real32", 1.0), ("MaximumCheerRate", "int", 1),
    ("TreeFlammability", "real", 0.1), ("MissileROTVar", "real", 0.25), ("MissileSafetyAltitude", "int", 500),
    ("MissileSpeedVar", "real", 0.25), ("DropPodWeapon", WPN), ("DropPodHeight", "int", 1500),
    ("DropPodSpeed", "int", 40), ("DropPodAngle", "angle", 1.5707963267948966), ("CrewEscape", "real", 0.5),
    ("TunnelSpeed", "real", 1.0), ("HoverDampen", "real", 0.8), ("HoverBob", "real", 30.0),
    ("HoverHeight", "int", 120), ("HoverBoost", "real", 1.3), ("HoverAcceleration", "real", 0.03),
    ("HoverBrake", "real", 0.03), ("VeteranRatio", "real", 10.0), ("VeteranCombat", "real", 1.0),
    ("VeteranSpeed", "real", 1.0), ("VeteranSight", "real", 1.0), ("VeteranArmor", "real", 1.0),
    ("VeteranROF", "real", 1.0), ("VeteranCap", "real", 1.0), ("ExplosiveVoxelDebris", VXLS),
    ("BridgeVoxelMax", "int", 3), ("TireVoxelDebris", VXL), ("ScrapVoxelDebris", VXL),
    ("CloakingStages", "int", 9), ("ShipSinkingWeight", "real", 3.0), ("IceCrackingWeight", "real", 2.0),
    ("IceBreakingWeight", "real", 4.0), ("CliffBackImpassability", "byte", 0), ("PlacementDelay", "real", 0.05),
    ("TrackedUphill", "real", 1.0), ("TrackedDownhill", "real", 1.0), ("WheeledUphill", "real", 1.0),
    ("WheeledDownhill", "real", 1.0), ("WindDirection", "int", -1), ("CameraRange", "lepton", 2304),
    ("FlightLevel", "int", 500), ("ParachuteMaxFallRate", "int", -3), ("NoParachuteMaxFallRate", "int", -100)) + [
    ("RepairBay", BLDGS, None, QM), ("RepairBay", BLDG, None, TV2)] + rows(
    BOTH, ("AegisGateOne", BLDG), ("AegisGateTwo", BLDG), ("VeilGateOne", BLDG), ("VeilGateTwo", BLDG),
    ("WallTower", BLDG), ("Shipyard", BLDGS), ("AegisPowerPlant", BLDG)) + rows(
    TV2, ("AegisPowerTurbine", BLDG)) + rows(BOTH, ("VeilRegularPower", BLDG), ("VeilAdvancedPower", BLDG)) + rows(
    TV2, ("AegisFirestormGenerator", BLDG), ("AegisHunterSeeker", UNIT), ("VeilHunterSeeker", UNIT)) + rows(
    QM, ("ThirdPowerPlant", BLDG), ("PrerequisiteProcAlternate", UNIT)) + rows(
    BOTH, ("BaseUnit", UNITS), ("HarvesterUnit", UNITS), ("PadAircraft", AIRS), ("Paratrooper", INF)) + rows(
    QM, ("SecretInfantry", INFS), ("SecretUnits", UNITS), ("SecretBuildings", BLDGS),
    ("SecretTotal", "secrets", 0)) + rows(
    BOTH, ("ChronoDelay", "int", 60), ("ChronoReinfDelay", "int", 60), ("ChronoDistanceFactor", "int", 32),
    ("ChronoTrigger", "bool", True), ("ChronoMinimumDelay", "int", 0), ("ChronoRangeMinimum", "int", 0),
    ("AlliedDisguise", INF), ("SovietDisguise", INF)) + rows(QM, ("ThirdDisguise", INF)) + rows(
    BOTH, ("SpyPowerBlackout", "int", 0), ("SpyMoneyStealPercent", "real32", 0.5),
    ("AttackCursorOnDisguise", "bool", False)) + AI_EARLY_TV2 + rows(
    BOTH, ("PurifierBonus", "real32", 0.25), ("Engineer", INF), ("Technician", INF), ("Pilot", INF),
    ("AlliedCrew", INF), ("SovietCrew", INF)) + rows(QM, ("ThirdCrew", INF)) + rows(
    BOTH, ("ZindleShuffle", "bool", False), ("FineDiffControl", "bool", False)) + AI_BLOCK_QM + AI_BLOCK_TV2 + rows(
    BOTH, ("CloakDelay", "real", 0.0), ("GameSpeedBias", "real", 1.0), ("BaseBias", "real", 1.0),
    ("SeparateAircraft", "bool", False), ("BaseDefenseDelay", "real", 0.25), ("SuspendPriority", "int", 20),
    ("SuspendDelay", "real", 2.0), ("SurvivorRate", "real", 0.5), ("AlliedSurvivorDivisor", "int", 200),
    ("SovietSurvivorDivisor", "int", 100)) + rows(QM, ("ThirdSurvivorDivisor", "int", 300)) + rows(
    BOTH, ("ReloadRate", "real", 0.05), ("BuildupTime", "real", 0.05), ("HarvesterDumpRate", "real", 0.016),
    ("HarvesterLoadRate", "int", 2), ("BuildSpeed", "real", 1.0), ("DamageDelay", "real", 1.0),
    ("GrowthRate", "real", 2.0), ("RefundPercent", "real", 0.5), ("RepairPercent", "real", 0.25),
    ("RepairStep", "int", 5), ("IRepairStep", "int", 1), ("RepairRate", "real", 0.016),
    ("URepairRate", "real", 0.016), ("IRepairRate", "real", 0.016), ("Stray", "lepton", 512),
    ("RelaxedStray", "lepton", 512), ("GuardModeStray", "lepton", 0), ("CloseEnough", "lepton", 640),
    ("BlendedFog", "bool", True), ("AttackingAircraftSightRange", "int", 5), ("LeptonsPerSightIncrease", "int", 50),
    ("VerditeTransmogrify", "int", 0), ("LightningDeferment", "int", 250), ("LightningDamage", "int", 200),
    ("LightningStormDuration", "int", 900), ("LightningHitDelay", "int", 90), ("LightningScatterDelay", "int", 10),
    ("LightningCellSpread", "int", 10), ("LightningSeparation", "int", 3), ("LightningWarhead", WH),
    ("LightningPrintText", "bool", True)) + rows(
    QM, ("ForceShieldRadius", "int", 10), ("ForceShieldDuration", "int", 400),
    ("ForceShieldBlackoutDuration", "int", 800), ("ForceShieldPlayFadeSoundTime", "int", 50),
    ("MutateExplosion", "bool", False)) + rows(
    BOTH, ("PrismType", BLDG), ("PrismSupportModifier", "percent", 100), ("PrismSupportMax", "int", 8),
    ("PrismSupportDelay", "int", 100), ("PrismSupportDuration", "int", 15), ("PrismSupportHeight", "int", 300)) + \
    rocket_rows("V3Rocket", BOTH, [0, 60, 0.0, 1.0, 0.05, 1, 0.4, 768, 1000, 1000, 256, True]) + \
    rocket_rows("DMisl", BOTH, [10, 60, 0.0, 1.0, 0.05, 1, 0.4, 768, 1000, 1000, 128, False]) + \
    rocket_rows("CMisl", QM, [10, 30, 1.0, 1.0, 1.0, 1, 0.6, 768, 500, 500, 128, False]) + rows(
    BOTH, ("ParadropRadius", "int", 1024), ("SpotlightMovementRadius", "int", 2000),
    ("SpotlightLocationRadius", "int", 1000), ("SpotlightSpeed", "real", 0.05),
    ("SpotlightAcceleration", "real", 0.005), ("SpotlightAngle", "real", 20.0), ("SpotlightRadius", "int", 175),
    ("RevealTriggerRadius", "int", 5), ("ChargeToDrainRatio", "real", 3.0)) + rows(
    TV2, ("DamageToFirestormDamageCoefficient", "real", 0.1)) + rows(
    BOTH, ("WallBuildSpeedCoefficient", "real", 0.5), ("ConditionYellowSparkingProbability", "real", 0.01),
    ("ConditionRedSparkingProbability", "real", 0.02), ("AITriggerSuccessWeightDelta", "real", 1.0),
    ("AITriggerFailureWeightDelta", "real", -1.0), ("AITriggerTrackRecordCoefficient", "real", 1.0),
    ("WeedCapacity", "int", 0)) + rows(TV2, ("HarvestersPerRefinery", "int", 2)) + rows(
    BOTH, ("FlashFrameTime", "int", 7), ("RadarCombatFlashTime", "int", 21), ("RadarEventSpeed", "real32", 1.0),
    ("RadarEventRotationSpeed", "real32", 0.1), ("RadarEventSuppressionDistances", "ints"),
    ("RadarEventVisibilityDurations", "ints"), ("RadarEventDurations", "ints"), ("RadarEventMinRadius", "int", 5),
    ("RadarEventColorSpeed", "real32", 0.05)) + rows(
    TV2, *[("HunterSeeker" + name, "int", 0) for name in (
        "DetonateProximity", "DescendProximity", "DescentSpeed", "AscentSpeed", "EmergeSpeed")]) + rows(
    BOTH, *[(name, "real", 0.0) for name in (
        "MyEffectivenessCoefficientDefault", "TargetEffectivenessCoefficientDefault",
        "TargetSpecialThreatCoefficientDefault", "TargetStrengthCoefficientDefault",
        "TargetDistanceCoefficientDefault", "DumbMyEffectivenessCoefficient", "DumbTargetEffectivenessCoefficient",
        "DumbTargetSpecialThreatCoefficient", "DumbTargetStrengthCoefficient", "DumbTargetDistanceCoefficient",
        "EnemyHouseThreatBonus")]) + rows(
    BOTH, ("VeinholeMonsterStrength", "int", 10000), ("MaxVeinholeGrowth", "int", 1000),
    ("VeinholeGrowthRate", "int", 100), ("VeinholeShrinkRate", "int", 100), ("VeinDamage", "int", 2),
    ("VeinholeTypeClass", TERR), ("DefaultMirageDisguises", TERRS), ("InfantryBlinkDisguiseTime", "int", 0),
    ("MaximumQueuedObjects", "int", 5), ("MaxWaypointPathLength", "int", 15), ("TreeStrength", "int", 25),
    ("EngineerCaptureLevel", "real32", 1.0), ("TalkBubbleTime", "frames", 300))

SOUNDS_1 = ["DigSound", "GUIMainButtonSound", "GUIBuildSound", "GUITabSound", "GUIOpenSound", "GUICloseSound",
            "GUIMoveOutSound", "GUIMoveInSound", "GUIComboOpenSound", "GUIComboCloseSound", "GUICheckboxSound",
            "ScoreAnimSound", "CheerSound", "DefaultChronoSound", "StartPlanningModeSound", "EndPlanningModeSound",
            "CrateMoneySound", "CrateRevealSound", "CrateFireSound", "CrateArmourSound", "CrateSpeedSound",
            "CrateUnitSound", "CratePromoteSound", "ImpactWaterSound", "ImpactLandSound", "SinkingSound",
            "ChronoInSound", "ChronoOutSound", "BombTickingSound", "BombAttachSound", "KaldorMindControlSound",
            "AddPlanningModeCommandSound", "ExecutePlanSound", "PlaceBeaconSound", "BuildingGarrisonedSound",
            "BuildingAbandonedSound", "BuildingRepairedSound", "BaseUnderAttackSound", "UpgradeVeteranSound",
            "UpgradeEliteSound"]
SOUNDS_1_QM = ["VoiceIFVRepair", "SlavesFreeSound", "SlaveMinerDeploySound", "SlaveMinerUndeploySound",
               "BunkerWallsUpSound", "BunkerWallsDownSound", "RepairBridgeSound", "PsychicDominatorActivateSound",
               "GeneticMutatorActivateSound", "PsychicRevealActivateSound", "MasterMindOverloadDeathSound",
               "AirstrikeAbortSound", "AirstrikeAttackVoice", "MindClearedSound", "EnterGrinderSound",
               "LeaveGrinderSound", "EnterBioReactorSound", "LeaveBioReactorSound", "ActivateSound",
               "DeactivateSound", "SpyPlaneCamera", "LetsDoTheTimeWarpOutAgain", "LetsDoTheTimeWarpInAgain",
               "DiskLaserChargeUp"]
SOUNDS_2 = ["CreateUnitSound", "CreateInfantrySound", "CreateAircraftSound", "IFVTransformSound",
            "PsychicSensorDetectSound", "SpySatActivationSound", "SpySatDeactivationSound"]
SOUNDS_3 = ["CloakSound", "SellSound", "GameClosed", "IncomingMessage", "MessageCharTyped", "SystemError",
            "OptionsChanged", "GameForming", "PlayerLeft", "PlayerJoined", "Construction"]
SOUNDS_4 = ["BuildingDieSound", "BuildingSlam", "RadarOn", "RadarOff", "MovieOn", "MovieOff", "ScoldSound",
            "TeslaCharge", "TeslaZap", "BuildingDamageSound", "ChuteSound", "GenericClick", "GenericBeep",
            "BuildingDrop", "StopSound", "GuardSound", "ScatterSound", "StormSound"]


def sounds(editions, names):
    return [(name, "sound", -1, editions) for name in names]


AUDIOVISUAL = rows(
    BOTH, ("DetailMinFrameRateNormal", "int", 15), ("DetailMinFrameRateMovie", "int", 20),
    ("DetailBufferZoneWidth", "int", 5)) + rows(TV2, ("UnloadingHarvester", UNIT)) + rows(
    BOTH, ("PoseDir", "int", 0)) + rows(QM, ("DeployDir", "facing", 0)) + rows(
    BOTH, ("DropPodPuff", ANIM), ("WaypointAnimationSpeed", "int", 12)) + rows(
    TV2, ("BarrelExplode", ANIM), ("BarrelDebris", VXLS), ("BarrelParticle", PSYS), ("Wake", ANIM),
    ("FlamingInfantry", ANIM), ("NukeTakeOff", ANIM), ("InfantryHeadPop", ANIM), ("InfantryNuked", ANIM),
    ("Behind", ANIM)) + rows(BOTH, ("VeinAttack", ANIM)) + rows(TV2, ("DropPod", ANIMS)) + \
    sounds(BOTH, SOUNDS_1) + sounds(QM, SOUNDS_1_QM) + rows(QM, ("SpyPlaneCameraFrames", "int", 16)) + \
    sounds(BOTH, SOUNDS_2) + rows(BOTH, ("Dig", ANIM)) + rows(
    TV2, *[(name, ANIM) for name in (
        "IonBlast", "IonBeam", "ChronoBeam", "ChronoBlast", "ChronoBlastDest", "ChronoPlacement", "WarpIn",
        "WarpOut", "WarpAway", "ChronoSparkle1", "IronCurtainInvokeAnim", "WeaponNullifyAnim",
        "InfantryExplode")]) + rows(BOTH, ("AtmosphereEntry", ANIM)) + sounds(BOTH, ["GateUp", "GateDown"]) + rows(
    BOTH, ("ShroudGrow", "bool", False), ("ScrollMultiplier", "real", 1.0), ("ShakeScreen", "int", 400)) + \
    sounds(BOTH, SOUNDS_3) + rows(BOTH, ("CreditTicks", "sounds")) + sounds(BOTH, SOUNDS_4) + rows(
    BOTH, ("LightningSounds", "sounds")) + sounds(BOTH, ["ShellButtonSlideSound"]) + rows(
    BOTH, ("TreeFire", ANIMS)) + rows(
    TV2, ("DeadBodies", ANIMS), ("MetallicDebris", ANIMS), ("BridgeExplosions", ANIMS), ("DamageFireTypes", ANIMS),
    ("WeatherConClouds", ANIMS), ("WeatherConBolts", ANIMS), ("WeatherConBoltExplosion", ANIM)) + rows(
    BOTH, ("OnFire", ANIMS), ("Smoke", ANIM), ("Smoke", ANIM)) + rows(
    TV2, ("FirestormActiveAnim", ANIM), ("FirestormIdleAnim", ANIM), ("FirestormAirAnim", ANIM),
    ("FirestormGroundAnim", ANIM), ("MoveFlash", ANIM)) + rows(BOTH, ("EliteFlashTimer", "int", 100)) + rows(
    TV2, ("Parachute", ANIM), ("BombParachute", ANIM)) + rows(
    BOTH, ("SmallFire", ANIM), ("LargeFire", ANIM), ("AllyReveal", "bool", True), ("ConditionGreen", "fixed", 1.0),
    ("ConditionRed", "real", 0.5), ("ConditionYellow", "real", 0.5), ("DropZoneRadius", "lepton", 1024)) + rows(
    TV2, ("DropZoneAnim", ANIM)) + rows(
    BOTH, ("EnemyHealth", "bool", True), ("Gravity", "int", 3), ("IdleActionFrequency", "real", 0.083),
    ("MessageDelay", "real", 0.6), ("MovieTime", "real", 0.25), ("NamedCivilians", "bool", False),
    ("SavourDelay", "real", 0.03), ("ShroudRate", "real", 4.0), ("FogRate", "real", 0.05),
    ("VeinGrowthRate", "real", 1.0), ("IceGrowthRate", "real", 1.0), ("IceSolidifyFrameTime", "int", 500),
    ("IceCrackSounds", "sounds"), ("AmbientChangeRate", "real", 0.2), ("AmbientChangeStep", "real", 0.1),
    ("SpeakDelay", "real", 2.0), ("TimerWarning", "real", 2.0), ("ExtraUnitLight", "thousandths", 0),
    ("ExtraInfantryLight", "thousandths", 0), ("ExtraAircraftLight", "thousandths", 0)) + rows(
    TV2, ("EMPulseSparkles", ANIM)) + rows(
    BOTH, ("LocalRadarColor", "colour", (255, 255, 255)), ("LineTrailColorOverride", "colour", (0, 0, 0)),
    ("ChronoBeamColor", "colour", (0, 0, 0))) + rows(QM, ("MagnaBeamColor", "colour", (0, 0, 0))) + rows(
    BOTH, ("OreTwinkleChance", "int", 50)) + rows(TV2, ("OreTwinkle", ANIM)) + rows(
    QM, ("LaserTargetColor", "int", 0), ("IronCurtainColor", "int", 0), ("BerserkColor", "int", 0),
    ("ForceShieldColor", "int", 0), ("DirectRockingCoefficient", "real32", 1.0),
    ("FallBackCoefficient", "real32", 1.0))


MEMBER_SECTIONS = [
    ("JumpjetControls", [
        ("TurnRate", "int", 3, BOTH), ("Speed", "int", 30, BOTH), ("Climb", "real", 5.0, BOTH),
        ("CruiseHeight", "int", 400, BOTH), ("Acceleration", "real", 0.25, BOTH),
        ("WobblesPerSecond", "real", 0.25, BOTH), ("WobbleDeviation", "int", 40, BOTH),
    ]),
    ("MultiplayerDialogSettings", [
        ("MinMoney", "int", 2500, BOTH), ("Money", "int", 10000, BOTH), ("MaxMoney", "int", 10000, BOTH),
        ("MoneyIncrement", "int", 100, BOTH), ("MinUnitCount", "int", 1, BOTH), ("UnitCount", "int", 10, BOTH),
        ("MaxUnitCount", "int", 20, BOTH), ("TechLevel", "int", 10, BOTH), ("GameSpeed", "int", 6, BOTH),
        ("AIDifficulty", "int", 1, BOTH), ("AIPlayers", "int", 1, BOTH),
        ("BridgeDestruction", "bool", True, BOTH), ("ShadowGrow", "bool", False, BOTH),
        ("Shroud", "bool", True, BOTH), ("Bases", "bool", True, BOTH), ("VerditeGrows", "bool", True, BOTH),
        ("Crates", "bool", True, BOTH), ("CaptureTheFlag", "bool", False, BOTH),
        ("HarvesterTruce", "bool", False, BOTH), ("MultiEngineer", "bool", False, BOTH),
        ("AlliesAllowed", "bool", False, BOTH), ("AllyChangeAllowed", "bool", True, QM),
        ("ShortGame", "bool", False, BOTH), ("SuperWeaponsAllowed", "bool", True, BOTH),
        ("BuildOffAlly", "bool", True, BOTH), ("FogOfWar", "bool", False, BOTH),
        ("MCVRedeploys", "bool", True, BOTH),
    ]),
    ("AI", [(key, "types:BuildingTypes", None, BOTH) for key in (
        "BuildConst", "BuildPower", "BuildRefinery", "BuildBarracks", "BuildTech", "BuildWeapons")] + [
        (key, "types:BuildingTypes", None, QM) for key in (
            "AlliedBaseDefenses", "SovietBaseDefenses", "ThirdBaseDefenses")] + [
        ("AIForcePredictionFudge", "ints", None, QM)] + [(key, "types:BuildingTypes", None, BOTH) for key in (
            "BuildDefense", "BuildPDefense", "BuildAA", "BuildHelipad", "BuildRadar", "ConcreteWalls", "NSGates",
            "EWGates", "BuildNavalYard", "BuildDummy", "NeutralTechBuildings")] + [
        ("AttackInterval", "real", 3.0, BOTH), ("AttackDelay", "real", 5.0, BOTH),
        ("PatrolScan", "real", 0.016, BOTH), ("CreditReserve", "int", 1000, BOTH),
        ("PathDelay", "real", 0.016, BOTH), ("BlockagePathDelay", "int", 60, BOTH),
        ("VerditeNearScan", "lepton", 1536, TV2), ("VerditeFarScan", "lepton", 8192, TV2),
        ("AutocreateTime", "real", 5.0, BOTH), ("InfantryReserve", "int", 2000, BOTH),
        ("InfantryBaseMult", "int", 2, BOTH), ("PowerSurplus", "int", 50, BOTH), ("BaseSizeAdd", "int", 3, BOTH),
        ("RefineryRatio", "real", 0.16, BOTH), ("RefineryLimit", "int", 4, BOTH),
        ("BarracksRatio", "real", 0.16, BOTH), ("BarracksLimit", "int", 2, BOTH),
        ("WarRatio", "real", 0.1, BOTH), ("WarLimit", "int", 2, BOTH),
        ("DefenseRatio", "real", 0.5, BOTH), ("DefenseLimit", "int", 40, BOTH),
        ("AARatio", "real", 0.14, BOTH), ("AALimit", "int", 10, BOTH),
        ("TeslaRatio", "real", 0.16, BOTH), ("TeslaLimit", "int", 10, BOTH),
        ("HelipadRatio", "real", 0.12, BOTH), ("HelipadLimit", "int", 5, BOTH),
        ("AirstripRatio", "real", 0.12, BOTH), ("AirstripLimit", "int", 5, BOTH),
        ("CompEasyBonus", "bool", True, BOTH), ("Paranoid", "bool", True, BOTH),
        ("PowerEmergency", "real", 0.75, BOTH), ("AIBaseSpacing", "int", 1, BOTH),
        ("AegisWallDefense", "real", 6.0, BOTH), ("AegisWallDefenseCoefficient", "real", 3.0, BOTH),
        ("VeilBaseDefenseCoefficient", "real", 1.0, BOTH), ("AegisBaseDefenseCoefficient", "real", 1.0, BOTH),
        ("MaximumBaseDefenseValue", "int", 60, BOTH), ("ComputerBaseDefenseResponse", "int", 3, BOTH),
    ]),
    ("IQ", [
        ("MaxIQLevels", "int", 5, BOTH), ("SuperWeapons", "int", 4, BOTH), ("Production", "int", 5, BOTH),
        ("GuardArea", "int", 4, BOTH), ("RepairSell", "int", 3, BOTH), ("AutoCrush", "int", 2, BOTH),
        ("Scatter", "int", 3, BOTH), ("ContentScan", "int", 4, BOTH), ("Aircraft", "int", 4, BOTH),
        ("Harvester", "int", 3, BOTH), ("SellBack", "int", 2, BOTH),
    ]),
    ("General", GENERAL),
    ("CrateRules", [
        ("FreeMCV", "bool", False, BOTH), ("WoodCrateImg", "type:OverlayTypes", None, BOTH),
        ("CrateImg", "type:OverlayTypes", None, BOTH), ("WaterCrateImg", "type:OverlayTypes", None, BOTH),
        ("HealCrateSound", "sound", -1, BOTH), ("CrateMinimum", "int", 1, BOTH),
        ("CrateMaximum", "int", 255, BOTH), ("CrateRadius", "lepton", 640, BOTH),
        ("CrateRegen", "real", 10.0, BOTH), ("UnitCrateType", "type:UnitTypes", None, BOTH),
        ("SoloCrateMoney", "int", 2000, BOTH), ("SilverCrate", "crate", 2, BOTH),
        ("WoodCrate", "crate", 0, BOTH), ("WaterCrate", "crate", 0, BOTH),
    ]),
    ("CombatDamage", [
        ("AmmoCrateDamage", "int", 100, BOTH), ("IonCannonDamage", "int", 700, BOTH),
        ("RailgunDamageRadius", "int", 128, BOTH), ("VerditeExplosionDamage", "int", 100, BOTH),
        ("VerditeStrength", "int", 10, BOTH)] + [
        (key, "types:SmudgeTypes", None, BOTH) for key in (
            "Scorches", "Scorches1", "Scorches2", "Scorches3", "Scorches4")] + [
        ("SplashList", "types:AnimTypes", None, BOTH),
        ("FlameDamage", "type:Warheads", None, BOTH), ("FlameDamage2", "type:Warheads", None, BOTH),
        ("C4Warhead", "type:Warheads", None, BOTH), ("CrushWarhead", "type:Warheads", None, QM),
        ("V3Warhead", "type:Warheads", None, BOTH), ("DMislWarhead", "type:Warheads", None, BOTH),
        ("V3EliteWarhead", "type:Warheads", None, BOTH), ("DMislEliteWarhead", "type:Warheads", None, BOTH),
        ("CMislWarhead", "type:Warheads", None, QM), ("CMislEliteWarhead", "type:Warheads", None, QM),
        ("IvanWarhead", "type:Warheads", None, BOTH), ("CanDetonateTimeBomb", "bool", False, BOTH),
        ("CanDetonateDeathBomb", "bool", False, BOTH), ("DeathWeapon", "type:Weapons", None, BOTH),
        ("IvanDamage", "int", 100, BOTH), ("IvanTimedDelay", "int", 450, BOTH),
        ("IvanIconFlickerRate", "int", 8, BOTH), ("IronCurtainDuration", "int", 0, BOTH),
        ("PsychicRevealRadius", "int", 3, QM), ("OccupyDamageMultiplier", "real32", 1.0, QM),
        ("OccupyROFMultiplier", "real32", 1.0, QM), ("OccupyWeaponRange", "int", 5, QM),
        ("BunkerDamageMultiplier", "real32", 1.0, QM), ("BunkerROFMultiplier", "real32", 1.0, QM),
        ("BunkerWeaponRangeBonus", "int", 2, QM), ("OpenToppedDamageMultiplier", "real32", 1.0, QM),
        ("OpenToppedRangeBonus", "int", 2, QM), ("OpenToppedWarpDistance", "int", 5, QM),
        ("OverloadCount", "ints", None, QM), ("OverloadDamage", "ints", None, QM),
        ("OverloadFrames", "ints", None, QM), ("MindControlAttackLineFrames", "int", 15, QM),
        ("DrainAnimationType", "type:AnimTypes", None, QM), ("DrainMoneyFrameDelay", "int", 100, QM),
        ("DrainMoneyAmount", "int", 0, QM), ("FallingDamageMultiplier", "real32", 1.0, QM),
        ("CurrentStrengthDamage", "bool", True, QM), ("ControlledAnimationType", "type:AnimTypes", None, QM),
        ("PermaControlledAnimationType", "type:AnimTypes", None, QM),
        ("IonCannonWarhead", "type:Warheads", None, BOTH), ("FirestormWarhead", "type:Warheads", None, TV2),
        ("VeinholeWarhead", "type:Warheads", None, TV2),
        ("DefaultFirestormExplosionSystem", "type:ParticleSystemTypes", None, TV2)] + [
        ("Default%sSystem" % name, "type:ParticleSystemTypes", None, BOTH) for name in (
            "LargeGreySmoke", "SmallGreySmoke", "Spark", "LargeRedSmoke", "SmallRedSmoke", "DebrisSmoke",
            "FireStream")] + [
        ("DefaultTestParticleSystem", "type:ParticleSystemTypes", None, BOTH),
        ("DefaultRepairParticleSystem", "type:ParticleSystemTypes", None, BOTH),
        ("BerzerkAllowed", "bool", False, BOTH), ("TurboBoost", "real", 1.5, BOTH),
        ("AtomDamage", "int", 1000, BOTH), ("BallisticScatter", "lepton", 256, BOTH),
        ("BridgeStrength", "int", 1000, BOTH), ("C4Delay", "real", 0.03, BOTH), ("Crush", "lepton", 384, BOTH),
        ("ExpSpread", "real", 0.5, BOTH), ("FireSupress", "lepton", 256, BOTH),
        ("HomingScatter", "lepton", 512, BOTH), ("MaxDamage", "int", 1000, BOTH), ("MinDamage", "int", 1, BOTH),
        ("VerditeExplosive", "bool", False, BOTH), ("PlayerAutoCrush", "bool", False, BOTH),
        ("PlayerReturnFire", "bool", False, BOTH), ("PlayerScatter", "bool", False, BOTH),
        ("TreeTargeting", "bool", False, BOTH), ("Incoming", "mph", 0, BOTH),
        ("CollapseChance", "int", 100, BOTH),
    ]),
    ("Radiation", [
        ("RadDurationMultiple", "int", 0, BOTH), ("RadApplicationDelay", "int", 0, BOTH),
        ("RadLevelMax", "int", 0, BOTH), ("RadLevelDelay", "int", 0, BOTH), ("RadLightDelay", "int", 0, BOTH),
        ("RadLevelFactor", "real", 0.0, BOTH), ("RadLightFactor", "real", 0.0, BOTH),
        ("RadTintFactor", "real", 0.0, BOTH), ("RadColor", "colour", (0, 0, 0), BOTH),
        ("RadSiteWarhead", "type:Warheads", None, BOTH),
    ]),
    ("ElevationModel", [
        ("ElevationIncrement", "int", 0, BOTH), ("ElevationIncrementBonus", "real", 1.0, BOTH),
        ("ElevationBonusCap", "real", 0.0, BOTH),
    ]),
    ("WallModel", [
        ("AlliedWallTransparency", "bool", False, BOTH), ("WallPenetratorThreshold", "real", 0.5, BOTH),
    ]),
    ("AudioVisual", AUDIOVISUAL),
    ("SpecialWeapons", [
        ("HSBuilding", "types:BuildingTypes", None, TV2), ("NukeWarhead", "type:Warheads", None, BOTH),
        ("NukeProjectile", "type:BulletTypes", None, BOTH), ("NukeDown", "type:BulletTypes", None, BOTH),
        ("MutateWarhead", "type:Warheads", None, QM), ("MutateExplosionWarhead", "type:Warheads", None, QM),
        ("EMPulseWarhead", "type:Warheads", None, BOTH), ("EMPulseProjectile", "type:BulletTypes", None, BOTH),
    ]),
]

CRATE_NAMES = ["Money", "Unit", "HealBase", "Cloak", "Explosion", "Napalm", "Squad", "Darkness", "Reveal",
               "Armor", "Speed", "Firepower", "ICBM", "Invulnerability", "Veteran", "IonStorm", "Gas", "Verdite",
               "Pod"]
CRATE_WEIGHTS = [50, 20, 1, 3, 5, 5, 20, 1, 1, 10, 10, 10, 1, 3, 1, 1, 1, 1, 1]
LANDS = ["Clear", "Road", "Water", "Rock", "Wall", "Verdite", "Beach", "Rough", "Ice", "Railroad", "Tunnel",
         "Weeds"]
SPEEDS = ["Foot", "Track", "Wheel", "Hover", "Winged", "Float", "Amphibious", "FloatBeach"]
COMMANDS = ["Team01", "Team02", "Team03", "TypeSelect", "Deploy", "AttackMove", "Guard", "Beacon", "Stop",
            "PlanningMode", "Cheer"]
COMMAND_SLOTS = 25

# Type-list sections read after [Countries] and [Sides], with the list each fills.
LIST_SECTIONS = [("OverlayTypes", "OverlayTypes"), ("SuperWeaponTypes", "SuperWeaponTypes"),
                 ("Warheads", "Warheads"), ("SmudgeTypes", "SmudgeTypes"), ("TerrainTypes", "TerrainTypes"),
                 ("BuildingTypes", "BuildingTypes"), ("VehicleTypes", "UnitTypes"),
                 ("AircraftTypes", "AircraftTypes"), ("InfantryTypes", "InfantryTypes"),
                 ("Animations", "AnimTypes"), ("VoxelAnims", "VoxelAnimTypes"), ("Particles", "ParticleTypes"),
                 ("ParticleSystems", "ParticleSystemTypes")]


def blank(c):
    return 1 <= ord(c) <= 32


def trim(text):
    start, end = 0, len(text)
    while start < end and blank(text[start]):
        start += 1
    while end > start and blank(text[end - 1]):
        end -= 1
    return text[start:end]


def upper(text):  # ASCII case folding, as the C library compares
    return text.translate(str.maketrans("abcdefghijklmnopqrstuvwxyz", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"))


def same(a, b):
    return upper(a) == upper(b)


def tokens(text):  # strtok at commas: runs of commas are one separator, pieces keep blanks
    return [piece for piece in text.split(",") if piece != ""]


def to_float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


FLOAT_PREFIX = re.compile(r"[ \t\n\v\f\r]*([+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan))",
                          re.IGNORECASE)
INT_PREFIX = re.compile(r"[ \t\n\v\f\r]*([+-]?\d+)")
DOUBLE_PREFIX = re.compile(r"[ \t\n\v\f\r]*([+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan))",
                           re.IGNORECASE)


def scan_double(text):
    """atof: the longest number at the start at double precision, 0.0 for none."""
    match = DOUBLE_PREFIX.match(text)
    return float(match.group(1)) if match else 0.0


def scan_float(text):
    """sscanf "%f": the longest number at the start, rounded to single precision; None for none."""
    match = FLOAT_PREFIX.match(text)
    if not match:
        return None
    number = match.group(1)
    try:
        value = float(number)
    except ValueError:
        return None
    if value != value:
        return value
    try:
        return to_float32(value)
    except OverflowError:
        return float("inf") if value > 0 else float("-inf")


def saturate(value):
    return max(INT_MIN, min(INT_MAX, value))


def truncate(value):
    """A real toward zero, saturating at the ends of the integer range."""
    if value >= 2147483647.0:
        return INT_MAX
    if value <= -2147483648.0:
        return INT_MIN
    return int(value)


def scan_decimal(text):
    """strtol at base 10, saturating: 0 when the text starts with no number."""
    match = INT_PREFIX.match(text)
    return saturate(int(match.group(1))) if match else 0


def scan_ints(text, count):
    """sscanf "%d,%d,%d": numbers until the first that does not match; the others stay 0."""
    values = [0] * count
    at = 0
    for i in range(count):
        if i > 0:
            if not text.startswith(",", at):
                break
            at += 1
        match = INT_PREFIX.match(text, at)
        if not match:
            break
        values[i] = int(match.group(1))
        at = match.end()
    return values


class Ini:
    """A rules file as the engine's INI database holds it: entries without a key or value dropped,
    and sections left without entries absent."""

    def __init__(self, path):
        parser = configparser.RawConfigParser(delimiters=("=",), comment_prefixes=(";",),
                                              inline_comment_prefixes=(";",), strict=True,
                                              empty_lines_in_values=False, interpolation=None,
                                              default_section="\x00")
        parser.optionxform = str
        self.sections = {}
        if path is not None:
            with open(path, encoding="latin-1") as source:
                parser.read_file(source)
            for name in parser.sections():
                entries = [(key, trim(value)) for key, value in parser.items(name) if key and trim(value)]
                if entries:
                    self.sections[name] = dict(entries)

    def has(self, section):
        return section in self.sections

    def entries(self, section):
        return list(self.sections.get(section, {}).items())

    def value(self, section, key):
        return self.sections.get(section, {}).get(key)

    def get_string(self, section, key, default, size):
        value = self.value(section, key)
        text = default if value is None else value
        return trim(text[: size - 1])

    def get_int(self, section, key, default):
        value = self.value(section, key)
        if value is None:
            return default
        if value.startswith("$"):
            match = re.match(r"\$[ \t]*[+-]?(?:0[xX])?([0-9a-fA-F]+)", value)
            return struct.unpack("<i", struct.pack("<I", int(match.group(1), 16) & 0xFFFFFFFF))[0] if match \
                else default
        if value.endswith(("h", "H")):
            match = re.match(r"[ \t]*(?:0[xX])?([0-9a-fA-F]+)", value)
            return struct.unpack("<i", struct.pack("<I", int(match.group(1), 16) & 0xFFFFFFFF))[0] if match \
                else default
        return scan_decimal(value)

    def get_float(self, section, key, default):
        value = self.value(section, key)
        if value is None:
            return default
        number = scan_float(value)
        if number is None:
            return default
        if "%" in value:
            number /= 100.0
        return number

    def get_bool(self, section, key, default):
        value = self.value(section, key)
        if value is None:
            return default
        first = value[0].upper()
        if first in "1TY":
            return True
        if first in "0FN":
            return False
        return default

    def get_rgb(self, section, key, default):
        text = self.get_string(section, key, "%d,%d,%d" % default, 64)
        return tuple(v & 0xFF for v in scan_ints(text, 3))

    def get_lepton(self, section, key, default):
        cells = self.get_float(section, key, -1.0)
        if cells == -1.0 or cells != cells:
            return default
        leptons = cells * 256.0
        if leptons >= 2147483647.0:
            return INT_MAX
        if leptons <= -2147483648.0:
            return INT_MIN
        return int(leptons)

    def get_mph(self, section, key, default):
        percent = self.get_int(section, key, -1)
        if percent == -1:
            return default
        percent = max(0, min(100, percent))
        return min((percent * 1342208) >> 19, 255)


# The lists whose types are object types, the techno types among them, and the kinds whose
# objects join the logic list or stay out of the cells.
OBJECT_KINDS = {"OverlayTypes", "SmudgeTypes", "TerrainTypes", "BuildingTypes", "UnitTypes", "AircraftTypes",
                "InfantryTypes", "AnimTypes", "VoxelAnimTypes", "ParticleTypes", "ParticleSystemTypes", "BulletTypes"}
TECHNO_KINDS = {"BuildingTypes", "UnitTypes", "AircraftTypes", "InfantryTypes"}
LOGIC_KINDS = TECHNO_KINDS | {"ParticleSystemTypes", "TerrainTypes", "AnimTypes", "BulletTypes", "VoxelAnimTypes"}
OFF_CELL_KINDS = {"AnimTypes", "BulletTypes", "OverlayTypes", "SmudgeTypes", "VoxelAnimTypes"}
ARMOR_NAMES = ["none", "flak", "plate", "light", "medium", "heavy", "wood", "steel", "concrete", "special_1",
               "special_2"]
GROUND_DEFAULTS = {
    "BulletTypes": {"RadarInvisible": True, "Selectable": False, "LegalTarget": False, "Insignificant": True,
                    "Immune": True},
    "AnimTypes": {"RadarInvisible": True, "Selectable": False, "LegalTarget": False, "Insignificant": True,
                  "Immune": True},
    "OverlayTypes": {"RadarInvisible": True, "Selectable": False, "Insignificant": True},
    "SmudgeTypes": {"RadarInvisible": True, "Selectable": False, "LegalTarget": False, "Insignificant": True,
                    "Immune": True},
    "TerrainTypes": {"RadarInvisible": True, "Selectable": False, "LegalTarget": False, "Insignificant": True,
                     "Strength": -1},
    # A flying piece may be picked, but is never a target and never hurt.
    "VoxelAnimTypes": {"RadarInvisible": True, "Selectable": True, "LegalTarget": False, "Insignificant": True,
                       "Immune": True},
}
OBJECT_BOOLS = ["Crushable", "Bombable", "NoSpawnAlt", "AlternateArcticArt", "RadarInvisible", "Selectable",
                "LegalTarget"]


class Type:
    def __init__(self, kind, name, qm):
        self.kind = kind
        self.id = name[:24]
        self.name = self.id
        self.uiname = ""
        self.extra = {}
        self.obj = None
        self.techno = None
        if kind in OBJECT_KINDS:
            self.obj = {"Image": self.id, "AlphaImage": "", "CrushSound": -1, "AmbientSound": -1,
                        "Crushable": False, "Bombable": True, "NoSpawnAlt": False, "AlternateArcticArt": False,
                        "RadarInvisible": False, "Selectable": True, "LegalTarget": True, "Armor": 0,
                        "Strength": 0, "Immune": False, "Insignificant": False, "HasRadialIndicator": False,
                        "RadialColor": (0, 0, 0), "IgnoresFirestorm": False, "UseLineTrail": False,
                        "LineTrailColor": (128, 128, 128), "LineTrailColorDecrement": 16, "Theater": False,
                        "NewTheater": False, "Voxel": False, "ArcticArtApplied": False,
                        "JoinsLogicList": kind in LOGIC_KINDS, "EntersCellContent": kind not in OFF_CELL_KINDS}
            self.art = None
            self.alpha_art = None
            self.max_dimension = 0
            # What the ground's types change of the object type's defaults; a terrain type's
            # strength stays unset until read.
            if kind in GROUND_DEFAULTS:
                self.obj.update(GROUND_DEFAULTS[kind])
            # Soldiers are crushed unless their keys say otherwise.
            if kind == "InfantryTypes":
                self.obj["Crushable"] = True
        if kind in TECHNO_KINDS:
            self.techno = techno_model.Techno(kind, "qm" if qm else "tv2")
            self.turret_models = 0
            self.voxel_art = None
        if kind == "BuildingTypes":
            self.building = building_model.Building("qm" if qm else "tv2")
        self.vehicle = dict(techno_model.VEHICLE_DEFAULTS) if kind == "UnitTypes" else None


def mix_id(name):
    """The id an archive keeps for a name: CRC-32 of the upper-cased name, a last partial word padded
    with its length and then its first byte."""
    text = upper(name[:259]).encode("latin-1")
    tail = len(text) % 4
    whole = len(text) - tail
    crc = zlib.crc32(text[:whole])
    if tail:
        padded = bytearray([text[whole]] * 4)
        padded[:tail] = text[whole:]
        padded[tail] = tail
        crc = zlib.crc32(bytes(padded), crc)
    return crc


def mix_entries(path):
    """The files of a plain archive by id."""
    if path is None:
        return {}
    with open(path, "rb") as f:
        data = f.read()
    count, body = struct.unpack_from("<HI", data, 0)
    start = 6 + 12 * count
    entries = {}
    for i in range(count):
        ident, offset, length = struct.unpack_from("<III", data, 6 + 12 * i)
        entries.setdefault(ident, data[start + offset:start + offset + length])
    return entries


def to_f32(value):
    try:
        return struct.unpack("<f", struct.pack("<f", value))[0]
    except OverflowError:
        return float("inf") if value > 0 else float("-inf")


# The engine's square-root table: the mantissas of the roots of 1 .. 2 and 2 .. 4 in 8192 steps.
SQRT_TAB = []
for _i in range(16384):
    _v = 1.0 + _i / 8192.0 if _i < 8192 else 2.0 * (1.0 + (_i - 8192) / 8192.0)
    SQRT_TAB.append(struct.unpack("<I", struct.pack("<f", to_f32(math.sqrt(_v))))[0] & 0x7FFFFF)


def table_sqrt(x):
    f = to_f32(x)
    if f == 0.0:
        return 0.0
    a = struct.unpack("<I", struct.pack("<f", f))[0] & 0x7FFFFFFF
    e = (a >> 23) - 127
    index = (a & 0x7FFC00) >> 10
    if e & 1:
        index += 8192
    bits = (SQRT_TAB[index] + (e >> 1) * 0x800000 + 0x3F800000) & 0xFFFFFFFF
    return struct.unpack("<f", struct.pack("<I", bits))[0]


def trunc32(x):
    if not (-2147483649.0 < x < 2147483648.0):
        return -(1 << 31)
    return int(x)


def is_file_stem(text):
    return not any(c in text for c in "/\\:") and ".." not in text


def stem_length(name):
    return len(name.split(".")[0])


def hva_fits(data):
    if data is None or len(data) < 24:
        return False
    frames, sections = struct.unpack_from("<II", data, 16)
    return 24 + sections * 16 + frames * sections * 48 <= len(data)


class Rules:
    def __init__(self, edition):
        self.qm = edition == "qm"
        self.lists = {name: [] for name in LISTS}
        self.names = {name: {} for name in LISTS}  # upper-cased identifier: the first type of it
        self.sides = []  # [name, [house indices]]
        self.schemes = set()
        self.movies = []
        self.players = 8
        self.diff = [{key: default for key, kind, default in DIFFICULTY_KEYS} for _ in range(3)]
        self.coloradd = [(0, 0, 0)] * 16
        self.edition = edition
        self.members = {}  # (section, place in the section's rows): value
        for section, rows in MEMBER_SECTIONS:
            for place, (key, kind, default, editions) in enumerate(rows):
                if edition in editions:
                    if kind.startswith("types") or kind in ("ints", "sounds", "buildings"):
                        default = []
                    elif kind == "real32":
                        default = to_float32(default)
                    self.members[(section, place)] = default
        self.powerups = [[CRATE_WEIGHTS[i], -1, False, 0.0] for i in range(len(CRATE_NAMES))]
        self.ground = [[0.0] * len(SPEEDS) + [False] for _ in LANDS]
        self.command_slots = [0] * COMMAND_SLOTS
        self.command_count = 0
        self.art = Ini(None)
        self.archive = {}
        self.slots = 18 if self.qm else 15

    # ---- lookups ----

    def find_or_make(self, kind, name):
        if same(name, "none") or same(name, "<none>"):
            return None
        found = self.names[kind].get(upper(name[:24]))
        if found is not None:
            return found
        t = Type(kind, name, self.qm)
        self.names[kind][upper(t.id)] = t
        if kind in ("HouseTypes", "AircraftTypes"):
            t.index = len(self.lists[kind])
        if kind == "HouseTypes":
            t.extra["Side"] = -1
        elif kind == "InfantryTypes":
            t.extra["Cyborg"] = False
        elif kind == "Weapons":
            t.extra.update(Damage=0, Burst=1, Speed=0, Range=0, MinimumRange=0, Projectile=None)
        elif kind == "BulletTypes":
            t.extra.update(Arcing=False, Floater=False, AA=False)
            t.bullet = {"ROT": 0, "Inviso": False}
        self.lists[kind].append(t)
        return t

    def house_from_name(self, name):
        if same(name, "<random>"):
            return -2
        for i, t in enumerate(self.lists["HouseTypes"]):
            if same(t.id, name[:24]) or same(t.name, name):
                return i
        return -1

    def side_from_name(self, name):
        for i, (side, houses) in enumerate(self.sides):
            if same(side, name[:24]):
                return i
        return -1

    # ---- readers ----

    def type_section(self, ini, section, kind):
        for key, value in ini.entries(section):
            name = trim(value[:31])
            if name:
                self.find_or_make(kind, name)

    def color_schemes(self, ini):
        for key, value in ini.entries("Colors"):
            for shades in (1, 53):
                self.schemes.add((upper(key), shades))

    def read_coloradd(self, ini):
        for i, (key, value) in enumerate(ini.entries("ColorAdd")):
            if i < 16:
                self.coloradd[i] = ini.get_rgb("ColorAdd", key, (0, 0, 0))

    def do_sides(self, ini):
        for key, value in ini.entries("Sides"):
            index = self.side_from_name(key)
            if index == -1:
                self.sides.append([key[:24], []])
                index = len(self.sides) - 1
            text = ini.get_string("Sides", key, "", 128)
            if text:
                houses = []
                for token in tokens(text):
                    house = self.house_from_name(token)
                    if house == -2:
                        continue  # the random choice is no country: it joins no side
                    if house != -1:
                        houses.append(house)
                    else:
                        side = self.side_from_name(token)
                        if side != -1:
                            houses.extend(self.sides[side][1])
                self.sides[index][1] = houses
            for house in self.sides[index][1]:
                if 0 <= house < len(self.lists["HouseTypes"]):
                    self.lists["HouseTypes"][house].extra["Side"] = index

    def read_type(self, ini, t):
        if not ini.has(t.id):
            # The sparks flag is cleared before the techno part fails; the soldier's own key stays.
            if t.kind == "InfantryTypes":
                t.techno.m["IsCyborg"] = False
            return
        # A warhead's or weapon's section names no Name or UIName of it.
        if t.kind not in ("Warheads", "Weapons"):
            t.name = ini.get_string(t.id, "Name", t.name, 49)
            t.uiname = ini.get_string(t.id, "UIName", t.uiname, 32)
        if t.kind == "HouseTypes":
            self.read_country_side(ini, t)
        elif t.kind == "Weapons":
            e = t.extra
            e["Burst"] = ini.get_int(t.id, "Burst", e["Burst"])
            e["Damage"] = ini.get_int(t.id, "Damage", e["Damage"])
            e["Speed"] = ini.get_mph(t.id, "Speed", e["Speed"])
            e["Range"] = ini.get_lepton(t.id, "Range", e["Range"])
            e["MinimumRange"] = ini.get_lepton(t.id, "MinimumRange", e["MinimumRange"])
            text = ini.get_string(t.id, "Projectile", "", 128)
            if text:
                e["Projectile"] = self.find_or_make("BulletTypes", text)
        elif t.kind == "BulletTypes":
            for key in ("Arcing", "Floater", "AA"):
                t.extra[key] = ini.get_bool(t.id, key, t.extra[key])
            t.bullet["ROT"] = ini.get_int(t.id, "ROT", t.bullet["ROT"])
            t.bullet["Inviso"] = ini.get_bool(t.id, "Inviso", t.bullet["Inviso"])
        if t.obj is not None:
            self.read_object(ini, t)
        if t.kind == "BulletTypes":
            # Only an Image key of its own gives a projectile an image; the shape is fetched again.
            text = ini.get_string(t.id, "Image", "", 128)
            if is_file_stem(text):
                t.obj["Image"] = text[:24]
            if not t.bullet["Inviso"] and not t.obj["Voxel"]:
                self.fetch_image(t)
        if t.kind == "ParticleTypes":
            self.read_particle_names(ini, t)
        elif t.kind == "ParticleSystemTypes":
            # An absent key looks up the empty name, which makes that type the first time.
            self.particle_from_name(ini.get_string(t.id, "HoldsWhat", "", 64))
        if t.kind == "AnimTypes":
            self.read_anim_image(ini, t)
        if t.kind == "VoxelAnimTypes":
            self.read_voxel_anim_model(ini, t)
        if t.techno is not None:
            techno_model.TechnoReader(self).read(ini, t)
        if t.kind == "BuildingTypes":
            building_model.BuildingReader(self).read(ini, t)
            t.techno.shape_art = t.building.image
        if t.kind == "UnitTypes":
            techno_model.TechnoReader(self).read_vehicle(ini, t)
        if t.kind == "InfantryTypes":
            t.extra["Cyborg"] = ini.get_bool(t.id, "Cyborg", t.extra.get("Cyborg", False))
            t.techno.m["IsCyborg"] = t.extra["Cyborg"]
        if t.kind == "AircraftTypes":
            flags = t.__dict__.setdefault("aircraft", {})
            for key in ("Landable", "AirportBound", "Fighter"):
                flags[key] = ini.get_bool(t.id, key, flags.get(key, False))
            for key in ("Rotors", "CustomRotor"):
                flags[key] = self.art.get_bool(t.obj["Image"], key, flags.get(key, False))

    def read_voxel_anim_model(self, ini, t):
        """A flying piece takes its model from a techno type's body, turret or barrel when it shares
        one, else makes its own model object from its image's file, loaded or not."""
        body, turret, barrel = (ini.get_bool(t.id, key, False)
                                for key in ("ShareBodyData", "ShareTurretData", "ShareBarrelData"))
        if not (body or turret or barrel):
            t.voxel_art = t.obj["Image"] + ".VXL"
            return
        t.voxel_art = None
        name = ini.get_string(t.id, "ShareSource", "", 128)
        source = None
        for kind in ("BuildingTypes", "AircraftTypes", "UnitTypes", "InfantryTypes"):
            source = source or self.names[kind].get(upper(name))
        if source is None or source.techno is None:
            return
        if body:
            has = source.voxel_art is not None
        elif turret:
            has = source.turret_models > 0
        else:
            has = self.pair_loads(source.obj["Image"] + "BARL") and source.voxel_art is not None
        if has:
            t.voxel_art = t.obj["Image"] + ".VXL"

    def particle_from_name(self, name):
        """A particle type by name, made when missing; none only for "<none>"."""
        if same(name, "<none>"):
            return None
        found = self.names["ParticleTypes"].get(upper(name[:24]))
        if found is not None:
            return found
        t = Type("ParticleTypes", name, self.qm)
        self.names["ParticleTypes"][upper(t.id)] = t
        self.lists["ParticleTypes"].append(t)
        return t

    def read_particle_names(self, ini, t):
        """The particle keys that name other types, each made when missing."""
        warhead = ini.get_string(t.id, "Warhead", "", 128)
        if warhead:
            self.find_or_make("Warheads", warhead)
        follow_up = ini.get_string(t.id, "NextParticle", "", 32)
        if follow_up:
            self.particle_from_name(follow_up)

    # ---- object types and their art ----

    def entry(self, name):
        return self.archive.get(mix_id(name))

    def shape(self, name):
        """The header's width and height of a shape the type may take; None when the archive lacks
        the file or it is shorter than a header."""
        data = self.entry(name)
        if data is None or len(data) < 8:
            return None
        return struct.unpack_from("<hh", data, 2)

    def read_object(self, ini, t):
        o = t.obj
        for key in ("Image", "AlphaImage"):
            text = ini.get_string(t.id, key, o[key], 25)
            if is_file_stem(text):
                o[key] = text
        for key in OBJECT_BOOLS:
            o[key] = ini.get_bool(t.id, key, o[key])
        armor = ini.get_string(t.id, "Armor", ARMOR_NAMES[o["Armor"]], 128)
        if armor:
            o["Armor"] = next((i for i, n in enumerate(ARMOR_NAMES) if same(n, armor)), 0)
        o["Strength"] = ini.get_int(t.id, "Strength", o["Strength"])
        for key in ("Immune", "Insignificant", "HasRadialIndicator"):
            o[key] = ini.get_bool(t.id, key, o[key])
        o["RadialColor"] = ini.get_rgb(t.id, "RadialColor", o["RadialColor"])
        o["IgnoresFirestorm"] = ini.get_bool(t.id, "IgnoresFirestorm", o["IgnoresFirestorm"])
        art, section = self.art, o["Image"]
        o["UseLineTrail"] = art.get_bool(section, "UseLineTrail", o["UseLineTrail"])
        o["LineTrailColor"] = art.get_rgb(section, "LineTrailColor", o["LineTrailColor"])
        o["LineTrailColorDecrement"] = art.get_int(section, "LineTrailColorDecrement", o["LineTrailColorDecrement"])
        for key in ("Theater", "NewTheater", "Voxel"):
            o[key] = art.get_bool(section, key, o[key])
        if not o["Voxel"] and not (self.qm and t.kind == "AnimTypes"):
            self.fetch_image(t)
        self.read_ground(ini, t)
        if o["AlphaImage"]:
            name = o["AlphaImage"] + ".SHP"
            t.alpha_art = name if self.shape(name) is not None else None

    def read_anim_image(self, ini, t):
        """An animation type loads its own image after the object keys, voxel or not: a theater
        image as every object type fetches one, else the image name with ".SHP" or, failing
        that, its generic-theater spelling; only the theater fetch sets the largest side."""
        o = t.obj
        if t.art is None:
            for key in ("Theater", "NewTheater"):
                o[key] = self.art.get_bool(t.id, key, o[key])
        if o["Theater"]:
            self.fetch_image(t)
            return
        name = o["Image"] + ".SHP"
        if self.shape(name) is None and stem_length(name) >= 2:
            name = name[0] + "G" + name[2:]
        t.art = name if self.shape(name) is not None else None

    def read_ground(self, ini, t):
        o = t.obj
        # The expansion's smudge and terrain types read their own image, without a largest side.
        own = (t.kind == "SmudgeTypes") or (t.kind == "TerrainTypes" and not o["Theater"])
        if self.qm and own and not o["Voxel"]:
            name = o["Image"] + (".@" if o["Theater"] else ".SHP")
            t.art = name if self.shape(name) is not None else None
        if t.kind == "TerrainTypes":
            if o["Strength"] == -1:
                o["Strength"] = self.member("General", "TreeStrength")
            if ini.get_bool(t.id, "IsVeinhole", False):
                o["JoinsLogicList"] = False
                o["LegalTarget"] = True
        elif t.kind == "OverlayTypes" and ini.get_bool(t.id, "Verdite", False):
            o["Armor"] = ARMOR_NAMES.index("wood")

    def fetch_image(self, t):
        # Without a theater the theater letter rule changes nothing.
        o = t.obj
        name = o["Image"] + (".@" if o["Theater"] else ".SHP")
        t.art = None
        if self.qm and t.kind in ("SmudgeTypes", "TerrainTypes"):
            return
        size = self.shape(name)
        if size is None and self.qm and stem_length(name) >= 2:
            name = name[0] + "G" + name[2:]
            size = self.shape(name)
        if size is None:
            return
        t.art = name
        t.max_dimension = max(size[0], size[1], 8)

    def read_voxel_art(self, t):
        """The last step of a techno type's reading: its voxel models, or a shape vehicle's voxel
        turret."""
        c = t.techno.m
        if t.obj["Voxel"]:
            self.fetch_voxels(t)
        elif c["Turret"] and t.kind == "UnitTypes" and t.techno.shape_art is not None:
            # A shape vehicle's voxel turret takes its slot even when it fails.
            if self.entry(t.obj["Image"] + "TUR.VXL") is not None:
                t.turret_models = 1

    def pair_loads(self, stem):
        vxl = self.entry(stem + ".VXL")
        return vxl is not None and vxl_max_dimension(vxl) is not None and hva_fits(self.entry(stem + ".HVA"))

    def fetch_voxels(self, t):
        image, c = t.obj["Image"], t.techno.m
        failed = True
        if self.entry(image + ".VXL") is not None:
            failed = not self.pair_loads(image)
        unit = t.kind == "UnitTypes"
        turret = unit and c["Turret"]
        chargers = unit and c["TurretCount"] > 0 and not (self.qm and c["IsGattling"])
        count = min(c["TurretCount"], self.slots) if chargers and turret else 0
        turrets, turret_slot, barrels_failed = 0, False, False
        numbered = lambda suffix, n: image + suffix + (str(n) if n else "")
        if not unit or turret:
            if chargers:
                for n in range(count):
                    if self.entry(numbered("TUR", n) + ".VXL") is None or not self.pair_loads(numbered("TUR", n)):
                        failed = True
                        break
                    turrets += 1
            elif self.entry(image + "TUR.VXL") is not None:
                turret_slot = True
                failed = failed or not self.pair_loads(image + "TUR")
        else:
            for stem, wanted in ((image + "W", t.id == "APC"), (image + "WO", t.obj["NoSpawnAlt"])):
                if wanted and self.entry(stem + ".VXL") is not None:
                    turret_slot = True
                    failed = failed or not self.pair_loads(stem)
        if not unit or turret:
            if chargers:
                for n in range(count):
                    stem = numbered("BARL", n)
                    if self.entry(stem + ".VXL") is not None and not self.pair_loads(stem):
                        barrels_failed = True
                        break
            elif self.entry(image + "BARL.VXL") is not None and not self.pair_loads(image + "BARL"):
                failed = True
        if not failed and not barrels_failed:
            t.voxel_art = image + ".VXL"
            t.max_dimension = vxl_max_dimension(self.entry(image + ".VXL"))
        elif chargers:
            turrets = 0
        else:
            turret_slot = False
        t.turret_models = turrets + (1 if turret_slot else 0)

    def read_country_side(self, ini, t):
        """A country's own "Side" key moves it from its side's list to the new side's ("<random>"
        names no side and keeps it); a country already in the new list is not listed twice."""
        was = t.extra["Side"]
        side = was
        text = ini.get_string(t.id, "Side", "", 128)
        if text and not same(text, "<random>"):
            if same(text, "<none>"):
                side = -1
            else:
                side = self.side_from_name(text)
                if side == -1:
                    self.sides.append([text[:24], []])
                    side = len(self.sides) - 1
        if side != was:
            index = next(i for i, c in enumerate(self.lists["HouseTypes"]) if c is t)
            if 0 <= was < len(self.sides) and index in self.sides[was][1]:
                self.sides[was][1].remove(index)
            if 0 <= side < len(self.sides) and index not in self.sides[side][1]:
                self.sides[side][1].append(index)
        t.extra["Side"] = side

    def objects(self, ini, art):
        order = [("HouseTypes", ini), ("SuperWeaponTypes", ini), ("AnimTypes", art), ("BuildingTypes", ini),
                 ("AircraftTypes", ini), ("UnitTypes", ini), ("InfantryTypes", ini), ("Weapons", ini),
                 ("BulletTypes", ini), ("Warheads", ini), ("TerrainTypes", ini), ("SmudgeTypes", ini),
                 ("OverlayTypes", ini), ("ParticleTypes", ini), ("ParticleSystemTypes", ini),
                 ("VoxelAnimTypes", ini)]
        for kind, source in order:
            i = 0
            while i < len(self.lists[kind]):  # a type made while its list reads still reads
                self.read_type(source, self.lists[kind][i])
                i += 1
            if kind == "Warheads":
                self.init_max_speeds()

    def init_max_speeds(self):
        """A weapon whose projectile does not turn flies at the ballistic speed of its range, under
        the gravity the rules hold at this point (a floater's is half of it)."""
        gravity = float(self.member("AudioVisual", "Gravity"))
        for t in self.lists["Weapons"]:
            projectile = t.extra["Projectile"]
            if projectile is None or projectile.bullet["ROT"] != 0:
                continue
            g = gravity / 2.0 if projectile.extra["Floater"] else gravity
            t.extra["Speed"] = trunc32(table_sqrt(t.extra["Range"] * g * 1.2))

    def read_member_section(self, ini, name):
        """A section of member keys: each key in its order, the current value as the default."""
        if not ini.has(name):
            return False
        for section, rows in MEMBER_SECTIONS:
            if section != name:
                continue
            for place, (key, kind, default, editions) in enumerate(rows):
                if self.edition not in editions:
                    continue
                place = (section, place)
                current = self.members[place]
                if kind == "int":
                    value = ini.get_int(section, key, current)
                elif kind == "real":
                    value = ini.get_float(section, key, current)
                elif kind == "real32":
                    value = to_float32(ini.get_float(section, key, current))
                elif kind == "bool":
                    value = ini.get_bool(section, key, current)
                elif kind == "lepton":
                    value = ini.get_lepton(section, key, current)
                elif kind == "colour":
                    value = ini.get_rgb(section, key, current)
                elif kind == "mph":
                    value = ini.get_mph(section, key, current)
                elif kind == "sound":
                    # The sound list is empty until the sound code is built: no name is a sound.
                    value = current
                elif kind == "crate":
                    text = ini.get_string(section, key, "", 128)
                    value = current if not text else next(
                        (i for i, crate in enumerate(CRATE_NAMES) if same(crate, text)), 0)
                elif kind == "ints":
                    text = ini.get_string(section, key, "", 512)
                    value = [scan_decimal(piece) for piece in tokens(text)] if text else current
                elif kind == "sounds":
                    # A present list names no sound the (empty) sound list holds.
                    value = [] if ini.get_string(section, key, "", 128) else current
                elif kind == "buildings":
                    value = self.building_groups(ini, section, key, current)
                elif kind == "byte":
                    value = (ini.get_int(section, key, current) + 128) % 256 - 128
                elif kind in ("percent", "whole", "thousandths"):
                    factor = {"percent": 100, "whole": 1, "thousandths": 1000}[kind]
                    number = ini.get_float(section, key, float("nan"))
                    value = current if number != number else truncate(number * factor)
                elif kind == "frames":
                    seconds = ini.get_float(section, key, float("nan"))
                    if seconds != seconds:
                        value = current
                    else:  # kept unsigned: negative seconds give 0
                        value = 0 if seconds <= 0 else truncate(seconds * 60)
                elif kind == "facing":
                    value = current if ini.value(section, key) is None else saturate(
                        32 * ini.get_int(section, key, current >> 5))
                elif kind == "angle":
                    value = ini.get_float(section, key, current)
                    if not value <= 1.1780972450961724:  # NaN too
                        value = 1.1780972450961724
                    elif value < 0.39269908169872414:
                        value = 0.39269908169872414
                elif kind == "fixed":
                    value = default
                elif kind == "secrets":
                    value = current  # counted once the section is read
                elif kind.startswith("type:"):
                    text = ini.get_string(section, key, "", 128)
                    value = self.find_or_make(kind[5:], text) if text else current
                else:  # a list of types
                    text = ini.get_string(section, key, "", 128)
                    if text:
                        found = [self.find_or_make(kind[6:], piece) for piece in tokens(text)]
                        value = [t for t in found if t is not None]
                    else:
                        value = current
                self.members[place] = value
        return True

    def building_groups(self, ini, section, key, current):
        """Group words give their codes, building names their places; other names drop out."""
        text = ini.get_string(section, key, "", 128)
        if not text:
            return current
        groups = ["POWER", "FACTORY", "BARRACKS", "RADAR", "TECH", "PROC"]
        out = []
        for token in tokens(text):
            if upper(token) in groups:
                out.append(-1 - groups.index(upper(token)))
                continue
            found = self.names["BuildingTypes"].get(upper(token[:24]))
            if found is not None:
                out.append(self.lists["BuildingTypes"].index(found))
        return out

    def member(self, section, key):
        """The value of the first row of that key in the section, for this edition."""
        for place, row in enumerate(dict(MEMBER_SECTIONS)[section]):
            if row[0] == key and self.edition in row[3]:
                return self.members[(section, place)]
        raise KeyError(key)

    def general(self, ini):
        if self.read_member_section(ini, "General") and self.qm:
            total = sum(len(self.member("General", key)) for key in (
                "SecretInfantry", "SecretUnits", "SecretBuildings"))
            for place, row in enumerate(GENERAL):
                if row[1] == "secrets":
                    self.members[("General", place)] = total

    def special_weapons(self, ini):
        if self.read_member_section(ini, "SpecialWeapons"):
            warheads = self.lists["Warheads"]
            i = 0
            while i < len(warheads):
                self.read_type(ini, warheads[i])
                i += 1

    def anim_from_name(self, name):
        if same(name, "none") or same(name, "<none>"):
            return -1
        for i, t in enumerate(self.lists["AnimTypes"]):
            if same(t.id, name[:24]):
                return i
        return -1

    def read_powerups(self, ini):
        if not ini.has("Powerups"):
            return
        for kind, name in enumerate(CRATE_NAMES):
            text = ini.get_string("Powerups", name, "0,NONE", 128)
            if not text:
                continue
            row = self.powerups[kind]
            pieces = tokens(text)
            if len(pieces) > 0:
                row[0] = scan_decimal(trim(pieces[0]))
            if len(pieces) > 1:
                row[1] = self.anim_from_name(trim(pieces[1]))
            if len(pieces) > 2:
                word = upper(trim(pieces[2]))
                if word == "YES":
                    row[2] = True
                elif word == "NO":
                    row[2] = False
            if len(pieces) > 3:
                piece = trim(pieces[3])
                amount = scan_double(piece)
                row[3] = amount * 0.01 if "%" in piece else amount

    def read_lands(self, ini):
        for land, name in enumerate(LANDS):
            if not ini.has(name):
                continue
            entry = self.ground[land]
            for speed in ("Hover", "Foot", "Track", "Wheel", "Float", "Amphibious", "FloatBeach"):
                value = ini.get_float(name, speed, 1.0)
                entry[SPEEDS.index(speed)] = to_float32(value) if value < 1.0 else 1.0
            entry[SPEEDS.index("Winged")] = 1.0
            entry[len(SPEEDS)] = ini.get_bool(name, "Buildable", False)

    def read_command_bar(self, ini):
        section = "AdvancedCommandBar"  # the dump reads as a single-player game
        if not ini.has(section):
            return
        self.command_slots = [-1] * COMMAND_SLOTS
        text = ini.get_string(section, "ButtonList", "", 512)
        if not text:
            return
        pieces = tokens(text)
        for slot, piece in enumerate(pieces[:COMMAND_SLOTS]):
            if piece in COMMANDS:
                self.command_slots[COMMANDS.index(piece)] = slot
        self.command_count = min(len(pieces), COMMAND_SLOTS)

    def difficulty(self, ini):
        for index, section in enumerate(("Easy", "Normal", "Difficult")):
            if not ini.has(section):
                continue
            for key, kind, default in DIFFICULTY_KEYS:
                if kind == "real":
                    self.diff[index][key] = ini.get_float(section, key, default)
                else:
                    self.diff[index][key] = ini.get_bool(section, key, default)

    def addition(self, ini, art):
        self.color_schemes(ini)
        if self.qm:
            self.read_coloradd(ini)
        self.type_section(ini, "Countries", "HouseTypes")
        self.do_sides(ini)
        for section, kind in LIST_SECTIONS:
            self.type_section(ini, section, kind)
        self.read_member_section(ini, "JumpjetControls")
        self.read_member_section(ini, "MultiplayerDialogSettings")
        self.read_member_section(ini, "AI")
        self.read_powerups(ini)
        self.read_lands(ini)
        self.read_member_section(ini, "IQ")
        self.general(ini)
        self.objects(ini, art)
        self.difficulty(ini)
        self.read_member_section(ini, "CrateRules")
        self.read_member_section(ini, "CombatDamage")
        self.read_member_section(ini, "Radiation")
        self.read_member_section(ini, "ElevationModel")
        self.read_member_section(ini, "WallModel")
        self.read_member_section(ini, "AudioVisual")
        self.special_weapons(ini)
        self.read_command_bar(ini)

    def initialize(self, ini, art):
        self.schemes = set()
        for name in LISTS:
            self.lists[name] = []
            self.names[name] = {}
        if ini.has("Maximums"):
            self.players = ini.get_int("Maximums", "Players", self.players)
        self.addition(ini, art)
        if self.qm:
            self.coloradd = [(0, 0, 0)] * 16
            self.read_coloradd(ini)

    def do_movies(self, art):
        for key, value in art.entries("Movies"):
            name = art.get_string("Movies", key, "<none>", 32)
            if not name:
                continue
            if not same(name, "<none>") and any(same(name, movie) for movie in self.movies):
                continue
            self.movies.append(name)

    # ---- the dump ----

    def lines(self):
        out = ["Maximums.Players=%d" % self.players]
        for index, section in enumerate(("Easy", "Normal", "Difficult")):
            for key, kind, default in DIFFICULTY_KEYS:
                out.append("%s.%s=%s" % (section, key, show(self.diff[index][key])))
        if self.qm:
            for i, colour in enumerate(self.coloradd):
                out.append("ColorAdd.%d=%d,%d,%d" % ((i,) + colour))
        for section, rows in MEMBER_SECTIONS:
            for place, (key, kind, default, editions) in enumerate(rows):
                if self.edition in editions:
                    out.append("%s.%s=%s" % (section, key, show(self.members[(section, place)])))
        for name, (weight, anim, naval, argument) in zip(CRATE_NAMES, self.powerups):
            out.append("Powerups.%s=%d,%d,%s,%s" % (name, weight, anim, show(naval), show(argument)))
        for name, entry in zip(LANDS, self.ground):
            for speed, cost in zip(SPEEDS, entry):
                out.append("Ground.%s.%s=%s" % (name, speed, show(cost)))
            out.append("Ground.%s.Buildable=%s" % (name, show(entry[len(SPEEDS)])))
        for command, name in enumerate(COMMANDS):
            out.append("CommandBar.%s=%d" % (name, self.command_slots[command]))
        out.append("CommandBar.Count=%d" % self.command_count)
        for name in LISTS:
            out.append("%s=%s" % (name, ",".join(t.id for t in self.lists[name])))
        for side, houses in self.sides:
            out.append("Side.%s=%s" % (side, ",".join(str(h) for h in houses)))
        out.append("Schemes=%d" % len(self.schemes))
        out.append("Movies=%s" % ",".join(self.movies))
        for name in LISTS:
            for t in self.lists[name]:
                out.append("%s.%s.Name=%s" % (name, t.id, t.name))
                out.append("%s.%s.UIName=%s" % (name, t.id, t.uiname))
                for key, value in t.extra.items():
                    out.append("%s.%s.%s=%s" % (name, t.id, key, show(value)))
                if t.obj is not None:
                    for key, value in t.obj.items():
                        out.append("%s.%s.%s=%s" % (name, t.id, key, show(value)))
                    shape = t.techno.shape_art if t.techno is not None else t.art
                    if shape is not None:
                        out.append("%s.%s.Art=%s" % (name, t.id, shape))
                    if getattr(t, "voxel_art", None) is not None:
                        out.append("%s.%s.Art=%s" % (name, t.id, t.voxel_art))
                    if t.alpha_art is not None:
                        out.append("%s.%s.AlphaArt=%s" % (name, t.id, t.alpha_art))
                    out.append("%s.%s.MaxDimension=%d" % (name, t.id, t.max_dimension))
                extra = b""
                if t.kind == "BuildingTypes":
                    building = building_model.BuildingReader(self)
                    out.extend(building.lines("%s.%s." % (name, t.id), t))
                    extra = building.crc_bytes(t)
                if t.kind == "InfantryTypes":
                    extra = infantry_crc_bytes(self.qm)
                if t.kind == "AircraftTypes":
                    extra = aircraft_crc_bytes(t)
                if t.techno is not None:
                    reader = techno_model.TechnoReader(self)
                    out.extend(reader.lines("%s.%s." % (name, t.id), t))
                    out.append("%s.%s.TurretModels=%d" % (name, t.id, t.turret_models))
                    out.append("%s.%s.CRC=%s" % (name, t.id, reader.crc(t, extra)))
        return out


def aircraft_crc_bytes(t):
    """What an aircraft type feeds after its techno part: five flags, then its list position."""
    own = getattr(t, "aircraft", {})
    flags = [own.get(key, False) for key in ("Rotors", "CustomRotor", "Landable", "AirportBound", "Fighter")]
    return bytes(1 if f else 0 for f in flags) + struct.pack("<i", t.index)


def infantry_crc_bytes(qm):
    """What a soldier type feeds after its techno part, for the texts here, which name none of its
    own keys and no sequence section: the green pip, every sequence row at its defaults (frame,
    count and jump 0, no facing; the expansion's row adds no sounds), no fire frames, empty voice,
    body and death lists, and the flags, of which only Crawls is set."""
    row = struct.pack("<iiii", 0, 0, 0, -1) + (struct.pack("<iiiii", 0, 0, 0, 0, 0) if qm else b"")
    fed = struct.pack("<i", 1) + row * (42 if qm else 38)
    fed += struct.pack("<ii", 0, 0) + struct.pack("<iii", 0, 0, 0)
    # Fearless, Crawls, Infiltrate, Fraidycat, VerditeProof, Civilian, C4, Engineer, Agent, Thief,
    # VehicleThief.
    return fed + bytes([0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0])


def show(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, tuple):
        return ",".join(str(v) for v in value)
    if isinstance(value, list):
        return ",".join(show(v) for v in value)
    if isinstance(value, float):
        return repr(value)
    if isinstance(value, Type):
        return value.id
    if isinstance(value, tuple):
        return ",".join(str(v) for v in value)
    if value is None:
        return "<none>"
    return str(value)


def vxl_max_dimension(data):
    """The largest X, Y or Z size, in voxels, of the first record of every section of a VXL
    model, at least 8; None when the counts do not fit the file."""
    if len(data) < 32:
        return None
    palettes, sections, infos, body = struct.unpack_from("<4I", data, 16)
    headers = 32 + palettes * 770
    tailers = headers + sections * 28 + body
    if tailers + infos * 92 > len(data):
        return None
    largest = 0
    for s in range(sections):
        first = struct.unpack_from("<i", data, headers + 28 * s + 16)[0]
        if 0 <= first < infos:
            at = tailers + 92 * first + 88
            largest = max(largest, data[at], data[at + 1], data[at + 2])
    return max(largest, 8)


def main(argv):
    if len(argv) == 3 and argv[1] == "max-dimension":
        with open(argv[2], "rb") as f:
            size = vxl_max_dimension(f.read())
        sys.stdout.write("%s\n" % ("none" if size is None else size))
        return 0
    if len(argv) not in (3, 4, 5) or argv[1] not in ("tv2", "qm"):
        sys.stderr.write("usage: rules_model.py tv2|qm RULES [ART [MIX]]\n")
        return 64
    rules = Rules(argv[1])
    ini = Ini(argv[2])
    art = Ini(argv[3] if len(argv) >= 4 else None)
    rules.art = art
    rules.archive = mix_entries(argv[4] if len(argv) == 5 else None)
    rules.initialize(ini, art)
    rules.do_movies(art)
    sys.stdout.write("".join(line + "\n" for line in rules.lines()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
