// What the lock-step suites' wrapped calls saw: the events executed, the reports and message boxes
// of an out-of-sync game, the spreading of orders and the captured synchronisation state.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct SessionCalls {
    // Each executed event's type and the first word of its payload, in order.
    std::vector<std::pair<int, int>> Executed;
    int CrcReports = 0;
    std::vector<int> SyncFiles;
    std::vector<std::pair<int, unsigned>> Captures;
    std::vector<std::pair<int, int>> Spreads;
    std::vector<std::string> Messages;
    bool Master = false;
    // The dumps and the capture do their real work (and are not recorded).
    bool RealSync = false;

    void Reset();
};

extern SessionCalls Seen;

namespace tv2test {
class GameTree;
}

// A string table in the tree's data folder whose labels read as their own names, so that a
// message box shows which text it was given.
void Load_Labels(tv2test::GameTree const& tree);
void Unload_Labels();
