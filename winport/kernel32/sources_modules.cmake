list(APPEND AREA_SOURCES memory.cpp module.cpp string.cpp sysinfo.cpp unsupported.cpp shell.cpp)
