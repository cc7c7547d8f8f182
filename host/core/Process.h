#pragma once

#include <string>
#include <vector>

namespace tarvo {

// Starts a program as a process of its own that nothing waits for: argv[0]
// is the program (looked up in PATH unless it holds a slash), the rest are
// its arguments exactly as given; no shell sees them. The program gets the
// caller's environment and standard streams, no other open files, default
// signal handling and a session of its own, so it outlives the caller and
// is not stopped with it. The caller never holds it as a child: an
// intermediate process starts it and exits at once, so no zombie stays.
// Raises Exception naming the program when it cannot be started (not
// found, not executable) or argv is empty.
void StartDetachedProcess(const std::vector<std::string>& argv);

} // namespace tarvo
