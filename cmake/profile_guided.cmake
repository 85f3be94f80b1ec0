# Profile-guided optimisation of the optimised GCC builds.
#
# TAMARIND_PROFILE_GENERATE=DIR (set for the training build only): the
# program is built to count what its runs do and to write the counts to DIR.
#
# TAMARIND_PGO=ON (the default for an optimised GCC build): before the
# program's own sources are compiled, a training build of the same sources
# with the same compiler and flags is made in pgo-training/ of the build
# folder, run on the images of cmake/training_images.cpp (plain and with
# /d), and its counts are left in pgo-profile/; the program's sources are
# then compiled with them. GCC names a file of counts after the object file
# it belongs to, and -fprofile-prefix-path makes that name relative to each
# build folder, so that both builds name the same file alike.

function(tamarind_add_profile_generation dir)
  foreach(target ${TAMARIND_LAYER_LIBRARIES} tamarind)
    target_compile_options(${target} PRIVATE -fprofile-generate=${dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                                             -fprofile-update=single)
  endforeach()
  # Every program that links the profiling objects needs the profiling
  # run-time library.
  foreach(program tamarind tamarind-map)
    if(TARGET ${program})
      target_link_options(${program} PRIVATE -fprofile-generate=${dir})
    endif()
  endforeach()
  add_executable(training_images cmake/training_images.cpp)
  target_include_directories(training_images PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

function(tamarind_add_profile_use)
  include(ExternalProject)
  set(training_dir ${CMAKE_BINARY_DIR}/pgo-training)
  set(profile_dir ${CMAKE_BINARY_DIR}/pgo-profile)
  set(stamp ${profile_dir}/trained.stamp)
  ExternalProject_Add(tamarind_training_build
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${training_dir}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}
      -DCMAKE_CXX_FLAGS_${tamarind_build_type}=${CMAKE_CXX_FLAGS_${tamarind_build_type}}
      -DCMAKE_EXE_LINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}
      -DTAMARIND_STATIC=${TAMARIND_STATIC}
      -DTAMARIND_TESTS=OFF
      -DTAMARIND_PGO=OFF
      -DTAMARIND_PROFILE_GENERATE=${profile_dir}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${training_dir}/tamarind ${training_dir}/training_images)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=${training_dir}/tamarind -DIMAGES=${training_dir}/training_images
            -DPROFILE_DIR=${profile_dir} -DWORK_DIR=${CMAKE_BINARY_DIR}/pgo-runs -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/train.cmake
    DEPENDS tamarind_training_build ${training_dir}/tamarind ${training_dir}/training_images
            ${PROJECT_SOURCE_DIR}/cmake/train.cmake
    COMMENT "Training run of the profiling build"
    VERBATIM)
  add_custom_target(tamarind_training DEPENDS ${stamp})
  # The options go on the program's source files, not on its targets: the
  # reference library of the tests takes the targets' options for sources
  # of its own, which have no counts.
  foreach(target ${TAMARIND_LAYER_LIBRARIES} tamarind)
    add_dependencies(${target} tamarind_training)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "^\\$<")
        set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS
                     -fprofile-use=${profile_dir} -fprofile-prefix-path=${CMAKE_BINARY_DIR})
        # A new profile compiles the source again.
        set_property(SOURCE ${source} APPEND PROPERTY OBJECT_DEPENDS ${stamp})
      endif()
    endforeach()
  endforeach()
  target_link_options(tamarind PRIVATE -fprofile-use=${profile_dir})
endfunction()
