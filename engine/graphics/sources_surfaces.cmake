list(APPEND AREA_SOURCES surface.cpp bsurface.cpp blit.cpp dib8.cpp)
