// The window records, their item lists and the three window dictionaries.
#include <cstdlib>
#include <cstring>

#include "graphics/bitfont.h"
#include "input/recorder.h"
#include "ownerdraw/ownerdraw.h"

// Only the low 32 bits of the handle are used, so handles that differ above them share a hash
// value.
unsigned Hash_HWND(HWND const& window) {
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(window));
}

namespace OwnerDraw {

// Keyed by window: the record, the owner-draw procedure chosen for its class, and the procedure it
// had before subclassing. Preparation fills all three and Restore_Child empties them together.
Dictionary<HWND, WinData> Dialogs(Hash_HWND);
Dictionary<HWND, WNDPROC> SubclassProcs(Hash_HWND);
Dictionary<HWND, WNDPROC> DialogProcs(Hash_HWND);
HWND CurrentDialogHwnd;

namespace {

// The infos handed out, so that a window's user data is taken for one only when it is one.
Dictionary<HWND, NewEditInfo*> NewEditInfos(Hash_HWND);

// Null and empty text both give null, so a record has one form for "no text". The caller owns the
// copy and frees it with delete[].
WCHAR* Copy_Wide(WCHAR const* text) {
    if (text == nullptr || text[0] == 0) return nullptr;
    size_t length = 0;
    while (text[length] != 0) length++;
    WCHAR* copy = new WCHAR[length + 1];
    std::memcpy(copy, text, (length + 1) * sizeof(WCHAR));
    return copy;
}

} // namespace

WinData::WinData() : WinDataFields{} {
    ClassCode = 11;
    Font = BitFont::Instance;
    WideText = new WideWstring();
    TypingSound = -1;
    Caret = 0;
    MovieLoop = 0;
}

WinData::~WinData() {
    delete[] Text;
    Free_Items();
    delete WideText;
}

// The default constructor runs first because the assignment expects this record to have valid
// pointers of its own to keep or free.
WinData::WinData(WinData const& other) : WinData() {
    *this = other;
}

WinData& WinData::operator=(WinData const& other) {
    if (this == &other) return *this;
    // The field-by-field assignment below overwrites these three pointers with the other record's.
    // They are set aside and put back, or both records would free the same memory.
    WCHAR* const own_text = Text;
    WinNode* const own_items = Items;
    WideWstring* const own_wide = WideText;
    static_cast<WinDataFields&>(*this) = other;
    Text = own_text;
    Items = own_items;
    WideText = own_wide;

    delete[] Text;
    Text = Copy_Wide(other.Text);

    Free_Items();
    for (WinNode const* node = other.Items; node != nullptr; node = node->next) {
        size_t length = 0;
        while (node->Text[length] != 0) length++;
        WinNode* const copy = Add_Node(static_cast<int>(length));
        copy->UserData = node->UserData;
        copy->Wide = node->Wide;
        std::memcpy(copy->Text, node->Text, (length + 1) * sizeof(WCHAR));
    }
    return *this;
}

void WinData::Set_Text(char const* text) {
    delete[] Text;
    Text = nullptr;
    if (text == nullptr || text[0] == 0) return;
    size_t const length = std::strlen(text);
    Text = new WCHAR[length + 1];
    // Each byte is widened through unsigned char: 0xE9 becomes 0x00E9, where a signed char would
    // give 0xFFE9. The loop includes the terminating zero.
    for (size_t i = 0; i <= length; i++) Text[i] = static_cast<unsigned char>(text[i]);
}

// The old text is freed before the new one is copied, so the argument must not point into this
// record's own Text.
void WinData::Set_Wide_Text(WCHAR const* text) {
    delete[] Text;
    Text = Copy_Wide(text);
}

// Node and text share one zeroed block, so a single free releases both. For 5 characters there is
// room for 6, the last being the terminator. The new node becomes the head of the list. Returns
// null when memory runs out.
WinNode* WinData::Add_Node(int characters) {
    if (characters < 0) characters = 0;
    void* const memory = std::calloc(1, sizeof(WinNode) + (size_t(characters) + 1) * sizeof(WCHAR));
    WinNode* const node = static_cast<WinNode*>(memory);
    if (node == nullptr) return nullptr;
    node->Text = reinterpret_cast<WCHAR*>(node + 1);
    node->UserData = 0;
    node->next = Items;
    Items = node;
    return node;
}

void WinData::Remove_Node(WinNode* node) {
    // Walking the links instead of the nodes lets the head be removed like any other node. A node
    // that is not in the list is left alone.
    for (WinNode** link = &Items; *link != nullptr; link = &(*link)->next) {
        if (*link == node) {
            *link = node->next;
            std::free(node);
            return;
        }
    }
}

void WinData::Free_Items() {
    while (Items != nullptr) {
        WinNode* const next = Items->next;
        std::free(Items);
        Items = next;
    }
}

// Both checks must agree: the window has an info on file and its user data still points to it.
// Replace_Edit clears the user data, which is enough to stop a window being taken for an entry.
NewEditInfo* New_Edit_Info(HWND window) {
    NewEditInfo* info = nullptr;
    if (!NewEditInfos.getValue(window, info)) return nullptr;
    if (tv2port_get_window_ptr(window, GWLP_USERDATA) != reinterpret_cast<intptr_t>(info)) return nullptr;
    return info;
}

void Attach_New_Edit_Info(HWND window, int edit_style) {
    NewEditInfo* old = nullptr;
    if (NewEditInfos.remove(window, old)) delete old;
    NewEditInfo* const info = new NewEditInfo{"NewEdit", edit_style};
    NewEditInfos.add(window, info);
    tv2port_set_window_ptr(window, GWLP_USERDATA, reinterpret_cast<intptr_t>(info));
}

// The pointer leads to the stored record, so callers change it in place. Null means the window has
// no record.
WinData* Find_Data(HWND window) {
    WinData* data = nullptr;
    if (!Dialogs.getPointer(window, data)) return nullptr;
    return data;
}

WNDPROC Find_Original_Proc(HWND window) {
    WNDPROC procedure = nullptr;
    if (!DialogProcs.getValue(window, procedure)) return nullptr;
    return procedure;
}

bool Add_Window(HWND window, ArrayList<HWND>* list) {
    if (list != nullptr) list->addTail(window);
    return true;
}

// Drops everything kept for one window. The user data is cleared as well, since it may hold the
// address of the info just deleted.
BOOL CALLBACK Restore_Child(HWND window, LPARAM) {
    DialogProcs.remove(window);
    Dialogs.remove(window);
    SubclassProcs.remove(window);
    NewEditInfo* info = nullptr;
    if (NewEditInfos.remove(window, info)) delete info;
    tv2port_set_window_ptr(window, GWLP_USERDATA, 0);
    Remove_Audio_File_Window(window);
    return 1;
}

bool Restore_Window(HWND dialog) {
    // The children go first, then the dialog, which the enumeration does not include.
    EnumChildWindows(dialog, Restore_Child, 0);
    Restore_Child(dialog, 0);
    return true;
}

} // namespace OwnerDraw
