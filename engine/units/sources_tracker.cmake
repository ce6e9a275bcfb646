# The aircraft tracker and the stand-ins of vehicles, infantry and aircraft.
list(APPEND AREA_SOURCES atracker.cpp stand_ins.cpp)
