# Assembles a runnable demo root from its sources: everything the root held before is removed but
# /lib (the fonts and the icon font, made by their own steps), so that a file deleted from the
# sources or left behind by a run (/run/svc.cmd, a pin file rewritten) does not live on. Start
# scripts keep their exec bits; /run is made empty.
# Run as: cmake -DSOURCE=<repository>/demo/root -DDEST=<build>/demo-root -P demo_root.cmake
file(MAKE_DIRECTORY "${DEST}")
file(GLOB entries LIST_DIRECTORIES true "${DEST}/*" "${DEST}/.*")
foreach(entry IN LISTS entries)
  get_filename_component(name "${entry}" NAME)
  if(NOT name STREQUAL "lib")
    file(REMOVE_RECURSE "${entry}")
  endif()
endforeach()
file(GLOB sources LIST_DIRECTORIES true "${SOURCE}/*" "${SOURCE}/.*")
file(COPY ${sources} DESTINATION "${DEST}" USE_SOURCE_PERMISSIONS)
file(MAKE_DIRECTORY "${DEST}/run")
