# Run by CPack (CPACK_PRE_BUILD_SCRIPTS) on the Debian package's staging
# tree: Debian keeps the programs of the games section in /usr/games, so
# they move there from /usr/bin. They still find their data as
# ../share/vorlane (/usr/share/vorlane).
set(root "${CPACK_TEMPORARY_DIRECTORY}")
if(NOT EXISTS "${root}/usr/bin")
  message(FATAL_ERROR "no usr/bin in the staging tree ${root}")
endif()
file(MAKE_DIRECTORY "${root}/usr/games")
foreach(program vorlane vorlane_windowed)
  file(RENAME "${root}/usr/bin/${program}" "${root}/usr/games/${program}")
endforeach()
file(GLOB left "${root}/usr/bin/*")
if(left)
  message(FATAL_ERROR "usr/bin holds more than the programs: ${left}")
endif()
file(REMOVE_RECURSE "${root}/usr/bin")
