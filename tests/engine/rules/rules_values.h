// The values of the rules object's member rows as text, as the dump prints them and the suites
// compare them: reals as python3's repr writes them, flags, colours, lists and type names.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "objects/abstype.h"
#include "rules/difficulty.h"
#include "rules/rules.h"

// A real as python3's repr writes it: the shortest digits that read back, fixed notation for
// exponents from -4 to 15 (with ".0" when integral), else d.ddde+XX.
inline std::string Real_Text(double value) {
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

inline std::string Flag_Text(bool value) {
    return value ? "true" : "false";
}

inline std::string Colour_Text(RGBClass const& colour) {
    return std::to_string(colour.Red) + "," + std::to_string(colour.Green) + "," +
           std::to_string(colour.Blue);
}

// The "Section.Key" names (a row without a section or key goes by its member's name) and values of one row:
// one for most kinds, one per field or entry of a whole section.
inline std::vector<std::pair<std::string, std::string>> Row_Values(RulesMember const& row,
                                                                   RulesClass const& rules) {
    std::vector<std::pair<std::string, std::string>> out;
    auto Line = [&out](std::string const& name, std::string const& value) { out.emplace_back(name, value); };
    void const* place = row.At(rules);
    std::string const section = row.Section != nullptr ? row.Section : row.Name;
    std::string const name = section + "." + (row.Key != nullptr ? row.Key : row.Name);
    switch (row.Kind()) {
    case RULES_INT:
    case RULES_LEPTON:
    case RULES_SOUND:
    case RULES_CRATE:
    case RULES_MPH:
    case RULES_PERCENT:
    case RULES_WHOLE:
    case RULES_FRAMES:
    case RULES_THOUSANDTHS:
    case RULES_FACING:
        Line(name, std::to_string(*static_cast<int const*>(place)));
        break;
    case RULES_BYTE:
        Line(name, std::to_string(*static_cast<signed char const*>(place)));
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
            Line(section + "." + field.Key,
                 field.Real != nullptr ? Real_Text(diff.*field.Real) : Flag_Text(diff.*field.Flag));
        }
        break;
    }
    case RULES_COLOR_TABLE: {
        RGBClass const* table = static_cast<RGBClass const*>(place);
        for (int i = 0; i < row.Ops->Count(place); ++i) {
            Line(section + "." + std::to_string(i), Colour_Text(table[i]));
        }
        break;
    }
    }
    return out;
}

// Every value of the member rows of this edition, by "Section.Key" (a key read into two members
// shows the second).
inline std::map<std::string, std::string> Member_Values(RulesClass const& rules) {
    std::map<std::string, std::string> values;
    for (RulesMember const& row : RulesClass::Members()) {
        if (!row.In_Edition()) continue;
        for (auto const& [name, value] : Row_Values(row, rules)) values[name] = value;
    }
    return values;
}

// The names whose values differ, or that `before` lacks.
inline std::vector<std::string> Changed_Names(std::map<std::string, std::string> const& before,
                                              std::map<std::string, std::string> const& after) {
    std::vector<std::string> names;
    for (auto const& [name, value] : after) {
        auto found = before.find(name);
        if (found == before.end() || found->second != value) names.push_back(name);
    }
    return names;
}
