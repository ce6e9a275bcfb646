# The audio library's records, its clock and WAV header reader, and the buffered streams.
list(APPEND AREA_SOURCES audlib.cpp audtimer.cpp audwave.cpp stream.cpp)
# Systems, devices and channels, and the DirectSound driver that plays them.
list(APPEND AREA_SOURCES audio.cpp audiodsd.cpp)
# The sound bank's index, the sample cache, and the sound events with their controllers.
list(APPEND AREA_SOURCES audidx.cpp audcache.cpp audevent.cpp)
# The streamers, which play long WAV files through rings on channels of their own.
list(APPEND AREA_SOURCES streamer.cpp)
# The wait for a fade, which calls the game's background service.
list(APPEND AREA_SOURCES audwait.cpp)
# Compiled alone: it reaches into the game, which the library's own programs (the fuzz target,
# the benchmark) do not link.
set_source_files_properties(audwait.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The game's audio interface, compiled alone for the same reason: it reaches into the game's
# sounds, speech, music and mouse.
list(APPEND AREA_SOURCES audgame.cpp)
set_source_files_properties(audgame.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
