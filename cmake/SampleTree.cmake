# The sample data tree of a test run: written once, before the first test that reads it, and
# checked unchanged after the last (the ctest fixture orv_sample_tree, tests/support).
#   cmake -DMODE=write -DMKDATA=<orv-mkdata> -DTREE=<folder> -P SampleTree.cmake
#   cmake -DMODE=check -DTREE=<folder> -P SampleTree.cmake
# The tree is written beside its final place and moved there whole; "<folder>.stamp", touched
# after it, marks it complete. Tests read it in place or link its files into a folder of their
# own (tests/support/sample_tree_use.h): a test that wrote into it would change what every
# later test reads, so the check fails on any file or folder of it changed after the stamp.
cmake_minimum_required(VERSION 3.25)
if(MODE STREQUAL "write")
  file(REMOVE_RECURSE "${TREE}" "${TREE}.part" "${TREE}.stamp")
  execute_process(COMMAND "${MKDATA}" sample "${TREE}.part" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "orv-mkdata could not write the sample tree (${rc})")
  endif()
  file(RENAME "${TREE}.part" "${TREE}")
  file(TOUCH "${TREE}.stamp")
elseif(MODE STREQUAL "check")
  if(NOT EXISTS "${TREE}.stamp")
    message(FATAL_ERROR "no complete sample tree at ${TREE}")
  endif()
  find_program(FIND_PROGRAM find REQUIRED)
  execute_process(COMMAND "${FIND_PROGRAM}" "${TREE}" -newer "${TREE}.stamp"
    OUTPUT_VARIABLE changed RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot look through ${TREE}")
  endif()
  if(changed)
    message(FATAL_ERROR "a test changed the shared sample tree; changed since it was written:\n${changed}")
  endif()
else()
  message(FATAL_ERROR "MODE is write or check")
endif()
