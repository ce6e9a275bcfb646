# Stand-ins of the audio engine.
list(APPEND AREA_SOURCES stand_ins.cpp)
