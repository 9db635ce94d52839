# Shared target helpers: every target of the project is made through these so that
# warnings, sanitizers and include roots are set in one place.

set(ORV_ROOT ${PROJECT_SOURCE_DIR})
include(${CMAKE_CURRENT_LIST_DIR}/LibraryGraph.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake)
# Every test process sees the shared leak suppressions (system libraries only).
set(ORV_TEST_ENV "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0")
# The sample data tree a test run writes once (tests/support/CMakeLists.txt).
set(ORV_SAMPLE_TREE ${PROJECT_BINARY_DIR}/sample-tree)
# Seconds each long test took in a measured run (cmake/test_costs*.cmake): ctest starts the
# costliest first, so that no long test is left to run alone at the end.
if(ORV_TSAN)
  set(ORV_TEST_COSTS ${CMAKE_CURRENT_LIST_DIR}/test_costs_tsan.cmake)
else()
  set(ORV_TEST_COSTS ${CMAKE_CURRENT_LIST_DIR}/test_costs.cmake)
endif()

if(ORV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "ORV_FUZZ needs clang; fuzz targets are skipped")
  set(ORV_FUZZ OFF)
endif()

if(ORV_TSAN)
  if(ORV_SANITIZE OR ORV_FUZZ)
    message(FATAL_ERROR "ORV_TSAN builds without ORV_SANITIZE and ORV_FUZZ")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORV_TSAN needs clang")
  endif()
  # The runtime's C++ part brings its own operator new and delete, which clash with
  # platform/port's (zero-filled blocks the program relies on). The runtime is linked without
  # that part: our operators allocate with calloc and free, which the runtime intercepts, so
  # every block is still seen.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} --print-file-name=libclang_rt.tsan-x86_64.a
    OUTPUT_VARIABLE ORV_TSAN_RUNTIME OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${ORV_TSAN_RUNTIME}")
    message(FATAL_ERROR "ThreadSanitizer runtime not found (${ORV_TSAN_RUNTIME})")
  endif()
  add_link_options(-fsanitize=thread -fno-sanitize-link-runtime
    "SHELL:-Wl,--whole-archive ${ORV_TSAN_RUNTIME} -Wl,--no-whole-archive"
    "-Wl,--dynamic-list=${ORV_TSAN_RUNTIME}.syms" -lpthread -lrt -lm -ldl)
  # Every test that starts a thread, built by the target orv_thread_tests.
  add_custom_target(orv_thread_tests)
endif()

function(orv_target_settings target)
  target_include_directories(${target} PUBLIC ${ORV_ROOT})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ORV_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # The sanitizer builds are optimised lightly (-O1, as the sanitizers advise): their tests run
  # in well under half the time of -O0, every check stays and stack traces stay readable.
  # They keep line tables only as debug information: a report's stack names every function,
  # file and line (inlined calls too), while objects and programs are a fraction of the size, so
  # the several hundred test programs link in far less time and disk.
  if(ORV_SANITIZE)
    target_compile_options(${target} PUBLIC -O1 -gline-tables-only -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=address,undefined)
  elseif(ORV_TSAN)
    target_compile_options(${target} PUBLIC -O1 -gline-tables-only -fsanitize=thread -fno-omit-frame-pointer)
  endif()
  if(ORV_FUZZ)
    # Coverage feedback for the library code the fuzz targets reach.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# orv_library(<name> SOURCES ... [DEPS ...])
function(orv_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  set_property(GLOBAL APPEND PROPERTY ORV_LIBRARIES ${name})
  orv_target_settings(${name})
  if(A_DEPS)
    target_link_libraries(${name} PUBLIC ${A_DEPS})
  endif()
endfunction()

# orv_executable(<name> SOURCES ... [DEPS ...])
function(orv_executable name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  orv_target_settings(${name})
  if(A_DEPS)
    target_link_libraries(${name} PRIVATE ${A_DEPS})
  endif()
endfunction()

# The cost ctest gives a test of a LONG program that no measured run has timed yet.
set(ORV_LONG_TEST_COST 200)

# The measured costs (ORV_TEST_COSTS) of whole programs, read once for every orv_test.
include(${ORV_TEST_COSTS})

# orv_test(<name> SOURCES ... [DEPS ...] [LABELS ...] [LONG] [OWN_PROCESS])
# One GoogleTest binary. Its cases run in one process, which is one ctest entry named after the
# program: most cases take a fraction of the time it takes to start and end a test process (the
# video and sound libraries bring some 180 shared libraries to load, and the leak check scans the
# heap at exit), so a process per case would spend most of a run starting processes.
# OWN_PROCESS: each case starts the whole game, which a process starts once (a play-through
# session, a run from start-up), so every case becomes its own ctest entry. A LONG program plays
# the game for a minute or more per case: its cases are entries of their own too, so they run
# side by side. Cases of a whole-program entry are picked with GTEST_FILTER
# (GTEST_FILTER='Suite.*' ctest -R '^program$'). Tests that need a display are labelled by what
# they need (gl, display), others "unit"; a binary that starts threads also carries "threads"
# (the ThreadSanitizer run takes those).
function(orv_test name)
  cmake_parse_arguments(A "LONG;OWN_PROCESS" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  orv_target_settings(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} orv_test_display_leaks GTest::gtest GTest::gmock GTest::gtest_main)
  set(threads FALSE)
  if("threads" IN_LIST A_LABELS)
    set(threads TRUE)
    list(REMOVE_ITEM A_LABELS threads)
  endif()
  set(label unit)
  if(A_LABELS)
    list(GET A_LABELS 0 label)
  endif()
  # Programs with a display check for leaks after their tests rather than at exit, where the
  # display libraries' threads can crash LeakSanitizer's tracer.
  if(label STREQUAL "gl" OR label STREQUAL "display")
    target_link_libraries(${name} PRIVATE orv_test_gl_leak_check)
  endif()
  set(labels ${label})
  if(threads)
    list(APPEND labels threads)
    if(ORV_TSAN)
      add_dependencies(orv_thread_tests ${name})
    endif()
  endif()
  set(environment "${ORV_TEST_ENV};ORV_SAMPLE_TREE=${ORV_SAMPLE_TREE}")
  if(NOT A_LONG AND NOT A_OWN_PROCESS)
    # A whole program's limit covers all its cases on a busy machine; ThreadSanitizer runs the
    # real game loop several times slower than the other builds.
    set(timeout 900)
    if(ORV_TSAN)
      set(timeout 2700)
    endif()
    add_test(NAME ${name} COMMAND ${name})
    # ORV_WHOLE_PROGRAM_ENTRY: a case that needs a process of its own fails here rather than
    # skipping (tests/support/game_process.h), so a program left without OWN_PROCESS shows.
    set_tests_properties(${name} PROPERTIES LABELS "${labels}"
      ENVIRONMENT "${environment};ORV_WHOLE_PROGRAM_ENTRY=1"
      TIMEOUT ${timeout} FIXTURES_REQUIRED orv_sample_tree)
    list(FIND orv_cost_tests ${name} at)
    if(at GREATER -1)
      list(GET orv_cost_seconds ${at} cost)
      set_tests_properties(${name} PROPERTIES COST ${cost})
    endif()
    return()
  endif()
  # Cases of their own. A LONG program's case takes a few minutes of a quiet machine under the
  # sanitizers and much longer on a busy one, so the limit is generous: a loaded machine must not
  # turn a slow run into a failure.
  set(timeout 900)
  if(ORV_TSAN)
    set(timeout 2700)
  endif()
  # Properties whose values are lists (two labels, two variables) are set by a file ctest
  # reads after the discovered tests: through PROPERTIES a list would be split into property
  # names. Every test requires the sample tree's fixture and finds the tree through
  # ORV_SAMPLE_TREE. Each case measured long gets its cost (ORV_TEST_COSTS, by its name without
  # the parameter comment ctest gives a parameterised test); a case of a LONG program not measured
  # yet counts as long.
  set(unmeasured_cost 0)
  if(A_LONG)
    set(unmeasured_cost ${ORV_LONG_TEST_COST})
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "${ORV_TEST_ENV}" TIMEOUT ${timeout} LABELS ${label})
  set(properties_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${properties_file} "if(${name}_TESTS)
  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${labels}\"
    ENVIRONMENT \"${environment}\" FIXTURES_REQUIRED orv_sample_tree)
  include(\"${ORV_TEST_COSTS}\")
  foreach(test IN LISTS ${name}_TESTS)
    string(REGEX REPLACE \"  # GetParam.*\" \"\" key \"\${test}\")
    list(FIND orv_cost_tests \"\${key}\" at)
    if(at GREATER -1)
      list(GET orv_cost_seconds \${at} cost)
      set_tests_properties(\"\${test}\" PROPERTIES COST \${cost})
    elseif(${unmeasured_cost} GREATER 0)
      set_tests_properties(\"\${test}\" PROPERTIES COST ${unmeasured_cost})
    endif()
  endforeach()
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties_file})
endfunction()

# orv_run_paths(<target> <NAME> <path> [<NAME> <path> ...])
# Paths the program reads at run time (tests/support/run_paths.h), written beside it in
# "<program>.paths" when the build is generated: compiled in, a path of the checkout or the
# build folder would make its objects differ from every other checkout's and miss the shared
# compiler cache.
function(orv_run_paths target)
  set(content "")
  set(args ${ARGN})
  while(args)
    list(POP_FRONT args key value)
    string(APPEND content "${key}=${value}\n")
  endwhile()
  file(GENERATE OUTPUT "$<TARGET_FILE:${target}>.paths" CONTENT "${content}")
endfunction()

# Fuzz runs under ctest start their target without address randomisation (RunFuzzer.cmake).
if(ORV_FUZZ)
  find_program(ORV_SETARCH setarch)
  if(ORV_SETARCH)
    # A container may refuse the personality change; then the runs keep randomisation.
    execute_process(COMMAND ${ORV_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R true
                    RESULT_VARIABLE orv_setarch_rc OUTPUT_QUIET ERROR_QUIET)
    if(NOT orv_setarch_rc EQUAL 0)
      set(ORV_SETARCH "")
    endif()
  endif()
  if(NOT ORV_SETARCH)
    message(WARNING "setarch (util-linux) missing or refused here: fuzz runs keep address "
                    "randomisation, so two runs of the same code may try different inputs")
  endif()
endif()

# orv_fuzzer(<name> SOURCES ... [DEPS ...] [SEEDS <dir>] [RUNS <n>])
# A libFuzzer target; ctest replays SEEDS and then runs ORV_FUZZ_RUNS mutations from the fixed
# random seed ORV_FUZZ_SEED on a scratch corpus, however long that takes (ORV_FUZZ_INPUT_SECONDS
# only guards one input); RUNS lowers the count for a target whose inputs are slow to run.
# Leak checks run without the runtime's record of thread-local blocks, as in the test programs
# (tests/support/display_leak_suppressions.cpp says why).
function(orv_fuzzer name)
  cmake_parse_arguments(A "" "SEEDS;RUNS" "SOURCES;DEPS" ${ARGN})
  if(NOT ORV_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  orv_target_settings(${name})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${A_DEPS})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  set(runs ${ORV_FUZZ_RUNS})
  if(A_RUNS AND A_RUNS LESS runs)
    set(runs ${A_RUNS})
  endif()
  set(seed_args "")
  if(A_SEEDS)
    set(seed_args ${A_SEEDS})
  endif()
  add_test(NAME fuzz.${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 ${ORV_TEST_ENV}
            ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:${name}> -DCORPUS=${corpus}
            -DSEEDS=${seed_args} -DINPUT_SECONDS=${ORV_FUZZ_INPUT_SECONDS} -DRUNS=${runs}
            -DSEED=${ORV_FUZZ_SEED} -DSETARCH=${ORV_SETARCH} -DARCH=${CMAKE_HOST_SYSTEM_PROCESSOR}
            -P ${ORV_ROOT}/cmake/RunFuzzer.cmake)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 600)
  include(${ORV_TEST_COSTS})
  list(FIND orv_cost_tests fuzz.${name} at)
  if(at GREATER -1)
    list(GET orv_cost_seconds ${at} cost)
    set_tests_properties(fuzz.${name} PROPERTIES COST ${cost})
  endif()
endfunction()

# orv_benchmark(<name> SOURCES ... [DEPS ...]): built only with ORV_BENCH, never run by ctest.
function(orv_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ORV_BENCH)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  orv_target_settings(${name})
  target_link_libraries(${name} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
