# Radio contact between objects, and the factories.
list(APPEND AREA_SOURCES radio.cpp factory.cpp)
