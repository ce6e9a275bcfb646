// The crash handler: the report of the faulting code, registers and stack, written to
// "except.txt", and the dialog that shows it.
#include "game/except.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "foundation/cpu.h"
#include "foundation/version.h"
#include "foundation/winversion.h"
#include "frontend/winstub.h"
#include "frontend/windlg.h"
#include "gadgets/ui.h"
#include "game/init.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/recorder.h"
#include "files/loaddata.h"
#include "winport/core/os.h"
#include "winport/core/run_progress.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Turns an exception into a text report and a dialog. The filter hands its pointers to
// Exception_Handler, which counts its entries in ExceptionRecursions; the entry that brings the
// count to 0 has Dump_Exception_Info fill ExceptionText and Write_Report_File put it on disk.
// Exception_Dialog then reads the same counter to choose between the real dialog, a plain notice
// and ending the process. The handler's return value tells the system whether the exception was
// dealt with or goes on to the next handler.
int ExceptionRecursions = -1;
char ExceptionText[65536];
bool UnusedEHBool = true;

namespace {

constexpr int DIALOG_TEMPLATE = 247;
constexpr int TEXT_CONTROL = 1156;
// Also the dialog's result: Exception_Handler compares with it to learn that the user closed the
// dialog.
constexpr int CLOSE_BUTTON = 1153;
constexpr int SAVE_BUTTON = 1149;
// One less than the size of ExceptionText, which leaves room for the terminating zero.
constexpr size_t REPORT_LIMIT = 65535;
constexpr int CODE_BYTES = 32;
// With words of 4 bytes this covers 4 KB of stack, with words of 8 bytes 8 KB.
constexpr int STACK_WORDS = 1024;

#if TV2_EDITION_QM
void Except_Debug(char const*, ...) {}
#else
#define Except_Debug DebugString
#endif

struct CodeText {
    unsigned code;
    char const* text;
};

CodeText const CODE_TEXTS[] = {
    {0xC0000005,
     "Error code: EXCEPTION_ACCESS_VIOLATION\r\r\nDescription: The thread tried to read from or write to a "
     "virtual address for which it does not have the appropriate access."},
    {0xC000008C,
     "Error code: EXCEPTION_ARRAY_BOUNDS_EXCEEDED\r\r\nDescription: The thread tried to access an array "
     "element that is out of bounds and the underlying hardware supports bounds checking."},
    {0x80000003, "Error code: EXCEPTION_BREAKPOINT\r\r\nDescription: A breakpoint was encountered."},
    {0x80000002,
     "Error code: EXCEPTION_DATATYPE_MISALIGNMENT\r\r\nDescription: The thread tried to read or write data "
     "that is misaligned on hardware that does not provide alignment. For example, 16-bit values must be "
     "aligned on 2-byte boundaries; 32-bit values on 4-byte boundaries, and so on."},
    {0xC000008D,
     "Error code: EXCEPTION_FLT_DENORMAL_OPERAND\r\r\nDescription: One of the operands in a floating-point "
     "operation is denormal. A denormal value is one that is too small to represent as a standard "
     "floating-point value."},
    {0xC000008E, "Error code: EXCEPTION_FLT_DIVIDE_BY_ZERO\r\r\nDescription: The thread tried to divide a "
                 "floating-point value by a floating-point divisor of zero."},
    {0xC000008F,
     "Error code: EXCEPTION_FLT_INEXACT_RESULT\r\r\nDescription: The result of a floating-point operation "
     "cannot be represented exactly as a decimal fraction."},
    {0xC0000090,
     "Error code: EXCEPTION_FLT_INVALID_OPERATION\r\r\nDescription: Some strange unknown floating point "
     "operation was attempted."},
    {0xC0000091,
     "Error code: EXCEPTION_FLT_OVERFLOW\r\r\nDescription: The exponent of a floating-point operation is "
     "greater than the magnitude allowed by the corresponding type."},
    {0xC0000092,
     "Error code: EXCEPTION_FLT_STACK_CHECK\r\r\nDescription: The stack overflowed or underflowed as the "
     "result of a floating-point operation."},
    {0xC0000093,
     "Error code: EXCEPTION_FLT_UNDERFLOW\r\r\nDescription:\tThe exponent of a floating-point operation is "
     "less than the magnitude allowed by the corresponding type."},
    {0xC000001D,
     "Error code: EXCEPTION_ILLEGAL_INSTRUCTION\r\r\nDescription:\tThe thread tried to execute an invalid "
     "instruction."},
    {0xC0000006,
     "Error code: EXCEPTION_IN_PAGE_ERROR\r\r\nDescription:\tThe thread tried to access a page that was not "
     "present, and the system was unable to load the page. For example, this exception might occur if a "
     "network connection is lost while running a program over the network."},
    {0xC0000094,
     "Error code: EXCEPTION_INT_DIVIDE_BY_ZERO\r\r\nDescription: The thread tried to divide an integer "
     "value by an integer divisor of zero."},
    {0xC0000095,
     "Error code: EXCEPTION_INT_OVERFLOW\r\r\nDescription: The result of an integer operation caused a "
     "carry out of the most significant bit of the result."},
    {0xC0000026,
     "Error code: EXCEPTION_INVALID_DISPOSITION\r\r\nDescription: An exception handler returned an invalid "
     "disposition to the exception dispatcher. Programmers using a high-level language such as C should "
     "never encounter this exception."},
    {0xC0000025,
     "Error code: EXCEPTION_NONCONTINUABLE_EXCEPTION\r\r\nDescription: The thread tried to continue "
     "execution after a noncontinuable exception occurred."},
    {0xC0000096,
     "Error code: EXCEPTION_PRIV_INSTRUCTION\r\r\nDescription: The thread tried to execute an instruction "
     "whose operation is not allowed in the current machine mode."},
    {0x80000004,
     "Error code: EXCEPTION_SINGLE_STEP\r\r\nDescription: A trace trap or other single-instruction "
     "mechanism signaled that one instruction has been executed."},
    {0xC00000FD, "Error code: EXCEPTION_STACK_OVERFLOW\r\r\nDescription: The thread used up its stack."},
};

char const UNKNOWN_CODE_TEXT[] = "Error code: ?????\r\r\nDescription: Unknown exception.";

// The report grows piece by piece; a piece that would pass the limit ends it.
class Report {
public:
    // Starting a report empties the shared text, so two reports cannot be built at the same time.
    Report() : Length(0), Full(false) { ExceptionText[0] = '\0'; }

    // Formats into a buffer of 512 bytes. The formatter returns the length the whole text would
    // have had, so a result of 600 is cut to the 511 characters that were really stored. The
    // format attribute counts the hidden object argument, hence 2 and 3.
    void Add(char const* format, ...) __attribute__((format(printf, 2, 3))) {
        if (Full) return;
        char piece[512];
        va_list args;
        va_start(args, format);
        int const length = std::vsnprintf(piece, sizeof piece, format, args);
        va_end(args);
        if (length < 0) return;
        size_t const size =
            static_cast<size_t>(length) < sizeof piece ? static_cast<size_t>(length) : sizeof piece - 1;
        Add_Text(piece, size);
    }
    // Once a piece does not fit, Full stays set and later pieces are refused even if they are
    // short enough, so the report stops at the end of a piece and has no gaps. With 65,500
    // characters stored, a piece of 40 would make 65,540 and is dropped whole.
    void Add_Text(char const* text, size_t size) {
        if (Full) return;
        if (Length + size > REPORT_LIMIT) {
            Full = true;
            return;
        }
        std::memcpy(ExceptionText + Length, text, size);
        Length += size;
        // The terminator follows each piece, so ExceptionText is a complete string even if another
        // exception interrupts the report.
        ExceptionText[Length] = '\0';
    }
    void Add_Text(char const* text) { Add_Text(text, std::strlen(text)); }

private:
    size_t Length;
    bool Full;
};

// Address 0 is refused without asking the system. The callers print question marks where this
// returns false.
bool Read(uintptr_t address, void* out, size_t size) {
    return address != 0 && tv2port::os::read_memory(reinterpret_cast<void const*>(address), out, size);
}

bool Any_Surface_Locked() {
    Surface const* const surfaces[] = {VisibleSurface, HiddenSurface,  CompositeSurface,
                                       TileSurface,    SidebarSurface, AlternateSurface};
    for (Surface const* surface : surfaces)
        if (surface != nullptr && surface->Is_Locked()) return true;
    return false;
}

// The report in the write folder, replaced whole.
void Write_Report_File() {
    // The text goes to a temporary name first and is moved over "except.txt" only when all of it
    // was written, so a failed write leaves an earlier report in place.
    static char const TEMPORARY[] = "except.$$$";
    HANDLE file =
        CreateFileA(TEMPORARY, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    DWORD const length = static_cast<DWORD>(lstrlenA(ExceptionText));
    bool const complete = WriteFile(file, ExceptionText, length, &written, nullptr) && written == length;
    // The file was opened without sharing, so the move below would be refused while this handle is
    // open.
    CloseHandle(file);
    if (!complete ||
        !MoveFileExA(TEMPORARY, "except.txt", MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        DeleteFileA(TEMPORARY);
}

} // namespace

char const* Exception_Code_Text(unsigned code) {
    for (CodeText const& entry : CODE_TEXTS)
        if (entry.code == code) return entry.text;
    return UNKNOWN_CODE_TEXT;
}

// Null pointers or a missing record give code 0. The handler does not use its code argument; the
// report takes the code from the record again.
LONG WINAPI Top_Level_Exception_Filter(EXCEPTION_POINTERS* pointers) {
    int const code = pointers != nullptr && pointers->ExceptionRecord != nullptr
                         ? static_cast<int>(pointers->ExceptionRecord->ExceptionCode)
                         : 0;
    return Exception_Handler(code, pointers);
}

// The two results have the meaning of a Windows exception filter: 1 executes the handler, 0
// continues the search. An exception on any thread can be reported, but the dialog is limited to
// the main thread.
int Exception_Handler(int, EXCEPTION_POINTERS* pointers) {
    Except_Debug("Exception!\n");
    Audio_File_Flush();
    // The counter starts at -1, so the first exception makes it 0 and is reported. If the
    // reporting itself faults, the nested entry makes it 1 and skips this block, which keeps the
    // text of the first exception.
    if (++ExceptionRecursions == 0) {
        Dump_Exception_Info(pointers);
        Write_Report_File();
    }
    if (Any_Surface_Locked() && WinVersion.Is_Win9x()) return 0;
    // A window belongs to the thread that made it; an exception on another thread has its report
    // written above and is then passed on.
    if (GetCurrentThreadId() != MainThread) return 0;
    if (Exception_Dialog() != CLOSE_BUTTON) return 0;
    UnusedEHBool = false;
    // At a count of 2 Exception_Dialog answered without showing anything, so the exception is
    // passed on although the result reads as closed.
    if (ExceptionRecursions == 2) return 0;
    // Back to -1 after a plain first exception, so that the next one gets a full report again.
    // After a nested one the count stays, and the next entry goes a step further in
    // Exception_Dialog.
    if (ExceptionRecursions == 0) ExceptionRecursions = -1;
    if (g_TopWindow != nullptr) UI::EndDialog(g_TopWindow);
    return 1;
}

// Builds the report from the most to the least important part: the code, the fault address,
// version and processor, registers, code bytes, then the stack. The parts are optional: without a
// context the registers print as 0, and without a record the code is 0.
void Dump_Exception_Info(EXCEPTION_POINTERS* pointers) {
    Except_Debug("Dump exception info\n");
    std::memset(ExceptionText, 0, sizeof ExceptionText);
    Report report;
    EXCEPTION_RECORD const* const record = pointers != nullptr ? pointers->ExceptionRecord : nullptr;
    CONTEXT const empty{};
    CONTEXT const& context =
        pointers != nullptr && pointers->ContextRecord != nullptr ? *pointers->ContextRecord : empty;
    unsigned const code = record != nullptr ? record->ExceptionCode : 0;

    // The symbol helper library of the Windows system is not there; code addresses are marked.
    Except_Debug("Unable to load IMAGEHLP.DLL\n");
    // For an access violation element 0 of the record's information tells the kind of access, 0
    // for a read, and element 1 the address. They are filled only when the record counts at least
    // two parameters.
    bool const access_violation = code == 0xC0000005u && record != nullptr && record->NumberParameters >= 2;
    if (!access_violation) Except_Debug("Exception code is %d\n", static_cast<int>(code));

    report.Add_Text(Exception_Code_Text(code));
    report.Add_Text("\r\n");
    if (access_violation) {
        report.Add("Access address:%08llX ",
                   static_cast<unsigned long long>(record->ExceptionInformation[1]));
        report.Add_Text(record->ExceptionInformation[0] == 0 ? "was read from.\r\n" : "was written to.\r\n");
    }
    // Without a record the instruction pointer takes its place. The stack dump below also measures
    // its code test from this address.
    uintptr_t const fault_address = record != nullptr ? reinterpret_cast<uintptr_t>(record->ExceptionAddress)
                                                      : static_cast<uintptr_t>(context.Eip);
    report.Add("Exception occurred at %08llX\r\n", static_cast<unsigned long long>(fault_address));

    int type = 0;
    bool mmx = false;
    char vendor[16] = {};
    Get_CPU_Type(type, mmx, vendor, sizeof vendor);
    report.Add("\r\nVersion %s\r\n", Version_Name());
    report.Add("Internal Version %s\r\n", VerNum.Version_Name());
    report.Add("Release Build: %s by %s - %s\r\n", "native", "tv2-native", __DATE__);
    report.Add("CPU %s, MMX %s, Vendor: %s\r\n", Get_CPU_Type_Name(), mmx ? "Yes" : "No", vendor);

    auto word = [](DWORD_PTR value) { return static_cast<unsigned long long>(value); };
    report.Add_Text("\r\nDetails:\r\n");
    report.Add("Eip:%08llX\tEsp:%08llX\tEbp:%08llX\r\n", word(context.Eip), word(context.Esp),
               word(context.Ebp));
    report.Add("Eax:%08llX\tEbx:%08llX\tEcx:%08llX\r\n", word(context.Eax), word(context.Ebx),
               word(context.Ecx));
    report.Add("Edx:%08llX\tEsi:%08llX\tEdi:%08llX\r\n", word(context.Edx), word(context.Esi),
               word(context.Edi));
    report.Add("EFlags:%08X \r\n", static_cast<unsigned>(context.EFlags));
    report.Add("CS:%04x  SS:%04x  DS:%04x  ES:%04x  FS:%04x  GS:%04x\r\n",
               static_cast<unsigned>(context.SegCs), static_cast<unsigned>(context.SegSs),
               static_cast<unsigned>(context.SegDs), static_cast<unsigned>(context.SegEs),
               static_cast<unsigned>(context.SegFs), static_cast<unsigned>(context.SegGs));

    report.Add("\r\nBytes at CS:EIP (%08llX)  : ", word(context.Eip));
    for (int i = 0; i < CODE_BYTES; ++i) {
        unsigned char byte = 0;
        // Reading byte by byte means that a range running into unreadable memory loses just the
        // bytes that cannot be read.
        if (Read(static_cast<uintptr_t>(context.Eip) + i, &byte, 1))
            report.Add("%02X ", byte);
        else
            report.Add_Text("?? ");
    }
    report.Add_Text("\r\n\r\n");

    // One line per stack word of the host's width, from the stack pointer up.
    report.Add_Text("Stack dump (* indicates possible code address) :\r\n");
    uintptr_t const stack = static_cast<uintptr_t>(context.Esp);
    // With addresses of 16 digits a line has at most 45 characters, so 1024 lines take 46,080 of
    // the 65,535 the report can hold.
    for (int i = 0; i < STACK_WORDS; ++i) {
        uintptr_t const address = stack + static_cast<uintptr_t>(i) * sizeof(uintptr_t);
        uintptr_t value = 0;
        if (!Read(address, &value, sizeof value)) {
            // An unreadable word gets a line of its own and the loop goes on, so the lines stay in
            // step with the stack.
            report.Add("%08llX: ????????\r\n", static_cast<unsigned long long>(address));
            continue;
        }
        unsigned char probe = 0;
        // A word that points at readable memory near the faulting code may be a return address.
        bool const code_like =
            value != 0 && Read(value, &probe, 1) && value - fault_address + 0x1000000u < 0x2000000u;
        // The unsigned sum tests both sides of the fault address in one comparison: from 16 MB
        // below it up to just under 16 MB above. With a fault at 0x00401000, the value 0x00400000
        // gives 0x00FFF000 and is marked; 0x02401000 gives 0x03000000 and is printed as data.
        if (code_like)
            report.Add("%08llX: %08llX *\r\n", static_cast<unsigned long long>(address),
                       static_cast<unsigned long long>(value));
        else
            report.Add("%08llX: %08llX DATA_PTR\r\n", static_cast<unsigned long long>(address),
                       static_cast<unsigned long long>(value));
    }
    report.Add_Text("\r\n\r\n");
}

// Shows the report, or answers for the user when the handler has been entered again. A count of 1
// prints a notice and 2 stays silent; both return the closed result, which the handler treats
// differently for each.
int Exception_Dialog() {
    Audio_File_Flush();
    switch (ExceptionRecursions) {
    case 1:
        // No console to wait on: the notice goes to the error output.
        std::fputs(
            "Error - Recursive exception detected. Program halted.\r\n See EXCEPT.TXT file for details\r\r\n",
            stderr);
        return CLOSE_BUTTON;
    case 2:
        return CLOSE_BUTTON;
    case 3:
        // Reached by the fourth entry without a reset of the counter in between.
        Exit_Process(0);
    default:
        break;
    }
    // An automated run has nobody to close the dialog; its own crash report takes over.
    if (tv2port_run_active()) return 0;
    // ShowCursor keeps a count, so this call must be matched by the one after the dialog or the
    // cursor would stay visible.
    ShowCursor(TRUE);
    INT_PTR result;
    // Resource type 5 is a dialog template. When the loaded data has none, the program's own
    // resource with the same number is used.
    if (void const* dialog = Fetch_Resource(DIALOG_TEMPLATE, MAKEINTRESOURCEA(5)))
        result = DialogBoxIndirectParamA(ProgramInstance, static_cast<LPCDLGTEMPLATEA>(dialog), MainWindow,
                                         Exception_Proc, 0);
    else
        result = DialogBoxParamA(ProgramInstance, MAKEINTRESOURCEA(DIALOG_TEMPLATE), MainWindow,
                                 Exception_Proc, 0);
    ShowCursor(FALSE);
    // A dialog that could not be made returns 0 or -1. Neither is the close button's number, so
    // the handler passes the exception on.
    return static_cast<int>(result);
}

// Runs the crash dialog. The dialog ends with the close button's number whether the button or the
// window's close command was used, which is the result Exception_Handler waits for.
INT_PTR CALLBACK Exception_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, TEXT_CONTROL, ExceptionText);
        SetFocus(dialog);
        if (MainWindow != nullptr) Center_Window_Within_Window(dialog, MainWindow);
        ShowWindow(dialog, SW_SHOWNORMAL);
        Add_Audio_File_Window(dialog);
        return 1;
    case WM_CLOSE:
        // EndDialog only marks the dialog for closing, so the handle is still valid for the call
        // after it.
        EndDialog(dialog, CLOSE_BUTTON);
        Remove_Audio_File_Window(dialog);
        return 1;
    case WM_COMMAND:
        // The low word of wparam is the control's number; the high word carries the notification
        // code and must be masked off.
        if ((wparam & 0xFFFF) == CLOSE_BUTTON) EndDialog(dialog, CLOSE_BUTTON);
        // The save button shows a message and leaves the dialog open.
        if ((wparam & 0xFFFF) == SAVE_BUTTON)
            MessageBoxA(
                dialog,
                "Sorry, you can only attempt an emergency save if you were in the map editor when the "
                "exception occurred.\t",
                "Bummer", MB_OK);
        return 1;
    case WM_MOVING:
        return On_WM_MOVING(dialog, wparam, lparam) ? 1 : 0;
    default:
        return 0;
    }
}
