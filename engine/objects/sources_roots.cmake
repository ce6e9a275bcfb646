# The object roots: identities, type names, map objects, listener lists and deferred deletion.
list(APPEND AREA_SOURCES abstract.cpp abstype.cpp object.cpp tracker.cpp)
