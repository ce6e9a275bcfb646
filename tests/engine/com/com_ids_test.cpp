// The engine's identifier globals hold their standard or published values.
#include <gtest/gtest.h>

#include <string>

#include "com/com.h"

namespace {

// Turns identifiers into text so they can be compared with written-out values and a mismatch
// prints readably. The text is 38 characters, braces included, and StringFromGUID2 also counts the
// terminator, hence the buffer of 39 and the copy of 38. A second test goes beyond the values and
// creates an object by class identifier.
std::string text_of(const GUID& guid) {
    OLECHAR buffer[39];
    if (StringFromGUID2(guid, buffer, 39) != 39) return "(unformatted)";
    return std::string(buffer, buffer + 38);
}

TEST(ComIdentifiers, StandardAndPublishedValues) {
    struct Case {
        const GUID* id;
        const char* text;
    };
    // Letters are in upper case because StringFromGUID2 writes them so and the comparison is
    // exact.
    const Case cases[] = {
        {&IID_IUnknown, "{00000000-0000-0000-C000-000000000046}"},
        {&IID_IClassFactory, "{00000001-0000-0000-C000-000000000046}"},
        {&IID_IPersist, "{0000010C-0000-0000-C000-000000000046}"},
        {&IID_IPersistStream, "{00000109-0000-0000-C000-000000000046}"},
        {&IID_ISequentialStream, "{0C733A30-2A1C-11CE-ADE5-00AA0044773D}"},
        {&IID_IStream, "{0000000C-0000-0000-C000-000000000046}"},
        {&IID_IStorage, "{0000000B-0000-0000-C000-000000000046}"},
        {&IID_IPropertySetStorage, "{0000013A-0000-0000-C000-000000000046}"},
        {&IID_IPropertyStorage, "{00000138-0000-0000-C000-000000000046}"},
        {&IID_IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_IEnumConnectionPoints, "{B196B285-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_IConnectionPoint, "{B196B286-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_IEnumConnections, "{B196B287-BAB4-101A-B69C-00AA00341D07}"},
        {&IID_IApplication, "{96F02EC3-6FE8-11D1-B6FD-00A024DDAFD1}"},
        {&IID_IGameMap, "{96F02EC7-6FE8-11D1-B6FD-00A024DDAFD1}"},
        {&IID_ISwizzle, "{5FF0CA70-8B12-11D1-B708-00A024DDAFD1}"},
        {&IID_IPowerEvents, "{56272740-89BB-11D1-B707-00A024DDAFD1}"},
        {&IID_IBlockCipher, "{E0113100-6A7C-11D1-B6F9-00A024DDAFD1}"},
        {&FMTID_SummaryInformation, "{F29F85E0-4FF9-1068-AB91-08002B27B3D9}"},
        {&CLSID_Palemoor, "{B45A4A81-86DA-11D1-B706-00A024DDAFD1}"},
        {&CLSID_BlowfishObject, "{6625DB62-4CB9-52A8-F0B2-94D650AFCCB5}"},
    };
    // Expectations rather than assertions, so one wrong identifier does not hide the others.
    for (const Case& c : cases) EXPECT_EQ(text_of(*c.id), c.text);
}

TEST(ComIdentifiers, TheEngineCipherClassFindsTheCipherObject) {
    IUnknown* object = nullptr;
    // Asks for the cipher interface but keeps it as IUnknown, which every COM interface begins
    // with; only Release is called on it.
    ASSERT_EQ(CoCreateInstance(CLSID_BlowfishObject, nullptr, CLSCTX_ALL, IID_IBlockCipher,
                               reinterpret_cast<void**>(&object)),
              S_OK);
    // Reaching 0 shows that creation handed over exactly one reference.
    EXPECT_EQ(object->Release(), 0u);
}

} // namespace
