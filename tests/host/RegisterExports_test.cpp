// Every register export (Ex_F_...) of both libraries, called the way the
// host's menu calls it through the real host_standin program: the library is
// loaded, the session handed over, the register opened modal or non-modal,
// closed (or left open when the host unloads), and the library released and
// unloaded. Under the sanitizer build the program runs instrumented too, so a
// form freed twice, a global left pointing at a freed dialog or a block a
// library left behind at unload (the HTTP client of a posted webhook) is a
// report and a failed run here.
#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "host/HostStandIn.h"
#include "support/Comando.h"
#include "support/LoopbackHttp.h"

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

// host_standin with args, its standard input read from input, and env
// ("NAME=value ...", already quoted) added to its environment.
ExportsRun RunExportsHost(const std::string& args, const std::string& input = "/dev/null",
                          const std::string& env = "") {
  const std::string cmd =
      env + " " + ShellQuoted(HOST_STANDIN_PATH) + " " + args + " < " + ShellQuoted(input) + " 2>&1";
  const testsupport::Rodada rodada = testsupport::RodaComando(cmd);
  return {rodada.status, rodada.output};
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

// A register that posts a webhook, run the same way: the product list copies
// product 2008 as 2099 with the product integration pointed at a loopback
// endpoint. The copy is posted once, and the library, released and
// unloaded, leaves nothing behind (under the sanitizers a leak fails the run).
TEST(RegisterExports, ACopyPostedToTheWebhookUnloadsCleanly) {
  std::mutex mutex;
  std::vector<std::string> posts;
  auto server = std::make_unique<httplib::Server>();
  server->Post(".*", [&](const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    posts.push_back(req.body);
    res.set_content(R"({"status":"OK","message":"Gravado"})", "application/json");
  });
  testsupport::LoopbackServer endpoint(std::move(server));

  const fs::path dir = fs::temp_directory_path() / ("register_webhook_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string db = ShellQuoted((dir / "db.sqlite").string());
  const fs::path sql = dir / "integracao.sql";
  std::ofstream(sql) << "INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                        "VALUES (1, 'VostraleWebhooks', 'http://127.0.0.1:"
                     << endpoint.Port()
                     << "/api/', 'api', 'x');\n"
                        "INSERT INTO KAVRO_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                        "NOME_RECURSO, STORED_PROCEDURE) VALUES (1, 1, 'Produtos', 'rota');\n";
  const ExportsRun setup = RunExportsHost("--db " + db + " --out " + ShellQuoted((dir / "sql").string()) + " sql",
                                          sql.string());
  ASSERT_EQ(setup.status, 0) << setup.output;

  const fs::path script = dir / "copia.jsonl";
  std::ofstream(script)
      << R"({"step": "lista", "form": "F_Produtos", "do": [{"choose": "ComboBox1", "item": "Código Produto"}, )"
      << R"({"choose": "ComboBox2", "item": "="}, {"set": "Word_Search", "text": "2008"}, {"click": "btnLocalizar"}, )"
      << R"({"click": "btnCopiar"}], "result": "Cancel"})" << "\n"
      << R"({"step": "copia", "form": "F_ProdutosCopiar", "do": [{"set": "edt_NovoCodigo", "text": "2099"}, )"
      << R"({"click": "SpeedButton2"}]})" << "\n"
      << R"({"step": "nova copia?", "message": "Operação concluída com sucesso! \rNovo Produto cadastrado.\r)"
      << R"(Deseja realizar uma nova cópia?", "answer": "No"})" << "\n";
  const fs::path out = dir / "copia";
  // The integration's connection enables the application role with the password of this setting.
  const ExportsRun r = RunExportsHost("--db " + db + " --script " + ShellQuoted(script.string()) +
                                          " --now '05/03/2026 14:30:00' --out " + ShellQuoted(out.string()) +
                                          " open Ex_F_Produtos --modal",
                                      "/dev/null", "KAVRO_ROLE_PASSWORD=role-secret");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_EQ(ReadWhole(out / "result.txt"), "ok\n") << r.output;
  EXPECT_EQ(r.output.find("Sanitizer"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(posts.size(), 1u) << ReadWhole(out / "transcript.txt");
    EXPECT_EQ(posts[0].rfind(R"({"documento":"Produtos","operacao":"insert","id_integracao":2099,)", 0), 0u)
        << posts[0];
  }
  fs::remove_all(dir);
}

}  // namespace
