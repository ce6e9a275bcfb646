# The command bar's layout.
list(APPEND AREA_SOURCES tab.cpp)
