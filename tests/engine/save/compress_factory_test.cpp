// The compressing save stream as saves make it: through its class identifier, with the engine's
// count of references back where it started after a whole use, and flushed when released linked.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "com/com.h"
#include "files/cstream.h"
#include "objbase.h"
#include "save/register.h"
#include "tests/fixtures/memory_stream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A storage stream that counts the references it holds and its commits.
struct CountingStream : tv2test::MemoryStream {
    // Starts at 1 for the test itself. The stream lives on the stack, so no count ever deletes it.
    int references = 1;
    int commits = 0;
    // -1 tells a stream that was never let go apart from one let go before any commit.
    int commits_at_last_release = -1;
    size_t size_at_last_release = 0;
    // Answers every identifier with the same stream face.
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ULONG(++references); }
    ULONG Release() override {
        // Back at 1, only the test still holds the stream. The commits and size noted at that
        // moment show whether the data was out before the link was dropped.
        if (--references == 1) {
            commits_at_last_release = commits;
            size_at_last_release = bytes().size();
        }
        return ULONG(references);
    }
    HRESULT Commit(DWORD) override {
        commits++;
        return S_OK;
    }
};

// Registers the class for each case and revokes it afterwards, so that objects are made through
// their identifier as the game makes them.
class CompressFactory : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Register_Class_Factory<CStreamClass>(CLSID_CompressStream, &cookie), S_OK);
    }
    void TearDown() override { CoRevokeClassObject(cookie); }

    // The caller owns the one reference returned and must release it; a failed creation is
    // reported and gives null.
    ILinkStream* make() {
        ILinkStream* link = nullptr;
        EXPECT_EQ(CoCreateInstance(CLSID_CompressStream, nullptr, 7, IID_ILinkStream,
                                   reinterpret_cast<void**>(&link)),
                  S_OK);
        return link;
    }
    DWORD cookie = 0;
};

TEST_F(CompressFactory, MadeByItsClassIdAsOneObjectWithTwoFaces) {
    ILinkStream* link = make();
    ASSERT_NE(link, nullptr);
    IStream* stream = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
    // The two faces sit at different places in the object, so the link is cast to the whole class
    // before its stream face is compared.
    EXPECT_EQ(static_cast<IStream*>(static_cast<CStreamClass*>(link)), stream);
    // It works: what goes in comes out again through a second object.
    CountingStream target;
    ASSERT_EQ(link->Link_Stream(&target), S_OK);
    const char text[] = "a few bytes of game";
    ULONG put = 0;
    // The size includes the closing zero, which lets the text be compared as a string after
    // reading.
    EXPECT_EQ(stream->Write(text, sizeof text, &put), S_OK);
    EXPECT_EQ(link->Unlink_Stream(nullptr), S_OK);
    // Both faces share one count: the link still holds the object here, and the next release ends
    // it.
    EXPECT_EQ(stream->Release(), 1u);
    EXPECT_EQ(link->Release(), 0u);

    tv2test::MemoryStream source(target.bytes());
    ILinkStream* reader = make();
    ASSERT_EQ(reader->Link_Stream(&source), S_OK);
    IStream* in = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IStream, reinterpret_cast<void**>(&in)), S_OK);
    char back[sizeof text] = {};
    ULONG got = 0;
    EXPECT_EQ(in->Read(back, sizeof back, &got), S_OK);
    EXPECT_EQ(got, sizeof text);
    EXPECT_STREQ(back, text);
    in->Release();
    reader->Release();
}

TEST_F(CompressFactory, AWholeUseLeavesTheCountOfReferencesWhereItWas) {
    // Taken before the object exists, so its making and its end both fall inside the comparison.
    const int before = COMRefCount;
    CountingStream target;
    ILinkStream* link = make();
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(link->Link_Stream(&target), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
    // More than one block of 65536, so the use covers a full block and a partly filled one.
    const Bytes bytes(70000, 7);
    EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr), S_OK);
    EXPECT_EQ(link->Unlink_Stream(nullptr), S_OK);
    stream->Release();
    link->Release();
    EXPECT_EQ(COMRefCount, before);
    EXPECT_EQ(target.references, 1) << "the link's reference was given back";
}

// The writer is never unlinked here; its last release has to write the remainder, commit and only
// then drop the target.
TEST_F(CompressFactory, AWriterReleasedWhileLinkedLeavesAReadableLastBlock) {
    CountingStream target;
    ILinkStream* link = make();
    ASSERT_EQ(link->Link_Stream(&target), S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(link->QueryInterface(IID_IStream, reinterpret_cast<void**>(&stream)), S_OK);
    // One full block of 65536 and 10 bytes over, which stay in the buffer after the write.
    Bytes bytes(65546);
    // A varied pattern, so that lost or misplaced bytes would show in the comparison.
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = static_cast<unsigned char>(i * 31 >> 3);
    EXPECT_EQ(stream->Write(bytes.data(), ULONG(bytes.size()), nullptr), S_OK);
    stream->Release();
    // The link still holds the object, so only the full block has reached the target so far.
    const size_t one_block = target.bytes().size();
    EXPECT_EQ(link->Release(), 0u);
    EXPECT_GT(target.bytes().size(), one_block) << "the last 10 bytes went out as a block";
    EXPECT_EQ(target.commits, 1);
    EXPECT_EQ(target.commits_at_last_release, 1) << "committed before the link was let go";
    // The target did not grow after it was let go, so the last block was written before that.
    EXPECT_EQ(target.size_at_last_release, target.bytes().size());
    EXPECT_EQ(target.references, 1);

    tv2test::MemoryStream source(target.bytes());
    ILinkStream* reader = make();
    ASSERT_EQ(reader->Link_Stream(&source), S_OK);
    IStream* in = nullptr;
    ASSERT_EQ(reader->QueryInterface(IID_IStream, reinterpret_cast<void**>(&in)), S_OK);
    Bytes back(bytes.size());
    // One read across the block boundary has to join both blocks again.
    EXPECT_EQ(in->Read(back.data(), ULONG(back.size()), nullptr), S_OK);
    EXPECT_EQ(back, bytes);
    in->Release();
    reader->Release();
}

} // namespace
