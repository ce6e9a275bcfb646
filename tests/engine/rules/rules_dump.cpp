// tv2_rules_dump_<edition> RULES [ART]: reads RULES as the main rules file (and ART as the art
// file) the way a scenario start does, then prints every value the rules object and the type
// lists hold, one "name=value" line each, for comparison with rules_model.py.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/suprtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "graphics/vanimtype.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "movies/movies.h"
#include "rules/rules.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/rules/rules_world.h"
#include "winport/core/paths.h"

namespace {

// A real as python3's repr writes it: the shortest digits that read back, fixed notation for
// exponents from -4 to 15 (with ".0" when integral), else d.ddde+XX.
std::string Real_Text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    bool const negative = text[0] == '-';
    if (negative) text.erase(0, 1);
    size_t const e = text.find('e');
    int const exponent = std::stoi(text.substr(e + 1));
    std::string digits = text.substr(0, e);
    if (digits.size() > 1) digits.erase(1, 1); // the point
    std::string out;
    if (exponent >= -4 && exponent < 16) {
        if (exponent < 0) {
            out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        } else if (int(digits.size()) <= exponent + 1) {
            out = digits + std::string(size_t(exponent + 1 - int(digits.size())), '0') + ".0";
        } else {
            out = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char exp[16];
        std::snprintf(exp, sizeof exp, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += exp;
    }
    return negative ? "-" + out : out;
}

std::string Flag_Text(bool value) {
    return value ? "true" : "false";
}

std::string Colour_Text(RGBClass const& colour) {
    return std::to_string(colour.Red) + "," + std::to_string(colour.Green) + "," +
           std::to_string(colour.Blue);
}

void Line(std::string const& name, std::string const& value) {
    std::fputs((name + "=" + value + "\n").c_str(), stdout);
}

// The members that a reader of this build sets, as "Section.Key=value".
void Dump_Members(RulesClass const& rules) {
    for (RulesMember const& row : RulesClass::Members()) {
        if (row.Section == nullptr || !row.In_Edition()) continue;
        void const* place = row.At(rules);
        std::string const name = std::string(row.Section) + "." + (row.Key != nullptr ? row.Key : "");
        switch (row.Kind()) {
        case RULES_INT:
        case RULES_LEPTON:
        case RULES_SOUND:
            Line(name, std::to_string(*static_cast<int const*>(place)));
            break;
        case RULES_REAL:
            Line(name, Real_Text(*static_cast<double const*>(place)));
            break;
        case RULES_REAL32:
            Line(name, Real_Text(*static_cast<float const*>(place)));
            break;
        case RULES_BOOL:
            Line(name, Flag_Text(*static_cast<bool const*>(place)));
            break;
        case RULES_RGB:
            Line(name, Colour_Text(*static_cast<RGBClass const*>(place)));
            break;
        case RULES_INT_LIST:
        case RULES_SOUND_LIST:
        case RULES_BUILDING_LIST: {
            TypeList<int> const& list = *static_cast<TypeList<int> const*>(place);
            std::string text;
            for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::to_string(list[i]);
            Line(name, text);
            break;
        }
        case RULES_TYPE:
        case RULES_TYPE_LIST: {
            std::string text;
            for (int i = 0; i < row.Ops->Count(place); ++i) {
                AbstractTypeClass const* type = row.Ops->Type_At(place, i);
                text += (i ? "," : "") + std::string(type != nullptr ? type->IDName : "<none>");
            }
            Line(name, text);
            break;
        }
        case RULES_DIFFICULTY: {
            DifficultyClass const& diff = *static_cast<DifficultyClass const*>(place);
            for (DifficultyField const& field : DifficultyFields) {
                Line(std::string(row.Section) + "." + field.Key,
                     field.Real != nullptr ? Real_Text(diff.*field.Real) : Flag_Text(diff.*field.Flag));
            }
            break;
        }
        case RULES_COLOR_TABLE: {
            RGBClass const* table = static_cast<RGBClass const*>(place);
            for (int i = 0; i < row.Ops->Count(place); ++i) {
                Line(std::string(row.Section) + "." + std::to_string(i), Colour_Text(table[i]));
            }
            break;
        }
        }
    }
}

template <class T> std::string Ids(DynamicVectorClass<T*> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::string(list[i]->IDName);
    return text;
}

template <class T> void Dump_Names(char const* name, DynamicVectorClass<T*> const& list) {
    for (int i = 0; i < list.Count(); ++i) {
        std::string const prefix = std::string(name) + "." + list[i]->IDName + ".";
        Line(prefix + "Name", list[i]->Name);
        Line(prefix + "UIName", list[i]->UIName);
        if constexpr (std::is_same_v<T, HouseTypeClass>) {
            Line(prefix + "Side", std::to_string(list[i]->Side));
        } else if constexpr (std::is_same_v<T, InfantryTypeClass>) {
            Line(prefix + "Cyborg", Flag_Text(list[i]->IsCyborg));
        } else if constexpr (std::is_same_v<T, WeaponTypeClass>) {
            WeaponTypeClass const* weapon = list[i];
            Line(prefix + "Damage", std::to_string(weapon->Damage));
            Line(prefix + "Burst", std::to_string(weapon->Burst));
            Line(prefix + "Speed", std::to_string(weapon->Speed));
            Line(prefix + "Range", std::to_string(weapon->Range));
            Line(prefix + "MinimumRange", std::to_string(weapon->MinimumRange));
            Line(prefix + "Projectile",
                 weapon->Projectile != nullptr ? weapon->Projectile->IDName : "<none>");
        } else if constexpr (std::is_same_v<T, BulletTypeClass>) {
            Line(prefix + "Arcing", Flag_Text(list[i]->Arcing));
            Line(prefix + "Floater", Flag_Text(list[i]->Floater));
            Line(prefix + "AA", Flag_Text(list[i]->AA));
        }
    }
}

#define EACH_LIST(DO)                                                                                        \
    DO(HouseTypes)                                                                                           \
    DO(OverlayTypes)                                                                                         \
    DO(SuperWeaponTypes)                                                                                     \
    DO(Warheads)                                                                                             \
    DO(SmudgeTypes)                                                                                          \
    DO(TerrainTypes)                                                                                         \
    DO(BuildingTypes)                                                                                        \
    DO(UnitTypes)                                                                                            \
    DO(AircraftTypes)                                                                                        \
    DO(InfantryTypes)                                                                                        \
    DO(AnimTypes)                                                                                            \
    DO(VoxelAnimTypes)                                                                                       \
    DO(ParticleTypes)                                                                                        \
    DO(ParticleSystemTypes)                                                                                  \
    DO(Weapons)                                                                                              \
    DO(BulletTypes)                                                                                          \
    DO(TeamTypes)                                                                                            \
    DO(TaskForces)                                                                                           \
    DO(ScriptTypes)

bool Load(HXINIClass& ini, char const* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    std::string const bytes = text.str();
    BufferStraw straw(bytes.data(), int(bytes.size()));
    ini.Load(straw, false);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s RULES [ART]\n", argv[0]);
        return 64;
    }
    std::string const rules_path = argv[1];
    size_t const slash = rules_path.rfind('/');
    std::string const folder = slash == std::string::npos ? "." : rules_path.substr(0, slash);
    // The language rules, when there are any, lie beside the main file.
    tv2port::set_data_dir(folder.c_str());

    HXINIClass rules_ini;
    if (!Load(rules_ini, argv[1]) || (argc == 3 && !Load(ArtINI, argv[2]))) {
        std::fprintf(stderr, "%s: cannot read the rules files\n", argv[0]);
        return 66;
    }
    RuleINI = &rules_ini;
    Rule = new RulesClass;
    Rule->Initialize(rules_ini);
    Rule->Do_Movies(ArtINI);

    Dump_Members(*Rule);
#define LIST_LINE(list) Line(#list, Ids(list));
    EACH_LIST(LIST_LINE)
    for (int i = 0; i < Sides.Count(); ++i) {
        std::string text;
        for (int h = 0; h < Sides[i]->Houses.Count(); ++h)
            text += (h ? "," : "") + std::to_string(Sides[i]->Houses[h]);
        Line(std::string("Side.") + Sides[i]->IDName, text);
    }
    Line("Schemes", std::to_string(ColorSchemes.Count()));
    std::string movies;
    for (int i = 0; i < Movies.Count(); ++i) movies += (i ? "," : "") + std::string(Movies[i]);
    Line("Movies", movies);
#define NAME_LINES(list) Dump_Names(#list, list);
    EACH_LIST(NAME_LINES)
    std::fflush(stdout);
    Clear_Rules_World();
    return 0;
}
