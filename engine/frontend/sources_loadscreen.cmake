# The loading screen: the progress bars and the picture under them.
list(APPEND AREA_SOURCES progscrn.cpp loadprog.cpp)
