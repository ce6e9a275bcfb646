# The engine's entry, game loop and exit: start-up, command line and surfaces, the game clock, the
# crash handler, the executable's values and the stand-ins of the later game-flow pieces.
list(APPEND AREA_SOURCES startup.cpp init.cpp vanquel.cpp except.cpp gametime.cpp exe_values.cpp stand_ins.cpp reinf.cpp)
