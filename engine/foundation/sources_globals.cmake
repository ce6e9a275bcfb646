# The shared global lists and the notes of stand-ins.
list(APPEND AREA_SOURCES globals.cpp standin.cpp)
