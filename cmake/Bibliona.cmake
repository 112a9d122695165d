# Build helpers shared by every folder.
#
# Each source folder is one library made of every .cpp beside its
# CMakeLists.txt (shared unless BIBLIONA_SHARED_LIBS is off); each test folder
# makes one executable per *_test.cpp, so a suite is found by the path of the
# unit it tests and runs on its own.

set(BIBLIONA_ROOT ${CMAKE_SOURCE_DIR})
# Where the tests run by ctest keep their pictures for review: this tree's,
# so two trees tested at once on one host keep their evidence apart.
set(BIBLIONA_REVIEW_DIR ${CMAKE_BINARY_DIR}/review-images)

# bibliona_add_library(<name> [DEPS <targets>...] [PCH <headers>...])
function(bibliona_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PCH" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()  # a folder without code yet
  endif()
  add_library(${name} ${BIBLIONA_LIBRARY_TYPE} ${sources} ${headers})
  target_include_directories(${name} PUBLIC ${BIBLIONA_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_PCH)
    target_precompile_headers(${name} PRIVATE ${ARG_PCH})
  endif()
endfunction()

# Sets <out> to those of the given targets that exist: a library folder
# without code yet makes no target.
function(bibliona_existing_targets out)
  set(result)
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      list(APPEND result ${dep})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# bibliona_add_tests(DEPS <targets>... [SUPPORT <lib>]): one test executable
# per *_test.cpp in the current folder, named <folder>_<file> and registered
# with ctest.  SUPPORT picks the test main: testsupport (runtime only, the
# default) or guitestsupport (also starts a QGuiApplication for fonts and
# images).
function(bibliona_add_tests)
  cmake_parse_arguments(ARG "" "SUPPORT" "DEPS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT testsupport)
  endif()
  bibliona_existing_targets(deps ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  file(RELATIVE_PATH rel ${BIBLIONA_ROOT}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${prefix}_${stem})
    add_executable(${target} ${test})
    target_link_libraries(${target} PRIVATE ${ARG_SUPPORT} ${deps})
    target_precompile_headers(${target} REUSE_FROM ${ARG_SUPPORT})
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BIBLIONA_REVIEW_DIR=${BIBLIONA_REVIEW_DIR}"
      TIMEOUT 300)
  endforeach()
endfunction()

# bibliona_add_benchmarks(DEPS <targets>...): one executable per *_bench.cpp;
# built with the project but never run by ctest.
function(bibliona_add_benchmarks)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  bibliona_existing_targets(deps ${ARG_DEPS})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(bench ${benches})
    get_filename_component(stem ${bench} NAME_WE)
    add_executable(${stem} ${bench})
    target_link_libraries(${stem} PRIVATE benchmark::benchmark_main benchsupport ${deps})
  endforeach()
endfunction()

# A suite that cannot run on this machine still shows in ctest's list, as
# skipped with Reason, so a missing tool never reads as a green suite.
function(bibliona_add_skipped_test name reason)
  add_test(NAME ${name} COMMAND ${CMAKE_COMMAND} -E echo "skipped: ${reason}")
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "skipped: ")
endfunction()

# bibliona_add_x11_tests(PREFIX <p> DEPS <targets>... [DEPENDS <targets>...]
#                        [INCLUDES <dirs>...] [TIMEOUT <s>]): one executable per
# *_x11_test.cpp in the current folder, named <p><file>, run by ctest on the
# real X11 platform under a virtual display (xvfb-run) instead of offscreen;
# without xvfb-run each reports as skipped.
function(bibliona_add_x11_tests)
  cmake_parse_arguments(ARG "" "PREFIX;TIMEOUT" "DEPS;DEPENDS;INCLUDES" ${ARGN})
  find_program(XVFB_RUN xvfb-run)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_x11_test.cpp)
  foreach(test ${tests})
    get_filename_component(stem ${test} NAME_WE)
    set(target ${ARG_PREFIX}${stem})
    add_executable(${target} ${test})
    target_include_directories(${target} PRIVATE ${ARG_INCLUDES})
    target_link_libraries(${target} PRIVATE guitestsupport ${ARG_DEPS})
    target_precompile_headers(${target} REUSE_FROM guitestsupport)
    if(ARG_DEPENDS)
      add_dependencies(${target} ${ARG_DEPENDS})
    endif()
    if(NOT XVFB_RUN)
      bibliona_add_skipped_test(${target} "xvfb-run is not installed: no X server to run on")
      continue()
    endif()
    add_test(NAME ${target} COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;BIBLIONA_REVIEW_DIR=${BIBLIONA_REVIEW_DIR}"
      TIMEOUT ${ARG_TIMEOUT})
  endforeach()
endfunction()

# bibliona_add_x11_wm_test(<target> [TIMEOUT <s>] [ARGS <arguments>...]): the
# X11 suite <target> once more as <target>_wm, with a stacking window manager
# (openbox) on the display, which frames and places the windows and gives the
# focus; its pictures carry the prefix "wm-".  Skipped, with the reason,
# without xvfb-run or openbox.
function(bibliona_add_x11_wm_test target)
  cmake_parse_arguments(ARG "" "TIMEOUT" "ARGS" ${ARGN})
  if(NOT TARGET ${target})
    return()
  endif()
  find_program(XVFB_RUN xvfb-run)
  find_program(OPENBOX openbox)
  if(NOT XVFB_RUN OR NOT OPENBOX)
    bibliona_add_skipped_test(${target}_wm "xvfb-run or openbox is not installed")
    return()
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_test(NAME ${target}_wm
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x1024x24" ${BIBLIONA_ROOT}/tests/support/with-window-manager
            ${OPENBOX} $<TARGET_FILE:${target}> ${ARG_ARGS})
  set_tests_properties(${target}_wm PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=xcb;BIBLIONA_REVIEW_PREFIX=wm-;BIBLIONA_REVIEW_DIR=${BIBLIONA_REVIEW_DIR}"
    TIMEOUT ${ARG_TIMEOUT})
endfunction()
