// The rules object's saved record: its image through the rules object's field map, its saved
// lists in the record's order, the expansion's ColorAdd colours, and what a load must do again.
#include <cstdio>
#include <vector>

#include "graphics/palette.h"
#include "rules/rules.h"
#include "save/savemap.h"

namespace {

// The Windows release's own rules image: its member order is not known here, so a save it wrote
// cannot be mapped onto this object.
#if TV2_EDITION_QM
constexpr unsigned RELEASE_IMAGE_SIZE = 8128;
#else
constexpr unsigned RELEASE_IMAGE_SIZE = 6800;
#endif

bool Pass_Over(IStream* stream, unsigned size) {
    std::vector<unsigned char> bytes(size);
    ULONG got = 0;
    return SUCCEEDED(tv2port::typed_read(stream, bytes.data(), size, &got)) && got == size;
}

} // namespace

HRESULT RulesClass::Save(IStream* stream) const {
    if (stream == nullptr) return E_POINTER;
    HRESULT result = tv2port::typed_write(stream, this, sizeof(RulesClass), nullptr);
    DynamicVectorClass<RulesMember const*> const lists = Saved_Lists();
    for (int i = 0; i < lists.Count(); ++i) result = lists[i]->Ops->Save(lists[i]->At(*this), stream);
#if TV2_EDITION_QM
    for (RGBClass const& colour : ColorAdd) result = colour.Save(stream);
#endif
    return result;
}

HRESULT RulesClass::Load(IStream* stream) {
    if (stream == nullptr) return E_POINTER;
    if (tv2port_original_save_mode > 0 && tv2port_original_release_mode > 0) {
        std::fprintf(stderr,
                     "rules: the saved rules image of the Windows release (%u bytes) has no known layout: "
                     "passed over, the rules files' values stay\n",
                     RELEASE_IMAGE_SIZE);
        if (!Pass_Over(stream, RELEASE_IMAGE_SIZE)) {
            Fetch_Shapes();
            return S_OK;
        }
    } else {
        // Every list lets go of its storage first: the image brings the lists back as empty
        // headers, whatever edition's rows they are.
        for (RulesMember const& row : Members()) {
            if (row.Ops->Load != nullptr) row.Ops->Reset(row, row.At(*this));
        }
        if (SUCCEEDED(Load_Record_Image(stream, this, "RulesClass", sizeof(RulesClass),
                                        tv2port::original_type_name<RulesClass>()))) {
            for (RulesMember const& row : Members()) {
                if (row.In_Edition() && row.Kind() == RULES_TYPE) row.Ops->Swizzle(this, row.At(*this));
            }
        }
    }
    // A list cut short ends the record: the lists after it stay as they are.
    DynamicVectorClass<RulesMember const*> const lists = Saved_Lists();
    bool whole = true;
    for (int i = 0; i < lists.Count() && whole; ++i) {
        void* place = lists[i]->At(*this);
        whole = lists[i]->Ops->Load(place, stream);
        if (lists[i]->Ops->Swizzle != nullptr) lists[i]->Ops->Swizzle(this, place);
    }
#if TV2_EDITION_QM
    for (int i = 0; i < 16 && whole; ++i) whole = SUCCEEDED(ColorAdd[i].Load(stream));
#endif
    Fetch_Shapes();
    return S_OK;
}
