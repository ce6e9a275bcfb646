// The online suites' answers to the game's message boxes: while `BoxAnswers` is set, each box
// takes the next answer (0 the first button; -1 once they run out) and keeps its text; an
// owner-drawn box also keeps its kind and flag (the game's own box keeps -1 and false).
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace online_boxes {
inline std::deque<int>* BoxAnswers = nullptr;
inline std::vector<std::u16string> BoxTexts;
struct BoxKind {
    int type;
    bool flag;
    bool operator==(BoxKind const& other) const { return type == other.type && flag == other.flag; }
};
inline std::vector<BoxKind> BoxKinds;
} // namespace online_boxes
