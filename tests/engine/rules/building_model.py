"""The building types' part of the rules model (rules_model.py): every member a building type adds
to its techno type, read from the rules and art sections in the written reading order (after the
techno keys), the techno members that reading overrides, the art the type finds without a
theater, the dump's lines and the bytes the type adds to its CRC."""

import math
import struct

import techno_model

BUILD_CATS = ["DontCare", "Tech", "Resource", "Power", "Infrastructure", "Combat"]
# The category names in the order the lookup compares them.
BUILD_CAT_ORDER = [0, 1, 3, 2, 4, 5]
FOUNDATIONS = ["1x1", "2x1", "1x2", "2x2", "2x3", "3x2", "3x3", "3x5", "4x2", "3x3Refinery", "1x3", "3x1",
               "4x3", "1x4", "1x5", "2x6", "2x5", "5x3", "4x4", "3x4", "6x4", "0x0"]
# The object kinds by value, as the kind lookup names them.
RTTI_NAMES = ["<none>", "Unit", "Aircraft", "AircraftType", "Anim", "AnimType", "Building", "BuildingType",
              "Bullet", "BulletType", "Campaign", "Cell", "Factory", "House", "HouseType", "Infantry",
              "InfantryType", "Isotile", "IsotileType", "Light", "Overlay", "OverlayType", "Particle",
              "ParticleType", "ParticleSystem", "ParticleSystemType", "Script", "ScriptType", "Side", "Smudge",
              "SmudgeType", "Special", "SuperWeaponType", "TaskForce", "Team", "TeamType", "Terrain",
              "TerrainType", "Trigger", "TriggerType", "UnitType"]
UNSET = (65535, 65535)
INT_MIN, INT_MAX = -2**31, 2**31 - 1

# The slots in their index order, per edition.
SLOTS_QM = ["PowerUp1", "PowerUp2", "PowerUp3", "ActiveAnim", "ActiveAnimTwo", "ActiveAnimThree",
            "ActiveAnimFour", "PreProductionAnim", "ProductionAnim", "TurretAnim", "SpecialAnim",
            "SpecialAnimTwo", "SpecialAnimThree", "SpecialAnimFour", "SuperAnim", "SuperAnimTwo", "SuperAnimThree",
            "SuperAnimFour", "IdleAnim", "LowPower", "SuperLowPower"]
SLOTS_TV2 = [s for s in SLOTS_QM if s not in ("SpecialAnimFour", "LowPower", "SuperLowPower")]
# The slots the art section fills, in reading order, and the slot whose position a slot's X and Y
# keys default to.
SLOT_READING = ["ActiveAnim", "ActiveAnimTwo", "ActiveAnimThree", "ActiveAnimFour", "SuperAnim", "SuperAnimTwo",
                "SuperAnimThree", "SuperAnimFour", "SpecialAnim", "SpecialAnimTwo", "SpecialAnimThree",
                "SpecialAnimFour", "LowPower", "SuperLowPower", "ProductionAnim", "IdleAnim", "PreProductionAnim"]
POSITION_FROM = {"SuperAnim": "ActiveAnimFour", "SuperAnimTwo": "ActiveAnimTwo", "SuperAnimThree": "ActiveAnimThree",
                 "SuperAnimFour": "ActiveAnimThree"}
NO_POWER_KEYS = {"ProductionAnim", "PreProductionAnim"}


def same(a, b):
    return a.upper() == b.upper()


def is_file_stem(text):
    return not any(c in text for c in "/\\:") and ".." not in text


def wrap32(value):
    value &= 0xFFFFFFFF
    return value - 2**32 if value >= 2**31 else value


def negated(value):
    return INT_MAX if value == INT_MIN else -value


def trunc32(value):
    """The processor's truncation: NaN and values outside the 32-bit range give INT_MIN."""
    if value != value or math.isinf(value):
        return INT_MIN
    t = int(value)
    return t if INT_MIN <= t <= INT_MAX else INT_MIN


def to_float32(value):
    return struct.unpack("<f", struct.pack("<f", value))[0]


scan_ints = techno_model.scan_point


class Slot:
    def __init__(self):
        self.names = ["", "", ""]
        self.pos = [0, 0, 0, 0]  # X, Y, ZAdjust, YSort
        self.flags = [True, False, False, False]  # Powered, PoweredLight, PoweredEffect, PoweredSpecial


class Building:
    """The members a building type adds, by member name, at the constructor's values."""

    def __init__(self, edition):
        self.qm = edition == "qm"
        m = self.m = {}
        for name, value in [
                ("BuildCat", 0), ("AntiInfantryValue", 0), ("AntiArmorValue", 0), ("AntiAirValue", 0),
                ("HasSpotlight", False), ("HalfDamageSmokeLocation1", (0, 0, 0)),
                ("HalfDamageSmokeLocation2", (0, 0, 0)), ("Radar", False), ("SpySat", False), ("Adjacent", 3),
                ("Capturable", False), ("Powered", False), ("PoweredSpecial", False), ("Overpowerable", False),
                ("Spyable", False), ("CanC4", True), ("WantsExtraSpace", False), ("Bib", False),
                ("Unsellable", False), ("ClickRepairable", True), ("CanBeOccupied", False),
                ("CanOccupyFire", False), ("ShowOccupantPips", True), ("MaxNumberOccupants", 0),
                ("NumberImpassableRows", -1), ("ProduceCashStartup", 0), ("ProduceCashAmount", 0),
                ("ProduceCashDelay", 0), ("InfantryGainSelfHeal", 0), ("UnitsGainSelfHeal", 0),
                ("RefinerySmokeFrames", 25), ("BaseNormal", True), ("EligibileForAllyBuilding", False),
                ("EligibleForDelayKill", False), ("NeedsEngineer", False), ("CaptureEvaEvent", -1),
                ("ProtectWithWall", False), ("MuzzleFlash", [(0, 0)] * 10), ("DamageFireOffsets", [(0, 0)] * 8),
                ("Wall", False), ("Weeder", False), ("Helipad", False), ("OrePurifier", False),
                ("FactoryPlant", False), ("Factory", 0), ("FreeUnit", None), ("HoverPad", False),
                ("IsTemple", False), ("IsPlug", False), ("SecretInfantry", None), ("SecretUnit", None),
                ("SecretBuilding", None), ("InfantryCostBonus", 1.0), ("UnitsCostBonus", 1.0),
                ("AircraftCostBonus", 1.0), ("BuildingsCostBonus", 1.0), ("DefensesCostBonus", 1.0),
                ("TogglePower", True), ("BuildupSound", -1), ("PackupSound", -1), ("CreateUnitSound", -1),
                ("UnitExitSound", -1), ("UnitEnterSound", -1), ("WorkingSound", -1), ("NotWorkingSound", -1),
                ("UnitRepair", False), ("UnitReload", False), ("Bunker", False), ("Cloning", False),
                ("Grinding", False), ("UnitAbsorb", False), ("InfantryAbsorb", False), ("SecretLab", False),
                ("DockUnload", False), ("Gate", False), ("SAM", False), ("ConstructionYard", False),
                ("NukeSilo", False), ("Refinery", False), ("WeaponsFactory", False), ("LaserFencePost", False),
                ("LaserFence", False), ("FirestormWall", False), ("Hospital", False), ("Armory", False),
                ("AegisBarracks", False), ("VEILBarracks", False), ("KaldorBarracks", False),
                ("EMPulseCannon", False), ("TickTank", False), ("ChargedAnimTime", 999.0), ("SuperWeapon", -1),
                ("SuperWeapon2", -1), ("CloakGenerator", False), ("SensorArray", False),
                ("CloakRadiusInCells", 20), ("PsychicDetectionRadius", 0), ("BarrelStartPitch", 64),
                ("DeployFacing", 128), ("LightVisibility", 5000), ("LightIntensity", 0),
                ("LightRedTint", 1000000), ("LightGreenTint", 1000000), ("LightBlueTint", 1000000),
                ("GateCloseDelay", 0.0), ("InvisibleInGame", False), ("PowersUpBuilding", ""),
                ("PowersUpToLevel", -1), ("BridgeRepairHut", False), ("HasStupidGuardMode", True),
                ("CrateBeneath", False), ("CrateBeneathIsMoney", False), ("LeaveRubble", False),
                ("PlaceAnywhere", False), ("ICBMLauncher", False), ("Artillary", False),
                ("TargetCoordOffset", (0, 0, 0)), ("ExitCoord", (0, 0, 0)), ("AIBuildThis", False),
                ("IsBaseDefense", False), ("IsThreatRatingNode", False), ("ConcentricRadialIndicator", False),
                ("PowerBonus", 0), ("PowerDrain", 0), ("ExtraPowerBonus", 0), ("ExtraPowerDrain", 0),
                ("Height", 2), ("OccupyHeight", 2), ("Recoilless", False), ("DoubleThick", False),
                ("Flat", False), ("SiloDamage", False), ("ChargeAnim", False), ("IsAnimDelayedFire", False),
                ("DelayedFireDelay", 0), ("ToOverlay", None), ("Foundation", 0), ("MidPoint", 0),
                ("DoorStages", 0), ("DamagedDoor", False), ("TerrainPalette", False), ("GateStages", 9),
                ("PrimaryFirePixelOffset", UNSET), ("SecondaryFirePixelOffset", UNSET),
                ("PrimaryFireDualOffset", False), ("ExtraDamageStage", True), ("SpecialZOverlayZAdjust", 0),
                ("NormalZAdjust", 0), ("ZShapePointMove", (0, 0)), ("ExtraLight", 0), ("DemandLoad", False),
                ("DemandLoadBuildup", False), ("FreeBuildup", False), ("CanHideThings", True),
                ("CanBeHidden", True), ("AddOccupy", [UNSET] * 8), ("RemoveOccupy", [UNSET] * 8),
                ("QueueingCell", (0, 0)), ("Buildup", ""), ("TurretAnimIsVoxel", False),
                ("BarrelAnimIsVoxel", False), ("VoxelBarrelFile", ""),
                ("VoxelBarrelOffsetToPitchPivotPoint", (0, 0, 0)),
                ("VoxelBarrelOffsetToRotatePivotPoint", (0, 0, 0)),
                ("VoxelBarrelOffsetToBuildingPivotPoint", (0, 0, 0)), ("VoxelBarrelOffsetToBarrelEnd", (0, 0, 0)),
                ("Upgrades", 0), ("NumberOfDocks", 1), ("DockingOffsets", [(0, 0, 0)]), ("BarrelScale", 1.0),
                ("ImageFile", "")]:
            m[name] = value
        m["Anims"] = [[0, 1, 0] if i != 3 else [0, 0, 0] for i in range(6)]
        self.slot_names = SLOTS_QM if self.qm else SLOTS_TV2
        self.slots = {name: Slot() for name in self.slot_names}
        self.shapes = {}  # member -> (width, height, frames) of the shape it holds
        self.image = None  # the image's file when one loaded


class BuildingReader:
    """Reads a building type's own keys for the rules model `rules`, after its techno keys."""

    def __init__(self, rules):
        self.r = rules
        self.qm = rules.qm

    def header(self, name):
        data = self.r.entry(name)
        if data is None or len(data) < 8:
            return None
        return struct.unpack_from("<hhh", data, 2)

    def lettered(self, stem):
        """STEM.SHP, then with the generic letter; without a theater the first letter stays."""
        name = stem + ".SHP"
        found = self.header(name)
        if found is None and has_letters(name):
            found = self.header(name[0] + "G" + name[2:])
        return found

    def read(self, ini, t):
        r, b, m, c = self.r, t.building, t.building.m, t.techno.m
        art, i, a = r.art, t.id, t.obj["Image"]
        qm = self.qm

        def rb(key, section=None, source=None):
            m[key] = (source or ini).get_bool(section or i, key, m[key])

        def ri(key, section=None, source=None):
            m[key] = (source or ini).get_int(section or i, key, m[key])

        def point(source, section, key, current):
            text = source.get_string(section, key, "", 64)
            return scan_ints(text, current) if text else current

        def text(source, section, key, size, current, stem=False):
            value = source.get_string(section, key, "", min(size, 128))
            if not value or (stem and not is_file_stem(value)):
                return current
            return value

        # 2.
        cat = ini.get_string(i, "BuildCat", BUILD_CATS[m["BuildCat"]], 32)
        m["BuildCat"] = next((v for v in BUILD_CAT_ORDER if same(BUILD_CATS[v], cat)), 0)
        if qm:
            for key in ("AntiInfantryValue", "AntiArmorValue", "AntiAirValue"):
                ri(key)
        rb("HasSpotlight")
        for key in ("HalfDamageSmokeLocation1", "HalfDamageSmokeLocation2"):
            m[key] = point(ini, i, key, m[key])
        rb("Radar")
        rb("SpySat")
        # 3.
        c["SpeedType"] = 5 if ini.get_bool(i, "WaterBound", c["SpeedType"] == 5) else -1
        # 4.
        ri("Adjacent")
        for key in ["Capturable", "Powered"] + (["PoweredSpecial"] if qm else []) + [
                "Overpowerable", "Spyable", "CanC4", "WantsExtraSpace", "Bib", "Unsellable", "ClickRepairable",
                "CanBeOccupied"] + (["CanOccupyFire"] if qm else []) + ["ShowOccupantPips"]:
            rb(key)
        for key in ["MaxNumberOccupants", "NumberImpassableRows", "ProduceCashStartup", "ProduceCashAmount",
                    "ProduceCashDelay"] + (["InfantryGainSelfHeal", "UnitsGainSelfHeal", "RefinerySmokeFrames"]
                                           if qm else []):
            ri(key)
        for key in ("BaseNormal", "EligibileForAllyBuilding", "EligibleForDelayKill", "NeedsEngineer"):
            rb(key)
        if qm:
            if ini.get_string(i, "CaptureEvaEvent", "", 100):
                m["CaptureEvaEvent"] = -1  # no voice is known until the voice list is read
        elif m["NeedsEngineer"]:
            c["Sight"] = 6
        rb("ProtectWithWall")
        # 5.
        flashes = list(m["MuzzleFlash"])
        for n in range(min(m["MaxNumberOccupants"], 10)):
            read = point(art, a, "MuzzleFlash%d" % n, UNSET)
            flashes[n] = (0, 0) if read == UNSET else read
        m["MuzzleFlash"] = flashes
        # 6.
        fires = list(m["DamageFireOffsets"])
        for n in range(8):
            read = point(art, a, "DamageFireOffset%d" % n, UNSET)
            if read == UNSET:
                fires[n] = (0, 0)
                break
            fires[n] = read
        m["DamageFireOffsets"] = fires
        # 7.
        for key in ["Wall", "Weeder", "Helipad", "OrePurifier"] + (["FactoryPlant"] if qm else []):
            rb(key)
        default = RTTI_NAMES[m["Factory"]] if 0 <= m["Factory"] < len(RTTI_NAMES) else "Unknown"
        kind = ini.get_string(i, "Factory", default, 32)
        m["Factory"] = next((v for v, n in enumerate(RTTI_NAMES) if same(n, kind)), 0)
        m["FreeUnit"] = self.type_key(ini, i, "FreeUnit", "UnitTypes", m["FreeUnit"])
        for key in ("HoverPad", "IsTemple", "IsPlug"):
            rb(key)
        if qm:
            for key, kind in (("SecretInfantry", "InfantryTypes"), ("SecretUnit", "UnitTypes"),
                              ("SecretBuilding", "BuildingTypes")):
                m[key] = self.type_key(ini, i, key, kind, m[key])
            for key in ("InfantryCostBonus", "UnitsCostBonus", "AircraftCostBonus", "BuildingsCostBonus",
                        "DefensesCostBonus"):
                m[key] = to_float32(ini.get_float(i, key, m[key]))
        rb("TogglePower")
        # 8. No sound is known until the sound list is read: the members keep their values.
        # 9.
        for key in ["UnitRepair", "UnitReload"] + (["Bunker"] if qm else []) + ["Cloning"] + (
                ["Grinding", "UnitAbsorb", "InfantryAbsorb", "SecretLab"] if qm else []) + [
                "DockUnload", "Gate", "SAM", "ConstructionYard", "NukeSilo", "Refinery", "WeaponsFactory",
                "LaserFencePost", "LaserFence", "FirestormWall", "Hospital", "Armory", "AegisBarracks",
                "VEILBarracks"] + (["KaldorBarracks"] if qm else []) + ["EMPulseCannon", "TickTank"]:
            rb(key)
        m["ChargedAnimTime"] = to_float32(ini.get_float(i, "ChargedAnimTime", m["ChargedAnimTime"]))
        for key in ("SuperWeapon", "SuperWeapon2"):
            m[key] = self.super_weapon(ini, i, key, m[key])
        rb("CloakGenerator")
        rb("SensorArray")
        radius = ini.get_int(i, "CloakRadiusInCells", m["CloakRadiusInCells"]) & 0xFF
        m["CloakRadiusInCells"] = radius - 256 if radius >= 128 else radius
        ri("PsychicDetectionRadius")
        # 10.
        for key in ["BarrelStartPitch"] + (["DeployFacing"] if qm else []):
            m[key] = wrap32(ini.get_int(i, key, m[key] >> 5) * 32)
        # 11.
        ri("LightVisibility")
        for key in ("LightIntensity", "LightRedTint", "LightGreenTint", "LightBlueTint"):
            current = m[key]
            fallback = float(abs(current) // 1000 * (1 if current >= 0 else -1))
            m[key] = trunc32(ini.get_float(i, key, fallback) * 1000.0 + 0.1)
        m["GateCloseDelay"] = ini.get_float(i, "GateCloseDelay", m["GateCloseDelay"])
        # 12.
        rb("InvisibleInGame")
        if m["InvisibleInGame"]:
            c["Invisible"] = True
            c["RadarVisible"] = False
        # 13.
        m["PowersUpBuilding"] = text(ini, i, "PowersUpBuilding", 25, m["PowersUpBuilding"])
        ri("PowersUpToLevel")
        for key in ("BridgeRepairHut", "HasStupidGuardMode", "CrateBeneath", "CrateBeneathIsMoney", "LeaveRubble",
                    "PlaceAnywhere", "ICBMLauncher", "Artillary"):
            rb(key)
        for key in ("TargetCoordOffset", "ExitCoord"):
            m[key] = point(ini, i, key, m[key])
        for key in ("AIBuildThis", "IsBaseDefense", "IsThreatRatingNode", "ConcentricRadialIndicator"):
            rb(key)
        # 14.
        c["RotCount"] = 32 if c["Turret"] else 1
        # 15.
        power = ini.get_int(i, "Power", m["PowerBonus"] if m["PowerBonus"] >= 1 else negated(m["PowerDrain"]))
        m["PowerBonus"] = max(power, 0)
        m["PowerDrain"] = max(negated(power), 0)
        extra = ini.get_int(i, "ExtraPower",
                            m["ExtraPowerBonus"] if m["ExtraPowerBonus"] >= 1 else negated(m["ExtraPowerDrain"]))
        if extra >= 0:
            m["ExtraPowerBonus"] = extra
        else:
            m["ExtraPowerBonus"] = 0
            m["ExtraPowerDrain"] = negated(extra)
        # 16.
        m["Height"] = art.get_int(a, "Height", m["Height"])
        m["OccupyHeight"] = art.get_int(a, "OccupyHeight", m["Height"])
        for key in ["Recoilless"] + (["DoubleThick"] if qm else []) + ["Flat", "SiloDamage", "ChargeAnim",
                                                                      "IsAnimDelayedFire"]:
            rb(key, a, art)
        ri("DelayedFireDelay", a, art)
        m["ToOverlay"] = self.type_key(art, a, "ToOverlay", "OverlayTypes", m["ToOverlay"])
        # 17.
        first = self.foundation(art, a, m["Foundation"])
        own = self.foundation(art, i, first)
        m["Foundation"] = own if own != 0 else first
        # 18.
        for key in ("MidPoint", "DoorStages"):
            ri(key, a, art)
        rb("DamagedDoor", a, art)
        rb("TerrainPalette", a, art)
        ri("GateStages", a, art)
        for key in ("PrimaryFirePixelOffset", "SecondaryFirePixelOffset"):
            m[key] = point(art, a, key, m[key])
        rb("PrimaryFireDualOffset", a, art)
        rb("ExtraDamageStage", a, art)
        ri("SpecialZOverlayZAdjust", a, art)
        ri("NormalZAdjust", a, art)
        m["ZShapePointMove"] = point(art, a, "ZShapePointMove", m["ZShapePointMove"])
        light = art.get_int(a, "ExtraLight", m["ExtraLight"]) & 0xFFFF
        m["ExtraLight"] = light - 65536 if light >= 32768 else light
        if not qm:
            for key in ("DemandLoad", "DemandLoadBuildup", "FreeBuildup"):
                rb(key, a, art)
        rb("CanHideThings", i, art)
        if not qm:
            rb("CanBeHidden", i, art)
        # 19.
        m["AddOccupy"] = [point(art, a, "AddOccupy%d" % n, UNSET) for n in range(1, 9)]
        m["RemoveOccupy"] = [point(art, a, "RemoveOccupy%d" % n, UNSET) for n in range(1, 9)]
        # 20.
        m["QueueingCell"] = point(art, a, "QueueingCell", (0, 0))
        # 22.
        m["Buildup"] = text(art, a, "Buildup", 16, m["Buildup"], stem=True)
        self.fetch_normal_image(t)
        # 23.
        for key, state in (("AnimIdle", 1), ("AnimActive", 2), ("AnimAux1", 4), ("AnimAux2", 5)):
            current = m["Anims"][state]
            value = art.get_string(a, key, "%d,%d,%d" % tuple(current), 128)
            if value:
                m["Anims"][state] = list(scan_ints(value, current))
        # 24.
        for prefix in SLOT_READING:
            if prefix not in b.slots:
                continue
            slot = b.slots[prefix]
            self.slot_names(art, a, a, prefix, slot)
            if not any(slot.names):
                continue
            source = b.slots[POSITION_FROM.get(prefix, prefix)]
            self.slot_position(art, a, prefix, slot, source)
            if prefix not in NO_POWER_KEYS:
                keys = ["Powered", "PoweredLight"] + (["PoweredEffect", "PoweredSpecial"] if qm else [])
                for n, key in enumerate(keys):
                    slot.flags[n] = art.get_bool(a, prefix + key, slot.flags[n])
        turret = b.slots["TurretAnim"]
        self.slot_names(ini, i, a, "TurretAnim", turret)
        self.slot_position(ini, i, "TurretAnim", turret, turret)
        # 25.
        rb("TurretAnimIsVoxel")
        rb("BarrelAnimIsVoxel")
        m["VoxelBarrelFile"] = text(ini, i, "VoxelBarrelFile", 16, m["VoxelBarrelFile"], stem=True)
        for key in ("VoxelBarrelOffsetToPitchPivotPoint", "VoxelBarrelOffsetToRotatePivotPoint",
                    "VoxelBarrelOffsetToBuildingPivotPoint", "VoxelBarrelOffsetToBarrelEnd"):
            m[key] = point(ini, i, key, m[key])
        ri("Upgrades")
        # 26.
        for j in range(1, min(m["Upgrades"], 3) + 1):
            slot = b.slots["PowerUp%d" % j]
            slot.names[0] = text(art, a, "PowerUp%dAnim" % j, 16, slot.names[0])
            slot.names[1] = text(art, a, "PowerUp%dDamagedAnim" % j, 16, slot.names[1])
            for n, key in enumerate(("LocXX", "LocYY", "LocZZ", "YSort")):
                slot.pos[n] = art.get_int(a, "PowerUp%d%s" % (j, key), slot.pos[n])
        # 27.
        # The docks size the radio slots: 0 to 64 of them.
        m["NumberOfDocks"] = max(0, min(ini.get_int(i, "NumberOfDocks", m["NumberOfDocks"]), 64))
        docks = list(m["DockingOffsets"])
        if m["NumberOfDocks"] > len(docks):
            docks += [(0, 0, 0)] * (m["NumberOfDocks"] - len(docks))
        for j in range(min(m["NumberOfDocks"], len(docks))):
            docks[j] = point(art, a, "DockingOffset%d" % j, docks[j])
        m["DockingOffsets"] = docks

    def type_key(self, ini, section, key, kind, current):
        value = ini.get_string(section, key, "", 128)
        return self.r.find_or_make(kind, value) if value else current

    def super_weapon(self, ini, section, key, current):
        weapons = self.r.lists["SuperWeaponTypes"]
        default = weapons[current].id if 0 <= current < len(weapons) else ""
        value = ini.get_string(section, key, default, 32)
        return next((n for n, w in enumerate(weapons) if same(w.id, value[:24])), -1) if value else -1

    def foundation(self, art, section, current):
        value = art.get_string(section, "Foundation", FOUNDATIONS[current] if 0 <= current < 22 else "", 32)
        return next((n for n, name in enumerate(FOUNDATIONS) if same(name, value)), 0)

    def slot_names(self, source, section, garrisoned_section, prefix, slot):
        for n, (where, suffix) in enumerate(((section, ""), (section, "Damaged"), (garrisoned_section, "Garrisoned"))):
            value = source.get_string(where, prefix + suffix, "", 16)
            if value:
                slot.names[n] = value
        for n in (1, 2):
            if not slot.names[n]:
                slot.names[n] = slot.names[0]

    def slot_position(self, source, section, prefix, slot, origin):
        slot.pos[0] = source.get_int(section, prefix + "X", origin.pos[0])
        slot.pos[1] = source.get_int(section, prefix + "Y", origin.pos[1])
        slot.pos[2] = source.get_int(section, prefix + "ZAdjust", slot.pos[2])
        slot.pos[3] = source.get_int(section, prefix + "YSort", slot.pos[3])

    def buildup_range(self, b, frames):
        m = b.m
        count = wrap32(m["GateStages"] + 1) if m["Gate"] else frames // 2
        rate = trunc32(self.r.member("General", "BuildupTime") * 900.0 / count) if count >= 1 else 1
        m["Anims"][0] = [0, count, rate]

    def fetch_normal_image(self, t):
        """The art of Read_INI's image step, without a theater: names keep their letters, and a name
        the archive lacks is tried once more with the generic letter."""
        b, m, art, section = t.building, t.building.m, self.r.art, t.obj["Image"]
        if not m["DemandLoadBuildup"] and m["Buildup"]:
            found = self.lettered(m["Buildup"])
            b.shapes["BuildupData"] = found
            if found is not None:
                self.buildup_range(b, max(found[2], 0))
        extras = ["DeployingAnim", "RoofDeployingAnim", "DoorAnim", "UnderDoorAnim"] + (
            ["Rubble"] if self.qm else []) + ["UnderRoofDoorAnim", "SpecialZOverlay", "BibShape"]
        for key in extras:
            if key == "Rubble":
                b.shapes["Rubble"] = None
            stem = art.get_string(section, key, "", 65)
            if not stem or not is_file_stem(stem):
                continue
            b.shapes[key] = self.lettered(stem)
        image = art.get_string(section, "Image", "", 65)
        if not image or not is_file_stem(image):
            image = section
        name = image + ".SHP"
        m["ImageFile"] = name[:19]
        if m["DemandLoad"]:
            # The image stays what the object type's reader loaded.
            b.image = m["ImageFile"] if t.art is not None else None
        else:
            b.image = None
            if self.header(name) is not None:
                b.image = m["ImageFile"]
            elif has_letters(name):
                name = name[0] + "G" + name[2:]
                m["ImageFile"] = name[:19]
                if self.header(name) is not None:
                    b.image = m["ImageFile"]

    # ---- the dump ----

    def lines(self, prefix, t):
        b, m, qm = t.building, t.building.m, self.qm
        out = []

        def show(value):
            if isinstance(value, bool):
                return "true" if value else "false"
            if isinstance(value, float):
                return repr(value)
            if isinstance(value, tuple):
                return ",".join(str(v) for v in value)
            if value is None:
                return "<none>"
            if hasattr(value, "id"):
                return value.id
            return str(value)

        def put(name, value):
            out.append("%s%s=%s" % (prefix, name, value if isinstance(value, str) and name in TEXTS else show(value)))

        X = {"PoweredSpecial", "CanOccupyFire", "InfantryGainSelfHeal", "UnitsGainSelfHeal", "RefinerySmokeFrames",
             "CaptureEvaEvent", "FactoryPlant", "SecretInfantry", "SecretUnit", "SecretBuilding", "InfantryCostBonus",
             "UnitsCostBonus", "AircraftCostBonus", "BuildingsCostBonus", "DefensesCostBonus", "Bunker", "Grinding",
             "UnitAbsorb", "InfantryAbsorb", "SecretLab", "KaldorBarracks", "DeployFacing", "DoubleThick"}
        B = {"CanBeHidden"}
        for name in DUMP_ORDER:
            if (name in X and not qm) or (name in B and qm):
                continue
            if name in ("MuzzleFlash", "DamageFireOffsets", "AddOccupy", "RemoveOccupy"):
                put(name, ";".join("%d,%d" % p for p in m[name]))
            elif name == "Anims":
                put(name, ";".join("%d,%d,%d" % tuple(s) for s in m["Anims"]))
            elif name == "BuildingAnim":
                slots = []
                for slot_name in b.slot_names:
                    s = b.slots[slot_name]
                    flags = s.flags if qm else s.flags[:2]
                    slots.append(",".join(s.names + [str(v) for v in s.pos] + [show(f) for f in flags]))
                put(name, ";".join(slots))
            elif name == "DockingOffsets":
                put(name, ";".join("%d,%d,%d" % p for p in m[name]))
            elif name == "Deploy_Facing":
                put(name, str(self.deploy_facing(m)))
            elif name.endswith("Header"):
                member = name[:-len("Header")]
                if member == "Rubble" and not qm:
                    continue
                found = b.shapes.get(member)
                put(name, "<none>" if found is None else "%d,%d,%d" % found)
            else:
                put(name, m[name])
        return out

    def deploy_facing(self, m):
        if self.qm:
            return m["DeployFacing"] & 0xFF
        if m["Artillary"]:
            return 0
        if m["SensorArray"] or m["TickTank"] or m["ICBMLauncher"]:
            return 64
        return 128

    # ---- the CRC ----

    def crc_bytes(self, t):
        """What the type feeds after its techno part, in the CRC's order."""
        b, m, qm = t.building, t.building.m, self.qm
        fed = bytearray()
        i32 = lambda v: struct.pack("<i", v)
        byte = lambda v: struct.pack("<b", int(v))
        fed += struct.pack("<d", m["GateCloseDelay"])
        for key in ("LightVisibility", "LightIntensity", "LightRedTint", "LightGreenTint", "LightBlueTint"):
            fed += i32(m[key])
        fed += m["Buildup"].encode("latin-1") + m["PowersUpBuilding"].encode("latin-1")
        for key in ("Adjacent", "Factory", "PowerBonus", "PowerDrain", "ExtraPowerBonus", "ExtraPowerDrain",
                    "Foundation", "Height", "OccupyHeight", "MidPoint", "DoorStages"):
            fed += i32(m[key])
        for state in m["Anims"]:
            fed += struct.pack("<3i", *state)
        for slot_name in b.slot_names:
            s = b.slots[slot_name]
            for name in s.names:
                fed += name.encode("latin-1").ljust(16, b"\0")
            fed += struct.pack("<4i", *s.pos)
            fed += bytes(int(f) for f in s.flags) if qm else bytes([int(s.flags[0]), int(s.flags[1]), 0, 0])
        fed += i32(m["Upgrades"]) + i32(m["SpecialZOverlayZAdjust"])
        for key in ("HoverPad", "IsPlug", "IsTemple", "HasSpotlight", "BaseNormal", "EligibileForAllyBuilding",
                    "NeedsEngineer", "Bib", "Wall", "Capturable", "Powered", "Unsellable", "Radar", "SpySat",
                    "ChargeAnim", "IsAnimDelayedFire"):
            fed += byte(m[key])
        fed += i32(m["DelayedFireDelay"])
        for key in ["SiloDamage", "UnitRepair", "UnitReload", "Cloning"] + (
                ["Grinding", "UnitAbsorb", "InfantryAbsorb", "SecretLab"] if qm else []) + [
                "Flat", "DockUnload", "Recoilless", "BridgeRepairHut", "Gate", "SAM", "ConstructionYard", "NukeSilo",
                "Refinery", "WeaponsFactory", "LaserFencePost", "LaserFence", "FirestormWall", "Helipad",
                "OrePurifier", "ExtraDamageStage", "Hospital", "Armory"]:
            fed += byte(m[key])
        fed += i32(m["GateStages"]) + i32(m["PowersUpToLevel"])
        for key in ("DamagedDoor", "InvisibleInGame", "TerrainPalette", "TurretAnimIsVoxel", "BarrelAnimIsVoxel"):
            fed += byte(m[key])
        fed += m["VoxelBarrelFile"].encode("latin-1")
        fed += struct.pack("<d", m["BarrelScale"])
        for key in ("VoxelBarrelOffsetToPitchPivotPoint", "VoxelBarrelOffsetToRotatePivotPoint",
                    "VoxelBarrelOffsetToBuildingPivotPoint", "VoxelBarrelOffsetToBarrelEnd"):
            fed += struct.pack("<3i", *m[key])
        for key in ("CrateBeneath", "LeaveRubble", "CrateBeneathIsMoney"):
            fed += byte(m[key])
        fed += i32(m["NumberOfDocks"]) + i32(m["BarrelStartPitch"])
        fed += byte(m["ConcentricRadialIndicator"])
        return bytes(fed)


def has_letters(name):
    return len(name) >= 2 and name[0] != "." and name[1] != "."


# The dump's lines in order; texts print as they are.
TEXTS = {"PowersUpBuilding", "Buildup", "VoxelBarrelFile", "ImageFile"}
DUMP_ORDER = [
    "BuildCat", "AntiInfantryValue", "AntiArmorValue", "AntiAirValue", "HasSpotlight", "HalfDamageSmokeLocation1",
    "HalfDamageSmokeLocation2", "Radar", "SpySat", "Adjacent", "Capturable", "Powered", "PoweredSpecial",
    "Overpowerable", "Spyable", "CanC4", "WantsExtraSpace", "Bib", "Unsellable", "ClickRepairable", "CanBeOccupied",
    "CanOccupyFire", "ShowOccupantPips", "MaxNumberOccupants", "NumberImpassableRows", "ProduceCashStartup",
    "ProduceCashAmount", "ProduceCashDelay", "InfantryGainSelfHeal", "UnitsGainSelfHeal", "RefinerySmokeFrames",
    "BaseNormal", "EligibileForAllyBuilding", "EligibleForDelayKill", "NeedsEngineer", "CaptureEvaEvent",
    "ProtectWithWall", "MuzzleFlash", "DamageFireOffsets", "Wall", "Weeder", "Helipad", "OrePurifier",
    "FactoryPlant", "Factory", "FreeUnit", "HoverPad", "IsTemple", "IsPlug", "SecretInfantry", "SecretUnit",
    "SecretBuilding", "InfantryCostBonus", "UnitsCostBonus", "AircraftCostBonus", "BuildingsCostBonus",
    "DefensesCostBonus", "TogglePower", "BuildupSound", "PackupSound", "CreateUnitSound", "UnitExitSound",
    "UnitEnterSound", "WorkingSound", "NotWorkingSound", "UnitRepair", "UnitReload", "Bunker", "Cloning",
    "Grinding", "UnitAbsorb", "InfantryAbsorb", "SecretLab", "DockUnload", "Gate", "SAM", "ConstructionYard",
    "NukeSilo", "Refinery", "WeaponsFactory", "LaserFencePost", "LaserFence", "FirestormWall", "Hospital",
    "Armory", "AegisBarracks", "VEILBarracks", "KaldorBarracks", "EMPulseCannon", "TickTank", "ChargedAnimTime",
    "SuperWeapon", "SuperWeapon2", "CloakGenerator", "SensorArray", "CloakRadiusInCells", "PsychicDetectionRadius",
    "BarrelStartPitch", "DeployFacing", "LightVisibility", "LightIntensity", "LightRedTint", "LightGreenTint",
    "LightBlueTint", "GateCloseDelay", "InvisibleInGame", "PowersUpBuilding", "PowersUpToLevel",
    "BridgeRepairHut", "HasStupidGuardMode", "CrateBeneath", "CrateBeneathIsMoney", "LeaveRubble",
    "PlaceAnywhere", "ICBMLauncher", "Artillary", "TargetCoordOffset", "ExitCoord", "AIBuildThis",
    "IsBaseDefense", "IsThreatRatingNode", "ConcentricRadialIndicator", "PowerBonus", "PowerDrain",
    "ExtraPowerBonus", "ExtraPowerDrain", "Height", "OccupyHeight", "Recoilless", "DoubleThick", "Flat",
    "SiloDamage", "ChargeAnim", "IsAnimDelayedFire", "DelayedFireDelay", "ToOverlay", "Foundation", "MidPoint",
    "DoorStages", "DamagedDoor", "TerrainPalette", "GateStages", "PrimaryFirePixelOffset",
    "SecondaryFirePixelOffset", "PrimaryFireDualOffset", "ExtraDamageStage", "SpecialZOverlayZAdjust",
    "NormalZAdjust", "ZShapePointMove", "ExtraLight", "DemandLoad", "DemandLoadBuildup", "FreeBuildup",
    "CanHideThings", "CanBeHidden", "AddOccupy", "RemoveOccupy", "QueueingCell", "Buildup", "Anims",
    "BuildingAnim", "TurretAnimIsVoxel", "BarrelAnimIsVoxel", "VoxelBarrelFile",
    "VoxelBarrelOffsetToPitchPivotPoint", "VoxelBarrelOffsetToRotatePivotPoint",
    "VoxelBarrelOffsetToBuildingPivotPoint", "VoxelBarrelOffsetToBarrelEnd", "Upgrades", "NumberOfDocks",
    "DockingOffsets", "BarrelScale", "Deploy_Facing", "ImageFile", "BuildupDataHeader", "DeployingAnimHeader",
    "RoofDeployingAnimHeader", "DoorAnimHeader", "UnderDoorAnimHeader", "RubbleHeader",
    "UnderRoofDoorAnimHeader", "SpecialZOverlayHeader", "BibShapeHeader",
]
