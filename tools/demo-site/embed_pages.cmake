# Writes the page templates into a C++ source as string literals, so the site needs no files beside it.
# Invoked with -DOUTPUT=... -DPAGES_DIR=...
set(_out "// Generated from tools/demo-site/pages; do not edit.\n#include \"pages.h\"\n\nnamespace demo {\n")
foreach(_pair "kLoginTemplate=login.html" "kGameTemplate=game.html" "kInfoTemplate=info.html"
              "kAttackTemplate=attack.html" "kStyle=style.css" "kScript=common.js")
  string(REPLACE "=" ";" _parts "${_pair}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _file)
  file(READ "${PAGES_DIR}/${_file}" _text)
  string(APPEND _out "extern const std::string_view ${_name} = R\"vorlpage(${_text})vorlpage\";\n")
endforeach()
string(APPEND _out "}  // namespace demo\n")
file(WRITE "${OUTPUT}.tmp" "${_out}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
