# The tunnel, drop-pod and teleport locomotors: units that travel below the ground, fall from the
# sky or jump out of sight.
list(APPEND AREA_SOURCES tunnel.cpp droppod.cpp teleport.cpp)
