// The online suites' answers to the game's message boxes: while `BoxAnswers` is set, each box
// takes the next answer (0 the first button; -1 once they run out) and keeps its text.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace online_boxes {
inline std::deque<int>* BoxAnswers = nullptr;
inline std::vector<std::u16string> BoxTexts;
} // namespace online_boxes
