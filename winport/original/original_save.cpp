// Reading and writing saved values in the Windows release's layout: 8-byte integers and pointers
// narrowed to 32-bit words, objects converted step by step through their field maps.
#include "winport/original/original_save.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <dlfcn.h>
#include <link.h>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "winerror.h"
#include "winport/original/original_image.h"

namespace tv2port {
namespace {

const OriginalTables edition_tables = {tv2port_original_layouts,      tv2port_original_layout_count,
                                       tv2port_original_ops,          tv2port_original_op_count,
                                       tv2port_original_vtable_names, tv2port_original_vtable_name_count};

// A row's steps as a write takes them: runs of bytes, of wide integers and of pointers that lie
// one after another in both layouts are one step, and the virtual table words are looked up once
// for each image.
struct WritePlan {
    std::vector<OriginalOp> steps;
    // Each step's first step in the row, by which its report is known.
    std::vector<uint32_t> origin;
    bool has_tables = false;
    // Where no two steps write the same Windows byte and none can fail, the steps go kind by kind
    // (each kind in its order), which is what they write in their order.
    bool grouped = false;
    struct Move {
        uint32_t to, from, count;
    };
    std::vector<Move> copies, pointers;
    // The bit fields, and the virtual table words by their step's number.
    std::vector<OriginalOp> bits;
    std::vector<uint32_t> tables;
    std::mutex lock;
    // The image the words were looked up in, and the words (0: none found).
    std::atomic<uint64_t> image_for{0};
    std::unique_ptr<std::atomic<uint32_t>[]> words;
    // The generation of the write reports in which each step's missing table was reported.
    std::unique_ptr<std::atomic<uint64_t>[]> reported;
};

struct LayoutIndex {
    std::mutex lock;
    const OriginalTables* tables = &edition_tables;
    bool built = false;
    std::map<std::string, const OriginalLayout*> rows;
    // The rows found sound, with and without a virtual table, since the tables were installed.
    std::set<std::pair<const OriginalLayout*, bool>> sound;
    // How each row is written, made once for it since the tables were installed; shared with the
    // writers, so that an install while one writes leaves it its plan.
    std::map<const OriginalLayout*, std::shared_ptr<WritePlan>> plans;
};
LayoutIndex& layouts() {
    static LayoutIndex index;
    return index;
}

struct NameCache {
    std::mutex lock;
    std::map<uintptr_t, std::string> names;
};
NameCache& name_cache() {
    static NameCache cache;
    return cache;
}

struct Reports {
    std::mutex lock;
    std::set<std::string> seen;
    // The steps already reported, so that a step met again builds no message.
    std::set<std::pair<const OriginalLayout*, uint32_t>> steps;
    // Counts the times the steps were forgotten.
    std::atomic<uint64_t> generation{0};
};
Reports& read_reports() {
    static Reports reports;
    return reports;
}
Reports& write_reports() {
    static Reports reports;
    return reports;
}

// Whether the step of the row was reported before; marks it reported.
bool step_reported(const OriginalLayout& row, uint32_t step) {
    // A save writes thousands of records of a few rows: the steps reported last are known without
    // the set. The reports forget their steps only when the conversion starts anew.
    struct Seen {
        const OriginalLayout* row;
        uint32_t step;
        uint64_t generation;
    };
    thread_local Seen recent[8] = {};
    thread_local unsigned next = 0;
    Reports& reports = write_reports();
    const uint64_t generation = reports.generation.load(std::memory_order_relaxed);
    for (const Seen& seen : recent) {
        if (seen.row == &row && seen.step == step && seen.generation == generation) return true;
    }
    bool reported;
    {
        std::lock_guard<std::mutex> guard(reports.lock);
        reported = !reports.steps.insert({&row, step}).second;
    }
    recent[next++ % 8] = {&row, step, generation};
    return reported;
}

// The rows that static type texts, tables and sizes found, since the tables were installed: a save
// asks the same few thousand times.
struct RowKey {
    const char* type_text;
    const void* vtable;
    uint32_t size;
    bool reading;
    bool operator==(const RowKey& o) const {
        return type_text == o.type_text && vtable == o.vtable && size == o.size && reading == o.reading;
    }
    bool operator<(const RowKey& o) const {
        if (type_text != o.type_text) return std::less<const char*>()(type_text, o.type_text);
        if (vtable != o.vtable) return std::less<const void*>()(vtable, o.vtable);
        if (size != o.size) return size < o.size;
        return reading < o.reading;
    }
};
struct RowFound {
    const OriginalLayout* row;
    uint32_t count;
};
struct RowCache {
    std::mutex lock;
    std::map<RowKey, RowFound> rows;
};
RowCache& row_cache() {
    static RowCache cache;
    return cache;
}

// Read by writers on any thread: the first to look sets it, to the same value for all.
std::atomic<int> log_switch{-1};
bool log_on() {
    int on = log_switch.load(std::memory_order_relaxed);
    if (on < 0) {
        on = std::getenv("TV2_NATIVE_ORIGINAL_LOG") != nullptr ? 1 : 0;
        log_switch.store(on, std::memory_order_relaxed);
    }
    return on == 1;
}

void report_once(Reports& reports, const std::string& message) {
    std::lock_guard<std::mutex> guard(reports.lock);
    if (reports.seen.insert(message).second) olog("%s", message.c_str());
}

uint64_t load_le(const uint8_t* at, unsigned bytes) {
    uint64_t value = 0;
    for (unsigned i = 0; i < bytes; i++) value |= uint64_t(at[i]) << (8 * i);
    return value;
}
void store_le(uint8_t* at, unsigned bytes, uint64_t value) {
    for (unsigned i = 0; i < bytes; i++) at[i] = uint8_t(value >> (8 * i));
}

void move_bits(const uint8_t* from, unsigned from_bytes, unsigned from_shift, uint8_t* to, unsigned to_bytes,
               unsigned to_shift, unsigned width) {
    const uint64_t value = load_le(from, from_bytes);
    uint64_t unit = load_le(to, to_bytes);
    const uint64_t mask = width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1;
    unit = (unit & ~(mask << (to_shift % 64))) | (((value >> (from_shift % 64)) & mask) << (to_shift % 64));
    store_le(to, to_bytes, unit);
}

// Why a row cannot be used, or null. A row never reaches outside either object, never names a
// step or a decorated name the tables do not have, and when the native object has a virtual
// table, never lays Windows bytes over its table pointer.
const char* row_fault(const OriginalTables& tables, const OriginalLayout& row, bool has_vtable) {
    if (uint64_t(row.first_op) + row.op_count > tables.op_count) return "steps outside the table";
    for (uint32_t i = 0; i < row.op_count; i++) {
        const OriginalOp& op = tables.ops[row.first_op + i];
        uint64_t windows = 0, native = 0;
        switch (op.kind) {
        case 0:
            windows = native = op.count;
            break;
        case 1:
        case 2:
        case 4:
            windows = 4ull * op.count;
            native = 8ull * op.count;
            break;
        case 3:
            if (op.i686_bytes < 1 || op.i686_bytes > 8 || op.native_bytes < 1 || op.native_bytes > 8) {
                return "bit field unit of a bad size";
            }
            windows = op.i686_bytes;
            native = op.native_bytes;
            break;
        case 5:
            if (uint64_t(op.i686_offset) + 4 > row.i686_size) return "table word outside the object";
            continue;
        case 6:
            if (op.count >= tables.vtable_name_count) return "class name outside the name table";
            if (uint64_t(op.i686_offset) + 4 > row.i686_size) return "table word outside the object";
            continue;
        default:
            continue;
        }
        if (uint64_t(op.i686_offset) + windows > row.i686_size) return "step outside the Windows object";
        if (uint64_t(op.native_offset) + native > row.native_size) return "step outside the native object";
        if (has_vtable && native > 0 && op.native_offset < sizeof(void*))
            return "step over the virtual table";
    }
    return nullptr;
}

// Checks a row once per use; a broken one is reported once and fails the call.
// Counts the installs of the tables: what a thread keeps of them is good while it stands.
std::atomic<uint64_t> tables_generation{1};

// The last few answers of a lookup that a save asks for every record, kept by each thread.
template <class Key, class Value, unsigned N = 8> struct RecentAnswers {
    static_assert((N & (N - 1)) == 0, "the ring wraps with its counter");
    struct Entry {
        Key key{};
        Value value{};
        uint64_t generation = 0;
    };
    Entry entries[N];
    unsigned next = 0;
    // The newest first: a save asks for the same answer many times in a row.
    const Value* find(const Key& key, uint64_t generation) const {
        for (unsigned back = 1; back <= N; back++) {
            const Entry& entry = entries[(next - back) % N];
            if (entry.generation == generation && entry.key == key) return &entry.value;
        }
        return nullptr;
    }
    void add(const Key& key, const Value& value, uint64_t generation) {
        entries[next++ % N] = Entry{key, value, generation};
    }
};

bool row_usable(const OriginalLayout& row, bool has_vtable, Reports& reports) {
    using Key = std::pair<const OriginalLayout*, bool>;
    thread_local RecentAnswers<Key, bool> recent;
    const uint64_t generation = tables_generation.load(std::memory_order_acquire);
    if (recent.find(Key{&row, has_vtable}, generation) != nullptr) return true;
    const OriginalTables* tables;
    {
        std::lock_guard<std::mutex> guard(layouts().lock);
        if (layouts().sound.count({&row, has_vtable}) != 0) {
            recent.add(Key{&row, has_vtable}, true, generation);
            return true;
        }
        tables = layouts().tables;
    }
    const char* fault = row_fault(*tables, row, has_vtable);
    if (fault == nullptr) {
        std::lock_guard<std::mutex> guard(layouts().lock);
        layouts().sound.insert({&row, has_vtable});
        recent.add(Key{&row, has_vtable}, true, generation);
        return true;
    }
    report_once(reports, std::string("bad field map for ") + row.name + ": " + fault);
    return false;
}

const OriginalOp* row_ops(const OriginalLayout& row) {
    thread_local const OriginalOp* ops = nullptr;
    thread_local uint64_t ops_generation = 0;
    const uint64_t generation = tables_generation.load(std::memory_order_acquire);
    if (ops_generation != generation || ops == nullptr) {
        std::lock_guard<std::mutex> guard(layouts().lock);
        ops = layouts().tables->ops;
        ops_generation = generation;
    }
    return ops + row.first_op;
}

const char* vtable_name(uint32_t index) {
    std::lock_guard<std::mutex> guard(layouts().lock);
    const OriginalTables* tables = layouts().tables;
    return index < tables->vtable_name_count ? tables->vtable_names[index] : nullptr;
}

bool joins(const OriginalOp& run, const OriginalOp& op) {
    if (op.kind != run.kind) return false;
    uint64_t windows, native;
    switch (op.kind) {
    case 0:
        windows = native = 1;
        break;
    case 1:
    case 2:
    case 4:
        windows = 4;
        native = 8;
        break;
    default:
        return false;
    }
    return uint64_t(run.i686_offset) + windows * run.count == op.i686_offset &&
           uint64_t(run.native_offset) + native * run.count == op.native_offset &&
           uint64_t(run.count) + op.count <= UINT32_MAX;
}

std::shared_ptr<WritePlan> make_plan(const OriginalLayout& row, const OriginalOp* ops) {
    auto plan = std::make_shared<WritePlan>();
    for (uint32_t s = 0; s < row.op_count; s++) {
        const OriginalOp& op = ops[s];
        if (!plan->steps.empty() && joins(plan->steps.back(), op)) {
            plan->steps.back().count += op.count;
            continue;
        }
        plan->steps.push_back(op);
        plan->origin.push_back(s);
        if (op.kind == 5 || op.kind == 6) plan->has_tables = true;
    }
    const std::size_t n = plan->steps.size();
    // The Windows bytes each step writes: a bit field's whole unit.
    std::vector<uint8_t> written(row.i686_size, 0);
    bool apart = true;
    for (std::size_t s = 0; s < n && apart; s++) {
        const OriginalOp& op = plan->steps[s];
        uint64_t bytes = 0;
        switch (op.kind) {
        case 0:
            bytes = op.count;
            break;
        case 3:
            bytes = op.i686_bytes;
            break;
        case 4:
            bytes = 4ull * op.count;
            break;
        case 5:
        case 6:
            bytes = 4;
            break;
        default:
            apart = false; // wide integers may fail the write half way
            continue;
        }
        for (uint64_t b = op.i686_offset; b < op.i686_offset + bytes && apart; b++) {
            // Bit fields share their units among themselves, in their order.
            const uint8_t mark = op.kind == 3 ? 2 : 1;
            if (b >= written.size() || (written[b] != 0 && (written[b] != 2 || mark != 2)))
                apart = false;
            else
                written[b] = mark;
        }
    }
    if (apart) {
        plan->grouped = true;
        for (std::size_t s = 0; s < n; s++) {
            const OriginalOp& op = plan->steps[s];
            if (op.kind == 0)
                plan->copies.push_back({op.i686_offset, op.native_offset, op.count});
            else if (op.kind == 4)
                plan->pointers.push_back({op.i686_offset, op.native_offset, op.count});
            else if (op.kind == 3)
                plan->bits.push_back(op);
            else
                plan->tables.push_back(uint32_t(s));
        }
    }
    plan->words = std::make_unique<std::atomic<uint32_t>[]>(n);
    plan->reported = std::make_unique<std::atomic<uint64_t>[]>(n);
    for (std::size_t i = 0; i < n; i++) {
        plan->words[i].store(0, std::memory_order_relaxed);
        plan->reported[i].store(UINT64_MAX, std::memory_order_relaxed);
    }
    return plan;
}

// The plan of a sound row.
std::shared_ptr<WritePlan> write_plan(const OriginalLayout& row) {
    const OriginalOp* ops = row_ops(row);
    LayoutIndex& index = layouts();
    std::lock_guard<std::mutex> guard(index.lock);
    std::shared_ptr<WritePlan>& plan = index.plans[&row];
    if (!plan) plan = make_plan(row, ops);
    return plan;
}

// The plan's virtual table words for the image as it is now.
void look_up_tables(WritePlan& plan) {
    const uint64_t image = original_image_generation();
    if (plan.image_for.load(std::memory_order_acquire) == image) return;
    std::lock_guard<std::mutex> guard(plan.lock);
    if (plan.image_for.load(std::memory_order_acquire) == image) return;
    for (std::size_t s = 0; s < plan.steps.size(); s++) {
        const OriginalOp& op = plan.steps[s];
        uint32_t word = 0;
        if (op.kind == 5) {
            word = original_vtable(op.count, op.native_offset);
        } else if (op.kind == 6) {
            const char* name = vtable_name(op.count);
            word = name ? original_vtable_named(name, op.native_offset) : 0;
        }
        plan.words[s].store(word, std::memory_order_relaxed);
    }
    plan.image_for.store(image, std::memory_order_release);
}

const char* kind_word(uint32_t kind) {
    switch (kind) {
    case 1:
        return "wide";
    case 2:
        return "signed";
    case 4:
        return "pointer";
    default:
        return "object";
    }
}

// Bytes for one call's conversion: most calls are small, and a stream's write may itself write
// converted values (a block header), so no buffer is shared between calls.
struct Scratch {
    uint8_t small[512];
    std::vector<uint8_t> large;
    uint8_t* zeroed(uint64_t n) {
        if (n <= sizeof small) {
            std::memset(small, 0, size_t(n));
            return small;
        }
        large.assign(size_t(n), 0);
        return large.data();
    }
};

// Bytes for a record's conversion, kept by each thread for the next record: a stream's write may
// itself write converted values, so each depth of calls has its own.
class RecordBytes {
public:
    explicit RecordBytes(uint64_t n) {
        if (n > kept_limit) {
            own_.assign(size_t(n), 0);
            bytes_ = own_.data();
            return;
        }
        if (depth_ == pool_.size()) pool_.push_back(std::make_unique<std::vector<uint8_t>>());
        std::vector<uint8_t>& bytes = *pool_[depth_++];
        held_ = true;
        bytes.assign(size_t(n), 0);
        bytes_ = bytes.data();
    }
    ~RecordBytes() {
        if (held_) depth_--;
    }
    RecordBytes(const RecordBytes&) = delete;
    RecordBytes& operator=(const RecordBytes&) = delete;
    uint8_t* data() const { return bytes_; }

private:
    // Larger calls (whole arrays) are rare: their bytes are not kept.
    static constexpr uint64_t kept_limit = 64 * 1024;
    static thread_local std::vector<std::unique_ptr<std::vector<uint8_t>>> pool_;
    static thread_local std::size_t depth_;
    std::vector<uint8_t> own_;
    uint8_t* bytes_ = nullptr;
    bool held_ = false;
};
thread_local std::vector<std::unique_ptr<std::vector<uint8_t>>> RecordBytes::pool_;
thread_local std::size_t RecordBytes::depth_ = 0;

// Objects of one row take at most this many Windows bytes in one call.
constexpr uint64_t call_limit = 0x40000000u;

// Whether an 8-byte integer keeps its value in the 32 bits the Windows layout gives it.
bool fits_32(uint64_t value, bool is_signed) {
    if (is_signed) {
        const int64_t v = int64_t(value);
        return v >= INT32_MIN && v <= INT32_MAX;
    }
    return value <= UINT32_MAX;
}

// Whether a type text names no type ("... [T = void]"), without making a string: plain values are
// most of what a save writes.
bool is_void_text(const char* type_text) {
    static const char tail[] = "[T = void]";
    if (!type_text) return false;
    const std::size_t n = std::strlen(type_text);
    return n >= sizeof tail - 1 && std::memcmp(type_text + n - (sizeof tail - 1), tail, sizeof tail - 1) == 0;
}

// The type inside a type text as its declaration writes it, for the log.
std::string written_name(const char* type_text) {
    std::string text = type_text ? type_text : "";
    const std::size_t at = text.find("[T = ");
    if (at == std::string::npos) return text;
    text = text.substr(at + 5);
    if (!text.empty() && text.back() == ']') text.pop_back();
    return text;
}

// A value the Windows layout cannot hold fails the write: writing its low half would save
// another number.
void report_too_wide(const char* type, uint64_t value, bool is_signed) {
    if (is_signed) {
        olog("write: %s holds %lld, which 32 bits cannot hold: not written", type, (long long)int64_t(value));
    } else {
        olog("write: %s holds %llu, which 32 bits cannot hold: not written", type, (unsigned long long)value);
    }
}

HRESULT read_object(tv2port_stream_read_fn read, void* stream, void* dest, uint32_t size, uint32_t* got,
                    const OriginalLayout& row, uint32_t count, bool has_vtable) {
    const uint64_t total = uint64_t(row.i686_size) * count;
    if (total > call_limit || !row_usable(row, has_vtable, read_reports())) {
        if (got) *got = 0;
        return E_FAIL;
    }
    index_note('R', stream, total, "object", row.name, count);
    std::vector<uint8_t> buffer(total);
    ULONG n = 0;
    const HRESULT result =
        total > 0 ? read(stream, buffer.data(), ULONG(total), &n) : read(stream, dest, 0, &n);
    const OriginalOp* ops = row_ops(row);
    auto* native_base = static_cast<uint8_t*>(dest);
    std::vector<std::pair<const void*, uint32_t>> fields;
    for (uint32_t i = 0; i < count; i++) {
        const uint8_t* windows = buffer.data() + uint64_t(i) * row.i686_size;
        uint8_t* native = native_base + uint64_t(i) * row.native_size;
        for (uint32_t s = 0; s < row.op_count; s++) {
            const OriginalOp& op = ops[s];
            switch (op.kind) {
            case 0:
                std::memcpy(native + op.native_offset, windows + op.i686_offset, op.count);
                break;
            case 1:
            case 2:
            case 4:
                for (uint32_t k = 0; k < op.count; k++) {
                    const uint32_t word = uint32_t(load_le(windows + op.i686_offset + 4 * k, 4));
                    const uint64_t wide = op.kind == 2 ? uint64_t(int64_t(int32_t(word))) : uint64_t(word);
                    store_le(native + op.native_offset + 8 * k, 8, wide);
                    if (op.kind == 4 && word != 0)
                        fields.emplace_back(native + op.native_offset + 8 * k, word);
                }
                break;
            case 3:
                move_bits(windows + op.i686_offset, op.i686_bytes, op.i686_shift, native + op.native_offset,
                          op.native_bytes, op.native_shift, op.bit_width);
                break;
            default:
                break; // the native virtual tables stay as the constructor set them
            }
        }
    }
    note_read_fields(std::move(fields), dest, uint64_t(row.native_size) * count);
    if (log_on()) {
        olog("%s: %u x %u i686 bytes to %u (read asked %u)", row.name, count, row.i686_size, row.native_size,
             size);
    }
    if (got) *got = (uint64_t(n) == total) ? size : n;
    return result;
}

HRESULT read_wide(tv2port_stream_read_fn read, void* stream, void* dest, uint32_t size, uint32_t* got,
                  uint32_t kind) {
    const uint32_t count = size / 8;
    index_note('R', stream, 4ull * count, kind_word(kind), "-", count);
    std::vector<uint8_t> buffer(4ull * count);
    ULONG n = 0;
    const HRESULT result = read(stream, buffer.data(), 4 * count, &n);
    if (n > 4 * count) n = 4 * count;
    auto* out = static_cast<uint8_t*>(dest);
    for (uint32_t k = 0; k < n / 4; k++) {
        const uint32_t word = uint32_t(load_le(buffer.data() + 4 * k, 4));
        const uint64_t wide = kind == 2 ? uint64_t(int64_t(int32_t(word))) : uint64_t(word);
        store_le(out + 8 * k, 8, wide);
    }
    if (got) *got = (n == 4 * count) ? size : 2 * n;
    return result;
}

// Copies n bytes, sizeof(T) <= n <= 2 * sizeof(T), as two words that may overlap.
template <typename T> inline void copy_two_words(uint8_t* to, const uint8_t* from, uint32_t n) {
    T a, b;
    std::memcpy(&a, from, sizeof a);
    std::memcpy(&b, from + n - sizeof b, sizeof b);
    std::memcpy(to, &a, sizeof a);
    std::memcpy(to + n - sizeof b, &b, sizeof b);
}

// Copies a step's bytes; most steps are a few bytes, which need no call.
inline void copy_bytes(uint8_t* to, const uint8_t* from, uint32_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        copy_two_words<uint64_t>(to, from, n);
    } else if (n >= 4) {
        copy_two_words<uint32_t>(to, from, n);
    } else if (n >= 2) {
        copy_two_words<uint16_t>(to, from, n);
    } else if (n == 1) {
        *to = *from;
    }
}

// How a record finds the identities of its pointers: while the identities are plain, each
// object's own (the lock taken only for one this thread has not met lately); otherwise with the
// lock held for the whole record, by field.
struct RecordIdentities {
    bool plain;
    bool kept_ids;
    std::unique_lock<std::mutex> hold;
};

// The identities of `count` pointer fields into zeroed Windows words.
inline void write_pointers(uint8_t* windows, const uint8_t* native, uint32_t count, RecordIdentities& ids) {
    for (uint32_t k = 0; k < count; k++) {
        const uint8_t* const field = native + 8 * k;
        const void* pointer;
        std::memcpy(&pointer, field, sizeof pointer);
        // A null field no load kept is the 0 already there.
        if (pointer == nullptr && !ids.kept_ids) continue;
        store_le(windows + 4 * k, 4,
                 ids.plain ? record_pointer_id(pointer, ids.hold) : field_pointer_id_held(pointer, field));
    }
}

// A virtual table word the image does not have, reported once for each step until the reports
// start anew.
void report_missing_table(const OriginalLayout& row, WritePlan& plan, std::size_t s, uint64_t generation) {
    const OriginalOp& op = plan.steps[s];
    if (!step_reported(row, plan.origin[s])) {
        std::string message =
            std::string("write: no original vtable for ") + row.name + " +" + std::to_string(op.i686_offset);
        if (op.kind == 6) {
            const char* name = vtable_name(op.count);
            message += " (" + std::string(name ? name : "?") + " +" + std::to_string(op.native_offset) + ")";
        }
        report_once(write_reports(), message);
    }
    plan.reported[s].store(generation, std::memory_order_relaxed);
}

// One step of a plan; false when the write fails. `generation` is that of the write reports.
inline bool write_step(const OriginalLayout& row, WritePlan& plan, std::size_t s, uint8_t* windows,
                       const uint8_t* native, uint64_t generation, RecordIdentities& ids) {
    const OriginalOp& op = plan.steps[s];
    switch (op.kind) {
    case 0:
        copy_bytes(windows + op.i686_offset, native + op.native_offset, op.count);
        break;
    case 1:
    case 2:
        for (uint32_t k = 0; k < op.count; k++) {
            const uint64_t wide = load_le(native + op.native_offset + 8 * k, 8);
            if (!fits_32(wide, op.kind == 2)) {
                report_too_wide(row.name, wide, op.kind == 2);
                return false;
            }
            store_le(windows + op.i686_offset + 4 * k, 4, wide);
        }
        break;
    case 4:
        write_pointers(windows + op.i686_offset, native + op.native_offset, op.count, ids);
        break;
    case 3:
        move_bits(native + op.native_offset, op.native_bytes, op.native_shift, windows + op.i686_offset,
                  op.i686_bytes, op.i686_shift, op.bit_width);
        break;
    case 5:
    case 6: {
        const uint32_t table = plan.words[s].load(std::memory_order_relaxed);
        if (table != 0) {
            store_le(windows + op.i686_offset, 4, table);
        } else if (plan.reported[s].load(std::memory_order_relaxed) != generation) {
            report_missing_table(row, plan, s, generation);
        }
        break;
    }
    default:
        break;
    }
    return true;
}

// Writes `count` records of a sound row, whose plan is `plan`, in no more than the call limit.
HRESULT write_planned(tv2port_stream_write_fn write, void* stream, const void* src, uint32_t size,
                      uint32_t* put, const OriginalLayout& row, uint32_t count, WritePlan& plan) {
    const uint64_t total = uint64_t(row.i686_size) * count;
    index_note('W', stream, total, "object", row.name, count);
    if (plan.has_tables) look_up_tables(plan);
    RecordBytes record(total);
    uint8_t* const bytes = record.data();
    const auto* native_base = static_cast<const uint8_t*>(src);
    const std::size_t steps = plan.steps.size();
    // Unless the identities are plain, one hold of them for the record's pointers, not one for each.
    RecordIdentities ids{identities_plain(), false, {}};
    if (!ids.plain) ids.hold = hold_identities();
    // Fields the load set anew are written as they were read, and put back before the lock goes.
    struct Kept {
        KeptSwap undo;
        ~Kept() {
            if (!undo.empty()) restore_kept_values(undo);
        }
    } kept;
    if (!ids.plain) {
        if (kept_values_held())
            swap_kept_values_held(native_base, uint64_t(row.native_size) * count, kept.undo);
        ids.kept_ids = kept_ids_held();
    }
    const uint64_t generation = write_reports().generation.load(std::memory_order_relaxed);
    for (uint32_t i = 0; i < count; i++) {
        uint8_t* windows = bytes + uint64_t(i) * row.i686_size;
        const uint8_t* native = native_base + uint64_t(i) * row.native_size;
        if (plan.grouped) {
            for (const WritePlan::Move& move : plan.copies)
                copy_bytes(windows + move.to, native + move.from, move.count);
            for (const WritePlan::Move& move : plan.pointers)
                write_pointers(windows + move.to, native + move.from, move.count, ids);
            for (const OriginalOp& op : plan.bits)
                move_bits(native + op.native_offset, op.native_bytes, op.native_shift,
                          windows + op.i686_offset, op.i686_bytes, op.i686_shift, op.bit_width);
            // A table step cannot fail.
            for (const uint32_t s : plan.tables) write_step(row, plan, s, windows, native, generation, ids);
            continue;
        }
        for (std::size_t s = 0; s < steps; s++) {
            if (!write_step(row, plan, s, windows, native, generation, ids)) {
                if (put) *put = 0;
                return E_FAIL;
            }
        }
    }
    if (!kept.undo.empty()) restore_kept_values(kept.undo);
    if (ids.hold.owns_lock()) ids.hold.unlock();
    ULONG m = 0;
    const HRESULT result = write(stream, bytes, ULONG(total), &m);
    if (log_on()) {
        olog("write %s: %u x %u bytes to %u i686 bytes", row.name, count, row.native_size, row.i686_size);
    }
    if (put) *put = (uint64_t(m) == total) ? size : m;
    return result;
}

HRESULT write_object(tv2port_stream_write_fn write, void* stream, const void* src, uint32_t size,
                     uint32_t* put, const OriginalLayout& row, uint32_t count, bool has_vtable,
                     std::shared_ptr<WritePlan>& plan) {
    const uint64_t total = uint64_t(row.i686_size) * count;
    if (total > call_limit || !row_usable(row, has_vtable, write_reports())) {
        if (put) *put = 0;
        return E_FAIL;
    }
    plan = write_plan(row);
    return write_planned(write, stream, src, size, put, row, count, *plan);
}

HRESULT write_narrowed(tv2port_stream_write_fn write, void* stream, const void* src, uint32_t size,
                       uint32_t* put, bool is_pointer, bool is_signed, const char* type_text) {
    const uint32_t n = size / 8;
    const auto* in = static_cast<const uint8_t*>(src);
    if (!is_pointer) {
        for (uint32_t k = 0; k < n; k++) {
            const uint64_t wide = load_le(in + 8 * k, 8);
            if (fits_32(wide, is_signed)) continue;
            report_too_wide(written_name(type_text).c_str(), wide, is_signed);
            if (put) *put = 0;
            return E_FAIL;
        }
    }
    index_note('W', stream, 4ull * n, is_pointer ? "pointer" : is_signed ? "signed" : "wide", "-", n);
    Scratch scratch;
    uint8_t* const bytes = scratch.zeroed(4ull * n);
    for (uint32_t k = 0; k < n; k++) {
        if (is_pointer) {
            const void* pointer;
            std::memcpy(&pointer, in + 8 * k, sizeof pointer);
            store_le(bytes + 4 * k, 4, pointer_id(pointer));
        } else {
            store_le(bytes + 4 * k, 4, load_le(in + 8 * k, 8));
        }
    }
    ULONG m = 0;
    const HRESULT result = write(stream, bytes, 4 * n, &m);
    if (put) *put = (m == 4 * n) ? size : 2 * m;
    return result;
}

// Where a native object should go by its static or dynamic type; null when neither fits.
const OriginalLayout* find_row_uncached(uint32_t size, const void* vtable, const char* type_text,
                                        bool reading, uint32_t& count, std::string& report_name) {
    const std::string s = static_name(type_text);
    const OriginalLayout* l = layout(s);
    count = 1;
    if (l && (size == l->native_size || (reading && size == l->i686_size))) return l;
    std::string d;
    if (vtable) {
        d = dynamic_name(vtable);
        const OriginalLayout* dl = d.empty() ? nullptr : layout(d);
        if (dl && (size == dl->native_size || (reading && size == dl->i686_size))) return dl;
    }
    if (l && l->native_size != 0 && size % l->native_size == 0) {
        count = size / l->native_size;
        return l;
    }
    report_name = d.empty() ? s : d;
    return nullptr;
}

const OriginalLayout* find_row(uint32_t size, const void* vtable, const char* type_text, bool reading,
                               uint32_t& count, std::string& report_name) {
    const RowKey key{type_text, vtable, size, reading};
    thread_local RecentAnswers<RowKey, RowFound> recent;
    const uint64_t generation = tables_generation.load(std::memory_order_acquire);
    if (const RowFound* known = recent.find(key, generation)) {
        count = known->count;
        return known->row;
    }
    RowCache& cache = row_cache();
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto found = cache.rows.find(key);
        if (found != cache.rows.end()) {
            count = found->second.count;
            recent.add(key, found->second, generation);
            return found->second.row;
        }
    }
    const OriginalLayout* row = find_row_uncached(size, vtable, type_text, reading, count, report_name);
    // What found no row is looked for again, to name it in its report.
    if (row != nullptr) {
        std::lock_guard<std::mutex> guard(cache.lock);
        cache.rows[key] = RowFound{row, count};
        recent.add(key, RowFound{row, count}, generation);
    }
    return row;
}

uintptr_t image_low = 0, image_high = 0;

int image_range_of(dl_phdr_info* info, size_t, void* data) {
    const auto self = reinterpret_cast<uintptr_t>(data);
    uintptr_t low = UINTPTR_MAX, high = 0;
    for (int i = 0; i < info->dlpi_phnum; i++) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        const uintptr_t end = start + segment.p_memsz;
        if (start < low) low = start;
        if (end > high) high = end;
    }
    if (low <= self && self < high) {
        image_low = low;
        image_high = high;
        return 1;
    }
    return 0;
}

// Moves the demangler's trailing "const" in front of what it qualifies ("A const*" becomes
// "const A*"), which is how the field maps write their names.
std::string const_first(const std::string& text) {
    std::string out = text;
    for (std::size_t at = out.find(" const"); at != std::string::npos; at = out.find(" const", at + 1)) {
        const std::size_t after = at + 6;
        if (after < out.size() && (std::isalnum(static_cast<unsigned char>(out[after])) || out[after] == '_'))
            continue;
        std::size_t start = at;
        int depth = 0;
        while (start > 0) {
            const char c = out[start - 1];
            if (c == '>')
                depth++;
            else if (c == '<') {
                if (depth == 0) break;
                depth--;
            } else if (depth == 0 && (c == ',' || c == '(' || c == ' '))
                break;
            start--;
        }
        const std::string word = out.substr(start, at - start);
        out.replace(start, after - start, "const " + word);
    }
    return out;
}

} // namespace

void olog(const char* format, ...) {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "original-save: %s\n", text);
}

void install_original_tables(const OriginalTables* tables) {
    {
        std::lock_guard<std::mutex> guard(layouts().lock);
        layouts().tables = tables ? tables : &edition_tables;
        layouts().built = false;
        layouts().rows.clear();
        layouts().sound.clear();
        layouts().plans.clear();
    }
    {
        std::lock_guard<std::mutex> guard(row_cache().lock);
        row_cache().rows.clear();
    }
    tables_generation.fetch_add(1, std::memory_order_acq_rel);
}

std::string canonical(const char* text) {
    std::string out = text ? text : "";
    for (const char* word : {"class ", "struct ", "union ", "enum "}) {
        for (std::size_t at = out.find(word); at != std::string::npos; at = out.find(word)) {
            out.erase(at, std::strlen(word));
        }
    }
    std::string squeezed;
    for (char c : out) {
        if (c != ' ') squeezed += c;
    }
    return squeezed;
}

std::string static_name(const char* type_text) {
    if (!type_text) return "";
    std::string text = type_text;
    const std::size_t at = text.find("[T = ");
    if (at != std::string::npos) {
        text = text.substr(at + 5);
        if (!text.empty() && text.back() == ']') text.pop_back();
    }
    return canonical(text.c_str());
}

bool in_image(uintptr_t address) {
    if (image_high == 0) dl_iterate_phdr(image_range_of, reinterpret_cast<void*>(&in_image));
    return image_high != 0 && image_low <= address && address < image_high;
}

std::string dynamic_name(const void* vtable) {
    NameCache& cache = name_cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    const auto key = reinterpret_cast<uintptr_t>(vtable);
    auto found = cache.names.find(key);
    if (found != cache.names.end()) return found->second;
    std::string& name = cache.names[key];
    const uintptr_t word = sizeof(void*);
    if (key % word != 0 || !in_image(key) || !in_image(key - word)) return name;
    uintptr_t info;
    std::memcpy(&info, reinterpret_cast<const void*>(key - word), sizeof info);
    if (info % word != 0 || !in_image(info) || !in_image(info + 2 * word - 1)) return name;
    uintptr_t text;
    std::memcpy(&text, reinterpret_cast<const void*>(info + word), sizeof text);
    text &= ~(uintptr_t(1) << (8 * sizeof(uintptr_t) - 1));
    if (!in_image(text)) return name;
    // The name lies in the image; it is terminated there, never read past its end.
    const char* mangled = reinterpret_cast<const char*>(text);
    const std::size_t room = image_high - text;
    if (strnlen(mangled, room) == room) return name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    name = canonical(const_first(demangled && status == 0 ? demangled : mangled).c_str());
    std::free(demangled);
    return name;
}

const OriginalLayout* layout(const std::string& name) {
    LayoutIndex& index = layouts();
    std::lock_guard<std::mutex> guard(index.lock);
    if (!index.built) {
        for (uint32_t i = 0; i < index.tables->layout_count; i++) {
            const OriginalLayout& row = index.tables->layouts[i];
            if (row.name) index.rows[row.name] = &row;
        }
        index.built = true;
    }
    auto found = index.rows.find(name);
    return found == index.rows.end() ? nullptr : found->second;
}

void reset_original_save_conversion() {
    install_original_tables(nullptr);
    {
        std::lock_guard<std::mutex> guard(name_cache().lock);
        name_cache().names.clear();
    }
    for (Reports* reports : {&read_reports(), &write_reports()}) {
        std::lock_guard<std::mutex> guard(reports->lock);
        reports->seen.clear();
        reports->steps.clear();
        reports->generation++;
    }
    log_switch.store(-1, std::memory_order_relaxed);
}

} // namespace tv2port

extern "C" HRESULT tv2port_original_read(tv2port_stream_read_fn read, void* stream, void* dest, uint32_t size,
                                         uint32_t* got, uint32_t kind, const void* vtable,
                                         const char* type_text) {
    using namespace tv2port;
    // A value of the Windows size is read as it is: a wider store would write past it.
    if ((kind == 1 || kind == 2 || kind == 4) && size != 0 && size % 8 == 0) {
        return read_wide(read, stream, dest, size, got, kind);
    }
    if (kind == 0 && size != 0 && is_void_text(type_text)) {
        Reports& reports = read_reports();
        std::lock_guard<std::mutex> guard(reports.lock);
        if (reports.seen.insert("void/" + std::to_string(size)).second) {
            olog("no layout for void (%u bytes): read as is", size);
        }
    } else if (kind == 3) {
        uint32_t count = 1;
        std::string report_name;
        const OriginalLayout* row = find_row(size, vtable, type_text, true, count, report_name);
        if (row) return read_object(read, stream, dest, size, got, *row, count, vtable != nullptr);
        {
            Reports& reports = read_reports();
            std::lock_guard<std::mutex> guard(reports.lock);
            if (reports.seen.insert(report_name + "/" + std::to_string(size)).second) {
                olog("no layout for %s (%u bytes): read as is", report_name.c_str(), size);
            }
        }
    }
    return read(stream, dest, size, got);
}

extern "C" HRESULT tv2port_original_write(tv2port_stream_write_fn write, void* stream, const void* src,
                                          uint32_t size, uint32_t* put, uint32_t kind, const void* vtable,
                                          const char* type_text) {
    using namespace tv2port;
    if (kind == 1 || kind == 2 || kind == 4) {
        if (size != 0 && size % 8 == 0)
            return write_narrowed(write, stream, src, size, put, kind == 4, kind == 2, type_text);
        // A value already of the Windows size is moved as it is: its 4 bytes are all there are.
    } else if (kind == 0 && size != 0 && is_void_text(type_text)) {
        // Bytes of no type may hold anything, pointers among them: reported as a record without
        // its row would be.
        report_once(write_reports(),
                    "write: no layout for void (" + std::to_string(size) + " bytes): written as is");
    } else if (kind == 3) {
        // A save writes thousands of records of a few types: the row, count and plan found for
        // the same call before are taken as they are.
        struct Route {
            const OriginalLayout* row = nullptr;
            uint32_t count = 0;
            std::shared_ptr<WritePlan> plan;
        };
        thread_local RecentAnswers<RowKey, Route> routes;
        const RowKey key{type_text, vtable, size, false};
        const uint64_t generation = tables_generation.load(std::memory_order_acquire);
        if (const Route* known = routes.find(key, generation)) {
            // The entry holds the plan through an install: only this thread replaces it, and a
            // write nested in the stream's comes after the plan's last use.
            return write_planned(write, stream, src, size, put, *known->row, known->count, *known->plan);
        }
        uint32_t count = 1;
        std::string report_name;
        const OriginalLayout* row = find_row(size, vtable, type_text, false, count, report_name);
        if (row) {
            std::shared_ptr<WritePlan> plan;
            const HRESULT result =
                write_object(write, stream, src, size, put, *row, count, vtable != nullptr, plan);
            if (plan) routes.add(key, Route{row, count, plan}, generation);
            return result;
        }
        report_once(write_reports(), "write: no layout for " + report_name + " (" + std::to_string(size) +
                                         " bytes): written as is");
    }
    return write(stream, src, size, put);
}
