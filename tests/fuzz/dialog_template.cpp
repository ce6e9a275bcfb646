// Dialog templates from the game executable: any bytes as a template, read and built into a
// dialog bounded by the size the resource lookup reports.
#include <cstdlib>

#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/user32/dialog_template.h"
#include "winport/user32/window.h"

#ifndef TV2_FUZZ_SEED_WRITER
// Each input is tried two ways: read straight into a DialogTemplate, then built into a window by
// CreateDialogParamA. A refusal is a normal result in both; a read that succeeds must have stored
// as many items as its own item_count says.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tv2port::DialogTemplate t;
    std::string error;
    if (tv2port::read_dialog_template(data, size, &t, &error) && t.items.size() != t.item_count) std::abort();
    // The resource lookup hands out a copy of exactly these bytes, so a read past them is caught.
    tv2test::DialogResources resources;
    resources.dialogs[1] = std::vector<uint8_t>(data, data + size);
    // The resource name is the number 1 carried in a pointer, as MAKEINTRESOURCE makes it, and it
    // selects the entry stored just above.
    HWND dialog = CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{1}), nullptr, nullptr, 0);
    // A null handle means no dialog was made from these bytes, so there is nothing to destroy.
    if (dialog) DestroyWindow(dialog);
    tv2port::restart_windows();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    using tv2test::TemplateField;
    using tv2test::TemplateItem;
    FuzzSeeds seeds;
    // The same layout is written in both template forms, so the fuzzer starts with a valid example
    // of each.
    for (bool extended : {false, true}) {
        tv2test::TemplateLayout layout;
        layout.extended = extended;
        layout.style = 0x40;
        layout.title = TemplateField{"Title", 0, {}};
        // The two items fill their fields differently: the first has a numeric class and a text
        // title, the second a text class, a title given through the field's list and a last list
        // that is not empty.
        layout.items = {TemplateItem{0x50000000,
                                     0,
                                     1,
                                     2,
                                     30,
                                     12,
                                     1006,
                                     TemplateField{"", 0x80, {}},
                                     TemplateField{"GUI:ExitGame", 0, {}},
                                     {}},
                        TemplateItem{0x50000003,
                                     0,
                                     1,
                                     20,
                                     30,
                                     60,
                                     5,
                                     TemplateField{"ComboBox", 0, {}},
                                     TemplateField{"", 0, {0x101}},
                                     {1, 2}}};
        seeds.push_back(tv2test::write_template(layout));
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using tv2test::TemplateField;
    using tv2test::TemplateItem;
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    for (bool extended : {false, true}) {
        tv2test::TemplateLayout layout;
        layout.extended = extended;
        // The item count of a dialog template is a 16-bit field, hence the limit of 65535. Below
        // it the count follows n: for n = 4000 the loop runs while i * 40 < 1000, which gives 25
        // items.
        for (size_t i = 0; i * 40 < n / 4 && i < 65535; ++i)
            layout.items.push_back(TemplateItem{0x50000000,
                                                0,
                                                int16_t(i),
                                                2,
                                                30,
                                                12,
                                                uint32_t(i),
                                                TemplateField{"", 0x80, {}},
                                                TemplateField{"x", 0, {}},
                                                {}});
        growths.push_back({"counts: items", tv2test::write_template(layout)});
        // The layout is used again with a single item, so that the title is the only part that
        // grows.
        layout.items.resize(1);
        // Template text is stored in 16-bit characters, so n / 2 letters take about n bytes.
        layout.title = TemplateField{std::string(n / 2, 't'), 0, {}};
        growths.push_back({"sizes: a long title", tv2test::write_template(layout)});
    }
    return growths;
}
