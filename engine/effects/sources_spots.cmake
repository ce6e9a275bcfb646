# Light spots, laser beams, line trails and the searchlights' sweep and drawing.
list(APPEND AREA_SOURCES spotlight.cpp laserdraw.cpp linetrail.cpp buildinglight.cpp)
