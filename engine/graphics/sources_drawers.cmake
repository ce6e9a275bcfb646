list(APPEND AREA_SOURCES palette.cpp dsurface.cpp lightremap.cpp convert.cpp)
list(APPEND AREA_SOURCES shape.cpp)
