// The passenger hold: passengers chained through their next-object links. A walk along the chain
// stops at a null link or at anything that is not a foot object.
#include "combat/cargo.h"

#include <cmath>

#include "rules/techtype.h"
#include "techno/foot.h"

namespace {

// A link a saved game fixed up may name any kind of thing: it is asked as the thing it surely is.
template <class T> FootClass* As_Passenger(T* link) {
    if (link == nullptr) return nullptr;
    return static_cast<AbstractClass const*>(static_cast<void const*>(link))->Is_Foot_Kind()
               ? static_cast<FootClass*>(static_cast<void*>(link))
               : nullptr;
}
template <class T, bool Always> FootClass* As_Passenger(Tracked<T, Always> const& link) {
    return As_Passenger(link.Get());
}

// The next passenger after `object`, null when the chain ends or leaves the foot objects.
FootClass* Next_Passenger(ObjectClass const* object) {
    return As_Passenger(object->NextObject);
}

// A chain of distinct foot objects is no longer than the list of them: a longer walk has met a
// loop that a damaged saved game linked, and stops.
int Walk_Limit() {
    return Feet.Count() + 1;
}

} // namespace

void CargoClass::Attach(FootClass* foot) {
    if (foot == nullptr) return;
    foot->Limbo();
    // A chain that runs on to a null link through foot objects only comes aboard whole; any other
    // chain is cut after the new passenger.
    ObjectClass* last = foot;
    bool whole = foot->NextObject != nullptr;
    int steps = Walk_Limit();
    for (ObjectClass* at = foot->NextObject; at != nullptr; at = at->NextObject) {
        if (As_Passenger(at) == nullptr || --steps < 0 || at == foot) {
            whole = false;
            break;
        }
        last = at;
    }
    if (whole) {
        last->NextObject = FirstPassenger;
    } else {
        foot->NextObject = FirstPassenger;
    }
    FirstPassenger = foot;
    int count = 0;
    for (FootClass* at = As_Passenger(FirstPassenger); at != nullptr && count < Walk_Limit();
         at = Next_Passenger(at))
        count++;
    PassengerCount = count;
}

FootClass* CargoClass::Detach_Object() {
    FootClass* const first = As_Passenger(FirstPassenger);
    if (first == nullptr) return nullptr;
    FirstPassenger = Next_Passenger(first);
    first->NextObject = nullptr;
    PassengerCount--;
    return first;
}

void CargoClass::Detach(FootClass const* foot) {
    if (foot == nullptr || As_Passenger(FirstPassenger) == nullptr) return;
    if (FirstPassenger == foot) {
        FirstPassenger = Next_Passenger(foot);
        PassengerCount--;
        return;
    }
    int steps = Walk_Limit();
    for (FootClass* at = As_Passenger(FirstPassenger); at != nullptr && --steps >= 0;
         at = Next_Passenger(at)) {
        if (at->NextObject == foot) {
            at->NextObject = foot->NextObject;
            PassengerCount--;
            return;
        }
    }
}

int CargoClass::GetTotalSize() const {
    int total = 0;
    int left = PassengerCount;
    for (FootClass const* at = As_Passenger(FirstPassenger); at != nullptr && left > 0;
         at = Next_Passenger(at), left--) {
        TechnoTypeClass const* type = at->Techno_Type_Class();
        double const size = type != nullptr ? type->Size : 0.0;
        total = int(std::trunc(double(total) + size));
    }
    return total;
}

int CargoClass::IndexOf(ObjectClass const* object) const {
    int const limit = Walk_Limit();
    int index = 1;
    for (FootClass const* at = As_Passenger(FirstPassenger); at != nullptr && index <= limit;
         at = Next_Passenger(at), index++) {
        if (at == object) return index;
    }
    return 0;
}
