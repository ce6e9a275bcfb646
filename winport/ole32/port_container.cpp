// The port's own storage file: counted records of streams and property sets, read with a cursor
// that fails at the first field cut short and never trusts a count beyond the bytes left.
#include "winport/ole32/storage.h"

namespace tv2port {

namespace {

// Writes streams and property sets to a flat little-endian byte format and reads them back.
// port_container puts a count ahead of each list, text and stream content; read_port_container
// takes the fields in that same order through Reader, so a change to one side needs its match in
// the other. Once a read fails, Reader's flag stays down and later reads give zero or empty
// values, and the loops test it before keeping a record.
void put32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void putw(Bytes& out, const std::u16string& text) {
    put32(out, static_cast<uint32_t>(text.size()));
    for (char16_t u : text) {
        out.push_back(static_cast<uint8_t>(u));
        out.push_back(static_cast<uint8_t>(u >> 8));
    }
}

struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    std::size_t left() const { return static_cast<std::size_t>(end - at); }

    // A failed read gives 0 and leaves the cursor where it is, so a count taken from it starts no
    // loop.
    uint32_t u32() {
        if (!ok || left() < 4) {
            ok = false;
            return 0;
        }
        const uint32_t v = static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 |
                           static_cast<uint32_t>(at[2]) << 16 | static_cast<uint32_t>(at[3]) << 24;
        at += 4;
        return v;
    }

    std::u16string w() {
        const uint32_t count = u32();
        // Halving left() instead of doubling count avoids overflow: with 7 bytes left, at most 3
        // units are accepted.
        if (!ok || count > left() / 2) {
            ok = false;
            return {};
        }
        std::u16string text(count, u'\0');
        for (uint32_t i = 0; i < count; i++) text[i] = static_cast<char16_t>(at[2 * i] | at[2 * i + 1] << 8);
        at += 2 * std::size_t{count};
        return text;
    }

    // A cut-short block is not allocated: the file is refused anyway.
    Bytes block(uint32_t size) {
        if (!ok || size > left()) {
            ok = false;
            return {};
        }
        Bytes out(at, at + size);
        at += size;
        return out;
    }
};

constexpr char signature[] = "TV2NSTG";

} // namespace

Bytes port_container(const Data& data) {
    // Seven signature characters without the terminator, then the version digit, make up the 8
    // bytes the reader checks first.
    Bytes out(signature, signature + 7);
    out.push_back('2');
    put32(out, static_cast<uint32_t>(data.streams.size()));
    for (const auto& [name, bytes] : data.streams) {
        putw(out, name);
        put32(out, static_cast<uint32_t>(bytes->size()));
        out.insert(out.end(), bytes->begin(), bytes->end());
    }
    put32(out, static_cast<uint32_t>(data.property_sets.size()));
    for (const auto& [fmtid, set] : data.property_sets) {
        const auto* id = reinterpret_cast<const uint8_t*>(&fmtid);
        out.insert(out.end(), id, id + sizeof(GUID));
        put32(out, static_cast<uint32_t>(set->size()));
        for (const auto& [prop_id, prop] : *set) {
            put32(out, prop_id);
            put32(out, prop.kind);
            put32(out, static_cast<uint32_t>(prop.value32));
            // The low half goes first: 0x1122334455667788 is written as 0x55667788, then
            // 0x11223344.
            put32(out, static_cast<uint32_t>(prop.value64));
            put32(out, static_cast<uint32_t>(prop.value64 >> 32));
            // Each char is sign-extended to 16 bits, so byte 0xE9 is stored as 0xFFE9; the reader
            // keeps the low 8 bits and gets 0xE9 back.
            std::u16string widened;
            for (char c : prop.narrow)
                widened += static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
            putw(out, widened);
            putw(out, prop.wide);
        }
    }
    return out;
}

// Takes versions 1 and 2 and parses both alike. version stays 0 unless every counted record reads;
// on false, data may still hold the records read before the failure.
bool read_port_container(const uint8_t* bytes, std::size_t size, Data& data, uint32_t& version) {
    version = 0;
    if (!bytes || size < 8 || std::memcmp(bytes, signature, 7) != 0 || (bytes[7] != '1' && bytes[7] != '2'))
        return false;
    Reader r{bytes + 8, bytes + size};
    const uint32_t streams = r.u32();
    // A huge count cannot run long: a record takes at least 8 bytes, and the first one cut short
    // ends the loop.
    for (uint32_t i = 0; i < streams && r.ok; i++) {
        std::u16string name = r.w();
        Bytes contents = r.block(r.u32());
        if (r.ok) data.streams[name] = std::make_shared<Bytes>(std::move(contents));
    }
    const uint32_t sets = r.u32();
    for (uint32_t i = 0; i < sets && r.ok; i++) {
        GUID fmtid{};
        Bytes id = r.block(sizeof(GUID));
        if (!r.ok) break;
        std::memcpy(&fmtid, id.data(), sizeof(GUID));
        // A format identifier met twice adds to the set already there, and a repeated prop_id
        // replaces the earlier value.
        auto& set = data.property_sets[fmtid];
        if (!set) set = std::make_shared<PropertyMap>();
        const uint32_t props = r.u32();
        for (uint32_t j = 0; j < props && r.ok; j++) {
            const uint32_t prop_id = r.u32();
            Prop prop;
            prop.kind = static_cast<uint16_t>(r.u32());
            prop.value32 = static_cast<int32_t>(r.u32());
            prop.value64 = r.u32();
            prop.value64 |= uint64_t{r.u32()} << 32;
            for (char16_t u : r.w()) prop.narrow += static_cast<char>(u & 0xFF);
            prop.wide = r.w();
            if (r.ok) (*set)[prop_id] = std::move(prop);
        }
    }
    if (!r.ok) return false;
    version = static_cast<uint32_t>(bytes[7] - '0');
    return true;
}

} // namespace tv2port
