# The scenario's life: reading and writing scenario files, the start and the clearing, holds,
# pauses, input locks, the endings and the briefing again.
list(APPEND AREA_SOURCES scenread.cpp scensects.cpp scenlife.cpp scenend.cpp)
