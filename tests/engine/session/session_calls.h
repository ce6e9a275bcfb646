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
    // The packet router's side of a host hand-over and of a player's leaving: the host it names
    // (and whether the hand-over flag was up when it was asked), the removals and player lists
    // sent, the addresses given to the router, the connections and the lobby, as text.
    int NewHost = -1;
    bool HostChangingSeen = false;
    std::vector<int> RemovedPlayers;
    int PlayerLists = 0;
    std::vector<std::string> Addresses;
    // The network call-backs run (the real one only when asked: a network game's is not carried
    // yet), and the global packets sent to players by name: name, whether acknowledged, bytes.
    int CallBacks = 0;
    bool RealCallBack = true;
    // Run in place of the call-back when set: a case's own servicing of its manager.
    void (*CallBackPump)() = nullptr;
    struct NamedSend {
        std::string Name;
        bool Ack;
        std::vector<unsigned char> Bytes;
    };
    std::vector<NamedSend> NamedSends;
    // The named packets also go out through the manager.
    bool RealNamedSends = false;
    // The global packets sent to an address (or to everybody): whether acknowledged, bytes; the
    // manager sends them too unless a case keeps them back.
    struct GlobalSend {
        bool Ack;
        std::vector<unsigned char> Bytes;
    };
    std::vector<GlobalSend> GlobalSends;
    bool RealGlobalSends = true;
    // The exchange's packets to the players are only recorded unless a case asks them sent too.
    bool RealPlayerSends = false;
    // The free disk space the machine id takes in; 0 asks the system.
    unsigned DiskSpace = 0;
    // The games saved: file name and description.
    std::vector<std::pair<std::string, std::string>> Saves;
    // The end-of-game statistics packets sent (each marks the game as reported, as the real send).
    int StatisticsPackets = 0;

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
