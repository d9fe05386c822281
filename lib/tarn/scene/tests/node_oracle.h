// For the tests that compare with a library run by Node (yoga-layout, jsdom): where the npm
// packages are, why a comparison cannot run here, and running one oracle script over a file of
// cases to collect what it prints.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace tarn::testing {

// The folder holding node_modules: the environment variable when set, else build-node/.
inline std::string node_modules_dir(const char* env_var) {
  const char* env = std::getenv(env_var);
  return env ? env : std::string(SM_SOURCE_DIR) + "/build-node";
}

// Empty when node and the package are there; otherwise why the comparison cannot run.
inline std::string node_oracle_missing(const std::string& modules, const std::string& package) {
  if (std::system("node --version > /dev/null 2>&1") != 0) return "node is not installed";
  if (!std::ifstream(modules + "/node_modules/" + package + "/package.json"))
    return package + " is not installed in " + modules + " (scripts/deps.sh installs it)";
  return {};
}

// Runs scene/tests/<script> with the modules folder as its argument and the cases on its input.
// False when it cannot start or does not exit with 0.
inline bool run_node_oracle(const std::string& script, const std::string& modules,
                            const std::string& input, std::string* output) {
  const std::string cmd = "node '" + std::string(SM_SOURCE_DIR) + "/lib/tarn/scene/tests/" +
                          script + "' '" + modules + "' < '" + input + "'";
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return false;
  char buf[65536];
  for (size_t got; (got = fread(buf, 1, sizeof buf, p)) > 0;) output->append(buf, got);
  return pclose(p) == 0;
}

}  // namespace tarn::testing
