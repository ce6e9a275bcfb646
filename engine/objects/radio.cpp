// Radio contact: the handshake that fills and frees the contact slots, the slot queries and the
// slots' part of the save record and the synchronisation CRC.
#include "objects/radio.h"

#include "files/crc.h"
#include "houses/house.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "originalsave.h"
#include "winerror.h"

namespace {

// The shared place for a parameter that the caller does not want back.
long Scratch_Param = 0;

} // namespace

RadioClass::RadioClass() : MissionClass(), LastMessages{RADIO_NONE, RADIO_NONE, RADIO_NONE}, Links(1) {
    Links[0] = nullptr;
}

RadioClass::RadioClass(NoInitClass const& noinit) : MissionClass(noinit), Links(noinit) {}

RadioClass::~RadioClass() = default;

TechnoClass* RadioClass::As_Techno(RadioClass* radio) {
    return static_cast<TechnoClass*>(radio);
}

TechnoClass* RadioClass::Radio_Link(int n) const {
    if (n < 0 || n >= Links.Length()) return nullptr;
    return Links[n];
}

bool RadioClass::ContainsLink(TechnoClass const* techno) const {
    return FindLinkIndex(techno) != -1;
}

int RadioClass::FindLinkIndex(TechnoClass const* techno) const {
    if (techno == nullptr) return -1;
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] == techno) return i;
    }
    return -1;
}

bool RadioClass::HasFreeLink() const {
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] == nullptr) return true;
    }
    return false;
}

bool RadioClass::HasFreeLink(TechnoClass const* techno) const {
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] == nullptr || Links[i] == techno) return true;
    }
    return false;
}

bool RadioClass::HasAnyLink() const {
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] != nullptr) return true;
    }
    return false;
}

void RadioClass::SetLinkCount(int count) {
    const int old = Links.Length();
    if (count <= old) return;
    if (!Links.Resize(count)) return;
    for (int i = old; i < count; i++) Links[i] = nullptr;
}

void RadioClass::Forget_Link(AbstractClass const* thing) {
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] != nullptr && static_cast<AbstractClass const*>(Links[i]) == thing) Links[i] = nullptr;
    }
}

RadioMessageType RadioClass::Transmit_Message(RadioMessageType message, long& param, RadioClass* to) {
    if (to == nullptr) {
        to = Radio_Link(0);
        if (to == nullptr) return RADIO_NONE;
    }
    TechnoClass* const techno = As_Techno(to);
    if (message == RADIO_SIGN_OFF) {
        Forget_Link(techno);
    } else if (message == RADIO_HELLO) {
        if (ContainsLink(techno)) return RADIO_ROGER;
        int slot = -1;
        for (int i = 0; i < Links.Length() && slot == -1; i++) {
            if (Links[i] == nullptr) slot = i;
        }
        if (slot == -1) {
            // A full sender drops its oldest contact to make room; with no slots at all there
            // is nowhere to keep the new one.
            if (Links.Length() == 0) return RADIO_REFUSED;
            Transmit_Message(RADIO_SIGN_OFF, Links[0]);
            slot = 0;
        }
        if (RadioMessageType(to->Receive_Message(this, message, param)) != RADIO_ROGER) return RADIO_REFUSED;
        if (slot < Links.Length()) {
            Links[slot] = techno;
            Note_Listed(this, techno);
        }
        return RADIO_ROGER;
    }
    return RadioMessageType(to->Receive_Message(this, message, param));
}

RadioMessageType RadioClass::Transmit_Message(RadioMessageType message, RadioClass* to) {
    return Transmit_Message(message, Scratch_Param, to);
}

RadioMessageType RadioClass::Transmit_Message(RadioMessageType message) {
    if (Radio_Link(0) == nullptr) return RADIO_NONE;
    return Transmit_Message(message, Scratch_Param, Radio_Link(0));
}

void RadioClass::SendToEachLink(RadioMessageType message) {
    // The count is read again after each send, as a receiver may change the slots.
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] != nullptr) Transmit_Message(message, Scratch_Param, Links[i]);
    }
}

int RadioClass::Receive_Message(ObjectClass* from, int message, long& param) {
    if (message != LastMessages[0]) {
        LastMessages[2] = LastMessages[1];
        LastMessages[1] = LastMessages[0];
        LastMessages[0] = RadioMessageType(message);
    }
    TechnoClass* const sender =
        (from != nullptr && from->Is_Techno_Kind()) ? static_cast<TechnoClass*>(from) : nullptr;
    if (message == RADIO_HELLO && Strength != 0) {
        HouseClass const* const theirs = from != nullptr ? from->Owner_HouseClass() : nullptr;
        HouseClass const* const ours = Owner_HouseClass();
        // Contact needs a techno of an allied house on the other side.
        if (sender == nullptr || theirs == nullptr || !theirs->Is_Ally(this)) return RADIO_REFUSED;
        if (Is_Techno_Kind() && (ours == nullptr || !ours->Is_Ally(from))) return RADIO_REFUSED;
        if (ContainsLink(sender)) return RADIO_ROGER;
        for (int i = 0; i < Links.Length(); i++) {
            if (Links[i] == nullptr) {
                Links[i] = sender;
                Note_Listed(this, sender);
                return RADIO_ROGER;
            }
        }
        return RADIO_REFUSED;
    }
    if (message == RADIO_SIGN_OFF && ContainsLink(sender)) {
        ObjectClass::Receive_Message(from, message, param);
        Links[FindLinkIndex(sender)] = nullptr;
        return RADIO_ROGER;
    }
    return ObjectClass::Receive_Message(from, message, param);
}

bool RadioClass::Limbo() {
    if (!IsInLimbo) SendToEachLink(RADIO_SIGN_OFF);
    return ObjectClass::Limbo();
}

void RadioClass::Detach(AbstractClass const* thing, bool all) {
    MissionClass::Detach(thing, all);
    if (all) Forget_Link(thing);
}

bool RadioClass::Detach_Changes(AbstractClass const* thing, bool all) const {
    if (ObjectClass::Detach_Changes(thing, all)) return true;
    if (!all) return false;
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] != nullptr && static_cast<AbstractClass const*>(Links[i]) == thing) return true;
    }
    return false;
}

void RadioClass::Compute_CRC(CRCEngine& crc) const {
    MissionClass::Compute_CRC(crc);
    crc(Links.Length());
    for (int i = 0; i < Links.Length(); i++) {
        if (Links[i] == nullptr) continue;
        // A loaded slot names whatever was saved at its address; every such thing has the root.
        AbstractClass const* const thing =
            static_cast<AbstractClass const*>(static_cast<void const*>(Links[i]));
        crc(thing->Fetch_ID());
        crc(int(thing->Fetch_RTTI()));
    }
}

HRESULT RadioClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // What a type list of the slots saves, without making one for every object saved.
    int count = Links.Length();
    HRESULT last = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    for (int i = 0; i < count; i++) {
        TechnoClass* const slot = Links[i];
        last = tv2port::typed_write(stream, &slot, sizeof slot, nullptr);
    }
    return last;
}

HRESULT RadioClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    // The image replaces the vector's fields; the slots it held are freed once that happened.
    TechnoClass** const slots_before = Links.IsAllocated ? Links.Vector : nullptr;
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    delete[] slots_before;
    new (&Links) VectorClass<TechnoClass*>();
    Mend_Loaded_Missions();
    // The list reads its entries as they arrive, so a count the stream cannot hold allocates
    // nothing beyond what was read.
    TypeList<TechnoClass*> slots;
    if (!slots.Load(stream)) return STG_E_READFAULT;
    if (slots.Count() == 0) return scope.Keep(S_OK);
    if (!Links.Resize(slots.Count())) return E_OUTOFMEMORY;
    for (int i = 0; i < slots.Count(); i++) {
        Links[i] = slots[i];
        Swizzle_Field(Links[i]);
    }
    return scope.Keep(S_OK);
}
