# Copies every subfolder of SRC into DST (run at build time, so new folders
# need no reconfigure). Files directly in SRC are build inputs, not data.
file(GLOB entries LIST_DIRECTORIES true ${SRC}/*)
foreach(entry ${entries})
  if(IS_DIRECTORY ${entry})
    get_filename_component(name ${entry} NAME)
    file(COPY ${entry} DESTINATION ${DST})
  endif()
endforeach()

# Recording plans: the recording volumes of the local recording service lie beside the program.
file(COPY ${SRC}/vssconfig.ini DESTINATION ${DST})
