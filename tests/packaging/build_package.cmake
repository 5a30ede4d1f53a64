# Makes the Debian package from the build folder into a fresh folder and names it PACKAGE.
#   cmake -DCPACK=... -DCONFIG=<build>/CPackConfig.cmake -DPACKAGE=<folder>/vorl.deb -P build_package.cmake
get_filename_component(out "${PACKAGE}" DIRECTORY)
file(REMOVE_RECURSE "${out}")
execute_process(COMMAND "${CPACK}" --config "${CONFIG}" -G DEB -B "${out}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${status}")
endif()
file(GLOB made "${out}/*.deb")
list(LENGTH made count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one package in ${out}, found: ${made}")
endif()
file(RENAME "${made}" "${PACKAGE}")
