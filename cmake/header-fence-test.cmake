# Shows that the header fence holds. In a copy of the sources, each case adds one line to one file
# and runs the fence: a forbidden include or link in toolkit/, a program or a platform layer's
# other files must fail it, naming that file and line; the backends' own files, the tests and
# plain lines must pass. Last, a real build of the toolkit in a copy whose toolkit includes
# ncurses must stop at the fence.
#
#   cmake -DROOT=<source folder> -DWORK=<scratch folder> -P header-fence-test.cmake

cmake_policy(VERSION 3.20)

if(NOT ROOT OR NOT WORK)
  message(FATAL_ERROR "ROOT (the source folder) and WORK (a scratch folder) are needed")
endif()
set(fence ${ROOT}/cmake/header-fence.cmake)
set(tree ${WORK}/tree)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${tree})
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
foreach(top ${tops})
  if(NOT top MATCHES "^(\\.|build)")
    file(COPY ${ROOT}/${top} DESTINATION ${tree})
  endif()
endforeach()

set(failures "")

# Runs the fence on the copy with `line` added to `file`; `expect` is FAIL or PASS.
function(fence_case file line expect)
  file(READ ${tree}/${file} before)
  file(STRINGS ${tree}/${file} lines)
  list(LENGTH lines n)
  math(EXPR at "${n} + 1")
  file(APPEND ${tree}/${file} "${line}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${fence}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  file(WRITE ${tree}/${file} "${before}")
  string(STRIP "${line}" shown)
  if(expect STREQUAL "FAIL")
    string(FIND "${out}" "${file}:${at}: ${shown}" where)
    if(rc EQUAL 0 OR where EQUAL -1)
      string(APPEND failures "  ${file} + ${line}: the fence should fail naming ${file}:${at}; it said:\n${out}\n")
    endif()
  elseif(NOT rc EQUAL 0)
    string(APPEND failures "  ${file} + ${line}: the fence should pass; it said:\n${out}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -P ${fence}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  string(APPEND failures "  the tree as it is should pass; the fence said:\n${out}\n")
endif()

fence_case(toolkit/MYBOXLIB.cpp "#include <curses.h>" FAIL)
fence_case(toolkit/MYINPLIB.h "#include <ncursesw/curses.h>" FAIL)
fence_case(info/help.cpp "#include <FL/Fl.H>" FAIL)
fence_case(combiner/tlxadd.cpp "#  include \"terminal_backend.h\"" FAIL)
fence_case(install/field.cpp "#include <term.h>" FAIL)
fence_case(shell/WTALLIX.cpp "#include <X11/Xlib.h>" FAIL)
fence_case(maker/main.cpp "#include <ncurses.h>" FAIL)
fence_case(platform/console/screen.cpp "#include <curses.h>" FAIL)
fence_case(platform/console/terminal.h "#include <curses.h>" FAIL)
fence_case(platform/dos/paths.cpp "#include <FL/x.H>" FAIL)
fence_case(platform/win/user.cpp "#include <FL/Fl_Window.H>" FAIL)
fence_case(toolkit/CMakeLists.txt "target_link_libraries(tallix_toolkit PRIVATE PkgConfig::NCURSESW)" FAIL)
fence_case(info/CMakeLists.txt "target_link_libraries(tlxinfo_lib PRIVATE \${TALLIX_FLTK_LIB})" FAIL)
fence_case(platform/console/terminal_draw.cpp "#include <term.h>" PASS)
fence_case(platform/console/keydecode.cpp "#include <ncurses.h>" PASS)
fence_case(platform/win/desktop_fltk.cpp "#include <FL/Fl_Button.H>" PASS)
fence_case(tests/toolkit/boxes_test.cpp "#include <curses.h>" PASS)
fence_case(toolkit/MYBOXLIB.cpp "// #include <curses.h> is what this file must never do" PASS)
fence_case(toolkit/MYBOXLIB.cpp "#include \"MYBOXLIB.h\"" PASS)

# The build itself: the toolkit of a copy that includes ncurses does not build.
file(APPEND ${tree}/toolkit/FRAMELIB.cpp "#include <curses.h>\n")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK}/build -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  string(APPEND failures "  the copy could not be configured:\n${out}\n")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target tallix_toolkit
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(FIND "${out}" "toolkit/FRAMELIB.cpp" where)
  if(rc EQUAL 0 OR where EQUAL -1)
    string(APPEND failures "  the toolkit with ncurses should not build; the build said:\n${out}\n")
  endif()
endif()

if(failures)
  message(FATAL_ERROR "header fence test:\n${failures}")
endif()
file(REMOVE_RECURSE ${WORK})
message(STATUS "header fence test: every case as expected")
