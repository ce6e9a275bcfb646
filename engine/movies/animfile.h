// Frame animations of the large-page format: 320 x 200 frames in 256 colours, each reached by
// applying the file's records forward onto one kept frame.
#pragma once

class BSurface;
class FileClass;

class Animate {
public:
    virtual ~Animate() = default;
    virtual bool Load(FileClass* file) = 0;
    virtual void Reset() = 0;
    virtual BSurface* Load_Frame(int frame) = 0;
    virtual unsigned char const* Get_Palette() const = 0;
    virtual int Get_Frame_Count() const = 0;
    virtual int Get_Width() const = 0;
    virtual int Get_Height() const = 0;
};

class AnimFile : public Animate {
public:
    enum {
        HEADER_SIZE = 2816,
        PAGE_SIZE = 65536,
        PAGE_COUNT = 256,
        WIDTH = 320,
        HEIGHT = 200,
    };

    AnimFile();
    ~AnimFile() override;
    AnimFile(AnimFile const&) = delete;
    AnimFile& operator=(AnimFile const&) = delete;

    bool Load(FileClass* file) override;
    void Reset() override;
    BSurface* Load_Frame(int frame) override;
    unsigned char const* Get_Palette() const override { return Palette; }
    int Get_Frame_Count() const override;
    int Get_Width() const override;
    int Get_Height() const override;

    bool Process();
    unsigned char const* Get_Large_Page_Pointer_For_Record(int record);
    int Get_Large_Page_Size_For_Record(int record);
    static bool Decode_Frame(unsigned char const* data, int length, unsigned char* frame, int frame_size);
    static int Get_Header_Size() { return HEADER_SIZE; }
    bool Is_Valid() const;
    int Large_Page_Size_In_File(int page) const;
    bool Load_Large_Page(int page);
    int Find_Large_Page_For_Record(int record) const;

    unsigned char SpareBlock[128];
    FileClass* SourceFile;
    bool IsLoaded;
    bool OpenedHere;
    unsigned char Header[128];
    unsigned char FilePalette[1024];
    unsigned char Palette[768];
    unsigned char PageTable[PAGE_COUNT * 6];
    BSurface* FrameSurface;
    unsigned char* PageBuffer;
    int CurrentFrame;
    int CurrentPage;

private:
    // The bytes of CurrentPage actually in PageBuffer: records past them have no frame data.
    int PageLength;

    unsigned Header_Word(int offset) const;
    unsigned Header_Long(int offset) const;
    unsigned Table_Word(int page, int field) const;
    // Where the record's frame data lies in PageBuffer (its page loaded); false when no page
    // holds it or it lies outside the page's stored bytes.
    bool Locate_Record(int record, int& offset, int& length);
};
