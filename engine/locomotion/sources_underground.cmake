# The tunnel and drop-pod locomotors: units that travel below the ground or fall from the sky.
list(APPEND AREA_SOURCES tunnel.cpp droppod.cpp)
