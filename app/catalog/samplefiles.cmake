# Puts the sample's files into the program folder FOLDER, never over a file
# that lies there: the settings file SOURCE unless a settings file is there
# in any letter case (it may hold the user's settings), and the documents of
# the folder DOCUMENTS, copied with their tree beside the catalog, whose
# document paths name them relative to its folder.  The sample settings keep
# reports in report/ and backups in arc/ beside the program; both folders
# are made.
file(MAKE_DIRECTORY "${FOLDER}/report" "${FOLDER}/arc")
if(DOCUMENTS)
  file(GLOB_RECURSE documents RELATIVE "${DOCUMENTS}" "${DOCUMENTS}/*")
  foreach(document IN LISTS documents)
    if(NOT EXISTS "${FOLDER}/${document}")
      get_filename_component(folder "${FOLDER}/${document}" DIRECTORY)
      file(COPY "${DOCUMENTS}/${document}" DESTINATION "${folder}")
    endif()
  endforeach()
endif()
file(GLOB present RELATIVE "${FOLDER}" "${FOLDER}/*")
foreach(name IN LISTS present)
  string(TOLOWER "${name}" lower)
  if(lower STREQUAL "bibliona.ini")
    return()
  endif()
endforeach()
file(COPY "${SOURCE}" DESTINATION "${FOLDER}")
