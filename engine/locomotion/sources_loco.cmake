# The locomotor class identifiers.
list(APPEND AREA_SOURCES loco.cpp)
# The walk, mech and hover locomotors and the step the first two share.
list(APPEND AREA_SOURCES walk.cpp walkstep.cpp mech.cpp hover.cpp)
