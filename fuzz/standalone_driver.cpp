// Runs a fuzz target over every file of a corpus folder, for builds without
// libFuzzer: each reader of outside input then meets its seeds in every test run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(argv[i], error)) {
      std::ifstream in(entry.path(), std::ios::binary);
      std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++count;
    }
  }
  // Garbage that every reader must survive, also without a corpus.
  const uint8_t junk[] = {0, 0xFF, '\r', '\n', 0x80, 'x', 0, 0x1A, 0xC0, '-'};
  for (size_t n = 0; n <= sizeof junk; ++n) LLVMFuzzerTestOneInput(junk, n);
  std::printf("%d corpus inputs passed\n", count);
  return 0;
}
