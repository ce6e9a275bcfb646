# Mission names and the missions' rules records.
list(APPEND AREA_SOURCES mission.cpp)
