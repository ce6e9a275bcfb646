// Writing and reading a 5 MB save as a compound file, by the port's storage code and by libgsf
// (the same streams, both in memory) as the yardstick.
#include <benchmark/benchmark.h>

#include <gsf/gsf.h>
#include <string>

#include "winport/ole32/storage.h"

namespace {

struct Stream {
    std::string name;
    tv2port::Bytes bytes;
};

// A save's shape: the object stream and the small description streams.
const std::vector<Stream>& save_streams() {
    // Built on the first call and kept, so the writers, the readers and the byte count all work
    // from the same streams.
    static const std::vector<Stream> streams = [] {
        std::vector<Stream> s;
        tv2port::Bytes contents(5 * 1000 * 1000);
        // A linear congruential generator with a fixed seed gives the same bytes on every run. The
        // top byte is taken because the low bits of such a generator repeat after short periods.
        uint32_t x = 12345;
        for (auto& b : contents) {
            x = x * 1103515245u + 12345u;
            b = static_cast<uint8_t>(x >> 24);
        }
        s.push_back({"CONTENTS", contents});
        // Thirteen streams of 40 bytes bring the payload to 5,000,520 bytes. They lie under the
        // compound format's 4096-byte cutoff, so they belong in its mini stream, while CONTENTS
        // takes ordinary sectors.
        for (const char* name : {"Scenario Description", "Player House", "Version", "Internal Version",
                                 "Start Time", "Last Save Time", "Play Time", "Executable Name",
                                 "Player Name", "Player Name2", "Scenario Number", "Campaign", "GameType"})
            s.push_back({name, tv2port::Bytes(40, 0x41)});
        return s;
    }();
    return streams;
}

tv2port::Data save_data() {
    tv2port::Data d;
    for (const Stream& s : save_streams())
        d.streams[std::u16string(s.name.begin(), s.name.end())] = std::make_shared<tv2port::Bytes>(s.bytes);
    return d;
}

// Counts the payload alone, without headers, sector tables or padding, so the rates of both
// libraries are reckoned on the same number.
std::size_t total_bytes() {
    std::size_t n = 0;
    for (const Stream& s : save_streams()) n += s.bytes.size();
    return n;
}

void storage_compound_write(benchmark::State& state) {
    const tv2port::Data d = save_data();
    for (auto _ : state) benchmark::DoNotOptimize(tv2port::compound_file(d));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes()));
}
BENCHMARK(storage_compound_write);

void storage_compound_read(benchmark::State& state) {
    const tv2port::Bytes image = tv2port::compound_file(save_data());
    for (auto _ : state) {
        // A fresh container for every pass, so no pass finds the streams of the one before;
        // freeing it is part of the measured time.
        tv2port::Data d;
        if (!tv2port::compound_streams(image.data(), image.size(), d)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(d);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes()));
}
BENCHMARK(storage_compound_read);

// Returns the finished image in a memory sink whose reference the caller must drop. Each child is
// closed before the next is opened.
GsfOutput* gsf_save() {
    GsfOutput* sink = gsf_output_memory_new();
    GsfOutfile* root = gsf_outfile_msole_new(sink);
    for (const Stream& s : save_streams()) {
        GsfOutput* child = gsf_outfile_new_child(root, s.name.c_str(), FALSE);
        gsf_output_write(child, s.bytes.size(), s.bytes.data());
        gsf_output_close(child);
        g_object_unref(child);
    }
    // Closing the root writes the directory and sector tables, so it must follow the last child
    // and come before anyone reads the sink. Dropping the root leaves the caller's reference to
    // the sink intact.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    return sink;
}

void gsf_compound_write(benchmark::State& state) {
    gsf_init();
    for (auto _ : state) {
        GsfOutput* sink = gsf_save();
        // The bytes belong to the sink, so they are used before its reference is dropped.
        benchmark::DoNotOptimize(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink)));
        g_object_unref(sink);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes()));
}
BENCHMARK(gsf_compound_write);

void gsf_compound_read(benchmark::State& state) {
    // Repeated here because a benchmark filter may run this reader without the writer above.
    gsf_init();
    GsfOutput* sink = gsf_save();
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
    const gsf_off_t size = gsf_output_size(sink);
    for (auto _ : state) {
        // FALSE leaves the bytes in the sink's ownership: the input only borrows them, so the sink
        // is released after the loop and not before.
        GsfInput* input = gsf_input_memory_new(bytes, size, FALSE);
        GsfInfile* file = gsf_infile_msole_new(input, nullptr);
        if (!file) state.SkipWithError("gsf could not read");
        for (int i = 0; file && i < gsf_infile_num_children(file); i++) {
            GsfInput* child = gsf_infile_child_by_index(file, i);
            // Each stream is read into a buffer of its own, so the pass pays for extracting the
            // contents and not just for walking the directory.
            tv2port::Bytes copy(static_cast<std::size_t>(gsf_input_size(child)));
            gsf_input_read(child, copy.size(), copy.data());
            benchmark::DoNotOptimize(copy);
            g_object_unref(child);
        }
        if (file) g_object_unref(file);
        g_object_unref(input);
    }
    g_object_unref(sink);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(total_bytes()));
}
BENCHMARK(gsf_compound_read);

} // namespace

BENCHMARK_MAIN();
