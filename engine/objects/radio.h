// Radio contact between objects that work together: the contact slots, the handshake that fills
// and frees them, and the last messages heard.
#pragma once

#include "foundation/vector.h"
#include "objects/mission.h"

class TechnoClass;

class RadioClass : public MissionClass {
public:
    RadioClass();
    RadioClass(NoInitClass const& noinit);
    ~RadioClass() override;

    // The object image, the slot count, then one reference per slot. The concrete classes
    // answer their own class identifiers and run these.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override = 0;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override = 0;
    void Detach(AbstractClass const* thing, bool all) override;
    bool Detach_Changes(AbstractClass const* thing, bool all) const;
    void Compute_CRC(CRCEngine& crc) const override;
    // Ends every contact before the object leaves the map.
    bool Limbo() override;
    int Receive_Message(ObjectClass* from, int message, long& param) override;

    virtual RadioMessageType Transmit_Message(RadioMessageType message, long& param, RadioClass* to);
    virtual RadioMessageType Transmit_Message(RadioMessageType message, RadioClass* to);
    // To the contact in slot 0.
    virtual RadioMessageType Transmit_Message(RadioMessageType message);
    virtual void SendToEachLink(RadioMessageType message);

    // Null for a slot outside the vector.
    TechnoClass* Radio_Link(int n = 0) const;
    bool ContainsLink(TechnoClass const* techno) const;
    int FindLinkIndex(TechnoClass const* techno) const;
    bool HasFreeLink() const;
    bool HasFreeLink(TechnoClass const* techno) const;
    bool HasAnyLink() const;
    // Grows the slots to `count`; slots are never removed.
    void SetLinkCount(int count);

    RadioMessageType LastMessages[3];
    VectorClass<TechnoClass*> Links;

private:
    // The techno behind a radio; every object that keeps contact is one.
    static TechnoClass* As_Techno(RadioClass* radio);
    void Forget_Link(AbstractClass const* thing);
};

TV2_ORIGINAL_NAME(RadioClass, "RadioClass");
