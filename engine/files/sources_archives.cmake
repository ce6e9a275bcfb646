list(APPEND AREA_SOURCES
    callback.cpp
    hxfile.cpp
    loaddata.cpp
    mixfile.cpp
    ramfile.cpp
    shpref.cpp)
