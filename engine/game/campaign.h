// Campaigns: named sequences of single-player missions, read from the campaign list files.
#pragma once

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "objects/abstype.h"

class CampaignClass : public AbstractTypeClass {
public:
    enum { SCENARIO_SIZE = 512, DESCRIPTION_SIZE = 128, LIST_NAME_SIZE = 32 };

    // Enters Campaigns.
    CampaignClass(char const* name);
    CampaignClass(NoInitClass const& noinit);
    // Lets every holder go of it and leaves Campaigns, the others keeping their order.
    ~CampaignClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_CAMPAIGN; }
    int Fetch_Object_Size() const override { return int(sizeof(CampaignClass)); }
    void Compute_CRC(CRCEngine& crc) const override;
    // False when the campaign's section is absent; a key that is absent keeps its value.
    bool Read_INI(HXINIClass& ini) override;

    // The place in Campaigns of the first campaign of that identifier (case ignored), or -1.
    static CampaignType From_Name(char const* name);

    // The side whose art the missions use.
    int Side;
    // The first mission's file name, upper case.
    char Scenario[SCENARIO_SIZE];
    VQType FinalMovie;
    WCHAR Description[DESCRIPTION_SIZE];
};

TV2_ORIGINAL_NAME(CampaignClass, "CampaignClass");

extern GUID CLSID_CampaignClass;

// Reads the campaign list files (BATTLEMD*.INI, then BATTLEMD.INI from the archives when no loose
// one was found); campaigns already known are read again, none is made twice.
void Init_Campaigns();
// Reads every campaign the [Battles] section of a loaded list names, making those not yet known.
void Read_Battle_INI(HXINIClass& ini);
