# The house's planning paths and the threat-node flag.
list(APPEND AREA_SOURCES house_paths.cpp)
