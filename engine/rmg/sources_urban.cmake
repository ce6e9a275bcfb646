# The towns: pavement, streets, buildings and people.
list(APPEND AREA_SOURCES urban.cpp streets.cpp urbanfill.cpp)
