# Writes the C++ source that names a built page bridge module by its SHA-256 (cmake -P, after the
# module is linked): MODULE is the module file, OUTPUT the source to write. The source is rewritten
# only when the digest changes, so an unchanged module recompiles nothing.
file(SHA256 "${MODULE}" digest)
string(CONCAT text "// Generated when the page bridge module is linked; do not edit.\n"
         "#include \"components/engine/bridge_module_digest.h\"\n\n"
         "namespace components {\n\n"
         "extern const char kBridgeModuleSha256[] = \"${digest}\";\n\n"
         "}  // namespace components\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
