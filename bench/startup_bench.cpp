// Start-up to the main menu, headless: the whole program as a process, from
// its start through the title screen to the menu, where the script quits.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fcntl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

extern char** environ;

namespace {

void StartToMainMenu(benchmark::State& state) {
  const std::filesystem::path script = std::filesystem::temp_directory_path() / "kosmodyn-startup-bench.txt";
  std::ofstream(script) << "idle\nkey Space\nidle\nkey Up\nkey Enter\n";
  setenv("KOSMODYN_PLATFORM", "headless", 1);
  setenv("KOSMODYN_SCRIPT", script.c_str(), 1);
  std::string program = std::string(KD_RUN_DIR) + "/kosmodyn";
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ) != 0) {
      state.SkipWithError("cannot start the program");
      break;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not end with exit code 0");
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
  std::filesystem::remove(script);
}
BENCHMARK(StartToMainMenu)->Unit(benchmark::kMillisecond);

}  // namespace
