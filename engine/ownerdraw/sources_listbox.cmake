# The list box procedure; an object of its own like the window files.
list(APPEND AREA_SOURCES listbox.cpp)
set_source_files_properties(listbox.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
