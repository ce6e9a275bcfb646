# The drawing kit: colours, blends, lines, frames, aligned text and the edit line. An object of its
# own, as the window files are: it reaches the front end's input method, which a program of the
# containers and the image cache alone does not link.
list(APPEND AREA_SOURCES odkit.cpp)
set_source_files_properties(odkit.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
