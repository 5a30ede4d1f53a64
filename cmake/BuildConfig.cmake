# Checks the product and operator settings of the build and writes them into one generated header,
# build_config.h, reachable through the interface library vorl_build_config.
#
# The login token travels in the access address's query, so the operator's pages must be reached over
# https. Plain http is accepted only when every host is on this machine (the demo site and the tests).

set(_vorl_host_pattern "^([A-Za-z0-9.-]+|\\[[0-9A-Fa-f:.]+\\])(:[0-9]+)?$")

function(_vorl_host_name host out)
  string(REGEX REPLACE ":[0-9]+$" "" name "${host}")
  set(${out} "${name}" PARENT_SCOPE)
endfunction()

function(_vorl_is_loopback host out)
  _vorl_host_name("${host}" name)
  string(TOLOWER "${name}" name)
  if(name MATCHES "^127\\.[0-9]+\\.[0-9]+\\.[0-9]+$" OR name STREQUAL "localhost" OR name STREQUAL "[::1]")
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

if(PRODUCT_NAME STREQUAL "" OR PRODUCT_NAME MATCHES "[\"\\\\]")
  message(FATAL_ERROR "PRODUCT_NAME must be a non-empty text without double quotes or backslashes")
endif()
# The player's data and config folders of an installed program are named after the product.
if(PRODUCT_NAME MATCHES "/" OR PRODUCT_NAME STREQUAL "." OR PRODUCT_NAME STREQUAL "..")
  message(FATAL_ERROR "PRODUCT_NAME names the player's data folder: it must not contain \"/\" or be \".\" or \"..\"")
endif()

if(NOT OPERATOR_SCHEME STREQUAL "https" AND NOT OPERATOR_SCHEME STREQUAL "http")
  message(FATAL_ERROR "OPERATOR_SCHEME must be \"https\" (or \"http\" for hosts on loopback), not \"${OPERATOR_SCHEME}\"")
endif()

# Hosts besides the game host and the main site that the game window may be opened on (the operator's
# other game servers); a list, empty by default.
set(_vorl_host_settings OPERATOR_HOST PAYMENT_HOST GAME_HOST)
foreach(_host IN LISTS EXTRA_GAME_HOSTS)
  list(APPEND _vorl_host_settings "EXTRA_GAME_HOSTS entry")
endforeach()
set(_vorl_host_values "${OPERATOR_HOST}" "${PAYMENT_HOST}" "${GAME_HOST}" ${EXTRA_GAME_HOSTS})
foreach(_setting _value IN ZIP_LISTS _vorl_host_settings _vorl_host_values)
  if(NOT "${_value}" MATCHES "${_vorl_host_pattern}")
    message(FATAL_ERROR "${_setting} must be a host name or address with an optional port, not \"${_value}\"")
  endif()
  if(OPERATOR_SCHEME STREQUAL "http")
    _vorl_is_loopback("${_value}" _loopback)
    if(NOT _loopback)
      message(FATAL_ERROR "OPERATOR_SCHEME \"http\" would send the login token unencrypted to ${_setting} "
                          "\"${_value}\"; use \"https\", or loopback hosts for local testing")
    endif()
  endif()
endforeach()
list(LENGTH EXTRA_GAME_HOSTS VORL_EXTRA_GAME_HOST_COUNT)
list(TRANSFORM EXTRA_GAME_HOSTS PREPEND "\"" OUTPUT_VARIABLE _quoted)
list(TRANSFORM _quoted APPEND "\"")
list(JOIN _quoted ", " VORL_EXTRA_GAME_HOSTS_INIT)

set(VORL_ACCESS_ADDRESS "${OPERATOR_SCHEME}://${OPERATOR_HOST}/game/s/wdAccess/?name=vorl")

# The login page must pass the login window's own address rules, or the client could never log in.
foreach(_refused "${PAYMENT_HOST}" "${GAME_HOST}" "${OPERATOR_HOST}/kefu/" "m=game" "mg/s/new_server/")
  string(FIND "${VORL_ACCESS_ADDRESS}" "${_refused}" _at)
  if(NOT _at EQUAL -1)
    message(FATAL_ERROR "The access address ${VORL_ACCESS_ADDRESS} contains \"${_refused}\", which the "
                        "login window refuses to load; choose distinct operator, payment and game hosts")
  endif()
endforeach()

# Loopback hosts mean a build that talks only to this machine: the end-to-end tests need one.
set(_loopback_build TRUE)
foreach(_setting OPERATOR_HOST PAYMENT_HOST GAME_HOST)
  _vorl_is_loopback("${${_setting}}" _loopback)
  if(NOT _loopback)
    set(_loopback_build FALSE)
  endif()
endforeach()
set(VORL_LOOPBACK_BUILD ${_loopback_build} CACHE INTERNAL "Every operator host of the build is on loopback")

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_config.h.in ${PROJECT_BINARY_DIR}/generated/build_config.h @ONLY)
if(NOT TARGET vorl_build_config)
  add_library(vorl_build_config INTERFACE)
  target_include_directories(vorl_build_config INTERFACE ${PROJECT_BINARY_DIR}/generated)
endif()
