// tv2_objects_probe_<edition>: answers questions about the object roots, one line per command,
// the answers separated by blanks. Each argument is one command with its words; without
// arguments the commands are read from the standard input, one a line.
//   ids                    the numbers of two things made without a scenario, then of three
//                          made after Clear_Scenario
//   waypoint-name N...     the waypoint names of the numbers
//   waypoint-from NAME...  the waypoint numbers of the names
//   target-cell X Y        the packed value and kind of a cell's target
//   target-coord X Y Z     the same of a coordinate's (base edition)
//   mission-from NAME      the mission of a name, which may hold blanks
//   direction              the directions from a vehicle to vehicles one cell north, east,
//                          south and west of it
//   fall R N               the next N fall rates from rate R without parachute, default rules,
//                          flat map
//   on-ground H...         1 or 0: a vehicle at each height above the ground is on the ground
//   damage FULL RED OLD HIT  the result's name when a vehicle of full strength FULL at OLD, with
//                          "ConditionRed" RED, takes HIT ignoring defences
//   factory COST FRAMES    the frames a step of a vehicle of that cost and build time, then
//                          each step's price, for a house with just the money for it
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "houses/house.h"
#include "objects/factory.h"
#include "objects/mission.h"
#include "objects/target.h"
#include "objects/waypoint.h"
#include "tests/engine/objects/saved_things.h"

namespace {

std::string Ids() {
    delete Scen;
    Scen = nullptr;
    std::string out;
    for (int i = 0; i < 2; i++) out += std::to_string(TestThing().ID) + " ";
    Scen = new ScenarioClass;
    Clear_Scenario();
    for (int i = 0; i < 3; i++) out += std::to_string(TestThing().ID) + (i < 2 ? " " : "");
    return out;
}

UnitTypeClass* WorldType = nullptr;

// Default rules, a flat 50 x 50 map and an active game, made once.
UnitTypeClass* World() {
    UnitTypeClass*& type = WorldType;
    if (type != nullptr) return type;
    Rule = new RulesClass;
    Map.One_Time();
    Map.Init_Clear();
    Map.Set_Map_Dimensions(TRect<int>(0, 0, 50, 50));
    Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
    // A vehicle's frame runs its mission, whose pace draws from the scenario's generator.
    if (Scen == nullptr) Scen = new ScenarioClass;
    GameActive = true;
    type = UnitTypeClass::Find_Or_Make("PROBE");
    type->Strength = 100;
    return type;
}

void Leave_World() {
    if (WorldType == nullptr) return;
    delete WorldType;
    WorldType = nullptr;
    Map.Free_Cells();
    delete Rule;
    Rule = nullptr;
}

Coord const Centre(25 * 256 + 128, 25 * 256 + 128, 0);

std::string Directions() {
    UnitClass unit(World());
    unit.Location = Centre;
    std::string out;
    for (Coord const step : {Coord(0, -256, 0), Coord(256, 0, 0), Coord(0, 256, 0), Coord(-256, 0, 0)}) {
        UnitClass other(World());
        other.Location = Centre + step;
        out += (out.empty() ? "" : " ") + std::to_string(unit.GetTargetDirection(&other).Raw);
    }
    return out;
}

std::string Fall(int rate, int count) {
    UnitClass unit(World());
    unit.Unlimbo(Coord(Centre.X, Centre.Y, 1000000), DirType{0, 0});
    unit.IsFalling = true;
    unit.FallRate = rate;
    std::string out;
    for (int i = 0; i < count; i++) {
        unit.AI();
        out += (i == 0 ? "" : " ") + std::to_string(unit.FallRate);
    }
    unit.Limbo();
    return out;
}

std::string On_Ground(std::vector<std::string> const& heights) {
    UnitClass unit(World());
    unit.Unlimbo(Centre, DirType{0, 0});
    std::string out;
    for (size_t i = 1; i < heights.size(); i++) {
        unit.Set_Height_AGL(std::atoi(heights[i].c_str()));
        out += (i == 1 ? "" : " ") + std::string(unit.On_Ground() ? "1" : "0");
    }
    unit.Limbo();
    return out;
}

std::string Damage(int full, double red, int old, int hit) {
    UnitTypeClass* type = World();
    type->Strength = full;
    Rule->ConditionRed = red;
    UnitClass unit(type);
    unit.Strength = old;
    static char const* const names[] = {"RESULT_NONE",      "RESULT_DAMAGED",   "RESULT_BELOW_HALF",
                                        "RESULT_BELOW_RED", "RESULT_DESTROYED", "RESULT_GONE"};
    return names[unit.Take_Damage(hit, 0, nullptr, nullptr, true)];
}

// A vehicle type whose vehicles take a chosen time to build (no build factor, low power or
// second factory changes it).
class TimedType : public UnitTypeClass {
public:
    TimedType(int cost, int frames) : UnitTypeClass("TIMED"), Frames(frames) { Cost = cost; }
    ObjectClass* Create_One_Of(HouseClass* house) const override {
        return new UnitClass(const_cast<TimedType*>(this), house);
    }
    int Time_To_Build() const override { return Frames; }
    int Frames;
};

std::string Factory(int cost, int frames) {
    World();
    TimedType type(cost, frames);
    HouseClass house(nullptr);
    house.Balance = cost;
    FactoryClass factory;
    if (!factory.Set(type, house) || !factory.Start()) return "error: production does not start";
    std::string out = std::to_string(factory.Production.Rate);
    for (int frame = 0; frame < 54 * 256 && !factory.Has_Completed(); frame++) {
        const int before = house.Balance;
        Frame++;
        factory.AI();
        if (factory.Production.IsChanged) out += " " + std::to_string(before - house.Balance);
    }
    factory.Abandon();
    return out;
}

std::string Target(TargetClass const& target) {
    return std::to_string(target.Value) + " " + std::to_string(int(target.Kind));
}

// One command's answer; false for a command that is not one.
bool Answer(std::vector<std::string> const& words, std::string& out) {
    if (words.empty()) return false;
    std::string const& command = words[0];
    const size_t count = words.size() - 1;
    if (command == "ids" && count == 0) {
        out = Ids();
        return true;
    }
    if (command == "waypoint-name") {
        for (size_t i = 1; i < words.size(); i++) {
            out += Waypoint_To_Name(std::atoi(words[i].c_str()));
            if (i + 1 < words.size()) out += " ";
        }
        return true;
    }
    if (command == "waypoint-from") {
        for (size_t i = 1; i < words.size(); i++) {
            out += std::to_string(Waypoint_From_Name(words[i].c_str()));
            if (i + 1 < words.size()) out += " ";
        }
        return true;
    }
    if (command == "target-cell" && count == 2) {
        out =
            Target(TargetClass(Cell(short(std::atoi(words[1].c_str())), short(std::atoi(words[2].c_str())))));
        return true;
    }
#if !TV2_EDITION_QM
    if (command == "target-coord" && count == 3) {
        out = Target(TargetClass(
            Coord(std::atoi(words[1].c_str()), std::atoi(words[2].c_str()), std::atoi(words[3].c_str()))));
        return true;
    }
#endif
    if (command == "direction" && count == 0) {
        out = Directions();
        return true;
    }
    if (command == "fall" && count == 2) {
        out = Fall(std::atoi(words[1].c_str()), std::atoi(words[2].c_str()));
        return true;
    }
    if (command == "on-ground") {
        out = On_Ground(words);
        return true;
    }
    if (command == "damage" && count == 4) {
        out = Damage(std::atoi(words[1].c_str()), std::atof(words[2].c_str()), std::atoi(words[3].c_str()),
                     std::atoi(words[4].c_str()));
        return true;
    }
    if (command == "factory" && count == 2) {
        out = Factory(std::atoi(words[1].c_str()), std::atoi(words[2].c_str()));
        return true;
    }
    if (command == "mission-from" && count >= 1) {
        std::string name = words[1];
        for (size_t i = 2; i < words.size(); i++) name += " " + words[i];
        out = std::to_string(int(MissionClass::Mission_From_Name(name.c_str())));
        return true;
    }
    return false;
}

std::vector<std::string> Words(std::string const& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> commands;
    for (int i = 1; i < argc; i++) commands.push_back(argv[i]);
    if (argc == 1) {
        for (std::string line; std::getline(std::cin, line);) commands.push_back(line);
    }
    int status = 0;
    for (std::string const& command : commands) {
        std::string out;
        if (!Answer(Words(command), out)) {
            std::printf("error: not a command of the %s edition: %s\n", TV2_EDITION_WORD, command.c_str());
            status = 2;
            continue;
        }
        std::printf("%s\n", out.c_str());
    }
    Leave_World();
    return status;
}
