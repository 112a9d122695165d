# Puts the sample settings file SOURCE into the folder FOLDER unless a
# settings file lies there already, in any letter case: it may hold the
# user's settings.  The sample's report and archive folders lie beside the
# program: @PROGRAM_FOLDER@ becomes FOLDER, and both folders are made.
file(MAKE_DIRECTORY "${FOLDER}/report" "${FOLDER}/arc")
file(GLOB present RELATIVE "${FOLDER}" "${FOLDER}/*")
foreach(name IN LISTS present)
  string(TOLOWER "${name}" lower)
  if(lower STREQUAL "bibliona.ini")
    return()
  endif()
endforeach()
file(READ "${SOURCE}" sample)
string(REPLACE "@PROGRAM_FOLDER@" "${FOLDER}" sample "${sample}")
file(WRITE "${FOLDER}/bibliona.ini" "${sample}")
