# The asan preset's build of a source tree, configured, built and tested in a
# folder of its own:
#   cmake -DSOURCE=<source folder> -DBINARY=<build folder> [-DWERROR=ON] -P run.cmake
# As many jobs as CPUs this process may run on (nproc follows the affinity
# mask taskset sets), not the machine's total.
execute_process(COMMAND nproc OUTPUT_VARIABLE cores OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE failed)
if(failed OR NOT cores)
  set(cores 1)
endif()
if(NOT DEFINED WERROR)
  set(WERROR OFF)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --preset asan -S ${SOURCE} -B ${BINARY}
                        -DLEDOVAR_WERROR=${WERROR}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "configuring the sanitized build failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY} -j ${cores}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "building the sanitized build failed")
endif()
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${BINARY} -j ${cores} --output-on-failure
                RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "a test of the sanitized build failed")
endif()
