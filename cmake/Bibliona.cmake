# Build helpers shared by every folder.
#
# Each source folder is one library made of every .cpp beside its
# CMakeLists.txt (shared unless BIBLIONA_SHARED_LIBS is off; the program links
# the same objects itself); each test folder makes one test program of its
# *_test.cpp files, each file a suite that ctest runs on its own.

set(BIBLIONA_ROOT ${CMAKE_SOURCE_DIR})
# Where the tests run by ctest keep their pictures for review: this tree's,
# so two trees tested at once on one host keep their evidence apart.
set(BIBLIONA_REVIEW_DIR ${CMAKE_BINARY_DIR}/review-images)

# bibliona_add_library(<name> [SOURCES <files>...] [DEPS <targets>...] [PCH <headers>...])
# SOURCES replaces the folder's every .cpp and .h.  The sources compile once,
# into the object library <name>_objects, of which the library <name> is made
# and which the program links itself (bibliona_link_program); settings of the
# compile (definitions, private dependencies) go on <name>_objects.
function(bibliona_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PCH" ${ARGN})
  set(sources ${ARG_SOURCES})
  if(NOT sources)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(NOT sources)
      return()  # a folder without code yet
    endif()
    file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    list(APPEND sources ${headers})
  endif()
  bibliona_unity_sources(sources ${name} ${sources})
  add_library(${name}_objects OBJECT ${sources})
  bibliona_batch_options(${name}_objects)
  if(BIBLIONA_SHARED_LIBS)  # the shared library is made of them
    set_target_properties(${name}_objects PROPERTIES POSITION_INDEPENDENT_CODE ON)
  endif()
  target_include_directories(${name}_objects PUBLIC ${BIBLIONA_ROOT})
  bibliona_object_libraries(object_deps ${ARG_DEPS})
  target_link_libraries(${name}_objects PUBLIC ${object_deps})
  if(ARG_PCH)
    target_precompile_headers(${name}_objects PRIVATE ${ARG_PCH})
  endif()
  add_library(${name} ${BIBLIONA_LIBRARY_TYPE})
  target_include_directories(${name} PUBLIC ${BIBLIONA_ROOT})
  # Linked directly, an object library gives its objects; through another
  # target's interface only its usage requirements, so none lands twice.
  target_link_libraries(${name} PRIVATE ${name}_objects PUBLIC ${ARG_DEPS})
endfunction()

# A library's sources, and a test folder's suites, compile in batches of
# BIBLIONA_UNITY_BATCH, each batch one unit that includes them: a cold build
# then parses the Qt and standard headers, and emits their inline code and
# debug types, once per batch instead of once per file: on 8 cores the
# libraries' compile jobs took 29 minutes in all instead of 70.  So every
# name a source keeps to itself (anonymous namespaces, statics) is unique
# within its library or test program; tools/check-file-scope-names enforces
# it, in CI before the build.  The batch files include the sources by their
# path from the root, so a clone in another folder finds their objects in
# the compiler cache.  0 makes one batch of the whole library, 1 compiles
# each source alone.  A source whose SKIP_UNITY_BUILD_INCLUSION is set
# compiles alone.
set(BIBLIONA_UNITY_BATCH 8 CACHE STRING "Sources of a library or test program compiled as one unit (0: all)")

# bibliona_batch_options(<target>): the options of a target whose sources
# compile in batches.  In a batch every source is an included file, so GCC
# would take each type of an anonymous namespace used by a class for one of
# a header.
function(bibliona_batch_options target)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# bibliona_unity_sources(<out> <name> <sources>...): sets <out> to the
# sources, their .cpp files kept for the editor only, and the batch files.
function(bibliona_unity_sources out name)
  set(cpp ${ARGN})
  list(FILTER cpp INCLUDE REGEX "\\.cpp$")
  list(LENGTH cpp count)
  if(BIBLIONA_UNITY_BATCH EQUAL 1 OR count LESS 2)
    set(${out} ${ARGN} PARENT_SCOPE)
    return()
  endif()
  list(SORT cpp)
  set(alone)
  foreach(file ${cpp})
    get_source_file_property(skip ${file} SKIP_UNITY_BUILD_INCLUSION)
    if(skip)
      list(APPEND alone ${file})
    endif()
  endforeach()
  if(alone)
    list(REMOVE_ITEM cpp ${alone})
  endif()
  list(LENGTH cpp count)
  set_source_files_properties(${cpp} PROPERTIES HEADER_FILE_ONLY ON)
  set(result ${ARGN})
  set(content "")
  set(in_batch 0)
  set(batch 0)
  foreach(file ${cpp})
    file(RELATIVE_PATH rel ${BIBLIONA_ROOT} ${file})
    string(APPEND content "#include \"${rel}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR count "${count} - 1")
    if(count EQUAL 0 OR (BIBLIONA_UNITY_BATCH GREATER 0 AND in_batch EQUAL BIBLIONA_UNITY_BATCH))
      set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity_${batch}.cpp)
      # Written only when changed, so a new configure rebuilds nothing.
      file(CONFIGURE OUTPUT ${unit} CONTENT "${content}" @ONLY)
      list(APPEND result ${unit})
      set(content "")
      set(in_batch 0)
      math(EXPR batch "${batch} + 1")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Sets <out> to the given targets with each project library replaced by its
# object library (an interface library such as `ui` by its members'); other
# targets (Qt, SQLite ...) stay as they are.
function(bibliona_object_libraries out)
  set(result)
  foreach(dep ${ARGN})
    if(TARGET ${dep}_objects)
      list(APPEND result ${dep}_objects)
      continue()
    endif()
    if(TARGET ${dep})
      get_target_property(type ${dep} TYPE)
      get_target_property(imported ${dep} IMPORTED)
      if(type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
        get_target_property(members ${dep} INTERFACE_LINK_LIBRARIES)
        bibliona_object_libraries(members ${members})
        list(APPEND result ${members})
        continue()
      endif()
    endif()
    list(APPEND result ${dep})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Appends to <list> the object library <objects> after those it stands on,
# each once: lowest layer first, the order in which the shared libraries
# would have been initialised.
function(bibliona_object_closure list objects)
  set(result ${${list}})
  if(objects IN_LIST result)
    return()
  endif()
  get_target_property(deps ${objects} INTERFACE_LINK_LIBRARIES)
  foreach(dep ${deps})
    if(dep MATCHES "_objects$" AND TARGET ${dep})
      bibliona_object_closure(result ${dep})
    endif()
  endforeach()
  list(APPEND result ${objects})
  set(${list} ${result} PARENT_SCOPE)
endfunction()

# bibliona_link_program(<target> <libraries>...): the program links the
# objects of the project libraries and of every one below them instead of the
# shared libraries, so it starts without loading ours and without relocating
# their symbols, two thirds of the dynamic loader's work; tests and
# benchmarks link the shared libraries.  Static libraries link as they are.
function(bibliona_link_program target)
  if(NOT BIBLIONA_SHARED_LIBS)
    target_link_libraries(${target} PRIVATE ${ARGN})
    return()
  endif()
  bibliona_object_libraries(items ${ARGN})
  set(closure)
  foreach(item ${items})
    if(item MATCHES "_objects$")
      bibliona_object_closure(closure ${item})
    else()
      list(APPEND closure ${item})
    endif()
  endforeach()
  target_link_libraries(${target} PRIVATE ${closure})
endfunction()

# bibliona_add_resources(<library> <qt_add_resources arguments>...): compiles
# the resources into the library's objects, so the program has them too.  Of
# a static library's resources Qt makes an object library that every user
# links, since a linker leaves out an archive member nothing refers to.
function(bibliona_add_resources library)
  if(BIBLIONA_SHARED_LIBS)
    qt_add_resources(${library}_objects ${ARGN})
  else()
    qt_add_resources(${library} ${ARGN})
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

# The suites' own sources compile without optimisation and with line tables
# only, a fifth to a quarter less than at -O1 and a third less than with the
# program's flags; what they test lives in the libraries, which keep the
# program's flags, and line tables still name the file and line of every
# frame of a failure.  The sanitized tree builds everything at -O1 -g1, so
# these flags leave its suites at -O0 too.
set(BIBLIONA_TEST_CXX_FLAGS "-O0;-g1" CACHE STRING
    "Extra compile flags of the test programs' own sources (RelWithDebInfo)")

# bibliona_test_program_options(<target>): gives a test target those flags.
function(bibliona_test_program_options target)
  if(BIBLIONA_TEST_CXX_FLAGS)
    target_compile_options(${target} PRIVATE
      "$<$<CONFIG:RelWithDebInfo>:${BIBLIONA_TEST_CXX_FLAGS}>")
  endif()
endfunction()

# The exit code of a test program whose tests passed but some skipped
# themselves (SkippedTestsExitCode, tests/support/testrunner.h): ctest then
# counts the suite as skipped, which tools/test --no-skips refuses.
set(BIBLIONA_SKIPPED_TESTS_EXIT_CODE 77)

# bibliona_add_tests(DEPS <targets>... [SUPPORT <lib>]): the folder's
# *_test.cpp files make one test program, <folder>_tests, compiled in
# batches as a library is; each file is registered with ctest on its own as
# <folder>_<file>, which runs the program with --tests-in=<file>.cpp, so a
# suite is still found by the path of the unit it tests and runs alone.  One
# program per folder parses the common headers once per batch and links
# once: the suites' compile jobs took a third of the time they took as one
# program per file.  Within a folder, the names a suite keeps to itself
# (anonymous namespaces, fixtures, TEST names) are therefore unique, which
# tools/check-file-scope-names checks.  With BIBLIONA_TEST_WHOLE_PROGRAMS the
# program also runs once whole, as <folder>_tests_whole: one process per
# suite hides a test that leaves a process-wide seam or state changed for
# the suites after it, which the whole run shows.
# SUPPORT picks the test main: testsupport (runtime only, the default) or
# guitestsupport (also starts a QApplication for fonts and images).
function(bibliona_add_tests)
  cmake_parse_arguments(ARG "" "SUPPORT" "DEPS" ${ARGN})
  if(NOT ARG_SUPPORT)
    set(ARG_SUPPORT testsupport)
  endif()
  bibliona_existing_targets(deps ${ARG_DEPS})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  file(RELATIVE_PATH rel ${BIBLIONA_ROOT}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" prefix ${rel})
  set(program ${prefix}_tests)
  bibliona_unity_sources(sources ${program} ${tests})
  add_executable(${program} ${sources})
  bibliona_batch_options(${program})
  target_link_libraries(${program} PRIVATE ${ARG_SUPPORT} ${deps})
  target_precompile_headers(${program} REUSE_FROM ${ARG_SUPPORT})
  bibliona_test_program_options(${program})
  foreach(test ${tests})
    get_filename_component(name ${test} NAME)
    get_filename_component(stem ${test} NAME_WE)
    add_test(NAME ${prefix}_${stem} COMMAND ${program} --tests-in=${name})
    set_tests_properties(${prefix}_${stem} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BIBLIONA_REVIEW_DIR=${BIBLIONA_REVIEW_DIR}"
      SKIP_RETURN_CODE ${BIBLIONA_SKIPPED_TESTS_EXIT_CODE} TIMEOUT 300)
  endforeach()
  if(BIBLIONA_TEST_WHOLE_PROGRAMS)
    add_test(NAME ${program}_whole COMMAND ${program})
    set_tests_properties(${program}_whole PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;BIBLIONA_REVIEW_DIR=${BIBLIONA_REVIEW_DIR}"
      SKIP_RETURN_CODE ${BIBLIONA_SKIPPED_TESTS_EXIT_CODE} TIMEOUT 900)
  endif()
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
    # Line tables are all a profiler needs, and a sixth less to compile.
    target_compile_options(${stem} PRIVATE "$<$<CONFIG:RelWithDebInfo>:-g1>")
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
    bibliona_test_program_options(${target})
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
      SKIP_RETURN_CODE ${BIBLIONA_SKIPPED_TESTS_EXIT_CODE} TIMEOUT ${ARG_TIMEOUT})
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
    SKIP_RETURN_CODE ${BIBLIONA_SKIPPED_TESTS_EXIT_CODE} TIMEOUT ${ARG_TIMEOUT})
endfunction()
