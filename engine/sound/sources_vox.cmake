# The announcer's speech queue and the taunts; the music player.
list(APPEND AREA_SOURCES vox.cpp theme.cpp)
