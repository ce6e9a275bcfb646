// A harvester's hold: one gathering step in its cell and what the load is worth.
#include "display/mouse.h"
#include "foundation/globals.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"
#include "rules/rules.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace unit_harvest {

// How much slower a weed eater cuts than a harvester gathers.
int const WEED_RATE_FACTOR = 3;

} // namespace unit_harvest

bool UnitClass::Harvesting() {
    if (Destination != nullptr) return true;
    CellClass& cell = Map[Get_Cell()];
    if (Class != nullptr && Class->Harvester && Verdite_Load() < 1.0 && cell.Land == LAND_VERDITE) {
        if (Class->Weeder) {
            cell.Reduce_Weed();
            VerditeStorage.Amounts[0] += 1.0f;
            Stage.Set_Stage(0);
            Stage.Set_Rate(unit_harvest::WEED_RATE_FACTOR * Rule->HarvesterLoadRate);
            return true;
        }
        // The last bit of room is taken whole or not at all: half a unit of room takes nothing.
        // The room counts what the hold really holds, not the whole units the fill shows.
        double held = 0.0;
        for (float const part : VerditeStorage.Amounts) held += double(part);
        int amount = 1;
        double const room = double(Class->Storage) - held;
        if (room <= 1.0) amount = int(room);
        int const kind = cell.Verdite_Type_Here();
        int const taken = cell.Reduce_Verdite(amount);
        if (taken <= 0 || kind < 0 || kind >= 4) return false;
        VerditeStorage.Amounts[kind] += float(taken);
        Stage.Set_Stage(0);
        Stage.Set_Rate(Rule->HarvesterLoadRate);
        return true;
    }
    Stage.Set_Stage(0);
    Stage.Set_Rate(0);
    return false;
}

int UnitClass::Credit_Load() const {
    double value = 0.0;
    for (int kind = 0; kind < 4; kind++) {
        int const worth = kind < Verdites.Count() && Verdites[kind] != nullptr ? Verdites[kind]->Value : 0;
        value += double(VerditeStorage.Amounts[kind]) * double(worth);
    }
    double const multiplier = House != nullptr ? House->Income_Multiplier() : 1.0;
    return int(value * multiplier);
}

#if !TV2_EDITION_QM
double UnitClass::Weed_Load() const {
    if (Class == nullptr || !Class->Weeder || Class->Storage == 0) return 0.0;
    return double(VerditeStorage.Get_Total_Amount()) / double(Class->Storage);
}
#endif
