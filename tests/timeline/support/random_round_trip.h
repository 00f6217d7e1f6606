#pragma once

#include "timeline/support/random_model.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace urdal::test {

// Makes the random model state of the seed, saves it in the native format
// into the folder, reads the file back and saves that again; saves its
// workspace, loads it and saves that again. Answers what differs between
// the state read back and the state made with the texts as an XML file
// saves them (every object and every reference the databases file), between
// the workspaces, between the two saves of each, or what failed on the way
// (a state that does not hold together, a file that does not read); empty
// when nothing did. `built`, when given, sees the state made before it is saved. The
// state and the databases of the read are open in the application's group
// under the name "random" for the span of the call.
std::string nativeRoundTripFaults(uint64_t seed, const RandomModelSize& size,
                                  const std::filesystem::path& folder,
                                  const std::function<void(ZuvDatabaseInstance&)>& built = {});

}  // namespace urdal::test
