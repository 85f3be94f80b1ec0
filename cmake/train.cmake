# The training run: writes the images, then runs the profiling build of the
# program on each, plain and with /d, from a fresh set of counts. The
# program's exit status does not matter here; that it ran does.
#
#   cmake -DPROGRAM=... -DIMAGES=... -DPROFILE_DIR=... -DWORK_DIR=... -DSTAMP=... -P train.cmake
file(REMOVE_RECURSE ${PROFILE_DIR} ${WORK_DIR})
file(MAKE_DIRECTORY ${PROFILE_DIR} ${WORK_DIR})
execute_process(COMMAND ${IMAGES} ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "training_images failed: ${result}")
endif()
file(GLOB images RELATIVE ${WORK_DIR} ${WORK_DIR}/*.bin)
foreach(image IN LISTS images)
  foreach(options "/o0" "/o0;/d")
    execute_process(COMMAND ${PROGRAM} ${options} ${image} WORKING_DIRECTORY ${WORK_DIR}
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE result)
    if(NOT result MATCHES "^[01]$")
      message(FATAL_ERROR "the profiling build failed on ${image} ${options}: ${result}")
    endif()
  endforeach()
endforeach()
file(GLOB counts ${PROFILE_DIR}/*.gcda)
if(NOT counts)
  message(FATAL_ERROR "the training run left no counts in ${PROFILE_DIR}")
endif()
file(TOUCH ${STAMP})
