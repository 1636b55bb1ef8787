# The header fence: only the backends' own files may include the terminal library (ncurses) or
# the desktop's libraries (FLTK, X), and only the backends' libraries link them. The system's code
# (toolkit/, the programs, the platform layers' other files) reaches a terminal or a window only
# through the console's and the window layer's own calls.
#
#   cmake -DROOT=<source folder> -P header-fence.cmake
#
# Fails, naming each file and line that breaks the fence. Tests, benchmarks and fuzz harnesses
# stand outside it: they try the backends themselves.

cmake_policy(VERSION 3.20)

if(NOT ROOT)
  message(FATAL_ERROR "header fence: ROOT (the source folder) is not given")
endif()

# The backends' files, the only ones that may include those headers.
set(backend_files
  platform/console/terminal.cpp
  platform/console/terminal_draw.cpp
  platform/console/terminal_input.cpp
  platform/console/terminal_backend.h
  platform/console/keydecode.cpp)
set(backend_globs platform/win/desktop_fltk* platform/win/text_curses*)

# Headers behind the fence: the libraries' own, and the backends' private ones.
set(library_headers
  "curses\\.h|ncurses\\.h|ncursesw/|ncurses/|term\\.h|termcap\\.h|unctrl\\.h|panel\\.h|menu\\.h|form\\.h|FL/|X11/|Xft|fontconfig/")
set(private_headers "terminal_backend\\.h")
set(include_line "^[ \t]*#[ \t]*include[ \t]*")
set(forbidden_include
  "${include_line}(<(${library_headers})|\"(curses\\.h|ncurses|ncursesw/|FL/|X11/|${private_headers}))")
# The backends' libraries, as CMake names them.
set(forbidden_link "PkgConfig::NCURSESW|NCURSESW_|ncursesw|TALLIX_FLTK_LIB|X11::|fltk")
set(link_allowed platform/console platform/win)

set(outside tests bench fuzz cmake)

function(is_backend rel out)
  set(${out} FALSE PARENT_SCOPE)
  if(rel IN_LIST backend_files)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(g ${backend_globs})
    string(REPLACE "*" ".*" re "^${g}$")
    if(rel MATCHES "${re}")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

set(faults "")
file(GLOB tops LIST_DIRECTORIES true RELATIVE ${ROOT} ${ROOT}/*)
foreach(top ${tops})
  if(NOT IS_DIRECTORY ${ROOT}/${top} OR top MATCHES "^(\\.|build)" OR top IN_LIST outside)
    continue()
  endif()
  file(GLOB_RECURSE sources RELATIVE ${ROOT}
    ${ROOT}/${top}/*.c ${ROOT}/${top}/*.cc ${ROOT}/${top}/*.cpp ${ROOT}/${top}/*.cxx
    ${ROOT}/${top}/*.h ${ROOT}/${top}/*.hh ${ROOT}/${top}/*.hpp ${ROOT}/${top}/*.H
    ${ROOT}/${top}/*.inc)
  foreach(rel ${sources})
    is_backend(${rel} backend)
    if(backend)
      continue()
    endif()
    file(STRINGS ${ROOT}/${rel} lines)
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(line MATCHES "${forbidden_include}")
        string(STRIP "${line}" shown)
        string(APPEND faults "  ${rel}:${n}: ${shown}\n")
      endif()
    endforeach()
  endforeach()
  file(GLOB_RECURSE lists RELATIVE ${ROOT} ${ROOT}/${top}/CMakeLists.txt)
  foreach(rel ${lists})
    get_filename_component(dir ${rel} DIRECTORY)
    if(dir IN_LIST link_allowed)
      continue()
    endif()
    file(STRINGS ${ROOT}/${rel} lines)
    set(n 0)
    foreach(line IN LISTS lines)
      math(EXPR n "${n} + 1")
      if(NOT line MATCHES "^[ \t]*#" AND line MATCHES "${forbidden_link}")
        string(STRIP "${line}" shown)
        string(APPEND faults "  ${rel}:${n}: ${shown}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  string(REPLACE ";" ", " allowed "${backend_files};${backend_globs}")
  string(REPLACE ";" " and " linking "${link_allowed}")
  message(FATAL_ERROR
    "header fence: only the backends' files (${allowed}) may include ncurses, FLTK or X headers "
    "or the backends' private headers, and only ${linking} may link those libraries:\n${faults}")
endif()
