// The territory campaign's codes and the holders of the current and the previous cycle.
#include "online/ventralis.h"

#include "online/online.h"

// Keeps a state record and a campaign for the current cycle and a second pair for the previous
// one. Starting or resuming stores the record first, then builds a campaign from it under the
// nickname held at that moment, so g_NickName must be set before either call. Territory lookups go
// through the current campaign alone.
rc_ptr<VNSState> g_VNSNewState;
rc_ptr<VNSState> g_VNSResumedState;
rc_ptr<Ventralis::Campaign> g_VNSNewCampaign;
rc_ptr<Ventralis::Campaign> g_VNSResumedCampaign;
VNSPointer g_VNSUnusedPointer1;
VNSPointer g_VNSUnusedPointer2;
Wstring g_NickName;

// An n outside 1 to 3 falls back to entry 0: 2 gives ALL, 7 gives xx. The table is static, so the
// returned reference outlives the call.
Wstring const& VNS_Faction_Name(int n) {
    static Wstring const codes[] = {"xx", "DIS", "ALL", "SOV"};
    return codes[n >= 1 && n <= 3 ? n : 0];
}

Wstring const& VNS_Country_Name(int n) {
    static Wstring const codes[] = {"XX", "NA", "EU", "AS"};
    return codes[n >= 1 && n <= 3 ? n : 0];
}

rc_ptr<Ventralis::Campaign>& VNS_Get_New_Campaign() {
    return g_VNSNewCampaign;
}
rc_ptr<Ventralis::Campaign>& VNS_Get_Resumed_Campaign() {
    return g_VNSResumedCampaign;
}
rc_ptr<VNSState>& VNS_Get_New_State() {
    return g_VNSNewState;
}
rc_ptr<VNSState>& VNS_Get_Resumed_State() {
    return g_VNSResumedState;
}

void VNS_Start_New_Campaign(rc_ptr<VNSState> const& state) {
    g_VNSNewState = state;
    g_VNSNewCampaign = Ventralis::Campaign::Create(g_NickName, Ventralis::CampaignProperties::Create(state));
}

void VNS_Resume_Campaign(rc_ptr<VNSState> const& state) {
    g_VNSResumedState = state;
    g_VNSResumedCampaign =
        Ventralis::Campaign::Create(g_NickName, Ventralis::CampaignProperties::Create(state));
}

char* VNS_Get_Unused_Pointer1() {
    return g_VNSUnusedPointer1.Pointer;
}
void VNS_Set_Unused_Pointer1(char* pointer) {
    g_VNSUnusedPointer1.Set(pointer);
}
char* VNS_Get_Unused_Pointer2() {
    return g_VNSUnusedPointer2.Pointer;
}
void VNS_Set_Unused_Pointer2(char* pointer) {
    g_VNSUnusedPointer2.Set(pointer);
}

// Searches by territory index, not by list position. The result is null when there is no current
// campaign or when the territory is not among its disputed ones.
rc_ptr<VNSTerritory> VNS_Get_Territory(int index) {
    if (!g_VNSNewCampaign) return rc_ptr<VNSTerritory>();
    Ventralis::ConflictCursor cursor = g_VNSNewCampaign->Get_Conflict_Iterator(index);
    if (!cursor) return rc_ptr<VNSTerritory>();
    return (*cursor)->Territory;
}
