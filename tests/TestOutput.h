#pragma once
// Where tests write their pictures and files: $PLOTIX_TEST_OUTPUT, or else a
// folder in the temporary directory, never the directory a test runs in.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace plotix {

inline std::filesystem::path TestOutputDir() {
  const char* env = std::getenv("PLOTIX_TEST_OUTPUT");
  const std::filesystem::path dir = env && *env
                                        ? std::filesystem::path(env)
                                        : std::filesystem::temp_directory_path() / "plotix_test_output";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

inline std::string TestOutputPath(const std::string& name) {
  return (TestOutputDir() / name).string();
}

}  // namespace plotix
