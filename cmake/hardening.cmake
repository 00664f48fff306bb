# The hardening Debian builds its own packages with: checked string and memory calls, stack
# guards, and relocations made read-only before the program runs. Not in the sanitized and
# fuzz builds, whose own checks these would get in the way of; the checked calls need the
# optimiser, which a Debug build goes without.
if(NOT QUORVEL_SANITIZE AND NOT QUORVEL_FUZZ)
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2> -fstack-protector-strong)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
