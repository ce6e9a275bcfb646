# The VQA player library: open and close, header chunks and buffers, drawers and target, frame
# loading, loops and seeks, the sound ring, and the play loop with its drawing. Compiled apart
# from the area's other files, as the decoders are, for the same fuzz target and benchmark.
list(APPEND AREA_SOURCES vqaplay.cpp vqabuffers.cpp vqadrawer.cpp vqaloader.cpp vqaaudio.cpp vqatask.cpp)
set_source_files_properties(vqaplay.cpp vqabuffers.cpp vqadrawer.cpp vqaloader.cpp vqaaudio.cpp vqatask.cpp
                            PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
