# Houses in the scenario file and their colours; the expansion's start-position houses.
list(APPEND AREA_SOURCES house_ini.cpp)
list(APPEND AREA_QM_SOURCES house2.cpp)
