# Puts the sample settings file SOURCE into the folder FOLDER unless a
# settings file lies there already, in any letter case: it may hold the
# user's settings.
file(GLOB present RELATIVE "${FOLDER}" "${FOLDER}/*")
foreach(name IN LISTS present)
  string(TOLOWER "${name}" lower)
  if(lower STREQUAL "bibliona.ini")
    return()
  endif()
endforeach()
file(COPY_FILE "${SOURCE}" "${FOLDER}/bibliona.ini")
