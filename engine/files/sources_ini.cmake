list(APPEND AREA_SOURCES
    ini.cpp
    inivalue.cpp
    hxini.cpp)
    # Compiled alone: its file-local helpers share names with others of the folder.
    set_source_files_properties(inivalue.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
