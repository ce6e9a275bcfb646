list(APPEND AREA_SOURCES blockfilter.cpp lcw.cpp lzo.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(lcw.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
list(APPEND AREA_LINK tv2_lzo)
