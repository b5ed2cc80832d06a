#pragma once
// Process start-up of the host layer.
namespace platform {

// Reads the mount table and the config.ini beside the program into the process-wide drive table
// and registers the built-in picture formats. Called once by the program entry; the parts it sets
// up are otherwise set up on first use.
void initializeHost();

} // namespace platform
