# Warnings apply to our own targets only; call vorl_warnings(target) on each.
function(vorl_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
                         -Wno-missing-field-initializers)
endfunction()
