# Start points and their protected ground, neutral buildings, resource fields and the ground's dressing.
list(APPEND AREA_SOURCES starts.cpp neutral.cpp verdite.cpp vegetation.cpp)
