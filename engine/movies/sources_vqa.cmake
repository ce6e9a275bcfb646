# The VQA player's block decoders and hi-colour table.
list(APPEND AREA_SOURCES unvqbuff.cpp hicolor.cpp)
