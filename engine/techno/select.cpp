// The member of the selection that answers a click: the most capable, then the nearest.
#include "techno/select.h"

#include <climits>
#include <cmath>

#include "foundation/globals.h"
#include "objects/object.h"
#include "techno/techno.h"

namespace {

// The tests run from the most disabling state down, so an armed unit under EMP is graded 1 and an
// armed building stops at 3 before its damage is asked for.
int Grade(ObjectClass* object) {
    if (object == nullptr || !object->Is_Techno_Kind()) return 0;
    auto* techno = static_cast<TechnoClass*>(object);
#if TV2_EDITION_QM
    if (techno->IsBerserk) return 0;
#endif
    if (techno->IsUnderEMP()) return 1;
    if (!techno->Is_Weapon_Equipped()) return 2;
    if (techno->What_Am_I() == RTTI_BUILDING) return 3;
    // A weapon whose damage is zero or negative earns 4, below one that hurts.
    return techno->Combat_Damage(-1) > 0 ? 5 : 4;
}

// Works in double because squared lepton differences can pass the range of int; the root is cut to
// a whole number.
int Distance_To(Coord const& from, Coord const& to) {
    double const dx = double(from.X) - double(to.X);
    double const dy = double(from.Y) - double(to.Y);
    double const dz = double(from.Z) - double(to.Z);
    return int(std::sqrt(dx * dx + dy * dy + dz * dz));
}

} // namespace

TechnoClass* Best_Selected_Object(Cell const* cell, ObjectClass* object) {
    TechnoClass* choice = nullptr;
    int best_grade = 0;
    int best_distance = INT_MAX;
    for (int i = 0; i < CurrentObject.Count(); ++i) {
        ObjectClass* member = CurrentObject[i];
        // Only a combat object can answer, whatever its grade.
        if (member == nullptr || !member->Is_Techno_Kind()) continue;
        int const grade = Grade(member);
        if (grade < best_grade) continue;
        // With neither cell nor object every distance stays INT_MAX, so a tie never displaces the
        // first member of the highest grade, and members of grade 0 alone give null.
        int distance = INT_MAX;
        if (cell != nullptr) {
            distance =
                Distance_To(member->Center_Coord(), Coord(cell->X * 256 + 128, cell->Y * 256 + 128, 0));
        } else if (object != nullptr) {
            distance = Distance_To(member->Center_Coord(), object->Center_Coord());
        }
        // A higher grade wins even from farther off: grade 4 at 300 yields to grade 5 at 900,
        // which then yields to grade 5 at 500.
        if (grade > best_grade || distance < best_distance) {
            choice = static_cast<TechnoClass*>(member);
            best_grade = grade > best_grade ? grade : best_grade;
            best_distance = distance;
        }
    }
    return choice;
}
