// A computer player's threat memory as saved games hold it: a neuron remembers two objects, a
// brain keeps a bounded number of neurons. Nothing in play makes either; they load, save,
// checksum and go.
#pragma once

#include "foundation/vector.h"
#include "objects/abstract.h"

class BrainClass;

class NeuronClass : public AbstractClass {
public:
    // Made at the current frame, in the team and type lists.
    NeuronClass();
    NeuronClass(NoInitClass const& noinit);
    ~NeuronClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;

    AbstractClass* FirstObject;
    AbstractClass* SecondObject;
    // The brain that holds the neuron; null when none.
    BrainClass* Brain;
    int CreationFrame;
};

TV2_ORIGINAL_NAME(NeuronClass, "NeuronClass");

class BrainClass {
public:
    BrainClass() = default;
    BrainClass(BrainClass const&) = delete;
    BrainClass& operator=(BrainClass const&) = delete;
    // Deletes every neuron it holds.
    virtual ~BrainClass();

#if !TV2_EDITION_QM
    // Lets go of every neuron and keeps the two values.
    void Init(int value, int limit);
    // Takes the neuron while there is room below the limit.
    bool Add_Neuron(NeuronClass* neuron);
    void Deinit();
#endif

    // The count, then each neuron.
    HRESULT Save(IStream* stream);
    // Neurons read beyond the limit keep the stream in step; the brain holds them apart and
    // deletes them with itself.
    HRESULT Load(IStream* stream);

    DynamicVectorClass<NeuronClass*> Neurons;
    int InitValue = 0;
    int Limit = 0;
    // What a load read beyond the limit.
    DynamicVectorClass<NeuronClass*> Unheld;

private:
    void Free_Neurons();
};
