// The generated executables are what independent readers take for Windows executables: pefile
// parses their headers and resource tree, wrestool lists their resources.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "tests/fixtures/child_process.h"
#include "tests/winport/original/exe_tables.h"

namespace {

// Writes a generated executable to a temporary folder and lets two outside programs read it back.
// The python script prints headers, sections, resources and warnings as plain lines, and the first
// test builds the same text from the GameExe fields and compares the whole output. The wrestool
// test looks for expected fragments in the listing, counts its lines and extracts two resources. A
// change to the fixture's layout or resources therefore has to be followed here, in the fixed
// order and offsets.
const char* const pefile_script = R"(
import sys, pefile
pe = pefile.PE(sys.argv[1])
print('base %x size %x sections %d' % (pe.OPTIONAL_HEADER.ImageBase, pe.OPTIONAL_HEADER.SizeOfImage,
                                      pe.FILE_HEADER.NumberOfSections))
for s in pe.sections:
    print('section %s %x %x %x %x %x' % (s.Name.rstrip(b'\0').decode(), s.VirtualAddress, s.Misc_VirtualSize,
                                         s.PointerToRawData, s.SizeOfRawData, s.Characteristics))
def walk(d, path):
    for e in d.entries:
        key = str(e.name) if e.name is not None else str(e.id)
        if hasattr(e, 'directory'):
            walk(e.directory, path + [key])
        else:
            print('resource %s %s' % ('/'.join(path + [key]), pe.get_data(e.data.struct.OffsetToData, e.data.struct.Size).hex()))
walk(pe.DIRECTORY_ENTRY_RESOURCE, [])
# The share of zero bytes is a guess at truncation, not a fault: small files are mostly padding.
for w in pe.get_warnings():
    if 'makes up' not in w:
        print('warning', w)
)";

std::string hex(const std::vector<uint8_t>& v) {
    std::string out;
    // Two digits and the terminator that snprintf writes.
    char b[3];
    for (uint8_t c : v) {
        std::snprintf(b, sizeof b, "%02x", c);
        out += b;
    }
    return out;
}

// The text wins over the number, the same choice the script makes, so that both sides build equal
// paths such as 5/SETUP/1033.
std::string key(uint32_t number, const std::string& text) {
    return text.empty() ? std::to_string(number) : text;
}

TEST(GameExeFixture, PefileReadsHeadersSectionsAndResources) {
    tv2test::GameExe exe = tv2test::make_game_exe();
    tv2test::TempDir dir;
    std::string path = dir.write("sample.exe", exe.bytes);
    std::string script = dir.write("read.py", std::string(pefile_script));
    auto run = tv2test::run_child({"/usr/bin/python3", script, path});
    ASSERT_EQ(run.status, 0) << run.output;

    // Must follow the script's print formats to the letter. Since the whole output is compared,
    // one unexpected warning line is enough to fail the test.
    std::ostringstream expected;
    char line[160];
    std::snprintf(line, sizeof line, "base %x size %x sections 4\n", exe.image_base, exe.size_of_image);
    expected << line;
    for (const auto& s : exe.sections) {
        std::snprintf(line, sizeof line, "section %s %x %x %x %x %x\n", s.name.c_str(), s.virtual_address,
                      s.virtual_size, s.raw_offset, s.raw_size, s.characteristics);
        expected << line;
    }
    // In directory order: named entries first, then numbers ascending; languages ascending.
    const char* order[] = {"BLOBS/NOTES/1033", "3/1/1033",   "5/SETUP/1033", "5/213/1033",
                           "5/300/1031",       "5/300/1033", "14/100/1033"};
    // Keyed by type/name/language, because the fixture may list its resources in another order
    // than the directory does.
    std::map<std::string, std::string> data;
    for (const auto& r : exe.resources)
        data[key(r.type, r.type_text) + "/" + key(r.name, r.name_text) + "/" + std::to_string(r.language)] =
            hex(r.data);
    // at() throws for a path the fixture lacks, so a wrong entry in the order list cannot pass as
    // empty data.
    for (const char* k : order) expected << "resource " << k << " " << data.at(k) << "\n";
    EXPECT_EQ(run.output, expected.str());
}

TEST(GameExeFixture, WrestoolListsEveryResource) {
    tv2test::GameExe exe = tv2test::make_game_exe();
    tv2test::TempDir dir;
    std::string path = dir.write("sample.exe", exe.bytes);
    auto run = tv2test::run_child({"/usr/bin/wrestool", "-l", path});
    ASSERT_EQ(run.status, 0) << run.output;
    // wrestool prints a named type's name text for its entries' names too, so that line is
    // checked by its type and size, and the entry itself by extracting it.
    const char* listed[] = {
        "--type='BLOBS' --name='",
        "--language=1033 [offset=0x43b0 size=5]",
        "--type=3 --name=1 --language=1033 [type=icon offset=0x4270 size=296]",
        "--type=5 --name='SETUP' --language=1033 [type=dialog offset=0x41f8 size=34]",
        "--type=5 --name=213 --language=1033 [type=dialog offset=0x41d0 size=38]",
        "--type=5 --name=300 --language=1031 [type=dialog offset=0x4248 size=36]",
        "--type=5 --name=300 --language=1033 [type=dialog offset=0x4220 size=38]",
        "--type=14 --name=100 --language=1033 [type=group_icon offset=0x4398 size=20]",
    };
    // Fragments are searched for anywhere in the output, so this loop does not check their order.
    for (const char* l : listed) EXPECT_NE(run.output.find(l), std::string::npos) << l << "\n" << run.output;
    // Seven resources give seven lines; the list above has eight entries because its first two
    // belong to the same line.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 7) << run.output;
    auto notes =
        tv2test::run_child({"/usr/bin/wrestool", "-x", "--raw", "--type=BLOBS", "--name=NOTES", path});
    EXPECT_EQ(notes.output, "notes");
    auto dialog = tv2test::run_child({"/usr/bin/wrestool", "-x", "--raw", "--type=5", "--name=213", path});
    // Relies on dialog 213 being the fixture's first resource. The string is built from a range,
    // so zero bytes inside the data are compared too.
    EXPECT_EQ(dialog.output, std::string(exe.resources[0].data.begin(), exe.resources[0].data.end()));
}

} // namespace
