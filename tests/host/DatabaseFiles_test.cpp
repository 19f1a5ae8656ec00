// The host stand-in's database files as an operator meets them: a making
// killed at each of its steps, side files that are missing or not the
// database's own, and the files of a killed throw-away run. Each case runs
// the real program.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/LadosEstragados.h"

extern char** environ;

namespace database_files_test {

namespace fs = std::filesystem;

std::string Texto(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// host_standin started with args and extra environment settings, standard
// input from input and its output into output; returns its pid.
pid_t Inicia(const std::vector<std::string>& args, const std::vector<std::string>& ambiente, const fs::path& input,
             const fs::path& output) {
  std::vector<std::string> argumentos = {HOST_STANDIN_PATH};
  argumentos.insert(argumentos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argumentos) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> variaveis = ambiente;
  for (char** e = environ; *e != nullptr; ++e) variaveis.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& v : variaveis) envp.push_back(v.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, input.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&acoes, 1, 2);
  pid_t pid = -1;
  const int erro = posix_spawn(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acoes);
  return erro == 0 ? pid : -1;
}

// The exit status of the program run to its end (-1: ended by a signal).
int Espera(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class DatabaseFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("host_database_files_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "dados");
    std::ofstream(dir_ / "conta.sql") << "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA;\n";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // host_standin --db dados/NAME --out out sql, counting the demo's companies.
  int Conta(const std::string& nome, const std::vector<std::string>& ambiente = {}) {
    const pid_t pid = Inicia({"--db", (dir_ / "dados" / nome).string(), "--out", (dir_ / "out").string(), "sql"},
                             ambiente, dir_ / "conta.sql", dir_ / "saida.txt");
    return pid < 0 ? -1 : Espera(pid);
  }
  std::set<std::string> Arquivos() const {
    std::set<std::string> nomes;
    for (const auto& e : fs::directory_iterator(dir_ / "dados")) nomes.insert(e.path().filename().string());
    return nomes;
  }

  fs::path dir_;
};

const std::set<std::string> kInteiro = {"x.db", "x.db-integracao", "x.db-sequencias"};

// A making killed (SIGKILL, as a power cut would end it) at each of its
// steps: with its lock taken, with its database made under the temporary
// name, after each side file's rename, and after the last rename before it
// let its lock go. The next run works, making the database or finishing
// the cut making, and leaves no temporary file or lock of the dead process.
TEST_F(DatabaseFiles, AMakingKilledAtEachStepIsClearedByTheNextRun) {
  struct Caso {
    const char* passo;
    std::set<std::string> deixados;  // what the killed making left in the folder (its pid as PID)
  } casos[] = {
      {"locked", {"x.db-trava"}},
      {"made", {"x.db-trava", "x.db-novoPID", "x.db-novoPID-integracao", "x.db-novoPID-sequencias"}},
      {"renamed-integracao", {"x.db-trava", "x.db-novoPID", "x.db-integracao", "x.db-novoPID-sequencias"}},
      {"renamed-sequencias", {"x.db-trava", "x.db-novoPID", "x.db-integracao", "x.db-sequencias"}},
      {"renamed", {"x.db-trava", "x.db", "x.db-integracao", "x.db-sequencias"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.passo);
    fs::remove_all(dir_ / "dados");
    fs::create_directories(dir_ / "dados");
    const pid_t pid = Inicia({"--db", (dir_ / "dados" / "x.db").string(), "--out", (dir_ / "out").string(), "sql"},
                             {std::string("PATCHES_TEST_STOP_AT=") + c.passo}, dir_ / "conta.sql",
                             dir_ / "saida.txt");
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WUNTRACED), pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the making never reached its step: " << Texto(dir_ / "saida.txt");
    kill(pid, SIGKILL);
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    std::set<std::string> deixados;
    for (std::string nome : c.deixados) {
      if (const size_t at = nome.find("PID"); at != std::string::npos) nome.replace(at, 3, std::to_string(pid));
      deixados.insert(nome);
    }
    EXPECT_EQ(Arquivos(), deixados);

    EXPECT_EQ(Conta("x.db"), 0) << Texto(dir_ / "saida.txt");
    EXPECT_NE(Texto(dir_ / "saida.txt").find("\n3\n"), std::string::npos) << Texto(dir_ / "saida.txt");
    EXPECT_EQ(Arquivos(), kInteiro);
  }
}

// The checksum of a file's bytes (or of what stands under its name).
std::string Soma(const fs::path& p) {
  if (!fs::is_regular_file(fs::symlink_status(p))) return fs::exists(fs::symlink_status(p)) ? "(not a file)" : "";
  const std::string bytes = Texto(p);
  unsigned long long h = 1469598103934665603ULL;
  for (const unsigned char c : bytes) h = (h ^ c) * 1099511628211ULL;
  return std::to_string(bytes.size()) + ":" + std::to_string(h);
}

// Runs it as a user without the power to read what is not open to it, so a
// file's permissions hold for root too.
std::string SemPoder() { return geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search " : ""; }

// A database whose side files are missing, garbage, another program's, or
// not open to this user: the run is refused (exit 1) with ORA-01157 naming
// the side file, the cause and what to do; no file is made or changed.
TEST_F(DatabaseFiles, ADatabaseWhoseSideFilesAreNotItsOwnIsRefused) {
  ASSERT_EQ(Conta("x.db"), 0) << Texto(dir_ / "saida.txt");
  for (const char* lado : {"-integracao", "-sequencias"}) fs::copy_file(dir_ / "dados" / ("x.db" + std::string(lado)), dir_ / lado);
  const std::string db = (dir_ / "dados" / "x.db").string();
  for (const testsupport::LadoEstragado& c : testsupport::LadosEstragados()) {
    const fs::path lado = db + c.lado;
    SCOPED_TRACE(lado.string() + " " + c.porque);
    for (const char* l : {"-integracao", "-sequencias"}) {
      std::error_code sem;
      fs::permissions(db + l, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, sem);
      fs::remove(db + l);
      fs::copy_file(dir_ / l, db + l);
    }
    c.estraga(lado);
    std::map<std::string, std::string> antes;
    for (const std::string& nome : Arquivos()) antes[nome] = Soma(dir_ / "dados" / nome);
    const int raw = std::system((SemPoder() + HOST_STANDIN_PATH + " --db " + db + " --out " + (dir_ / "out").string() +
                                 " sql < " + (dir_ / "conta.sql").string() + " > " + (dir_ / "saida.txt").string() +
                                 " 2>&1")
                                    .c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << Texto(dir_ / "saida.txt");
    EXPECT_EQ(Texto(dir_ / "out" / "result.txt"), "error: " + testsupport::RecusaDoLado(db, c) + "\n");
    std::map<std::string, std::string> depois;
    for (const std::string& nome : Arquivos()) depois[nome] = Soma(dir_ / "dados" / nome);
    EXPECT_EQ(depois, antes);
  }
}

// A person's files under names a making uses, beside a database: the run
// works and keeps each byte for byte (a text under FILE-novo2024 and
// FILE-novo, copies of the database under the temporary name of a process
// that runs and of one that ended, a note under FILE-trava). A note under
// the lock's name of a database to be made is in the way: the run is
// refused naming it, and nothing is made.
TEST_F(DatabaseFiles, APersonsFilesUnderTheMakingsNamesAreKept) {
  ASSERT_EQ(Conta("x.db"), 0) << Texto(dir_ / "saida.txt");
  const fs::path dados = dir_ / "dados";
  pid_t morto = fork();
  if (morto == 0) _exit(0);
  Espera(morto);
  const std::string vivo = std::to_string(getpid());
  struct Posto {
    std::string nome;
    std::string copiaDe;  // the database's file it is a copy of; empty: the text
  } postos[] = {
      {"x.db-novo2024", ""},
      {"x.db-novo", ""},
      {"x.db-novo" + vivo, "x.db"},
      {"x.db-novo" + vivo + "-integracao", "x.db-integracao"},
      {"x.db-novo" + std::to_string(morto), "x.db"},
      {"x.db-novo" + std::to_string(morto) + "-sequencias", "x.db-sequencias"},
      {"x.db-trava", ""},
  };
  for (const Posto& p : postos) {
    if (p.copiaDe.empty())
      std::ofstream(dados / p.nome) << "reunião às 10h: " << p.nome << "\n";
    else
      fs::copy_file(dados / p.copiaDe, dados / p.nome);
  }
  std::map<std::string, std::string> antes;
  for (const Posto& p : postos) antes[p.nome] = Soma(dados / p.nome);

  EXPECT_EQ(Conta("x.db"), 0) << Texto(dir_ / "saida.txt");
  EXPECT_NE(Texto(dir_ / "saida.txt").find("\n3\n"), std::string::npos) << Texto(dir_ / "saida.txt");
  std::map<std::string, std::string> depois;
  for (const Posto& p : postos) depois[p.nome] = Soma(dados / p.nome);
  EXPECT_EQ(depois, antes);

  std::ofstream(dados / "y.db-trava") << "reunião às 10h\n";
  const std::string y = (dados / "y.db").string();
  EXPECT_EQ(Conta("y.db"), 1) << Texto(dir_ / "saida.txt");
  EXPECT_EQ(Texto(dir_ / "out" / "result.txt"),
            "error: ORA-01501: CREATE DATABASE failed: " + y + "-trava stands where the making of " + y +
                " keeps its lock, and is no lock of this system (it holds something other than the process id a "
                "making writes); move it away, or name another file\n");
  EXPECT_EQ(Texto(dados / "y.db-trava"), "reunião às 10h\n");
  for (const std::string& nome : Arquivos()) EXPECT_FALSE(nome.rfind("y.db", 0) == 0 && nome != "y.db-trava") << nome;
}

// A throw-away run killed while it works leaves its database's files in the
// temporary folder; the next throw-away run removes those of processes that
// no longer run, and its own go with it.
TEST_F(DatabaseFiles, TheFilesOfAKilledThrowAwayRunAreRemovedByTheNextRun) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  const std::string tmpdir = "TMPDIR=" + tmp.string();
  const pid_t pid = Inicia({"--out", (dir_ / "out").string(), "demo"}, {tmpdir}, "/dev/null", dir_ / "saida.txt");
  ASSERT_GT(pid, 0);
  const fs::path pasta = tmp / ("patches-" + std::to_string(geteuid()));
  const std::string prefixo = "oradb-" + std::to_string(pid) + "-";
  const auto deixados = [&] {
    std::set<std::string> nomes;
    std::error_code erro;
    for (fs::directory_iterator it(pasta, erro), fim; !erro && it != fim; it.increment(erro))
      if (it->path().filename().string().rfind(prefixo, 0) == 0) nomes.insert(it->path().filename().string());
    return nomes;
  };
  // Killed once its database's side file is there (the making has begun).
  bool visto = false;
  while (!visto) {
    for (const std::string& nome : deixados()) visto = visto || nome.find("-integracao") != std::string::npos;
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended before its database was made";
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGKILL);
  Espera(pid);
  ASSERT_FALSE(deixados().empty());
  // A file of another name, and one of a process that still runs (this one), stay.
  std::ofstream(pasta / "oradb-nota.txt") << "x";
  const std::string vivo = "oradb-" + std::to_string(getpid()) + "-1-1.db";
  std::ofstream(pasta / vivo) << "x";

  const pid_t proximo = Inicia({"--out", (dir_ / "out").string(), "sql"}, {tmpdir}, dir_ / "conta.sql",
                               dir_ / "saida.txt");
  EXPECT_EQ(Espera(proximo), 0) << Texto(dir_ / "saida.txt");
  EXPECT_EQ(deixados(), std::set<std::string>{});
  EXPECT_TRUE(fs::exists(pasta / "oradb-nota.txt"));
  EXPECT_TRUE(fs::exists(pasta / vivo));
}

}  // namespace database_files_test
