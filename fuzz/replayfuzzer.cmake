# Replays the files under INPUTS (files or folders, ';'-separated; missing
# ones skipped, as a harness may have no seeds of its own) through the
# fuzzer FUZZER, each once, in name order.  Named one by one, the fuzzer
# runs each whole (a folder would cut files to its length limit) and fails
# on the first sanitizer report, a leak at exit, or resident memory over
# RSS_MB.  A run that replays nothing fails, so the test cannot pass empty.
#
#   cmake -DFUZZER=<program> -DRSS_MB=<n> -DINPUTS=<paths> -P replayfuzzer.cmake
set(files)
foreach(path IN LISTS INPUTS)
  if(IS_DIRECTORY "${path}")
    file(GLOB_RECURSE found LIST_DIRECTORIES false "${path}/*")
    list(APPEND files ${found})
  elseif(EXISTS "${path}")
    list(APPEND files "${path}")
  endif()
endforeach()
list(LENGTH files count)
if(count EQUAL 0)
  message(FATAL_ERROR "no inputs to replay under ${INPUTS}")
endif()
list(SORT files)
# -timeout=0: no time limit of the fuzzer's own; a hang meets the test's.
execute_process(COMMAND "${FUZZER}" -rss_limit_mb=${RSS_MB} -timeout=0 ${files} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}) on one of its ${count} inputs")
endif()
message(STATUS "${count} inputs replayed")
