list(APPEND AREA_SOURCES counter.cpp filesource.cpp strtable.cpp unittrack.cpp veterancy.cpp version.cpp vqopt.cpp)
