# Run at every build: writes OUT, the header of the version that every program of the package
# carries, and leaves it untouched when the version is the one it holds already (nothing is built
# again for it). The version is the source's, never the build's: the time of its commit (the
# environment's SOURCE_DATE_EPOCH when the builder gives one, else the last commit's), the
# commit's id (TALLIX_COMMIT, else the last commit's), and whether the tree holds changes not
# committed (TALLIX_CHANGED=0 or 1, else what git says of the tracked files). A source with
# neither git nor the variables is of time 0 and commit "unknown".
set(time 0)
set(commit unknown)
set(changed 0)
find_program(GIT git)
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} log -1 --format=%ct
                  OUTPUT_VARIABLE t OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND t MATCHES "^[0-9]+$")
    set(time ${t})
  endif()
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE c OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND c MATCHES "^[0-9a-f]+$")
    set(commit ${c})
  endif()
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE s ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND NOT s STREQUAL "")
    set(changed 1)
  endif()
endif()
if(DEFINED ENV{SOURCE_DATE_EPOCH} AND "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  set(time $ENV{SOURCE_DATE_EPOCH})
endif()
if(DEFINED ENV{TALLIX_COMMIT} AND "$ENV{TALLIX_COMMIT}" MATCHES "^[0-9A-Za-z._-]+$")
  set(commit $ENV{TALLIX_COMMIT})
endif()
if(DEFINED ENV{TALLIX_CHANGED} AND "$ENV{TALLIX_CHANGED}" MATCHES "^[01]$")
  set(changed $ENV{TALLIX_CHANGED})
endif()
# The time in 16 digits: the mark in the program files has one width for every version.
string(LENGTH "${time}" n)
set(digits "${time}")
while(n LESS 16)
  string(PREPEND digits "0")
  math(EXPR n "${n} + 1")
endwhile()
set(text "// Made by cmake/version.cmake at the build: the version of the source.\n"
         "#define TALLIX_VERSION \"${VERSION}\"\n"
         "#define TALLIX_SOURCE_DIGITS \"${digits}\"\n"
         "#define TALLIX_COMMIT \"${commit}\"\n"
         "#define TALLIX_CHANGED ${changed}\n")
string(CONCAT text ${text})
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
else()
  set(old "")
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
