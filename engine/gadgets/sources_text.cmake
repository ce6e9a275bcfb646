# The text styles and their printer.
list(APPEND AREA_SOURCES textprint.cpp)
# The formatter of texts with arguments, alone so that its fuzz target links nothing more.
list(APPEND AREA_SOURCES textformat.cpp)
set_source_files_properties(textformat.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
