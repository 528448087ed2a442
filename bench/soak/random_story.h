// Random story folders and key lists for the soak driver: story text with line ends and
// picture markers, pictures of random commands (some cut short, some missing), credits and a
// banner, all from one seeded generator so that a run can be repeated.
#pragma once

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "pc/key_buffer.h"

namespace tale::soak {

void writeRandomStory(const std::filesystem::path& folder, std::mt19937& random);
std::vector<pc::KeyStroke> randomKeys(std::mt19937& random);
std::string randomTail(std::mt19937& random);

}  // namespace tale::soak
