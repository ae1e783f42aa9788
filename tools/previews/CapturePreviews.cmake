# Runs `knockabout capture-previews` once per catalogue, off-screen. A failing run is a warning:
# the screens show the items' colours until the pictures are there.
foreach(catalogue outfits arenas)
  if(catalogue STREQUAL "outfits")
    set(out ${ASSETS_DIR}/Outfits/Preview)
  else()
    set(out ${ASSETS_DIR}/Arenas/Preview)
  endif()
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
            ${KNOCKABOUT} capture-previews --out ${out} --only ${catalogue}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE written
    ERROR_VARIABLE problems)
  if(NOT result EQUAL 0)
    message(WARNING "capture-previews (${catalogue}) ended with ${result}; some pictures are missing:\n${problems}")
  endif()
  string(REGEX MATCHALL "CAPTURE: [^\n]+" notes "${problems}")
  foreach(note ${notes})
    message(STATUS "${note}")
  endforeach()
  string(REGEX MATCHALL "[^\n]+\\.png" files "${written}")
  list(LENGTH files count)
  message(STATUS "capture-previews: ${count} ${catalogue} pictures in ${out}")
endforeach()
file(TOUCH ${STAMP})
