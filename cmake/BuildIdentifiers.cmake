# Writes the source file that defines the build identifiers (vxVersion.h).
# Run as: cmake -DSOURCE_DIR=<checkout> -DOUTPUT=<file.cpp> -P BuildIdentifiers.cmake
#
# The moment is SOURCE_DATE_EPOCH when that is set, else the time of the
# checked-out commit, else now: the date in local time, the time in whole
# seconds since the epoch. Tied to the commit,
# the file changes only when the commit does, so a rebuild of the same source
# relinks nothing. It is rewritten only when its content changes.

find_package(Git QUIET)
set(commit "0000000000000000000000000000000000000000")
set(commit_time "")
if(GIT_FOUND)
  execute_process(COMMAND "${GIT_EXECUTABLE}" log -1 --format=%H:%ct
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE head OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND head MATCHES "^([0-9a-f]+):([0-9]+)$")
    string(LENGTH "${CMAKE_MATCH_1}" length)
    if(length EQUAL 40)
      set(commit "${CMAKE_MATCH_1}")
      set(commit_time "${CMAKE_MATCH_2}")
    endif()
  endif()
endif()
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} AND NOT commit_time STREQUAL "")
  set(ENV{SOURCE_DATE_EPOCH} "${commit_time}")
endif()

string(TIMESTAMP now "%s" UTC)
# Every later TIMESTAMP reads the same moment.
set(ENV{SOURCE_DATE_EPOCH} "${now}")
string(TIMESTAMP cut "%Y%m%d%H%M")
string(TIMESTAMP date "%Y %m %d %H %M")

set(content "// Written by cmake/BuildIdentifiers.cmake for every build; do not edit.
#include \"Components/Base/Root/vxVersion.h\"

extern \"C\" {
char gCutIdentifier[13] = \"${cut}\";
const char gBuildDate[] = \"${date}\";
const char gBuildCommitID[] = \"${commit}\";
const int32_t gBuildTime = ${now};
}
")

set(previous "")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
endif()
if(NOT previous STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
