// Sets of dialog and control ids written as single ids and inclusive ranges.
#pragma once

#include <initializer_list>

namespace OwnerDraw {

struct IdSpan {
    constexpr IdSpan(int id) : low(id), high(id) {}
    constexpr IdSpan(int first, int last) : low(first), high(last) {}
    int low;
    int high;
};

inline bool Id_In(int id, std::initializer_list<IdSpan> set) {
    for (IdSpan const& span : set) {
        if (id >= span.low && id <= span.high) return true;
    }
    return false;
}

} // namespace OwnerDraw
