// A table of counts indexed by a small number, growing on demand.
#include "counter.h"

#include <vector>

#include "originalsave.h"

namespace {

HRESULT const ERROR_NOT_ENOUGH_MEMORY_CODE = 8;
// A stream that ends before its values have all been read.
HRESULT const SHORT_READ = HRESULT(0x80004005u);

HRESULT Write_Int(IStream* stream, int value) {
    return tv2port::typed_write(stream, &value, sizeof(value), nullptr);
}

HRESULT Read_Int(IStream* stream, int& value) {
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &value, sizeof(value), &got);
    if (result < 0) return result;
    return got == sizeof(value) ? 0 : SHORT_READ;
}

} // namespace

CounterClass::CounterClass() : VectorClass<int>(0, nullptr) {
#if TV2_EDITION_QM
    Sum = 0;
#endif
}

// Indexes are type indexes, never negative; a negative one is never covered.
bool CounterClass::Cover(int index) {
    if (index < 0) return false;
    if (index < Length()) return true;
    int old = Length();
    if (index > 0x7FFFFFFF - 10 || !Resize(index + 10, nullptr)) return false;
    for (int i = old; i < Length(); i++) (*this)[i] = 0;
    return true;
}

int CounterClass::Increment(int index) {
    if (!Cover(index)) return 0;
    (*this)[index]++;
#if TV2_EDITION_QM
    Sum++;
#endif
    return (*this)[index];
}

int CounterClass::Decrement(int index) {
    if (!Cover(index)) return 0;
    (*this)[index]--;
#if TV2_EDITION_QM
    Sum--;
#endif
    return (*this)[index];
}

int CounterClass::Value(int index) const {
    if (!const_cast<CounterClass*>(this)->Cover(index)) return 0;
    return (*this)[index];
}

bool CounterClass::Reserve(int index) {
    return Cover(index);
}

void CounterClass::Clear() {
    for (int i = 0; i < Length(); i++) (*this)[i] = 0;
#if TV2_EDITION_QM
    Sum = 0;
#endif
}

int CounterClass::Total() const {
#if TV2_EDITION_QM
    return Sum;
#else
    int total = 0;
    for (int i = 0; i < Length(); i++) total += (*this)[i];
    return total;
#endif
}

HRESULT CounterClass::Save(IStream* stream) {
    HRESULT result;
#if TV2_EDITION_QM
    if ((result = Write_Int(stream, Sum)) < 0) return result;
#endif
    if ((result = Write_Int(stream, Length())) < 0) return result;
    for (int i = 0; i < Length(); i++) {
        if ((result = Write_Int(stream, (*this)[i])) < 0) return result;
    }
    return 0;
}

// The values are gathered before the table is sized, so a count beyond what the stream holds
// fails at the stream's end instead of allocating for it.
HRESULT CounterClass::Load(IStream* stream) {
    VectorClass<int>::Clear();
    HRESULT result;
#if TV2_EDITION_QM
    Sum = 0;
    int sum = 0;
    if ((result = Read_Int(stream, sum)) != 0) return result;
#endif
    int count = 0;
    if ((result = Read_Int(stream, count)) != 0) return result;
    if (count < 0) return ERROR_NOT_ENOUGH_MEMORY_CODE;
    std::vector<int> values;
    values.reserve(size_t(count < 4096 ? count : 4096));
    for (int i = 0; i < count; i++) {
        int value = 0;
        if ((result = Read_Int(stream, value)) != 0) return result;
        values.push_back(value);
    }
    if (count > 0 && !Resize(count, nullptr)) return ERROR_NOT_ENOUGH_MEMORY_CODE;
    for (int i = 0; i < count; i++) (*this)[i] = values[size_t(i)];
#if TV2_EDITION_QM
    Sum = sum;
#endif
    return 0;
}
