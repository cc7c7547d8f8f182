# Warning flags for our own targets only (third-party headers are included as SYSTEM).
# Warnings are errors only where asked (the project's own driver asks), so a
# compiler newer or older than ours does not stop someone building the tree.
option(TARVO_WERROR "Treat compiler warnings as errors" OFF)
add_library(tarvo_warnings INTERFACE)
target_compile_options(tarvo_warnings INTERFACE
    -Wall -Wextra -Werror=switch -Wno-unused-parameter $<$<BOOL:${TARVO_WERROR}>:-Werror>
    # gcc 12 at -O3 reports overlapping copies inside std::string that cannot
    # happen (a known false positive of its restrict analysis).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
