list(APPEND AREA_SOURCES
    ini.cpp
    inivalue.cpp
    inistr.cpp
    hxini.cpp)
