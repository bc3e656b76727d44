# keeper_target_defaults(target): warnings, sanitizers and the shared include root for our own targets.
function(keeper_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Woverloaded-virtual -Wimplicit-fallthrough)
  if(KEEPER_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  # g++ 12's flow-based warnings misfire inside libstdc++ at -O2/-O3 (std::string copies, variant
  # storage); they stay on in Debug builds, where they are reliable.
  target_compile_options(${target} PRIVATE
    $<$<NOT:$<CONFIG:Debug>>:-Wno-stringop-overflow -Wno-stringop-overread -Wno-array-bounds -Wno-restrict -Wno-maybe-uninitialized>)
  if(KEEPER_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
      -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()
