// Rebuilds vectors in place over their own live bytes, as a saved game's load does, and says
// which fields the compiler lost. Built by codegen_probe.cmake with each compiler and level.
#include "foundation/vector.h"

#include <cstdio>

// External linkage, as the engine's own code has: the optimiser then keeps the stores only if the
// build tells it to.
namespace noinit_probe {

int lost = 0;

// Out of line, so that the checks read the rebuilt object the way a later caller would.
template <class A, class B>
__attribute__((noinline)) void expect(const A& got, const B& wanted, const char* field) {
    if (!(got == wanted)) {
        std::printf("noinit_probe: %s lost\n", field);
        ++lost;
    }
}

template <class List> __attribute__((noinline)) void rebuild_over_live_bytes() {
    alignas(List) unsigned char storage[sizeof(List)];
    auto* original = new (storage) List();
    original->Add(5);
    original->Add(6);
    int* data = original->Vector;
    auto* rebuilt = new (storage) List(NoInitClass());
    expect(rebuilt->Vector, data, "Vector");
    expect(rebuilt->Count(), 2, "ActiveCount");
    expect(rebuilt->Length(), 10, "VectorMax");
    expect(rebuilt->IsAllocated, true, "IsAllocated");
    expect((*rebuilt)[1], 6, "an element");
    rebuilt->~List();
}

} // namespace noinit_probe

int main() {
    noinit_probe::rebuild_over_live_bytes<DynamicVectorClass<int>>();
    noinit_probe::rebuild_over_live_bytes<TypeList<int>>();
    return noinit_probe::lost == 0 ? 0 : 1;
}
