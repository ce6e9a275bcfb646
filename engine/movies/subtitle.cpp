// Movie subtitles: the subtitle control file read per movie, and captions drawn by time.
#include "movies/subtitle.h"

#include <cstring>
#include <new>
#include <string>

#include "winport/crt/crt_files.h"
#include "winport/crt/crt_string.h"
#include "files/hxfile.h"
#include "files/straw.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/fading.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

#if TV2_EDITION_QM
char const* const SUBTITLE_FILE_NAME = "subtitlemd.txt";
#else
char const* const SUBTITLE_FILE_NAME = "subtitle.txt";
#endif

namespace {

// The expansion writes none of these lines.
template <class... Args> void Subtitle_Message(char const* format, Args... args) {
#if TV2_EDITION_QM
    (void)format;
    ((void)args, ...);
#else
    DebugString(format, args...);
#endif
}

size_t Length_Of(WCHAR const* text) {
    size_t n = 0;
    while (text[n] != 0) n++;
    return n;
}

bool Same_Nocase(WCHAR const* a, WCHAR const* b) {
    return tv2__wcsnicmp(a, b, Length_Of(a) + 1) == 0;
}

bool Starts_Nocase(WCHAR const* text, WCHAR const* word) {
    return tv2__wcsnicmp(text, word, Length_Of(word)) == 0;
}

WCHAR const* Find_Char(WCHAR const* text, WCHAR c) {
    for (; *text != 0; text++)
        if (*text == c) return text;
    return nullptr;
}

// The numbers of a colon-separated value in order; those past the last colon read as 0, and
// nothing is read past the value's terminator.
void Colon_Numbers(WCHAR const* text, unsigned* numbers, int count) {
    WCHAR const* at = text;
    for (int i = 0; i < count; i++) {
        numbers[i] = at != nullptr ? tv2_wcstoul(at, nullptr, 10) : 0;
        if (at != nullptr) {
            at = Find_Char(at, u':');
            if (at != nullptr) at++;
        }
    }
}

SubtitleToken const* Token_Table();

void Dispatch(WCHAR const* name, WCHAR const* value, SubTitle& subtitle) {
    if (name == nullptr) return;
    for (SubtitleToken const* token = Token_Table(); token->Name != nullptr; token++)
        if (Same_Nocase(name, token->Name)) {
            token->Handler(value, subtitle);
            return;
        }
}

unsigned Timecode(WCHAR const* text) {
    // Only the first 11 characters count: a three-digit hour costs the last digit of the hundredths.
    WCHAR cut[12] = {};
    for (int i = 0; i < 11 && text[i] != 0; i++) cut[i] = text[i];
    unsigned n[4];
    Colon_Numbers(cut, n, 4);
    return ((n[0] * 60 + n[1]) * 60 + n[2]) * 60 + n[3] * 60 / 100;
}

} // namespace

SubTitle::~SubTitle() {
    delete[] Caption;
}

void SubTitle::Set_RGB_Color(unsigned char red, unsigned char green, unsigned char blue) {
    RGBColor = unsigned(red) * 65536 + unsigned(green) * 256 + blue;
}

void SubTitle::Set_Caption(WCHAR const* text) {
    delete[] Caption;
    Caption = nullptr;
    if (text == nullptr) return;
    size_t const length = Length_Of(text);
    Caption = new WCHAR[length + 1];
    std::memcpy(Caption, text, (length + 1) * sizeof(WCHAR));
}

void Parse_Time(WCHAR const* value, SubTitle& subtitle) {
    subtitle.Time = Timecode(value);
}

void Parse_Duration(WCHAR const* value, SubTitle& subtitle) {
    unsigned const duration = Timecode(value);
    if (duration != 0) subtitle.Duration = duration;
}

SubtitleAlignment const SubtitleAlignments[3] = {{u"Left", 0}, {u"Right", 1}, {u"Center", 2}};

void Parse_Position(WCHAR const* value, SubTitle& subtitle) {
    std::u16string text(value);
    size_t const colon = text.find(u':');
    std::u16string name = text;
    if (colon != std::u16string::npos) {
        std::u16string const line = text.substr(0, colon);
        subtitle.Line = tv2_wcstol(line.c_str(), nullptr, 0);
        name = text.substr(colon + 1);
    }
    tv2_wcstrim(name.data());
    subtitle.Alignment = 2;
    for (SubtitleAlignment const& alignment : SubtitleAlignments)
        if (Same_Nocase(name.c_str(), alignment.Name)) subtitle.Alignment = alignment.Value;
}

void Parse_Color(WCHAR const* value, SubTitle& subtitle) {
    unsigned n[3];
    Colon_Numbers(value, n, 3);
    subtitle.Set_RGB_Color(static_cast<unsigned char>(n[0] % 256), static_cast<unsigned char>(n[1] % 256),
                           static_cast<unsigned char>(n[2] % 256));
}

void Parse_Text(WCHAR const* value, SubTitle& subtitle) {
    subtitle.Set_Caption(value);
}

#if TV2_EDITION_QM
SubtitleToken const SubtitleVariables[] = {
#else
SubtitleToken const SubtitleTokens[] = {
#endif
    {u"Time", Parse_Time},   {u"Duration", Parse_Duration}, {u"Position", Parse_Position},
    {u"Color", Parse_Color}, {u"Text", Parse_Text},         {nullptr, nullptr},
};

namespace {
SubtitleToken const* Token_Table() {
#if TV2_EDITION_QM
    return SubtitleVariables;
#else
    return SubtitleTokens;
#endif
}
} // namespace

#if TV2_EDITION_QM
void Dispatch_Variable(WCHAR const* name, WCHAR const* value, SubTitle& subtitle) {
    Dispatch(name, value, subtitle);
}
unsigned Decode_Time_String(WCHAR const* text) {
    return Timecode(text);
}
#else
void Parse_Token(WCHAR const* name, WCHAR const* value, SubTitle& subtitle) {
    Dispatch(name, value, subtitle);
}
unsigned Parse_Timecode(WCHAR const* text) {
    return Timecode(text);
}
#endif

bool Read_Line(Straw& straw, WCHAR* buffer, int count) {
    int stored = 0;
    bool ended = false;
    while (stored < count) {
        unsigned char pair[2];
        if (straw.Get(pair, 2) < 2) {
            ended = true;
            break;
        }
        WCHAR const c = WCHAR(pair[0] | pair[1] << 8);
        if (c == u'\n') break;
        if (c == u'\r') continue;
        buffer[stored++] = c;
    }
    if (count >= 0) buffer[stored] = 0;
    return ended;
}

SubTitleParserClass::SubTitleParserClass(Straw& input) : Input(&input), LineBuffer{}, LineNumber(0) {
    unsigned char mark[2] = {};
    int const got = Input->Get(mark, 2);
    if (got < 2 || mark[0] != 0xFF || mark[1] != 0xFE) Subtitle_Message("Error: Subtitle control file is not unicode!\n");
}

bool SubTitleParserClass::Read_Into_Buffer() {
    bool const ended = Read_Line(*Input, LineBuffer, LINE_LENGTH);
    LineNumber++;
    tv2_wcstrim(LineBuffer);
    return ended;
}

bool SubTitleParserClass::Find_Movie_Entry(char const* movie) {
    // Widened whole and terminated, however long the name is.
    size_t const length = std::strlen(movie);
    std::u16string name(length, u'\0');
    tv2_mbstowcs(name.data(), movie, length);
    for (;;) {
        bool const ended = Read_Into_Buffer();
        if (LineBuffer[0] == 0 || LineBuffer[0] == u';') {
            if (ended) return false;
            continue;
        }
        if (Starts_Nocase(LineBuffer, u"BeginMovie")) {
            WCHAR* blank = const_cast<WCHAR*>(Find_Char(LineBuffer, u' '));
            if (blank != nullptr) {
                WCHAR* entry = tv2_wcstrim(blank + 1);
                if (Same_Nocase(entry, name.c_str())) {
                    Subtitle_Message("Found movie entry %s\n", movie);
                    return true;
                }
            }
        }
        if (ended) return false;
    }
}

WCHAR* SubTitleParserClass::Get_Next_Line() {
    for (;;) {
        bool const ended = Read_Into_Buffer();
        if (LineBuffer[0] != 0 && LineBuffer[0] != u';') return LineBuffer;
        if (ended) return nullptr;
    }
}

DynamicVectorClass<SubTitle*>* SubTitleParserClass::Get_Sub_Titles(char const* movie) {
    if (!Find_Movie_Entry(movie)) return nullptr;
    auto* list = new DynamicVectorClass<SubTitle*>;
    list->Set_Growth_Step(10);
    for (WCHAR* line = Get_Next_Line(); line != nullptr; line = Get_Next_Line()) {
        if (Starts_Nocase(line, u"EndMovie")) break;
        size_t const length = Length_Of(line);
        if (line[0] != u'<' || line[length - 1] != u'>') continue;
        line[length - 1] = 0;
        WCHAR* text = tv2_wcstrim(line + 1);
        if (text[0] == 0) continue;
        SubTitle* subtitle = new (std::nothrow) SubTitle;
        if (subtitle == nullptr) {
            Subtitle_Message("***** Failed to create SubTitle!\n");
            break;
        }
        if (!Parse_Sub_Title(text, *subtitle) || !list->Add(subtitle)) delete subtitle;
    }
    if (list->Count() == 0) {
        delete list;
        return nullptr;
    }
    return list;
}

bool SubTitleParserClass::Parse_Sub_Title(WCHAR* text, SubTitle& subtitle) {
    std::u16string rest(text);
    for (;;) {
        size_t const equals = rest.find(u'=');
        if (equals == std::u16string::npos) {
            Subtitle_Message("Error on line %d: syntax error\n", LineNumber);
            return false;
        }
        std::u16string name = rest.substr(0, equals);
        std::u16string value = rest.substr(equals + 1);
        tv2_wcstrim(name.data());
        name.resize(Length_Of(name.c_str()));
        tv2_wcstrim(value.data());
        value.resize(Length_Of(value.c_str()));
        if (!value.empty() && value[0] == u'"') {
            size_t const close = value.find(u'"', 1);
            if (close == std::u16string::npos) {
                Subtitle_Message("Error on line %d: mismatched quotes\n", LineNumber);
                return false;
            }
            rest = value.substr(close + 1);
            value = value.substr(1, close - 1);
            tv2_wcstrim(rest.data());
            rest.resize(Length_Of(rest.c_str()));
            if (!rest.empty() && rest[0] == u',') rest.erase(0, 1);
        } else {
            size_t const end = value.find_first_of(u", ");
            if (end == std::u16string::npos) {
                rest.clear();
            } else {
                rest = value.substr(end + 1);
                value.resize(end);
            }
        }
        if (name.empty()) {
            Subtitle_Message("Error on line %d: missing token\n", LineNumber);
            return false;
        }
        Dispatch(name.c_str(), value.c_str(), subtitle);
        tv2_wcstrim(rest.data());
        rest.resize(Length_Of(rest.c_str()));
        if (rest.empty()) return true;
    }
}

MovieSubtitles::~MovieSubtitles() {
    if (SubTitles != nullptr) {
        for (int i = 0; i < SubTitles->Count(); i++) delete (*SubTitles)[i];
        delete SubTitles;
    }
    delete TextSurface;
}

bool MovieSubtitles::Load_Sub_Titles(char const* movie) {
    if (movie == nullptr || movie[0] == 0) return false;
    HXFileClass file(SUBTITLE_FILE_NAME);
    if (!file.Is_Available()) return false;
    FileStraw from(file);
    // Two bytes at a time from the file itself would be a read per character.
    CacheStraw ahead;
    ahead.Get_From(from);
    SubTitleParserClass parser(ahead);
    SubTitles = parser.Get_Sub_Titles(movie);
    return SubTitles != nullptr;
}

bool MovieSubtitles::Process(unsigned time) {
    if (SubTitles == nullptr) return false;
    bool changed = false;
    while (NextIndex < SubTitles->Count() && (*SubTitles)[NextIndex]->Time <= time) {
        Current = (*SubTitles)[NextIndex++];
        if (Callback != nullptr) {
            Callback(Current);
        } else {
            Draw_Sub_Title(*Current);
            changed = true;
        }
    }
    if (Current != nullptr && time >= Current->Time + Current->Duration) {
        Current = nullptr;
        if (Callback == nullptr && TextSurface != nullptr) {
            TextSurface->Fill_Rect(TextRect, 0);
            OldRect = TextRect;
            TextRect = TRect<int>(0, 0, 0, 0);
            changed = true;
        }
    }
    return changed;
}

void MovieSubtitles::Draw_Sub_Title(SubTitle const& subtitle) {
    if (TextSurface == nullptr) return;
    TextSurface->Fill_Rect(TextRect, 0);
    int const width = TextSurface->Get_Width();
    int const height = TextSurface->Get_Height();
    int const red = int(subtitle.RGBColor >> 16 & 0xFF);
    int const green = int(subtitle.RGBColor >> 8 & 0xFF);
    int const blue = int(subtitle.RGBColor & 0xFF);
#if TV2_EDITION_QM
    unsigned const colour = unsigned(Drawing::RGB_To_Int(red, green, blue)) & 0xFFFF;
#else
    unsigned const colour = DSurface::Pack(unsigned(red), unsigned(green), unsigned(blue)) & 0xFFFF;
#endif
    int text_width = 0;
    int text_height = 0;
    int y = 0;
    BitFont* font = BitFont::Instance;
    auto const* caption = reinterpret_cast<unsigned short const*>(subtitle.Caption);
    if (font != nullptr) {
        font->SetColor(static_cast<unsigned short>(colour));
        LTRBStruct const bounds = {0, 0, width, height};
        font->SetBounds(&bounds);
        if (caption != nullptr) font->GetTextDimension(caption, &text_width, &text_height, width);
        y = (subtitle.Line - 1) * font->Get_Line_Height();
    }
    int x = 0;
    if (subtitle.Alignment == 1) {
        x = width - text_width;
    } else if (subtitle.Alignment == 2) {
        x = (width - text_width) / 2;
    }
    if (font != nullptr && caption != nullptr && BitText::Instance != nullptr)
        BitText::Instance->DrawText(font, TextSurface, caption, x, y, width, height, 0, 0, 0);
    OldRect = TextRect;
    TextRect = TRect<int>(x, y, text_width, text_height);
}

void MovieSubtitles::Reset() {
    NextIndex = 0;
    Current = nullptr;
}

MovieSubtitles* Subtitles_Open(char const* name) {
    if (name == nullptr || name[0] == 0) return nullptr;
    auto* subtitles = new MovieSubtitles;
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    char base[_MAX_FNAME];
    char ext[_MAX_EXT];
    _splitpath(name, drive, dir, base, ext);
    if (subtitles->Load_Sub_Titles(base)) {
        subtitles->TextSurface = new BSurface(MovieSubtitles::TEXT_WIDTH, MovieSubtitles::TEXT_HEIGHT, 2);
        subtitles->TextSurface->Fill(0);
    }
    return subtitles;
}
