// The values of the techno types' member rows as text, as the dump prints them and the suites
// compare them: numbers, flags and reals as the rules rows print them, class identifiers in
// braces, points as "x,y,z", lists and type names comma-separated, weapon slots and arrays of
// records separated by semicolons, shapes by the file they are the cached copy of.
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "buildings/builtype.h"
#include "combat/weapon.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "graphics/scheme.h"
#include "rules/techtype.h"
#include "tests/engine/rules/rules_values.h"

// The copy the file layer hands out for a name.
inline void const* Cached_Art(char const* name) {
#if TV2_EDITION_QM
    return FileSystem::LoadFile(name, false);
#else
    // The address matters here, not the bytes. Shape_Text and the suites compare it with the
    // pointer a type holds, so a second copy of the same picture would count as another shape.
    return MixFileClass::Retrieve(name);
#endif
}

inline std::string Point_Text(TPoint3D<int> const& point) {
    return std::to_string(point.X) + "," + std::to_string(point.Y) + "," + std::to_string(point.Z);
}

inline std::string Type_Text(AbstractTypeClass const* type) {
    return type != nullptr ? type->IDName : "<none>";
}

// The first three fields print as numbers and the last eight as single bytes in memory order. The
// text is always 38 characters, which with its closing null fits the 40 of the buffer. The
// locomotor test writes this same text back as an INI value.
inline std::string Clsid_Text(CLSID const& id) {
    char text[40];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(id.Data1),
                  unsigned(id.Data2), unsigned(id.Data3), id.Data4[0], id.Data4[1], id.Data4[2], id.Data4[3],
                  id.Data4[4], id.Data4[5], id.Data4[6], id.Data4[7]);
    return text;
}

// The file a shape is the cached copy of: one of the candidates, "<none>" for none, "?" for another.
inline std::string Shape_Text(void const* shape, std::string const& first, std::string const& second = "") {
    if (shape == nullptr) return "<none>";
    for (std::string const& name : {first, second}) {
        // An empty candidate means the caller has no second name and is skipped. When both names
        // match, the first wins.
        if (!name.empty() && Cached_Art(name.c_str()) == shape) return name;
    }
    return "?";
}

// The row gives the address of its member inside the type, and its kind alone decides how those
// bytes are cast. A row with the wrong kind would misread the member without any error.
inline std::string Techno_Row_Text(TechnoMember const& row, TechnoTypeClass const& type) {
    void const* place = row.At(type);
    auto number = [&]() { return std::to_string(*static_cast<int const*>(place)); };
    switch (row.Kind()) {
    case TECHNO_INT:
    case TECHNO_LEPTON:
    case TECHNO_MPH:
    case TECHNO_SPEED_TYPE:
    case TECHNO_CATEGORY:
    case TECHNO_MZONE:
    case TECHNO_PIP_SCALE:
    case TECHNO_SCAN:
    case TECHNO_OWNERS:
    case TECHNO_SOUND:
        return number();
    case TECHNO_SBYTE:
        return std::to_string(int(*static_cast<signed char const*>(place)));
    case TECHNO_BOOL:
        return Flag_Text(*static_cast<bool const*>(place));
    case TECHNO_REAL:
    case TECHNO_ANGLE:
        return Real_Text(*static_cast<double const*>(place));
    case TECHNO_REAL32:
        // The float is widened first, so the digits are those of the double: a member set to 0.1
        // prints as 0.10000000149011612.
        return Real_Text(*static_cast<float const*>(place));
    case TECHNO_LOCOMOTOR:
        return Clsid_Text(*static_cast<CLSID const*>(place));
    case TECHNO_POINT:
    case TECHNO_OFFSET:
        return Point_Text(*static_cast<TPoint3D<int> const*>(place));
    case TECHNO_ABILITIES: {
        AbilityFlagsType const& flags = *static_cast<AbilityFlagsType const*>(place);
        std::string out;
        for (int i = 0; i < ABILITY_COUNT; ++i) {
            // The comma depends on the text so far and not on the index, as the first ability set
            // need not be number 0: abilities 0 and 5 give "0,5", ability 5 alone gives "5".
            if (flags[i]) out += (out.empty() ? "" : ",") + std::to_string(i);
        }
        return out;
    }
    case TECHNO_SOUND_LIST:
    case TECHNO_INT_LIST:
    case TECHNO_PREREQUISITES: {
        TypeList<int> const& list = *static_cast<TypeList<int> const*>(place);
        std::string out;
        for (int i = 0; i < list.Count(); ++i) out += (i ? "," : "") + std::to_string(list[i]);
        return out;
    }
    case TECHNO_TYPE:
        return Type_Text(*static_cast<AbstractTypeClass const* const*>(place));
    case TECHNO_TYPE_LIST: {
        std::string out;
        // The list is walked through the row's own operations, because the class of its elements
        // is not known here.
        for (int i = 0; i < row.Ops->Count(place); ++i)
            out += (i ? "," : "") + Type_Text(row.Ops->Type_At(place, i));
        return out;
    }
    case TECHNO_WEAPONS: {
        // One slot makes seven comma-separated fields: the weapon, three coordinates, the barrel's
        // length and thickness, and the turret flag.
        auto slot = [](WeaponDataStruct const& s) {
            return Type_Text(s.WeaponType) + "," + Point_Text(s.FLH) + "," + std::to_string(s.BarrelLength) +
                   "," + std::to_string(s.BarrelThickness) + "," + Flag_Text(s.TurretLocked);
        };
        WeaponDataStruct const* slots = static_cast<WeaponDataStruct const*>(place);
        std::string out;
        for (int i = 0; i < TechnoTypeClass::WEAPON_SLOTS; ++i) out += (i ? ";" : "") + slot(slots[i]);
        return out;
    }
    case TECHNO_INTS: {
        // Two lengths of array share this kind, and the row does not carry its length. The address
        // tells the turret weapons from the stages; a further array of this kind would be read
        // with the stage count.
        int const count = place == static_cast<void const*>(type.TurretWeapon)
                              ? int(TechnoTypeClass::WEAPON_SLOTS)
                              : int(TechnoTypeClass::STAGE_COUNT);
        int const* values = static_cast<int const*>(place);
        std::string out;
        for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(values[i]);
        return out;
    }
    case TECHNO_POINTS: {
        TPoint3D<int> const* points = static_cast<TPoint3D<int> const*>(place);
        std::string out;
        for (int i = 0; i < TechnoTypeClass::ALTERNATE_FLH_COUNT; ++i)
            out += (i ? ";" : "") + Point_Text(points[i]);
        return out;
    }
    case TECHNO_RECOIL: {
        TurretControl const& r = *static_cast<TurretControl const*>(place);
        return std::to_string(r.Travel) + "," + std::to_string(r.CompressFrames) + "," +
               std::to_string(r.RecoverFrames) + "," + std::to_string(r.HoldFrames) + "," + Flag_Text(r.Flag);
    }
    case TECHNO_TEXT:
        // The member is the character array itself, so its address is already the text.
        return static_cast<char const*>(place);
    case TECHNO_SHAPE: {
        // Both cameos share this kind and are told apart by address. Only the ordinary one may
        // hold the missing icon in place of its own file, so only it gets a second candidate.
        bool const alternate = place == static_cast<void const*>(&type.AltCameoData);
        std::string const name = std::string(alternate ? type.AltCameoName : type.CameoName) + ".SHP";
        return Shape_Text(*static_cast<void const* const*>(place), name, alternate ? "" : "XXICON.SHP");
    }
    case TECHNO_SCHEMES: {
        auto const* schemes = *static_cast<DynamicVectorClass<ColorScheme*> const* const*>(place);
        // Only the number of schemes is printed, so two palettes with equally many look alike
        // here. The suites compare the pointers where sharing matters.
        return schemes != nullptr ? std::to_string(schemes->Count()) : "<none>";
    }
    // A hook row has no single member to print. Techno_Values leaves such rows out before calling,
    // so the "?" below is not seen through it.
    case TECHNO_HOOK:
        break;
    }
    return "?";
}

// Every member row's value by the member's name.
inline std::map<std::string, std::string> Techno_Values(TechnoTypeClass const& type) {
    std::map<std::string, std::string> values;
    for (TechnoMember const& row : TechnoTypeClass::Members()) {
        if (row.Hook == nullptr) values[row.Name] = Techno_Row_Text(row, type);
    }
    return values;
}
