# The aircraft tracker and the stand-ins of vehicles, infantry and aircraft.
list(APPEND AREA_SOURCES atracker.cpp stand_ins.cpp)
# The expansion's air-strike controllers.
list(APPEND AREA_QM_SOURCES airstrike.cpp)
