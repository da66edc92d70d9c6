# The hardening that Debian builds its packages with (dpkg-buildflags with hardening=+all on Debian
# 12): the strong stack protector, format checks, _FORTIFY_SOURCE, and read-only relocations bound at
# start (relro, now); position-independent executables are the compilers' default. On for every
# target, so that the tests and benchmarks run the code as it ships.
option(TESSAROLL_HARDENING "Build with Debian's hardening flags" ON)
if(NOT TESSAROLL_HARDENING)
    return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# _FORTIFY_SOURCE needs optimisation (glibc warns without it), and the sanitizers check what it
# would, in their own way. A target that defines the C library's own functions (a preloaded shim)
# sets TESSAROLL_NO_FORTIFY, since the fortified headers define some of them inline.
if(NOT TESSAROLL_SANITIZE AND NOT TESSAROLL_FUZZ)
    add_compile_options("$<$<AND:$<NOT:$<CONFIG:Debug>>,$<NOT:$<BOOL:$<TARGET_PROPERTY:TESSAROLL_NO_FORTIFY>>>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
