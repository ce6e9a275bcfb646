// The cycle's properties and the owners of each territory at a tick.
#include <climits>
#include <cstring>

#include "foundation/strtable.h"
#include "online/ventralis.h"

namespace Ventralis {

// Wraps the server's state record in the questions the campaign screens ask: descriptions, map,
// current tick, and who owns which territory at a tick. History hands out a State per tick, which
// points into the record's own rows and holds a reference to keep them alive. A missing record or
// a tick outside it yields defaults instead of a failure.
rc_ptr<CampaignProperties> CampaignProperties::Create(rc_ptr<VNSState> const& state) {
    return rc_ptr<CampaignProperties>(new CampaignProperties(state));
}

CampaignProperties::CampaignProperties(rc_ptr<VNSState> const& state) : State(state) {
    ShortDescription = StringTable::LoadString(State ? State->ShortDesc : "\"VNS:DefaultShortDescription\"");
    LongDescription = StringTable::LoadString(State ? State->LongDesc : "\"VNS:DefaultLongDescription\"");
}

unsigned int CampaignProperties::Get_Cycle_ID() const {
    return State ? State->CycleID : 0;
}

int CampaignProperties::Get_Map_ID() const {
    return State ? State->MapID : 1;
}

// A state with no ticks (a refused request, or a tick count that wrapped) is at tick 0, not -1;
// a count past the int range stops at its top rather than turning negative.
int CampaignProperties::Get_Current_Tick() const {
    if (!State || State->NumTicks == 0) return 0;
    // Ticks count from zero, so 8 ticks make 7 the current one.
    return State->NumTicks - 1 > unsigned(INT_MAX) ? INT_MAX : int(State->NumTicks - 1);
}

// The caller gets its own copy, terminator included, and must release it with delete[].
char* CampaignProperties::Get_Web_URL() const {
    char const* url = State ? State->WebURL : "";
    size_t const n = std::strlen(url);
    char* copy = new char[n + 1];
    std::memcpy(copy, url, n + 1);
    return copy;
}

rc_ptr<History> History::Create(rc_ptr<VNSState> const& state) {
    rc_ptr<History> history(new History);
    history->State = state;
    return history;
}

bool History::Is_Tick_Valid(int tick) const {
    // As an unsigned number a negative tick is huge, so one comparison rejects both ends.
    return State && unsigned(tick) < State->NumTicks;
}

rc_ptr<State> State::Create(rc_ptr<VNSState> const& state, int tick) {
    rc_ptr<Ventralis::State> owners(new Ventralis::State);
    owners->StateRecord = state;
    if (state && state->OwnerHistory != nullptr && unsigned(tick) < state->NumTicks)
        owners->Row = state->OwnerHistory[tick];
    return owners;
}

rc_ptr<State> State::Create() {
    return rc_ptr<State>(new Ventralis::State);
}

int State::Get_Territory_State(int index) const {
    if (!StateRecord || Row == nullptr || unsigned(index) >= StateRecord->NumTerritories) return 0;
    int const code = Row[index];
    // Stored codes 0, 1 and 2 become 1, 2 and 3; any higher code reads as 0, the same answer as
    // for an unknown territory.
    return code < 3 ? code + 1 : 0;
}

int State::Count_Owned_Territories(int side) const {
    if (!StateRecord || Row == nullptr || (side != 2 && side != 3)) return 0;
    // Undoes the shift in Get_Territory_State: side 2 is stored as 1 and side 3 as 2.
    int const code = side - 1;
    int count = 0;
    for (unsigned i = 0; i < StateRecord->NumTerritories; i++) count += Row[i] == code;
    return count;
}

} // namespace Ventralis
