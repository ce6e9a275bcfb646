// Tagged-field packets: the wire bytes of each field type, the order, the readers, and received
// buffers whose lengths do not fit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "net/packet.h"

namespace {

using FieldBytes = std::vector<unsigned char>;

// Create_Comms_Packet sets the size and returns an array that the caller must free with delete[].
// For a packet that is too large it gives null and size 0, which comes out here as an empty
// result.
FieldBytes Wire(PacketClass& packet) {
    int size = 0;
    char* buffer = packet.Create_Comms_Packet(size);
    FieldBytes bytes(buffer, buffer + size);
    delete[] buffer;
    return bytes;
}

TEST(TaggedPacket, AnEmptyPacketIsItsHeader) {
    PacketClass packet;
    // The header is the total length in two bytes, high byte first and counting the header itself,
    // then two zero bytes.
    EXPECT_EQ(Wire(packet), (FieldBytes{0x00, 0x04, 0x00, 0x00}));
}

TEST(TaggedPacket, EachFieldTypesWireForm) {
    struct Case {
        char const* what;
        FieldClass* field;
        FieldBytes after_header;
    };
    // A field is four ID bytes filled up with zeros, two bytes of type, two of size, then the data
    // filled up to a multiple of four. Numbers go high byte first, so short -2 is FF FE. The size
    // leaves out the filling but counts a text's terminator: "hi" has size 3 and takes 4 bytes,
    // and the block of 5 takes 8.
    Case const cases[] = {
        {"signed byte", new FieldClass("ABCD", char(7)), {'A', 'B', 'C', 'D', 0, 1, 0, 1, 7, 0, 0, 0}},
        {"unsigned byte",
         new FieldClass("ABCD", (unsigned char)7),
         {'A', 'B', 'C', 'D', 0, 2, 0, 1, 7, 0, 0, 0}},
        {"short", new FieldClass("S", short(-2)), {'S', 0, 0, 0, 0, 3, 0, 2, 0xFF, 0xFE, 0, 0}},
        {"unsigned short",
         new FieldClass("US", (unsigned short)0x0102),
         {'U', 'S', 0, 0, 0, 4, 0, 2, 1, 2, 0, 0}},
        {"long", new FieldClass("L", 0x01020304), {'L', 0, 0, 0, 0, 5, 0, 4, 1, 2, 3, 4}},
        {"unsigned long", new FieldClass("UL", 0x01020304u), {'U', 'L', 0, 0, 0, 6, 0, 4, 1, 2, 3, 4}},
        {"text", new FieldClass("TXT", "hi"), {'T', 'X', 'T', 0, 0, 7, 0, 3, 'h', 'i', 0, 0}},
        {"block",
         new FieldClass("BLK", "\x09\x08\x07\x06\x05", 5),
         {'B', 'L', 'K', 0, 0, 20, 0, 5, 9, 8, 7, 6, 5, 0, 0, 0}},
    };
    for (Case const& c : cases) {
        PacketClass packet;
        packet.Add_Field(c.field);
        FieldBytes const wire = Wire(packet);
        ASSERT_EQ(wire.size(), 4 + c.after_header.size()) << c.what;
        // Comparing only the low byte of the total is enough, as the longest packet here has 20
        // bytes.
        EXPECT_EQ(wire[1], wire.size()) << c.what;
        EXPECT_EQ(FieldBytes(wire.begin() + 4, wire.end()), c.after_header) << c.what;
    }
    // After writing, the value is back in host order.
    FieldClass* f = new FieldClass("L", 0x01020304);
    PacketClass packet;
    packet.Add_Field(f);
    // Called for its effect on the field, not for the bytes: the value must survive being written
    // in network order.
    Wire(packet);
    int value = 0;
    std::memcpy(&value, f->Data, 4);
    EXPECT_EQ(value, 0x01020304);
    EXPECT_EQ(int(f->DataType), int(TYPE_LONG));
    EXPECT_EQ(f->Size, 4);
    EXPECT_EQ(std::string(f->ID, 1), "L");
}

TEST(TaggedPacket, FieldsAreWrittenNewestFirstAndParsedBackInAddingOrder) {
    PacketClass packet;
    packet.Add_Field(new FieldClass("A", 1));
    packet.Add_Field(new FieldClass("B", 2));
    packet.Add_Field(new FieldClass("C", 3));
    FieldBytes const wire = Wire(packet);
    EXPECT_EQ(wire[4], 'C');
    // An int field takes 8 + 4 = 12 bytes, so the IDs stand at 4, 16 and 28.
    EXPECT_EQ(wire[16], 'B');
    EXPECT_EQ(wire[28], 'A');
    PacketClass parsed(reinterpret_cast<char const*>(wire.data()), int(wire.size()));
    std::string order;
    for (FieldClass* f = parsed.Head; f != nullptr; f = f->Next) order += f->ID[0];
    // Parsing turns the wire order round again, so the field written last becomes the head of the
    // list.
    EXPECT_EQ(order, "ABC");
    int b = 0;
    EXPECT_TRUE(parsed.Get_Field("B", b));
    EXPECT_EQ(b, 2);
}

TEST(TaggedPacket, TheReaders) {
    PacketClass packet;
    char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    packet.Add_Field(new FieldClass("BLOK", ten, 10));
    packet.Add_Field(new FieldClass("AB", 5));
    packet.Add_Field(new FieldClass("ABCD", 6));
    char block[4] = {};
    int length = 4;
    // The length goes in as the room in the block and comes back as the field's full size. Four
    // bytes are copied here although 10 is reported, so a caller must not take the result as the
    // number of bytes it holds. The cast picks the block reader over the text reader.
    EXPECT_TRUE(packet.Get_Field("BLOK", static_cast<void*>(block), length));
    EXPECT_EQ(length, 10) << "reports the field's size";
    EXPECT_EQ(block[3], 4);
    int ab = 0;
    EXPECT_TRUE(packet.Get_Field("AB", ab));
    EXPECT_EQ(ab, 5) << "AB with two terminators, not ABCD";
    int untouched = 99;
    EXPECT_FALSE(packet.Get_Field("NONE", untouched));
    EXPECT_EQ(untouched, 99);
    EXPECT_EQ(packet.Find_Field("XY"), nullptr);
}

TEST(TaggedPacket, SeededPacketsOfEveryTypeSurviveWriteAndParse) {
    // The fixed seed gives the same packets on each run, so a failing packet number can be found
    // again.
    std::mt19937 random(1000);
    for (int n = 0; n < 1000; n++) {
        PacketClass packet;
        int const fields = int(random() % 41);
        std::vector<std::pair<std::string, FieldBytes>> added;
        for (int i = 0; i < fields; i++) {
            char id[12];
            // Exactly four characters, which fill the ID without a terminator; the running number
            // keeps IDs apart within a packet. Field 27 is "B027".
            std::snprintf(id, sizeof id, "%c%03d", 'A' + i % 26, i);
            int const kind = int(random() % 8);
            FieldClass* f = nullptr;
            uint32_t const v = random();
            switch (kind) {
            case 0:
                f = new FieldClass(id, char(v));
                break;
            case 1:
                f = new FieldClass(id, (unsigned char)v);
                break;
            case 2:
                f = new FieldClass(id, short(v));
                break;
            case 3:
                f = new FieldClass(id, (unsigned short)v);
                break;
            case 4:
                f = new FieldClass(id, int(v));
                break;
            case 5:
                f = new FieldClass(id, unsigned(v));
                break;
            case 6:
                // The temporary string is gone after this statement, as the block's vector below
                // is after its case, so the comparison holds only if the field keeps its own copy.
                // Lengths from 0 to 29 include the empty text.
                f = new FieldClass(id, std::string(v % 30, char('a' + v % 26)).c_str());
                break;
            default: {
                // Sizes from 0 to 49 cover the empty block and each remainder of the filling to
                // four bytes.
                FieldBytes data(v % 50);
                for (auto& b : data) b = (unsigned char)random();
                f = new FieldClass(id, data.data(), int(data.size()));
            }
            }
            // Taken before the packet is written, so the expected bytes are in host order, as the
            // parsed ones must be.
            added.emplace_back(std::string(id, 4),
                               FieldBytes((unsigned char*)f->Data, (unsigned char*)f->Data + f->Size));
            packet.Add_Field(f);
        }
        FieldBytes const wire = Wire(packet);
        PacketClass parsed(reinterpret_cast<char const*>(wire.data()), int(wire.size()));
        size_t i = 0;
        for (FieldClass* f = parsed.Head; f != nullptr; f = f->Next, i++) {
            // Stops the case before added[i] could be read past its end; the count after the loop
            // catches fields that are missing.
            ASSERT_LT(i, added.size());
            EXPECT_EQ(std::string(f->ID, 4), added[i].first);
            EXPECT_EQ(FieldBytes((unsigned char*)f->Data, (unsigned char*)f->Data + f->Size),
                      added[i].second);
        }
        EXPECT_EQ(i, added.size()) << "packet " << n;
    }
}

TEST(TaggedPacket, ReceivedBuffersAreReadOnlyAsFarAsTheyReach) {
    PacketClass source;
    source.Add_Field(new FieldClass("LAST", 3));
    source.Add_Field(new FieldClass("MID", 2));
    source.Add_Field(new FieldClass("FRST", 1));
    FieldBytes wire = Wire(source);
    ASSERT_EQ(wire.size(), 40u);
    wire[0] = 0x01;
    wire[1] = 0x90; // says 400
    testing::internal::CaptureStderr();
    // The buffer still holds all 40 bytes, and only the length given is smaller. 28 is the header
    // and two fields of 12, and since the newest field is written first, LAST is the one beyond
    // the end.
    PacketClass cut(reinterpret_cast<char const*>(wire.data()), 28);
    testing::internal::GetCapturedStderr();
    int value = 0;
    EXPECT_TRUE(cut.Get_Field("FRST", value));
    EXPECT_TRUE(cut.Get_Field("MID", value));
    EXPECT_FALSE(cut.Get_Field("LAST", value)) << "outside the 28 bytes received";

    // A field claiming 60,000 bytes ends the parse.
    FieldBytes huge = Wire(source);
    // The size stands at bytes 6 and 7 of a field, and the first field starts after the 4 header
    // bytes. 0xEA60 is 60,000.
    huge[4 + 6] = 0xEA;
    huge[4 + 7] = 0x60;
    testing::internal::CaptureStderr();
    PacketClass stopped(reinterpret_cast<char const*>(huge.data()), int(huge.size()));
    std::string const log = testing::internal::GetCapturedStderr();
    // The parse stops at the bad field and does not look for the two intact ones behind it, as
    // their place depends on its size.
    EXPECT_EQ(stopped.Head, nullptr);
    EXPECT_NE(log.find("offset 4"), std::string::npos) << log;

    // A total below 4 is an empty packet.
    FieldBytes tiny = {0, 2, 0, 0, 'X', 0, 0, 0};
    PacketClass empty(reinterpret_cast<char const*>(tiny.data()), int(tiny.size()));
    EXPECT_EQ(empty.Head, nullptr);
}

TEST(TaggedPacket, AReceivedTextWithoutATerminatorReadsBackBounded) {
    FieldBytes wire = {0, 16, 0, 0, 'T', 'X', 'T', 0, 0, 7, 0, 5, 'h', 'e', 'l', 'l'};
    wire.resize(16);
    // Five bytes claimed, four there: the field passes the total and is left out.
    PacketClass cut(reinterpret_cast<char const*>(wire.data()), int(wire.size()));
    // The data starts at 4 + 8 = 12, so five bytes would end at 17, past the total of 16.
    EXPECT_EQ(cut.Head, nullptr);
    FieldBytes whole = {0, 20, 0, 0, 'T', 'X', 'T', 0, 0, 7, 0, 5, 'h', 'e', 'l', 'l', 'o', 0, 0, 0};
    PacketClass text(reinterpret_cast<char const*>(whole.data()), int(whole.size()));
    char out[16];
    // Filled with a letter so that the terminator found below must come from the reader: the
    // field's five bytes hold none.
    std::memset(out, 'z', sizeof out);
    ASSERT_TRUE(text.Get_Field("TXT", out));
    EXPECT_STREQ(out, "hello");
    char small[3];
    // With the room given, the text is cut to leave space for the terminator: two letters in three
    // bytes.
    ASSERT_TRUE(text.Get_Field("TXT", small, sizeof small));
    EXPECT_STREQ(small, "he");
}

TEST(TaggedPacket, APacketPastSixteenBitsIsNotMade) {
    // Either block alone would fit, at 4 + 8 + 40,000 = 40,012 bytes. Together they make 80,020,
    // more than the 65,535 that the two length bytes can hold.
    PacketClass packet;
    std::vector<char> big(40000, 'x');
    packet.Add_Field(new FieldClass("BIG1", big.data(), int(big.size())));
    packet.Add_Field(new FieldClass("BIG2", big.data(), int(big.size())));
    // Starts at a value other than 0, so that the check below shows the failing call sets it.
    int size = 7;
    testing::internal::CaptureStderr();
    char* buffer = packet.Create_Comms_Packet(size);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(size, 0);
}

} // namespace
