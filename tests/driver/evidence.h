// A picture of the screen for the failure folder that the run names in VELMOR_EVIDENCE_DIR
// (tools/wine-box.sh --evidence). evidence.cpp, linked into every test program, takes one at
// the first failed assertion of each case by itself; SaveScreen is for a failure it cannot
// see, such as the end-to-end watchdog's.
#pragma once

#include <string>

namespace evidence {

// Saves the whole screen as NAME.png in the run's failure folder and says so on standard
// output; false when the run names no folder or the picture could not be taken or written.
bool SaveScreen(const std::string& name);

}  // namespace evidence
