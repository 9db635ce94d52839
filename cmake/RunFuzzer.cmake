# Runs one libFuzzer target the same way every time: its seeds (and a scratch corpus that
# starts empty) are replayed, then RUNS mutations follow from the random seed SEED.
# No clock bounds the run: a loaded machine makes it slower, never shorter, so every run of the
# same code tries the same inputs (ctest's own time limit is the only guard). INPUT_SECONDS,
# the limit for a single input, is far above what any input takes. Mutations are not drawn from
# the values the target compared (-use_cmp=0): those include heap addresses, which differ from
# run to run and would send two runs of the same code down different inputs.
# The target runs without address randomisation (setarch SETARCH for the machine ARCH, when
# given): the undefined-behaviour checks on virtual calls and casts look each object's vtable
# address up in a small cache indexed by a hash of that address, and the coverage counters see
# the cache's hit and miss branches. With a random load address the hits and misses, so the
# coverage and every mutation after it, changed from process to process.
file(REMOVE_RECURSE ${CORPUS})
file(MAKE_DIRECTORY ${CORPUS})
set(dirs ${CORPUS})
if(SEEDS AND EXISTS ${SEEDS})
  list(APPEND dirs ${SEEDS})
endif()
set(launcher "")
if(SETARCH)
  set(launcher ${SETARCH} ${ARCH} -R)
endif()
execute_process(
  COMMAND ${launcher} ${FUZZER} -seed=${SEED} -runs=${RUNS} -use_cmp=0 -rss_limit_mb=2048 -timeout=${INPUT_SECONDS}
          -print_final_stats=1 ${dirs}
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "fuzz target ${FUZZER} failed with ${rc}")
endif()
