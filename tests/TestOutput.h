#pragma once
// Where tests write their pictures and files: $PLOTIX_TEST_OUTPUT, or else a
// folder in the temporary directory, never the directory a test runs in; and
// the temporary folders of single tests.

#include <gtest/gtest.h>
#include <unistd.h>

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

// An empty folder of the running test's own in the temporary directory,
// named by `prefix`, the process and the test, so that neither two tests
// nor two runs at once share one. The test removes it when done.
inline std::filesystem::path FreshTestFolder(const std::string& prefix) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + "-" + std::to_string(getpid()) + "-" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace plotix
