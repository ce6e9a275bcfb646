# The tab control's and the undrawn classes' procedures; an object of its own like the window files.
list(APPEND AREA_SOURCES odtab.cpp)
set_source_files_properties(odtab.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The statics' movies and the front end's mode switch, likewise.
list(APPEND AREA_SOURCES odmovie.cpp)
set_source_files_properties(odmovie.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
