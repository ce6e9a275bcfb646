# The movie front: finding, full-screen play with the audio around it, loops, the radar's queue
# and the handles, the audio calls, the seen movies and the in-game captions recorded at the link.
list(APPEND TEST_SOURCES movie_front_test.cpp)
list(APPEND TEST_LINK
     "-Wl,--wrap=_Z13Theme_Suspendv" "-Wl,--wrap=_Z12Theme_Resumev" "-Wl,--wrap=_Z16AudioLevelAdjustP10AudioLeveli"
     "-Wl,--wrap=_Z20AudioSetDeviceFormatv" "-Wl,--wrap=_Z20Audio_Pause_Channelsv"
     "-Wl,--wrap=_Z21AudioSetPrimaryFormatiii" "-Wl,--wrap=_Z21Audio_Resume_Channelsv"
     "-Wl,--wrap=_Z27AudioStreamerLockAllStreamsv" "-Wl,--wrap=_Z28AudioStreamerPauseAllStreamsv"
     "-Wl,--wrap=_Z29AudioStreamerFadeInAllStreamsv" "-Wl,--wrap=_Z29AudioStreamerResumeAllStreamsv"
     "-Wl,--wrap=_Z29AudioStreamerUnlockAllStreamsv" "-Wl,--wrap=_ZN12OptionsClass12Unlock_MovieEPKc"
     "-Wl,--wrap=_ZN16MessageListClass11Add_MessageEPKDsiS1_iiib")
