# The combo box and its open list; an object of its own like the window files.
list(APPEND AREA_SOURCES combo.cpp)
set_source_files_properties(combo.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
