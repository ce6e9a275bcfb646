# The VQA player library: open and close, header chunks and buffers, drawers and target.
list(APPEND AREA_SOURCES vqaplay.cpp vqabuffers.cpp vqadrawer.cpp)
