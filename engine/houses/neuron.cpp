// The threat memory's neuron and brain: their lists, loads, saves and checksum.
#include "houses/neuron.h"

#include <cstdio>
#include <new>

#include "files/crc.h"
#include "foundation/timer.h"
#include "game/register_classes.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// Keeps a brain's neurons and moves them through a save stream. A brain owns the neurons in its
// two lists and deletes them with itself, while a held neuron points back through Brain. Saving
// writes a count and then the neurons' own records; loading makes a neuron for each one counted,
// lets it read its record and files it in Neurons or, past Limit, in Unheld. Limit is not in the
// stream, so it must be set before Load.
NeuronClass::NeuronClass()
    : AbstractClass(), FirstObject(nullptr), SecondObject(nullptr), Brain(nullptr), CreationFrame(Frame) {
    PointerExpiredNotification::NotifyInvalidTeam.Add(this);
    PointerExpiredNotification::NotifyInvalidType.Add(this);
}

NeuronClass::NeuronClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

NeuronClass::~NeuronClass() {
    PointerExpiredNotification::NotifyInvalidType.Delete(this);
    PointerExpiredNotification::NotifyInvalidTeam.Delete(this);
    // A neuron that goes before the pointer matching leaves no field of its own to patch.
    Swizzler.Forget(nullptr, this, unsigned(sizeof(NeuronClass)));
}

HRESULT NeuronClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_NeuronClass);
}

RTTIType NeuronClass::Fetch_RTTI() const {
    return RTTI_NEURON;
}

int NeuronClass::Fetch_Object_Size() const {
    return int(sizeof(NeuronClass));
}

HRESULT NeuronClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // The image brings back addresses from the run that saved it; the swizzler has to match them
    // to the objects of this one before they are followed.
    Swizzle_Saved(this, SecondObject);
    Swizzle_Saved(this, FirstObject);
    Swizzle_Saved(this, Brain);
    return scope.Keep(S_OK);
}

HRESULT NeuronClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

void NeuronClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
    // The age goes in, not the creation frame: made at 40 and summed at 100, a neuron adds 60.
    // Unsigned subtraction wraps where a signed one could overflow.
    crc(int(unsigned(Frame) - unsigned(CreationFrame)));
}

BrainClass::~BrainClass() {
    Free_Neurons();
    for (int i = 0; i < Unheld.Count(); i++) delete Unheld[i];
    Unheld.Clear();
}

void BrainClass::Free_Neurons() {
    for (int i = 0; i < Neurons.Count(); i++) delete Neurons[i];
    // Emptying the list lets this run again, as when the destructor follows Deinit, without
    // deleting a neuron twice.
    Neurons.Clear();
}

#if !TV2_EDITION_QM
void BrainClass::Init(int value, int limit) {
    Free_Neurons();
    InitValue = value;
    Limit = limit;
}

bool BrainClass::Add_Neuron(NeuronClass* neuron) {
    // With Limit 2 and two neurons held, a third is refused and stays the caller's; the initial
    // Limit of 0 refuses all.
    if (Neurons.Count() >= Limit) return false;
    if (!Neurons.Add(neuron)) return true;
    if (neuron != nullptr) neuron->Brain = this;
    return true;
}

void BrainClass::Deinit() {
    Free_Neurons();
}
#endif

namespace {

HRESULT Put_Count(IStream* stream, int count) {
    return tv2port::typed_write(stream, &count, sizeof count, nullptr);
}

HRESULT Get_Count(IStream* stream, int& count) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, &count, sizeof count, &got);
    if (FAILED(result)) return result;
    // A read can succeed yet come up short: 2 bytes of 4 become a fault here.
    return got == sizeof count ? S_OK : STG_E_READFAULT;
}

} // namespace

HRESULT BrainClass::Save(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    HRESULT result = Put_Count(stream, Neurons.Count());
    if (FAILED(result)) return result;
    for (int i = 0; i < Neurons.Count(); i++) {
        if (Neurons[i] == nullptr) continue;
        result = Neurons[i]->Save(stream, TRUE);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT BrainClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    int count = 0;
    HRESULT result = Get_Count(stream, count);
    if (FAILED(result)) return result;
    if (count < 0) {
        std::fprintf(stderr, "houses: brain load failed: a count of %d neurons\n", count);
        return E_FAIL;
    }
    // Each neuron takes its image's bytes: a count beyond the stream ends at its end.
    for (int i = 0; i < count; i++) {
        // The default constructor enters the neuron in both notification lists, which its
        // destructor leaves; the NoInitClass one would not enter it.
        NeuronClass* const neuron = new (std::nothrow) NeuronClass;
        if (neuron == nullptr) return E_OUTOFMEMORY;
        result = neuron->Load(stream);
        if (FAILED(result)) {
            delete neuron;
            return result;
        }
        // For an empty brain with Limit 3 and a count of 5, three go to Neurons and two to Unheld.
        if (Neurons.Count() < Limit && Neurons.Add(neuron)) {
            // The loading brain is the neuron's: its saved brain address, which no loaded object
            // answers, is not left for the fix-up to clear.
            Swizzler.Forget(nullptr, &neuron->Brain, unsigned(sizeof neuron->Brain));
            neuron->Brain = this;
        } else if (!Unheld.Add_Read(neuron)) {
            delete neuron;
            return E_OUTOFMEMORY;
        }
    }
    return S_OK;
}
