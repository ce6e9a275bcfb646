# The presentation screens' engine, their font and their animations: shapes, pictures and movies,
# text. The engine is compiled alone: suites wrap the frame's calls at the link.
list(APPEND AREA_SOURCES msengine.cpp)
set_source_files_properties(msengine.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
list(APPEND AREA_SOURCES msfont.cpp msanim.cpp mspicture.cpp mstext.cpp)
# The loadout screen before a mission with dropships, its effects and readouts.
list(APPEND AREA_SOURCES loadout.cpp)
# The credits, and the score screen with its fonts, its animated pieces and the hall of fame.
list(APPEND AREA_SOURCES egos.cpp score.cpp)
# Their file-local helpers share names with the loadout screen's.
set_source_files_properties(egos.cpp score.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The campaign's map-selection file, the choice of the next mission, and the score dialog.
list(APPEND AREA_SOURCES mapchoice.cpp mapsel.cpp stlscore.cpp)
