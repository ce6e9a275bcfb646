# Overlay, smudge and terrain types.
list(APPEND AREA_SOURCES overtype.cpp smudtype.cpp terrtype.cpp)
