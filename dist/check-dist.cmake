# Run by the target dist_check: every file the installer copies must be in the distribution.
set(files WTALLIX.EXE TLXINFO.EXE TLXMAKE.EXE TLXRESP.EXE TLXADD.EXE INSTALL.EXE BC450RTL.DLL
          DEMO.PRO DEMO.DTA WTALLIX.DOC WTALLIX.ICO README.TXT)
set(missing)
foreach(f ${files})
  if(NOT EXISTS "${DIST_DIR}/${f}")
    list(APPEND missing ${f})
  endif()
endforeach()
if(missing)
  list(LENGTH missing n)
  string(REPLACE ";" " " names "${missing}")
  message(FATAL_ERROR
    "The distribution ${DIST_DIR} is incomplete: ${n} of its twelve files missing: ${names}")
endif()
message(STATUS "The distribution ${DIST_DIR} holds all twelve files.")
