# Warning flags for our own targets only (third-party headers are included as SYSTEM).
add_library(tarvo_warnings INTERFACE)
target_compile_options(tarvo_warnings INTERFACE
    -Wall -Wextra -Werror -Werror=switch -Wno-unused-parameter)
