#pragma once
// Runs a long piece of work (the file search) on a worker thread while the GUI thread waits in a
// nested event loop that takes no user input: the window keeps repainting, and clicks and keys
// wait until the work is done, as if the GUI thread had done it itself.
#include <functional>

namespace browse {

// Returns when `work` has ended; an exception it throws is thrown again here.
void runWithoutUserInput(const std::function<void()>& work);

} // namespace browse
