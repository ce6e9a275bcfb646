list(APPEND AREA_SOURCES palette.cpp dsurface.cpp lightremap.cpp convert.cpp)
