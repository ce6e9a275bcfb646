// Street lights ringing each start position on maps made for dusk and night.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "rmg/mapgen.h"
#include "rmg/rmgrand.h"

// Puts a ring of lamp buildings around each player's start waypoint, or none. Generate_Lights
// takes the number of lamps from this table by the time setting: none for 0 and 1, two for 2, four
// for 3. It turns the ring by a random angle, has Lights_Cell place each lamp eight cells out, and
// builds once all the cells are legal. A start that fails all its tries goes without.
int const MapGeneratorClass::_light_counts[4] = {0, 0, 2, 4};

namespace {

int const LIGHTS_TRIES = 21;
double const LIGHTS_RADIUS = 2048.0;
double const LIGHTS_TWO_PI = 2.0 * M_PI;

// The lights' cells stand where the engine's 16-bit direction of the angle points, not where the
// angle does: the round trip through the direction is what places them.
Cell Lights_Cell(int cx, int cy, double angle) {
    // The mask and the cast wrap the angle into a signed 16-bit turn. Angle 0 gives direction 0
    // and turned close to a quarter circle, so a start at cell (60, 60) gets its lamp at (60, 52).
    short const direction = short(int(angle * (-65534.0 / LIGHTS_TWO_PI)) & 0xFFFF);
    double const turned = double(int(direction) - 16383) * (-LIGHTS_TWO_PI / 65534.0);
    int const x = int(double(cx) + LIGHTS_RADIUS * std::cos(turned));
    int const y = int(double(cy) - LIGHTS_RADIUS * std::sin(turned));
    return Cell{short(x / 256), short(y / 256)};
}

} // namespace

void MapGeneratorClass::Generate_Lights() {
    int const type_index = BuildingTypeClass::From_Name("GALITE");
    if (type_index < 0) return;
    BuildingTypeClass* type = BuildingTypes[type_index];
    int const country = HouseTypeClass::From_Name("Special");
    HouseClass* house = country >= 0 ? House_From_HousesType(HousesType(country)) : nullptr;
    if (type == nullptr || house == nullptr) return;

    // The flag is raised after the early returns, so the restore at the end covers each path that
    // changed it.
    bool const saved = Debug_Map;
    Debug_Map = true;
    int const time = Settings.Time;
    int const n = time >= 0 && time < 4 ? _light_counts[time] : 0;
    int const k = n > 1 ? n : 1;
    Cell cells[4];
    for (int p = 0; p < Settings.NumPlayers; p++) {
        Cell const start = Scen->Get_Waypoint_Cell(p);
        int const cx = start.X * 256 + 128;
        int const cy = start.Y * 256 + 128;
        for (int attempt = 0; attempt < LIGHTS_TRIES; attempt++) {
            double const a = LIGHTS_TWO_PI * Random_Fraction();
            // Times 0 and 1 still use up one random draw per player before leaving, and leave
            // before n, which is 0, is divided by.
            if (time < 2) break;
            bool fits = true;
            for (int i = 0; i < k && fits; i++) {
                cells[i] = Lights_Cell(cx, cy, a + double(i) * LIGHTS_TWO_PI / double(n) - M_PI / 2.0);
                fits = Map.In_Radar(cells[i]) && type->Legal_Placement(cells[i], house);
            }
            if (!fits) continue;
            for (int i = 0; i < k; i++) {
                auto* light = new BuildingClass(type, house);
                Coord const at(cells[i].X * 256 + 128, cells[i].Y * 256 + 128, 0);
                // A lamp that cannot be put down is freed here; the rest of its ring stays.
                if (!light->Unlimbo(at, DirType{0, 0})) delete light;
            }
            break;
        }
    }
    Debug_Map = saved;
}
