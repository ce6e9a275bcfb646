// The markers that open and close one edition's code and global spans; built twice per edition
// and placed first and last by the edition's partial link.
#define MARK_CAT2(a, b) a##b
#define MARK_CAT(a, b) MARK_CAT2(a, b)
#define MARK(name) MARK_CAT(MARK_CAT(EDITION_PREFIX, _), name)

extern "C" {
#if defined(EDITION_MARKER_BEGIN)
__attribute__((used, visibility("default"), noinline)) void MARK(text_begin)() {
    __asm__ volatile("");
}
__attribute__((used, visibility("default"), section(".data.edition_data_begin"))) volatile int
    MARK(data_begin) = 1;
__attribute__((used, visibility("default"), section(".bss.edition_bss_begin"))) volatile int
    MARK(bss_begin) = 0;
#elif defined(EDITION_MARKER_END)
__attribute__((used, visibility("default"), noinline)) void MARK(text_end)() { __asm__ volatile(""); }
__attribute__((used, visibility("default"), section(".data.edition_data_end"))) volatile int
    MARK(data_end) = 1;
__attribute__((used, visibility("default"), section(".bss.edition_bss_end"))) volatile int
    MARK(bss_end) = 0;
__attribute__((used, visibility("default"), section(".bss.edition_common_begin"))) volatile int
    MARK(common_begin) = 0;
__attribute__((used, visibility("default"), section(".bss.edition_common_end"))) volatile int
    MARK(common_end) = 0;
#endif
}
