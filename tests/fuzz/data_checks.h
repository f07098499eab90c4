// The checks of the player's data readers for any bytes, shared by the
// fuzz target (data_fuzz.cpp) and the ordinary suite's replay of its seeds
// (fuzz_input_test.cpp). The first byte chooses the reader: 'g' the games
// table, anything else the settings; the rest is the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzing {

// What the input broke, or an empty string: the reader read only the
// bytes given (the sanitizers watch that), kept every value within its
// bounds and the table in its order, wrote what it read so that it reads
// back the same, and the kit, meeting the file as the program does when a
// game ends, kept it aside when it was bad and wrote a good table with the
// game in it.
std::string checkDataInput(const std::uint8_t* data, std::size_t size);

}  // namespace fuzzing
