# The game modes and their registry, teams, start positions and starting objects, the modes of the
# modes file, the online match's start points and the score table.
list(APPEND AREA_SOURCES multiplayer.cpp multiplayerteam.cpp startunits.cpp mpsiege.cpp freeforall.cpp
     unholyalliance.cpp megawealth.cpp startpoints.cpp mpscore.cpp mpcoop.cpp mpcoop_play.cpp)
