// Code-page numbers and conversion flags; every conversion of the port uses Windows-1252.
#pragma once

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001u
#define MB_ERR_INVALID_CHARS 0x00000008u
#define WC_COMPOSITECHECK 0x00000200u
#define WC_DEFAULTCHAR 0x00000040u
#define WC_NO_BEST_FIT_CHARS 0x00000400u
