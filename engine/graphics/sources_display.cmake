list(APPEND AREA_SOURCES videomode.cpp dsurface_lines.cpp d3d.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(videomode.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
