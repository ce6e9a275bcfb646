// Names for addresses of our own code in diagnostics: the edition's table made at its link, then
// the dynamic linker's.
#pragma once

namespace tv2port {

// The symbol that holds `address` (a routine or a virtual table) and the distance from its start;
// null (and 0) when no table knows it.
const char* symbol_name(const void* address, long* offset);

} // namespace tv2port
