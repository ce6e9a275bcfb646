// The saved records a manager owns: a count, then each record's image as it lies.
#pragma once

#include <new>

#include "foundation/vector.h"
#include "originalsave.h"
#include "winerror.h"

template <class R> HRESULT Save_Records(IStream* stream, DynamicVectorClass<R*> const& records) {
    int count = records.Count();
    HRESULT result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    for (int i = 0; i < count && SUCCEEDED(result); i++) {
        result = tv2port::typed_write(stream, records[i], sizeof(R), nullptr);
    }
    return result;
}

// A record is made only once its bytes arrived, so a count beyond the stream makes no room for
// it; a failed load leaves the list empty. A `limit` of 0 or more refuses a larger count.
template <class R> HRESULT Load_Records(IStream* stream, DynamicVectorClass<R*>& records, int limit = -1) {
    auto fail = [&records](HRESULT why) {
        for (int i = records.Count() - 1; i >= 0; i--) delete records[i];
        records.Clear();
        return why;
    };
    int count = 0;
    ULONG got = 0;
    if (FAILED(tv2port::typed_read(stream, &count, sizeof count, &got)) || got != sizeof count || count < 0 ||
        (limit >= 0 && count > limit)) {
        return fail(STG_E_READFAULT);
    }
    for (int i = 0; i < count; i++) {
        alignas(R) unsigned char bytes[sizeof(R)];
        if (FAILED(tv2port::typed_read(stream, reinterpret_cast<R*>(bytes), sizeof(R), &got)) ||
            got != sizeof(R)) {
            return fail(STG_E_READFAULT);
        }
        R* const record = new (std::nothrow) R(*reinterpret_cast<R*>(bytes));
        if (record == nullptr) return fail(E_OUTOFMEMORY);
        if (!records.Add_Read(record)) {
            delete record;
            return fail(E_OUTOFMEMORY);
        }
    }
    return S_OK;
}
