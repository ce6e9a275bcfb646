// The data folder's template set: any bytes as the resource file, and every dialog template in it
// served, as the game executable's would be, to the dialog builder.
#include <cstdlib>

#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/original/resource_file.h"
#include "winport/user32/window.h"

#ifndef TV2_FUZZ_SEED_WRITER
// An accepted input passes through two readers of the same bytes: read_resource_file lists the
// entries, and ResourceFile::load must then accept what the first accepted. Each numbered dialog
// template is looked up, copied into resources, built by CreateDialogParamA and destroyed again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<tv2port::ResourceFileEntry> entries;
    std::string error;
    if (!tv2port::read_resource_file(data, size, entries, error)) {
        // A refusal must say why: false with an empty error text counts as a failure.
        if (error.empty()) std::abort();
        return 0;
    }
    // Each resource lies inside the file, after its header.
    for (const tv2port::ResourceFileEntry& entry : entries)
        if (entry.offset < 32 || entry.offset > size || entry.size > size - entry.offset) std::abort();
    tv2port::ResourceFile file;
    if (!file.load(std::vector<uint8_t>(data, data + size), error)) std::abort();
    // The lookup hands out a copy of exactly the resource's bytes, so a read past it is caught.
    tv2test::DialogResources resources;
    int built = 0;
    for (const tv2port::ResourceFileEntry& entry : entries) {
        // Type 5 is RT_DIALOG. Entries named by text are skipped because resources.dialogs is
        // keyed by number, and the limit of 64 keeps a file full of templates from making the run
        // slow.
        if (!entry.type.is_number || entry.type.number != 5 || !entry.name.is_number || built >= 64) continue;
        tv2port::ResourceId type{true, 5, nullptr};
        tv2port::ResourceId name{true, entry.name.number, nullptr};
        DWORD length = 0;
        const auto* bytes = static_cast<const uint8_t*>(file.find(type, name, &length));
        if (bytes == nullptr) continue;
        resources.dialogs[entry.name.number] = std::vector<uint8_t>(bytes, bytes + length);
        ++built;
        // The number travels in the pointer argument, as MAKEINTRESOURCE does it, and the null
        // module stands for the executable.
        HWND dialog = CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{entry.name.number}),
                                         nullptr, nullptr, 0);
        // Any bytes can be a template, so a null dialog is an accepted result.
        if (dialog) DestroyWindow(dialog);
    }
    tv2port::restart_windows();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<tv2test::ResourceEntry> entries;
    for (auto const& [id, bytes] : tv2demo::Demo_Dialog_Templates()) {
        tv2test::ResourceEntry entry;
        entry.type = 5;
        entry.name = uint16_t(id);
        entry.bytes = bytes;
        entries.push_back(entry);
    }
    FuzzSeeds seeds{tv2test::write_resource_file(entries)};
    tv2test::ResourceEntry named;
    named.type_text = "DATA";
    named.name_text = "NAMED";
    named.bytes = {1, 2, 3};
    seeds.push_back(tv2test::write_resource_file({named}));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    FuzzGrowths growths;
    std::vector<uint8_t> const one_button = tv2demo::Demo_Dialog_Templates()[206];
    std::vector<tv2test::ResourceEntry> many;
    // Each template is counted with 32 bytes for its header. The ids are 16 bits wide, so the loop
    // ends before the cast could wrap to 0 and repeat a name.
    for (size_t i = 0; i * (one_button.size() + 32) < n && i < 65535; ++i) {
        tv2test::ResourceEntry entry;
        entry.type = 5;
        entry.name = uint16_t(i);
        entry.bytes = one_button;
        many.push_back(entry);
    }
    growths.push_back({"counts: templates", tv2test::write_resource_file(many)});
    tv2test::ResourceEntry big;
    big.type = 10;
    big.name = 1;
    // Type 10 is no dialog, so this case measures reading and loading alone.
    big.bytes.assign(n, 0x5A);
    growths.push_back({"sizes: one large resource", tv2test::write_resource_file({big})});
    tv2test::ResourceEntry long_name;
    long_name.type = 5;
    // Resource files store names in UTF-16, so n / 2 characters fill about n bytes.
    long_name.name_text = std::string(n / 2, 'N');
    long_name.bytes = one_button;
    growths.push_back({"sizes: a long name", tv2test::write_resource_file({long_name})});
    return growths;
}

extern const FuzzBound tv2_fuzz_bound = {8.0, size_t{64} << 20};
