# Read by cpack for every package it makes (CPACK_PROJECT_CONFIG_FILE). For
# the source archive, every file and folder of the checkout that git does
# not track is added to the files left out, so the archive holds the tracked
# files only: the build folders, the bench's work folder and anything else
# that lies about stay out. Outside a git checkout the patterns of
# CPACK_SOURCE_IGNORE_FILES are all there is.
if(NOT DEFINED CPACK_INSTALLED_DIRECTORIES)
  return()  # a binary package
endif()
list(GET CPACK_INSTALLED_DIRECTORIES 0 tamarind_source)
find_program(tamarind_git git)
if(NOT tamarind_git)
  return()
endif()
execute_process(COMMAND ${tamarind_git} -C ${tamarind_source} -c core.quotePath=false ls-files --others --directory
  RESULT_VARIABLE tamarind_git_status OUTPUT_VARIABLE tamarind_untracked ERROR_QUIET)
if(NOT tamarind_git_status EQUAL 0)
  return()
endif()
# One path a line, folders with a slash at the end.
string(REPLACE ";" "\\;" tamarind_untracked "${tamarind_untracked}")
string(REPLACE "\n" ";" tamarind_untracked "${tamarind_untracked}")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" tamarind_root "${tamarind_source}")
foreach(path IN LISTS tamarind_untracked)
  if(path STREQUAL "")
    continue()
  endif()
  string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" pattern "${path}")
  if(NOT pattern MATCHES "/$")
    string(APPEND pattern "$")
  endif()
  list(APPEND CPACK_IGNORE_FILES "^${tamarind_root}/${pattern}")
endforeach()
