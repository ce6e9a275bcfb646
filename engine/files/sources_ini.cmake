list(APPEND AREA_SOURCES
    ini.cpp
    inivalue.cpp
    hxini.cpp)
