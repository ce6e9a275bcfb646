# The fly, rocket and jumpjet locomotors: aircraft, guided missiles and jumpjets in the air.
list(APPEND AREA_SOURCES fly.cpp rocket.cpp jumpjet.cpp)
