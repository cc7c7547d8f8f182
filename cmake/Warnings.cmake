# Warning flags for our own targets only (third-party headers are included as SYSTEM).
add_library(tarvo_warnings INTERFACE)
target_compile_options(tarvo_warnings INTERFACE
    -Wall -Wextra -Werror -Werror=switch -Wno-unused-parameter
    # gcc 12 at -O3 reports overlapping copies inside std::string that cannot
    # happen (a known false positive of its restrict analysis).
    $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
