# The VQA player's block decoders and hi-colour table. Compiled apart from the area's other
# files, so that the decoders' fuzz target and benchmark link them without the subtitle drawing.
list(APPEND AREA_SOURCES unvqbuff.cpp hicolor.cpp)
set_source_files_properties(unvqbuff.cpp hicolor.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
