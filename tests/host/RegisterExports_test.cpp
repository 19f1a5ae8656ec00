// Every register export (Ex_F_...) of both libraries, called the way the
// host's menu calls it through the real host_standin program: the library is
// loaded, the session handed over, the register opened modal or non-modal,
// closed (or left open when the host unloads), and the library released and
// unloaded. Under the sanitizer build the program runs instrumented too, so a
// form freed twice or a global left pointing at a freed dialog is a report
// and a failed run here.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostStandIn.h"

namespace {

namespace fs = std::filesystem;

std::string ShellQuoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadWhole(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

struct ExportsRun {
  int status = -1;
  std::string output;
};

ExportsRun RunExportsHost(const std::string& args) {
  const std::string cmd = ShellQuoted(HOST_STANDIN_PATH) + " " + args + " < /dev/null 2>&1";
  ExportsRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + (WIFSIGNALED(raw) ? WTERMSIG(raw) : 0);
  return r;
}

// The register exports of both libraries, read from their dynamic symbol
// tables, so a register added later is covered without editing this test.
std::vector<std::string> RegisterExports() {
  std::vector<std::string> names;
  for (const auto& path : {host::HostStandIn::SupplyPatchPath(), host::HostStandIn::SalesPatchPath()}) {
    host::PatchLibrary lib(path);
    for (const std::string& name : lib.ExportedFunctions())
      if (name.rfind("Ex_F_", 0) == 0) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// How the register is left: closed by the person (modal or not), or still
// open when the host releases and unloads the library.
struct Mode {
  const char* name;
  const char* option;  // "--modal" or ""
  bool closed;         // the script closes the window
};

TEST(RegisterExports, EachOpensClosesAndUnloadsCleanlyModalAndNonModal) {
  const std::vector<std::string> exports = RegisterExports();
  ASSERT_NE(std::find(exports.begin(), exports.end(), "Ex_F_Produtos"), exports.end());
  ASSERT_NE(std::find(exports.begin(), exports.end(), "Ex_F_OrdemRecebimento"), exports.end());
  const Mode modes[] = {
      {"modal", "--modal", true}, {"non-modal, closed", "", true}, {"non-modal, left open", "", false}};
  const fs::path dir = fs::temp_directory_path() / ("register_exports_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const std::string& name : exports) {
    // A register export shows the form of its own name: Ex_F_Produtos shows F_Produtos.
    const std::string form = name.substr(3);
    for (const Mode& mode : modes) {
      SCOPED_TRACE(name + ", " + mode.name);
      const fs::path out = dir / (name + "_" + std::to_string(&mode - modes));
      const fs::path script = out.string() + ".jsonl";
      std::ofstream(script) << "{\"step\": \"fecha\", \"form\": \"" << form << "\", \"do\": ["
                            << (mode.closed ? "{\"close\": true}" : "") << "]}\n";
      const ExportsRun r =
          RunExportsHost("--script " + ShellQuoted(script.string()) + " --now '05/03/2026 14:30:00' --out " +
                  ShellQuoted(out.string()) + " open " + name + " " + mode.option);
      EXPECT_EQ(r.status, 0) << r.output;
      EXPECT_EQ(ReadWhole(out / "result.txt"), "ok\n") << r.output;
      EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
      EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
      const std::string transcript = ReadWhole(out / "transcript.txt");
      EXPECT_NE(transcript.find("[step 1 \"fecha\"] form " + form), std::string::npos) << transcript;
    }
  }
  fs::remove_all(dir);
}

}  // namespace
