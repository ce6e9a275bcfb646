# The scroll bar procedure; an object of its own like the window files.
list(APPEND AREA_SOURCES scrollbar.cpp)
set_source_files_properties(scrollbar.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
