# The flash and the passenger hold every techno carries.
list(APPEND AREA_SOURCES flasher.cpp cargo.cpp)
