list(APPEND AREA_SOURCES
    callback.cpp
    hxfile.cpp
    loaddata.cpp
    mixfile.cpp
    ramfile.cpp
    shpref.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(callback.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
