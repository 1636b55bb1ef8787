# Run by the target dist_check: every file the installer copies must be in the distribution, and
# together they must fit the 1.44 MB diskette the package ships on (1,457,664 bytes); NO_SIZE
# leaves the size alone (the sanitized build's programs are no package).
set(files WTALLIX.EXE TLXINFO.EXE TLXMAKE.EXE TLXRESP.EXE TLXADD.EXE INSTALL.EXE BC450RTL.DLL
          DEMO.PRO DEMO.DTA WTALLIX.DOC WTALLIX.ICO README.TXT)
set(diskette 1457664)
set(missing)
set(total 0)
foreach(f ${files})
  if(NOT EXISTS "${DIST_DIR}/${f}")
    list(APPEND missing ${f})
  else()
    file(SIZE "${DIST_DIR}/${f}" size)
    math(EXPR total "${total} + ${size}")
  endif()
endforeach()
if(missing)
  list(LENGTH missing n)
  string(REPLACE ";" " " names "${missing}")
  message(FATAL_ERROR
    "The distribution ${DIST_DIR} is incomplete: ${n} of its twelve files missing: ${names}")
endif()
if(NOT NO_SIZE AND total GREATER diskette)
  message(FATAL_ERROR
    "The distribution ${DIST_DIR} takes ${total} bytes: more than the ${diskette} of its diskette")
endif()
message(STATUS "The distribution ${DIST_DIR} holds all twelve files: ${total} bytes of the "
               "${diskette} of a 1.44 MB diskette.")
