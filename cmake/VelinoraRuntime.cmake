# What the programs know of their own build, and how the build tree lays out their data.

# The build id that --version prints and recordings carry: the source's commit, with "-dirty" when the
# tree had uncommitted changes. It is worked out again on every build; the generated file changes
# (and the programs relink) only when the id does.
set(VELINORA_BUILD_INFO_CPP ${CMAKE_BINARY_DIR}/generated/BuildInfo.cpp)
string(TIMESTAMP VELINORA_CONFIGURED_AT "%Y%m%d%H%M%S" UTC)
add_custom_target(velinora_build_id
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${VELINORA_BUILD_INFO_CPP}
          -DVERSION=${PROJECT_VERSION} -DFALLBACK=local-${VELINORA_CONFIGURED_AT}
          -P ${CMAKE_SOURCE_DIR}/cmake/WriteBuildInfo.cmake
  BYPRODUCTS ${VELINORA_BUILD_INFO_CPP}
  COMMENT "Build id"
  VERBATIM)

# A program of the build tree finds its data as an installed one does, beside the executable: the
# repository's assets/ and server/ are linked into the program's build folder.
function(velinora_data_beside target)
  get_target_property(dir ${target} BINARY_DIR)
  foreach(folder assets server)
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${dir}/${folder} SYMBOLIC)
  endforeach()
endfunction()
