// Movie subtitles: the per-movie sections of the subtitle control file, and the captions drawn by
// playing time (ticks of 1/60 second) into a text surface or handed to a callback.
#pragma once

#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "foundation/point.h"

class BSurface;
class Straw;

class SubTitle {
public:
    SubTitle() = default;
    ~SubTitle();
    SubTitle(SubTitle const&) = delete;
    SubTitle& operator=(SubTitle const&) = delete;

    void Set_RGB_Color(unsigned char red, unsigned char green, unsigned char blue);
    void Set_Caption(WCHAR const* text);

    unsigned Time = 0;
    unsigned Duration = 1200;
    unsigned RGBColor = 0x00FFFFFF;
    int Line = 15;
    int Alignment = 2;
    WCHAR* Caption = nullptr;
};

class SubTitleParserClass {
public:
    enum { LINE_LENGTH = 1024 };

    explicit SubTitleParserClass(Straw& input);

    DynamicVectorClass<SubTitle*>* Get_Sub_Titles(char const* movie);
    bool Find_Movie_Entry(char const* movie);
    WCHAR* Get_Next_Line();
    bool Parse_Sub_Title(WCHAR* text, SubTitle& subtitle);

    Straw* Input;
    WCHAR LineBuffer[LINE_LENGTH + 1];
    int LineNumber;

private:
    // One line into LineBuffer, trimmed; true when the input ended before the line did.
    bool Read_Into_Buffer();
};

class MovieSubtitles {
public:
    enum { TEXT_WIDTH = 640, TEXT_HEIGHT = 255 };

    MovieSubtitles() = default;
    ~MovieSubtitles();
    MovieSubtitles(MovieSubtitles const&) = delete;
    MovieSubtitles& operator=(MovieSubtitles const&) = delete;

    bool Load_Sub_Titles(char const* movie);
    bool Process(unsigned time);
    void Draw_Sub_Title(SubTitle const& subtitle);
    void SetCallback(void (*callback)(void*)) { Callback = callback; }
    void Reset();

    DynamicVectorClass<SubTitle*>* SubTitles = nullptr;
    int NextIndex = 0;
    SubTitle* Current = nullptr;
    void (*Callback)(void*) = nullptr;
    BSurface* TextSurface = nullptr;
    TRect<int> TextRect{0, 0, 0, 0};
    TRect<int> OldRect{0, 0, 0, 0};
};

MovieSubtitles* Subtitles_Open(char const* name);

// One line of at most `count` 16-bit characters: CR dropped, LF ends it, a terminator after the
// characters (a count below 1 gives an empty line). True when the input ended before the line did.
bool Read_Line(Straw& straw, WCHAR* buffer, int count);

using SubtitleHandler = void (*)(WCHAR const* value, SubTitle& subtitle);

struct SubtitleToken {
    WCHAR const* Name;
    SubtitleHandler Handler;
};

void Parse_Time(WCHAR const* value, SubTitle& subtitle);
void Parse_Duration(WCHAR const* value, SubTitle& subtitle);
void Parse_Position(WCHAR const* value, SubTitle& subtitle);
void Parse_Color(WCHAR const* value, SubTitle& subtitle);
void Parse_Text(WCHAR const* value, SubTitle& subtitle);

struct SubtitleAlignment {
    WCHAR const* Name;
    int Value;
};
extern SubtitleAlignment const SubtitleAlignments[3];

// The control file each edition reads.
extern char const* const SUBTITLE_FILE_NAME;

// The token table, the dispatcher and the timecode reader carry each edition's own names.
#if TV2_EDITION_QM
extern SubtitleToken const SubtitleVariables[];
void Dispatch_Variable(WCHAR const* name, WCHAR const* value, SubTitle& subtitle);
unsigned Decode_Time_String(WCHAR const* text);
#else
extern SubtitleToken const SubtitleTokens[];
void Parse_Token(WCHAR const* name, WCHAR const* value, SubTitle& subtitle);
unsigned Parse_Timecode(WCHAR const* text);
#endif
