# cmake -DSOURCE_DIR=... -DOUT=... -DVERSION=... -DFALLBACK=... -P WriteBuildInfo.cmake
# Without git (a source tarball) the id is FALLBACK, made when the build folder was configured.
set(id ${FALLBACK})
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} rev-parse --short=12 HEAD
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND commit)
    set(id ${commit})
    execute_process(COMMAND ${GIT} -C ${SOURCE_DIR} status --porcelain --untracked-files=no
                    OUTPUT_VARIABLE changes RESULT_VARIABLE failed ERROR_QUIET)
    if(NOT failed AND changes)
      set(id ${id}-dirty)
    endif()
  endif()
endif()
file(WRITE ${OUT}.new "// Written by cmake/WriteBuildInfo.cmake on every build.\n"
                      "#include \"app/runtime/BuildInfo.h\"\n"
                      "const char* velinoraVersion() { return \"${VERSION}\"; }\n"
                      "const char* velinoraBuildId() { return \"${id}\"; }\n")
configure_file(${OUT}.new ${OUT} COPYONLY)
file(REMOVE ${OUT}.new)
