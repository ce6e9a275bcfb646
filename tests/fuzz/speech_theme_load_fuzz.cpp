// Arbitrary bytes as the speech queue's saved block and then the music's, over generated lists of
// lines and themes on a device: every request left waiting names a line of the list (a queued one
// a list of its priority), the theme numbers stay in their range, and a flush leaves every line idle.
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "frontend/options.h"
#include "game/init.h"
#include "mxaudio/streamer.h"
#include "sound/theme.h"
#include "sound/vox.h"
#include "tests/fixtures/byte_writer.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/host.h"
#include "winuser.h"

// Weak, so a strong definition elsewhere in the link replaces it instead of clashing.
__attribute__((weak)) HWND MainWindow = nullptr;

namespace {

// Reports success but drops the callback, so this device never asks for samples.
bool Open_Device(int, void (*)(int16_t*, int)) {
    return true;
}

// The five lines get the numbers 0 to 4 in list order, and between them they set each of the three
// types and a critical priority.
char const* const VOX_INI = "[DialogList]\n0=Std\n1=Crit\n2=Q\n3=QI\n4=Intr\n"
                            "[Std]\nAllied=sa\n[Crit]\nPriority=CRITICAL\n[Q]\nType=QUEUE\n"
                            "[QI]\nType=QUEUED_INTERRUPT\n[Intr]\nType=INTERRUPT\n";
char const* const THEME_INI = "[Themes]\n0=A\n1=B\n2=C\n[A]\nSound=afile\n[B]\nSound=bfile\nRepeat=yes\n"
                              "[C]\nSound=cfile\nNormal=no\n";

// std::atexit takes a plain function, so its handler cannot capture the fixture and finds it here.
tv2test::GameSound* sound_at_exit = nullptr;

// Lines and themes come from the same kind of INI text; the flag only picks which parser receives
// it.
void Read(char const* text, bool themes) {
    HXINIClass ini;
    BufferStraw straw(text, int(std::strlen(text)));
    ini.Load(straw, false);
    if (themes)
        Theme.Init_Themes(ini);
    else
        VoxClass::Process(ini);
}

#if TV2_EDITION_QM
DynamicVectorClass<VoxClass*>& Lines = VoxArray;
#else
DynamicVectorClass<VoxClass*>& Lines = Voxs;
#endif

// Compares addresses and never looks inside the line, so a stale or wild pointer gives false
// instead of a bad read.
bool Known(VoxClass const* line) {
    for (int i = 0; i < Lines.Count(); ++i)
        if (Lines[i] == line) return true;
    return false;
}

// Counts the entries of one list and aborts on a line outside the list. A negative priority turns
// the priority check off, for lists that may mix priorities. The cast from node to entry relies on
// the node lying at the start of SpeechEntry.
size_t Walk(ListNode& head, int priority) {
    size_t n = 0;
    for (ListNode* node = ListFirstItem(&head); node != nullptr; node = ListNodeNext(node)) {
        auto* const entry = reinterpret_cast<SpeechEntry*>(node);
        if (!Known(entry->Line)) std::abort();
        if (priority >= 0 && entry->Priority != priority) std::abort();
        ++n;
    }
    return n;
}

// Builds a saved block: the start tag, then a tag and its values per item, the end tag, and two
// theme numbers. With end false the loader meets the first theme number where a tag is due.
std::vector<uint8_t> Block(std::vector<std::vector<int32_t>> const& items, bool end, int32_t last,
                           int32_t pending) {
    std::vector<uint8_t> out;
    tv2test::put32(out, SPEECH_TAG_START);
    for (auto const& item : items) {
        tv2test::put32(out, SPEECH_TAG_ITEM);
        for (int32_t v : item) tv2test::put32(out, uint32_t(v));
    }
    if (end) tv2test::put32(out, SPEECH_TAG_END);
    tv2test::put32(out, uint32_t(last));
    tv2test::put32(out, uint32_t(pending));
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The sound system is built once per process, on the first input. State that a run changes
    // therefore carries over to the next input unless it is reset at the end of the run.
    static tv2test::GameSound* const sound = [] {
        static tv2port::Host host{};
        host.open_audio = Open_Device;
        tv2port::set_host(&host);
        tv2test::prefer_memory_folders();
        auto* s = new tv2test::GameSound;
        std::vector<tv2test::BankSample> samples;
        samples.push_back(
            tv2test::pcm_sample("hum", 22050, 1, 16, tv2test::bank_tone(22050, 1, 200, 0.5, 2000)));
        if (!s->Open(samples, "[SoundList]\n0=Hum\n[Hum]\nSounds=hum\n")) std::abort();
        // The device and attribute globals are filled in before the streamer and speech start
        // below.
        AudioMainDevice = s->device;
        AudioVoiceAttribs = &AudioVoiceData;
        AudioGroupAttribs2 = &AudioGroupData2;
        AudioScoreAttribs = &AudioScoreData;
        AudioFadeAttribs = &AudioFadeData;
        if (AudioStreamerInit() != 1 || Speech_Init() != 1) std::abort();
        Read(VOX_INI, false);
        Read(THEME_INI, true);
        ScoresPresent = true;
        Options.InGameMusic = true;
        // Takes things down in roughly the reverse order: speech and themes go first, then the
        // streamer, and the device is closed last, after the global pointer to it is cleared.
        std::atexit([] {
            Speech_Free_All();
            Speech_Shutdown();
            Theme.Free_Themes();
            AudioStreamerDeinit();
            AudioMainDevice = nullptr;
            sound_at_exit->Close();
            delete sound_at_exit;
        });
        sound_at_exit = s;
        return s;
    }();
    (void)sound;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    // The music is read later from the same stream, so it starts wherever this load stopped, even
    // in the middle of a damaged block.
    Speech_Load(&stream);
    size_t waiting = Walk(SpeechUrgentList, -1) + Walk(SpeechQueuedList, -1);
    // The index of each of these four lists is the priority its entries must carry.
    for (int p = 0; p < 4; ++p) waiting += Walk(SpeechLists[p], p);
    if (SpeechPending != nullptr && !Known(SpeechPending->Line)) std::abort();
    // An item takes 16 bytes, a tag and three values, so the input's size limits how many can be
    // waiting. The first seed is 64 bytes long, which allows 64 / 16 + 1 = 5 for its three items.
    if (waiting > size / 16 + 1) std::abort();
    Theme.Load(&stream);
    for (int number : {Theme.Current, Theme.Last, Theme.Pending})
        if (number < -3) std::abort();
    // Speaking, polling and one music step run on the loaded state before the flush, so a bad
    // entry has a chance to show itself in use.
    Speak_Line("Std", 1);
    Is_Speaking();
    Theme.AI();
    Speech_Stop(true);
    for (int i = 0; i < Lines.Count(); ++i)
        if (Lines[i]->State != VOX_IDLE) std::abort();
    Theme.Stop(false);
    // The theme object is global and outlives the run; without this reset the next input would
    // start from these numbers.
    Theme.Current = Theme.Last = Theme.Pending = THEME_NONE;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back(Block({{2, 1, 1}, {1, 0, 3}, {3, 3, 1}}, true, 0, 1));
    // Has values outside the lists: line numbers 99 and -1, a 7 beyond the four priorities, and a
    // theme number of -100, below the lowest allowed.
    seeds.push_back(Block({{2, 1, 7}, {99, 0, 1}, {-1, 2, 2}}, true, -100, -2));
    seeds.push_back(Block({{0, 2, 1}}, false, 1, -3));
    seeds.push_back(Block({}, true, 5, 2));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<uint8_t> head;
    tv2test::put32(head, SPEECH_TAG_START);
    std::vector<uint8_t> item;
    for (uint32_t v : {SPEECH_TAG_ITEM, 2u, 0u, 1u}) tv2test::put32(item, v);
    std::vector<uint8_t> alternating;
    // The two items differ only in their second value, so neighbours in the block never match.
    for (uint32_t v : {SPEECH_TAG_ITEM, 2u, 1u, 1u, SPEECH_TAG_ITEM, 2u, 0u, 1u})
        tv2test::put32(alternating, v);
    return {{"counts: items", fuzz_growth::repeated(head, item, n)},
            {"counts: items of two types", fuzz_growth::repeated(head, alternating, n)}};
}
