# A house's turn in the logic tick: timers, recounts, the end of the game, warnings, teams, tags and
# the computer player's thinking.
list(APPEND AREA_SOURCES house_ai.cpp)
