// A table of counts indexed by a small number (a type index), growing on demand, as houses
// keep and save them.
#pragma once

#include "vector.h"

class CounterClass : public VectorClass<int> {
public:
    CounterClass();
    virtual ~CounterClass() {}

    int Increment(int index);
    int Decrement(int index);
    int Value(int index) const;
    bool Reserve(int index);
    void Clear();
    int Total() const;

    HRESULT Save(IStream* stream);
    HRESULT Load(IStream* stream);

#if TV2_EDITION_QM
    int Sum;
#endif

private:
    bool Cover(int index);
};
