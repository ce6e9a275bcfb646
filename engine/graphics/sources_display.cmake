list(APPEND AREA_SOURCES videomode.cpp dsurface_lines.cpp d3d.cpp)
