# Bullets in flight, their fuses, and the effects and managers of the weapons subsystem.
list(APPEND AREA_SOURCES bullet.cpp fuse.cpp wave.cpp super.cpp empulse.cpp radsite.cpp temporal.cpp capturemanager.cpp
     spawnmanager.cpp parasite.cpp bomb.cpp ebolt.cpp radbeam.cpp not_carried.cpp
     bounce.cpp)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(fuse.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Compiled alone: its file-local helpers share names with others of the folder.
set_source_files_properties(capturemanager.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The expansion's disk lasers and slave miners.
list(APPEND AREA_QM_SOURCES disklaser.cpp slavemanager.cpp)
