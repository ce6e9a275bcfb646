# A house wins, loses and leaves: end flags, multiplayer defeat, mass destruction, the flag, the
# takeover by the computer and the whole-army commands.
list(APPEND AREA_SOURCES house_end.cpp)
