# The engine's entry, game loop and exit: start-up, command line and surfaces, the game clock, the
# crash handler, the executable's values and the stand-ins of the later game-flow pieces.
list(APPEND AREA_SOURCES startup.cpp init.cpp vanquel.cpp except.cpp gametime.cpp exe_values.cpp loadout.cpp reinf.cpp)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(startup.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: suites wrap its routines at the link, which sees only the calls from other objects.
set_source_files_properties(vanquel.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The network call-back of local-network and internet games and the chat line's send.
list(APPEND AREA_SOURCES ipx_callback.cpp)
set_source_files_properties(ipx_callback.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
