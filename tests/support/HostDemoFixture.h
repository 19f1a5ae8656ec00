// The host stand-in run as a person runs it, on a demo database of its own:
// a folder per test under the system's temporary folder, the demo database
// built there before the test, each command run as a process with its
// output kept. Header only, for test programs built with HOST_STANDIN_PATH.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

class DemoNoHost : public ::testing::Test {
 protected:
  //! pasta names the test's folder (the process id is added).
  explicit DemoNoHost(const std::string& pasta)
      : dir_(std::filesystem::temp_directory_path() / (pasta + std::to_string(getpid()))) {}

  void SetUp() override {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    ASSERT_EQ(Host("demo"), 0) << Saida();
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  //! Exit status of host_standin --db demo.db --out out [--script FILE] COMMAND,
  //! with stdin from entrada when given; stdout and stderr go to Saida().
  int Host(const std::string& comando, const std::string& entrada = {}, const std::string& script = {}) {
    std::string cmd = std::string(HOST_STANDIN_PATH) + " --db " + (dir_ / "demo.db").string() + " --out " +
                      (dir_ / "out").string();
    if (!script.empty()) {
      std::ofstream(dir_ / "script.jsonl") << script;
      cmd += " --script " + (dir_ / "script.jsonl").string();
    }
    cmd += " " + comando;
    if (!entrada.empty()) {
      std::ofstream(dir_ / "stdin.txt") << entrada;
      cmd += " < " + (dir_ / "stdin.txt").string();
    }
    cmd += " > " + (dir_ / "stdout.txt").string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  //! What the last command printed.
  std::string Saida() const { return LeArquivo(dir_ / "stdout.txt"); }
  //! A file of the output folder.
  std::string Le(const std::string& nome) const { return LeArquivo(dir_ / "out" / nome); }

  std::filesystem::path dir_;

 private:
  static std::string LeArquivo(const std::filesystem::path& caminho) {
    std::ifstream f(caminho);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
};

}  // namespace testsupport
