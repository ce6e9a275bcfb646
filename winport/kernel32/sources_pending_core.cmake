list(APPEND AREA_SOURCES pending_core.cpp)
