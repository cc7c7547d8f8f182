add_library(tarvo_sanitizers INTERFACE)
if(TARVO_SANITIZE)
    target_compile_options(tarvo_sanitizers INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tarvo_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
if(TARVO_FUZZ)
    target_compile_options(tarvo_sanitizers INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tarvo_sanitizers INTERFACE -fsanitize=address,undefined)
endif()
