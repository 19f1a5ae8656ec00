// SIGINT and SIGTERM to host_standin at moments a person would press Ctrl-C
// or a supervisor would stop it: during a long statement, while a statement
// waits for another process's lock, while a script step types a long text,
// and in the first moments of a run. Each run ends within seconds of the
// signal with its code and result.txt telling whether its work was stored;
// the database stays whole or, when the run was making it, absent. Each
// signal is sent at a point the test sees (a committed row, a line of the
// transcript, a file, the handlers in place), never after a fixed delay.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sqlite3.h>

#include "platform/oradb/Session.h"
#include "receiving/PlanilhaRastreados.h"
#include "schema/Esquema.h"
#include "support/HostDemoFixture.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// How long after its signal a run may take to end: far below what the
// uninterrupted work takes (a statement of many seconds, a lock timeout of
// a minute), with room for a slow build.
constexpr double kEndsWithin = 3.0;

// One host_standin process, started without a shell: a shell's background
// job would ignore SIGINT, and the signal goes to the program itself.
class Processo {
 public:
  Processo(const std::vector<std::string>& args, const fs::path& entrada, const fs::path& saida,
           const std::vector<std::string>& ambiente = {}) {
    std::vector<std::string> argv{HOST_STANDIN_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> av;
    for (auto& a : argv) av.push_back(a.data());
    av.push_back(nullptr);
    std::vector<std::string> env(ambiente);
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
    std::vector<char*> ev;
    for (auto& e : env) ev.push_back(e.data());
    ev.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, entrada.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&acoes, STDOUT_FILENO, STDERR_FILENO);
    // The signals reach it with their default action, whatever this test inherited.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    sigset_t padrao;
    sigemptyset(&padrao);
    sigaddset(&padrao, SIGINT);
    sigaddset(&padrao, SIGTERM);
    posix_spawnattr_setsigdefault(&atributos, &padrao);
    sigset_t nenhum;
    sigemptyset(&nenhum);
    posix_spawnattr_setsigmask(&atributos, &nenhum);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    if (posix_spawn(&pid_, HOST_STANDIN_PATH, &acoes, &atributos, av.data(), ev.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
  }
  ~Processo() {
    if (!status_ && pid_ > 0) {
      kill(pid_, SIGKILL);
      Reap(true);
    }
  }
  pid_t Pid() const { return pid_; }

  //! Whether it has ended (reaped once it has).
  bool Ended() { return Reap(false); }

  //! Waits until ready() holds, polling; false when the process ended first
  //! or a minute went by.
  bool Until(const std::function<bool()>& ready) {
    const auto limite = Clock::now() + std::chrono::minutes(1);
    while (Clock::now() < limite) {
      if (ready()) return true;
      if (Ended()) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  //! Sends signal and notes when.
  void Signal(int signal) {
    sent_ = Clock::now();
    kill(pid_, signal);
  }

  //! Waits for the end (at most a minute, then kills it): the exit status,
  //! or 128 + the signal that killed it; seconds is set to the time since
  //! the last signal.
  int Wait(double& seconds) {
    const auto limite = Clock::now() + std::chrono::minutes(1);
    while (!Ended() && Clock::now() < limite) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    seconds = std::chrono::duration<double>(ended_ - sent_).count();
    if (!status_) {
      kill(pid_, SIGKILL);
      Reap(true);
      seconds = 1e9;
    }
    return WIFEXITED(*status_) ? WEXITSTATUS(*status_) : 128 + WTERMSIG(*status_);
  }

 private:
  bool Reap(bool block) {
    if (status_) return true;
    int raw = 0;
    if (waitpid(pid_, &raw, block ? 0 : WNOHANG) != pid_) return false;
    ended_ = Clock::now();
    status_ = raw;
    return true;
  }

  pid_t pid_ = -1;
  std::optional<int> status_;
  Clock::time_point sent_ = Clock::now(), ended_ = Clock::now();
};

// The CPU time a process has used, in seconds (its own statistics).
double TempoDeCpu(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t fim = texto.rfind(')');
  if (fim == std::string::npos) return 0;
  std::istringstream campos(texto.substr(fim + 2));
  std::string campo;
  double ticks = 0;
  // After the name: state is field 3; utime and stime are fields 14 and 15.
  for (int n = 3; n <= 15 && campos >> campo; ++n)
    if (n >= 14) ticks += std::stod(campo);
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Whether the process has its handlers of SIGINT and SIGTERM in place.
bool TratadoresProntos(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  std::string linha;
  while (std::getline(f, linha))
    if (linha.rfind("SigCgt:", 0) == 0) {
      const unsigned long long mascara = std::stoull(linha.substr(7), nullptr, 16);
      return (mascara >> (SIGINT - 1) & 1) && (mascara >> (SIGTERM - 1) & 1);
    }
  return false;
}

// Whether the process has stopped itself (SIGSTOP) at the test's point.
bool Parado(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
  std::string texto((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  const size_t fim = texto.rfind(')');
  return fim != std::string::npos && fim + 2 < texto.size() && texto[fim + 2] == 'T';
}

std::string Arquivo(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

std::string NomeDoSinal(int signal) { return signal == SIGINT ? "SIGINT" : "SIGTERM"; }

class StopSignal : public testsupport::DemoNoHost {
 protected:
  StopSignal() : DemoNoHost("stop_signal_") {}

  std::unique_ptr<oradb::Server> Servidor() {
    oradb::ServerOptions opcoes;
    opcoes.path = (dir_ / "demo.db").string();
    return schema::AbreServidor(opcoes);
  }

  //! Signals a process stopped at its test point and lets it go on: it ends
  //! by the signal's rule, soon, and without an abort.
  void SinalizaNoPonto(Processo& p, int sinal) {
    p.Signal(sinal);
    kill(p.Pid(), SIGCONT);
    double segundos = 0;
    EXPECT_EQ(p.Wait(segundos), 128 + sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    EXPECT_EQ(Arquivo(dir_ / "saida.txt").find("terminate called"), std::string::npos) << Arquivo(dir_ / "saida.txt");
  }

  //! host_standin --db demo.db --out out ARGS with the statements of entrada.
  std::unique_ptr<Processo> Inicia(const std::vector<std::string>& args, const std::string& entrada = "",
                                   const std::vector<std::string>& ambiente = {}) {
    fs::remove_all(dir_ / "out");
    std::ofstream(dir_ / "entrada.sql") << entrada;
    std::vector<std::string> todos{"--db", (dir_ / "demo.db").string(), "--out", (dir_ / "out").string()};
    todos.insert(todos.end(), args.begin(), args.end());
    return std::make_unique<Processo>(todos, dir_ / "entrada.sql", dir_ / "saida.txt", ambiente);
  }

  //! The demo database is whole: a later run reads it.
  void ConfereBancoInteiro() {
    ASSERT_EQ(Host("sql", "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA;\n"), 0) << Saida();
    EXPECT_NE(Saida().find("\n3\n"), std::string::npos) << "the demo companies: " << Saida();
  }
};

// A statement of many seconds (a six-way join of the products) stops when
// the signal comes, whenever it comes: the statement before it, committed,
// is told as stored.
TEST_F(StopSignal, ALongStatementStopsAtTheSignal) {
  struct Caso {
    int sinal;
    double cpu;  // the statement has run this long (0: it has just begun)
  } casos[] = {{SIGINT, 0}, {SIGTERM, 0.3}, {SIGINT, 1.0}};
  auto servidor = Servidor();
  auto leitor = servidor->OpenSession("KAVRO");
  int marca = 900;
  for (const Caso& c : casos) {
    SCOPED_TRACE(NomeDoSinal(c.sinal) + " after " + std::to_string(c.cpu) + " s of the statement");
    ++marca;
    const std::string entrada =
        "INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (" + std::to_string(marca) + ", 'marca');\n"
        "SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO A, KAVRO_VEN.PRODUTO B, KAVRO_VEN.PRODUTO C, KAVRO_VEN.PRODUTO D, "
        "KAVRO_VEN.PRODUTO E, KAVRO_VEN.PRODUTO F;\n";
    auto p = Inicia({"sql"}, entrada);
    // The first statement is committed: the join is next.
    ASSERT_TRUE(p->Until([&] {
      return leitor->Execute("SELECT COUNT(*) FROM KAVRO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :N",
                             {{"N", core::Variant(marca)}})
                 .rows[0][0]
                 .AsInt64() == 1;
    })) << Arquivo(dir_ / "saida.txt");
    const double inicio = TempoDeCpu(p->Pid());
    ASSERT_TRUE(p->Until([&] { return TempoDeCpu(p->Pid()) - inicio >= c.cpu; }));
    p->Signal(c.sinal);
    double segundos = 0;
    EXPECT_EQ(p->Wait(segundos), 128 + c.sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(c.sinal) +
                                    ") after storing the work of its statements up to statement 1 of 2\n");
    EXPECT_NE(Arquivo(dir_ / "saida.txt").find("ERROR: ORA-01013: user requested cancel of current operation"),
              std::string::npos)
        << Arquivo(dir_ / "saida.txt");
  }
  leitor.reset();
  servidor.reset();
  ConfereBancoInteiro();
}

// A statement waiting for the write lock another process holds (this test's
// session, in a transaction) gives up at the signal, once or twice, instead
// of waiting out the lock timeout; the other process keeps its lock and work.
TEST_F(StopSignal, AWaitForAnotherProcesssLockGivesUpAtTheSignal) {
  struct Caso {
    std::vector<int> sinais;
  } casos[] = {{{SIGINT}}, {{SIGINT, SIGINT}}, {{SIGTERM}}};
  auto servidor = Servidor();
  auto trava = servidor->OpenSession("KAVRO");
  auto leitor = servidor->OpenSession("KAVRO");
  trava->StartTransaction();
  trava->Execute("UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_RECEPCAO_PRODUTO = ID_RECEPCAO_PRODUTO "
                 "WHERE ID_RECEPCAO_PRODUTO = 3301");
  // The lock is held from here: a write of another session waits for it.
  int marca = 910;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.sinais.size()) + " x " + NomeDoSinal(c.sinais[0]));
    ++marca;
    // The first statement writes the integration tables (their own file,
    // not locked): once it is committed, the run is at the waiting one.
    const std::string entrada =
        "INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (" + std::to_string(marca) + ", 'marca');\n"
        "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET ID_RECEPCAO_PRODUTO = ID_RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301;\n";
    auto p = Inicia({"sql"}, entrada, {"PATCHES_DB_LOCK_TIMEOUT=60"});
    ASSERT_TRUE(p->Until([&] {
      return leitor->Execute("SELECT COUNT(*) FROM KAVRO_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = :N",
                             {{"N", core::Variant(marca)}})
                 .rows[0][0]
                 .AsInt64() == 1;
    })) << Arquivo(dir_ / "saida.txt");
    for (int s : c.sinais) p->Signal(s);
    double segundos = 0;
    EXPECT_EQ(p->Wait(segundos), 128 + c.sinais.back()) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(c.sinais.back()) +
                                    ") after storing the work of its statements up to statement 1 of 2\n");
    EXPECT_TRUE(trava->InTransaction());
  }
  trava->Commit();
  trava.reset();
  leitor.reset();
  servidor.reset();
  ConfereBancoInteiro();
}

// A script step typing a text of 20 MB into the product search stops at the
// signal: the typing looks at the flag between characters (and takes time in
// step with the text), and the script fails there, so nothing is stored.
TEST_F(StopSignal, AScriptStepTypingALongTextStopsAtTheSignal) {
  const std::string texto(20'000'000, 'a');
  std::ofstream(dir_ / "digita.jsonl") << R"({"step": "lista", "form": "F_Produtos", "do": [{"type": "Word_Search", "text": ")"
                                        << texto << R"("}, {"close": true}]})" << "\n";
  for (int sinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(NomeDoSinal(sinal));
    auto p = Inicia({"--script", (dir_ / "digita.jsonl").string(), "open", "Ex_F_Produtos", "--modal"});
    // The step's line (with its text) is in the transcript: the typing runs.
    ASSERT_TRUE(p->Until([&] {
      std::error_code ec;
      return fs::file_size(dir_ / "out" / "transcript.txt", ec) > texto.size() && !ec;
    })) << Arquivo(dir_ / "saida.txt");
    p->Signal(sinal);
    double segundos = 0;
    EXPECT_EQ(p->Wait(segundos), 128 + sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(sinal) + "): nothing stored\n");
    const std::string transcricao = Le("transcript.txt");
    EXPECT_NE(transcricao.find("the run was asked to stop (signal " + std::to_string(sinal) + ")"), std::string::npos)
        << transcricao.substr(transcricao.size() - std::min<size_t>(transcricao.size(), 500));
  }
  ConfereBancoInteiro();
}

// A closing of order 3301 through its register: stopped while it waits for
// the order's row (this test's session holds it), it stored nothing; stopped
// once its command is done (the run halts itself there for the test), it
// names the closing it stored; the undo of that closing, not signalled, ends
// "ok" with the undo stored.
TEST_F(StopSignal, AClosingSaysWhetherItsClosingWasStored) {
  ASSERT_EQ(Host("sql",
                 "INSERT INTO KAVRO_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_DOCUMENTO, "
                 "SERIE, SEQUENCIAL_PRODUTO, NUMERO_CAIXA, PESO, QUANTIDADE) VALUES (9001, 3301, '1', 2401, 'T1', 20, 1);\n"),
            0)
      << Saida();
  std::ofstream(dir_ / "fecha.jsonl")
      << "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"choose\": \"cbEmpresas\", \"index\": "
         "0}, {\"set\": \"EdtDataInicio\", \"text\": \"21/12/2026\"}, {\"set\": \"EdtDataFinal\", \"text\": "
         "\"21/12/2026\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": 1}, "
         "{\"click\": \"B_Altera\"}]}\n"
         "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"click\": "
         "\"B_EncerrarRecepcao\"}]}\n"
         "{\"step\": \"pergunta\", \"question\": \"Confirma o Encerramento para da Recepção?\", \"answer\": \"Yes\"}\n";
  // The same steps undo the closing once it is stored.
  std::string desfaz = Arquivo(dir_ / "fecha.jsonl");
  const std::string pergunta = "Confirma o Encerramento para da Recepção?";
  desfaz.replace(desfaz.find(pergunta), pergunta.size(), "Deseja \\\"desfazer\\\" o Encerramento da Recepção?");
  std::ofstream(dir_ / "desfaz.jsonl") << desfaz;
  auto servidor = Servidor();
  auto leitor = servidor->OpenSession("KAVRO");
  const std::string encerrada = "SELECT COUNT(*) FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 "
                                "AND DATA_ENCERRAMENTO IS NOT NULL";
  auto conta = [&] { return leitor->Execute(encerrada).rows[0][0].AsInt64(); };
  const std::vector<std::string> args{"--script", (dir_ / "fecha.jsonl").string(), "closing", "3301"};

  // Waiting for the order's row: nothing stored.
  {
    auto trava = servidor->OpenSession("KAVRO");
    trava->StartTransaction();
    trava->Execute("SELECT ID_RECEPCAO_PRODUTO FROM KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301 FOR UPDATE");
    auto p = Inicia(args, "", {"PATCHES_DB_LOCK_TIMEOUT=60"});
    // The answer to the question is in the transcript: the closing's
    // transaction asks for the row next.
    ASSERT_TRUE(p->Until([&] { return Le("transcript.txt").find("buttons Yes, No -> Yes") != std::string::npos; }))
        << Arquivo(dir_ / "saida.txt");
    p->Signal(SIGINT);
    double segundos = 0;
    EXPECT_EQ(p->Wait(segundos), 130) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    EXPECT_EQ(Le("result.txt"), "interrupted (SIGINT): nothing stored\n");
    trava->Rollback();
    EXPECT_EQ(conta(), 0);
  }

  // Once its command is done, the closing committed: told as stored.
  {
    auto p = Inicia(args, "", {"PATCHES_TEST_STOP_AT=command-done"});
    ASSERT_TRUE(p->Until([&] { return Parado(p->Pid()); })) << Arquivo(dir_ / "saida.txt");
    EXPECT_EQ(conta(), 1);
    SinalizaNoPonto(*p, SIGTERM);
    EXPECT_EQ(Le("result.txt"), "interrupted (SIGTERM) after storing the closing of order 3301\n");
    EXPECT_EQ(conta(), 1);
  }

  // Not signalled, the undo ends on its own: "ok", the undo stored.
  auto p = Inicia({"--script", (dir_ / "desfaz.jsonl").string(), "closing", "3301"});
  double segundos = 0;
  EXPECT_EQ(p->Wait(segundos), 0) << Arquivo(dir_ / "saida.txt");
  EXPECT_EQ(Le("result.txt"), "ok\n");
  EXPECT_EQ(conta(), 0);
}

// A signal in the first moments of a run that makes a new database: as soon
// as the handlers are in place (before the output folder exists), when the
// output folder appears, when the transcript does, and while the making
// holds its lock. The run ends with the signal's code, result.txt says
// whether the database was stored, and the database is absent or whole.
TEST_F(StopSignal, ASignalInTheFirstMomentsEndsTheRunWithItsCode) {
  const fs::path novo = dir_ / "novo.db";
  const fs::path out = dir_ / "out";
  struct Caso {
    const char* quando;
    int sinal;
    std::function<bool(pid_t)> pronto;
  } casos[] = {
      {"the handlers are in place", SIGINT, [](pid_t pid) { return TratadoresProntos(pid); }},
      {"the handlers are in place", SIGTERM, [](pid_t pid) { return TratadoresProntos(pid); }},
      {"the output folder exists", SIGTERM, [&](pid_t) { return fs::exists(out); }},
      {"the transcript exists", SIGINT, [&](pid_t) { return fs::exists(out / "transcript.txt"); }},
      {"the making holds its lock", SIGTERM, [&](pid_t) { return fs::exists(novo.string() + "-trava"); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(NomeDoSinal(c.sinal) + " when " + c.quando);
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("novo.db", 0) == 0) fs::remove(e.path());
    fs::remove_all(out);
    Processo p({"--db", novo.string(), "--out", out.string(), "demo"}, "/dev/null", dir_ / "saida.txt");
    ASSERT_TRUE(p.Until([&] { return c.pronto(p.Pid()); })) << Arquivo(dir_ / "saida.txt");
    p.Signal(c.sinal);
    double segundos = 0;
    EXPECT_EQ(p.Wait(segundos), 128 + c.sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    // The handlers were in place: the run wrote its result.
    const std::string interrompido = "interrupted (" + NomeDoSinal(c.sinal) + ")";
    std::vector<std::string> arquivos;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("novo.db", 0) == 0) arquivos.push_back(e.path().filename().string());
    std::sort(arquivos.begin(), arquivos.end());
    if (arquivos.empty()) {
      EXPECT_EQ(Arquivo(out / "result.txt"), interrompido + ": nothing stored\n");
    } else {
      EXPECT_EQ(arquivos, (std::vector<std::string>{"novo.db", "novo.db-integracao", "novo.db-sequencias"}));
      EXPECT_EQ(Arquivo(out / "result.txt"), interrompido + " after storing the new database " + novo.string() + "\n");
    }
  }
}

// Whether the process has file open and one of its threads sleeps (a lock
// wait's turn): the system call each thread is in, from /proc.
bool EsperaComAberto(pid_t pid, const fs::path& file) {
  const fs::path proc = "/proc/" + std::to_string(pid);
  bool aberto = false;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(proc / "fd", ec))
    if (fs::read_symlink(e.path(), ec) == file) aberto = true;
  if (!aberto) return false;
  for (const auto& t : fs::directory_iterator(proc / "task", ec)) {
    std::ifstream f(t.path() / "syscall");
    long numero = -1;
    // nanosleep and clock_nanosleep on x86-64 and on arm64.
    if (f >> numero && (numero == 35 || numero == 230 || numero == 101 || numero == 115)) return true;
  }
  return false;
}

// How far the process has read its standard input (0 before it began).
long long LidoDaEntrada(pid_t pid) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/fdinfo/0");
  std::string nome;
  long long pos = 0;
  while (f >> nome)
    if (nome == "pos:" && f >> pos) return pos;
  return 0;
}

// The closing run of order 3301 that imports a file through the order's
// button, stopped at the button's entry (the test setting stops the process
// there) and signalled: the run ends with the signal's code, without an
// abort, and its result names the import batch its dialog had stored.
TEST_F(StopSignal, ASignalAtTheImportButtonsEntryTellsTheBatchItStored) {
  const fs::path arquivo = dir_ / "planalto-3301.csv";
  std::ofstream(arquivo) << "PL33000001;PL-TR;15122026;15032027;21,350;0,150;0,600;22,100;1;2203\r\n"
                            "PL33000002;PL-TR;15122026;15032027;19,800;0,150;0,600;20,550;1;2203\r\n";
  std::ofstream(dir_ / "importa.jsonl")
      << "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"choose\": \"cbEmpresas\", \"index\": "
         "0}, {\"set\": \"EdtDataInicio\", \"text\": \"21/12/2026\"}, {\"set\": \"EdtDataFinal\", \"text\": "
         "\"21/12/2026\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", \"index\": 1}, "
         "{\"click\": \"B_Altera\"}]}\n"
         "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"choose\": \"PageControl1\", "
         "\"item\": \"Consistência Leitura\"}, {\"click\": \"btn_importar\"}, {\"click\": \"B_EncerrarRecepcao\"}]}\n"
         "{\"step\": \"lote\", \"form\": \"F_OrdemRecebimentoImportarProdutoDetalhe\", \"do\": [{\"set\": "
         "\"edtCaminhoArquivo\", \"text\": \"" + arquivo.string() + "\"}, {\"click\": \"btnAdicionaArquivo\"}, "
         "{\"click\": \"B_Importar\"}]}\n"
         "{\"step\": \"importar?\", \"question\": \"Deseja importar o arquivo?\", \"answer\": \"Yes\"}\n"
         "{\"step\": \"encerrar?\", \"question\": \"Confirma o Encerramento para da Recepção?\", \"answer\": \"Yes\"}\n";
  // Each case starts from the demo database as it was.
  const fs::path guardado = dir_ / "guardado";
  fs::create_directories(guardado);
  std::vector<std::string> arquivosDoBanco;
  for (const auto& e : fs::directory_iterator(dir_))
    if (e.path().filename().string().rfind("demo.db", 0) == 0) {
      arquivosDoBanco.push_back(e.path().filename().string());
      fs::copy_file(e.path(), guardado / e.path().filename());
    }
  std::sort(arquivosDoBanco.begin(), arquivosDoBanco.end());
  for (int sinal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(NomeDoSinal(sinal));
    for (const std::string& a : arquivosDoBanco)
      fs::copy_file(guardado / a, dir_ / a, fs::copy_options::overwrite_existing);
    auto p = Inicia({"--script", (dir_ / "importa.jsonl").string(), "closing", "3301"}, "",
                    {"PATCHES_TEST_STOP_AT=import-button"});
    ASSERT_TRUE(p->Until([&] { return Parado(p->Pid()); })) << Arquivo(dir_ / "saida.txt");
    SinalizaNoPonto(*p, sinal);
    // Nothing is left beside the database: it was closed.
    std::vector<std::string> depois;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().rfind("demo.db", 0) == 0) depois.push_back(e.path().filename().string());
    std::sort(depois.begin(), depois.end());
    EXPECT_EQ(depois, (std::vector<std::string>{"demo.db", "demo.db-integracao", "demo.db-sequencias"}));
    auto servidor = Servidor();
    auto leitor = servidor->OpenSession("KAVRO");
    const oradb::Result lote = leitor->Execute(
        "SELECT R.ID_IMPORTACAO_PRODUTO, (SELECT COUNT(*) FROM KAVRO_VEN.IMPORTACAO_PRODUTO_ARQUIVO A "
        "WHERE A.ID_IMPORTACAO_PRODUTO = R.ID_IMPORTACAO_PRODUTO AND A.NOME_ARQUIVO = 'planalto-3301.csv') "
        "FROM KAVRO_VEN.RECEPCAO_PRODUTO R WHERE R.ID_RECEPCAO_PRODUTO = 3301 AND R.DATA_ENCERRAMENTO IS NULL");
    ASSERT_EQ(lote.rows.size(), 1u) << "the order is open";
    ASSERT_EQ(lote.rows[0][1].AsInt64(), 1) << "the file is in the order's batch";
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(sinal) + ") after storing import batch " +
                                    std::to_string(lote.rows[0][0].AsInt64()) +
                                    " of order 3301 (1 file, status P)\n");
  }
}

// A traceability workbook imported through the register (the order's
// detail form, its traceability page, the import button): a signal while
// the workbook is read, between its rows, or before the import is committed
// ends the run with its code and nothing stored, whichever format; the
// queries the form shows again afterwards are not reopened once a stop was
// asked, so no cancelled statement escapes a scope guard (an abort).
TEST_F(StopSignal, ASignalDuringATraceabilityImportThroughTheRegisterStoresNothing) {
  ASSERT_EQ(Host("sql",
                 "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO SET TIPO_RASTREABILIDADE = 'A', UTILIZA_SEQUENCIA_PECA_BANDA = 1, "
                 "UTILIZA_RASTREABILIDADE_ABATE = 1, ID_DESTINO_ABATE = 3001 WHERE ID_RECEPCAO_PRODUTO = 3301;\n"
                 "UPDATE KAVRO_MAT.FORNECEDOR SET SIF = 4507 WHERE ID_ENTIDADE = (SELECT ID_ENTIDADE FROM "
                 "KAVRO_VEN.RECEPCAO_PRODUTO WHERE ID_RECEPCAO_PRODUTO = 3301);\n"
                 "UPDATE KAVRO_VEN.PRODUTO SET CODIGO_PRODUTO = '11', TIPO_CLASSIFICACAO = 'CCO' "
                 "WHERE SEQUENCIAL_PRODUTO = 11;\n"),
            0)
      << Saida();
  const fs::path xls = dir_ / "rastreados.xls", xlsx = dir_ / "rastreados.xlsx";
  planilha_rastreados::EscreveXls(xls.string(), 50);
  planilha_rastreados::EscreveXlsx(xlsx.string(), 50);
  auto script = [&](const fs::path& arquivo) {
    return "{\"step\": \"lista\", \"form\": \"F_OrdemRecebimento\", \"do\": [{\"choose\": \"cbEmpresas\", "
           "\"index\": 0}, {\"set\": \"EdtDataInicio\", \"text\": \"21/12/2026\"}, {\"set\": \"EdtDataFinal\", "
           "\"text\": \"21/12/2026\"}, {\"click\": \"B_Localiza\"}, {\"row\": \"View_OrdemRecebimento\", "
           "\"index\": 1}, {\"click\": \"B_Altera\"}]}\n"
           "{\"step\": \"ordem\", \"form\": \"F_OrdemRecebimentoDetalhe\", \"do\": [{\"choose\": "
           "\"PageControl1\", \"item\": \"Rastreabilidade\"}, {\"click\": \"Btn_ImportaExcel\"}]}\n"
           "{\"step\": \"importar?\", \"question\": \"Deseja fazer a Importação dos Itens de Rastreabilidade de "
           "Abate?\", \"answer\": \"Yes\"}\n"
           "{\"step\": \"planilha\", \"open\": \"\", \"answer\": \"" +
           arquivo.string() + "\"}\n";
  };
  auto rastreados = [&] {
    auto servidor = Servidor();
    return servidor->OpenSession("KAVRO")
        ->Execute("SELECT COUNT(*) FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 3301")
        .rows[0][0]
        .AsInt64();
  };
  // Uninterrupted, each workbook stores its 50 rows: the points below are on the import's way.
  for (const fs::path& arquivo : {xls, xlsx}) {
    SCOPED_TRACE(arquivo.filename().string());
    ASSERT_EQ(Host("open Ex_F_OrdemRecebimento", "", script(arquivo)), 0) << Saida();
    ASSERT_EQ(rastreados(), 50);
    ASSERT_EQ(Host("sql", "DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO WHERE ID_RECEPCAO_PRODUTO = 3301;\n"), 0);
  }
  // Workbooks long enough for the reading to pass its first checkpoints
  // (each 64 KB read): a signal in the middle of the reading ends it there.
  const fs::path xlsLonga = dir_ / "longa.xls", xlsxLonga = dir_ / "longa.xlsx";
  planilha_rastreados::EscreveXls(xlsLonga.string(), 5000);
  planilha_rastreados::EscreveXlsx(xlsxLonga.string(), 5000);
  // The reader's temporary files go to a folder of the test's own (the
  // user's private folder is made there and stays).
  const fs::path temporaria = dir_ / "tmp";
  fs::create_directories(temporaria);
  struct Caso {
    const char* ponto;
    fs::path xls, xlsx;
  } casos[] = {{"traceability-read", xls, xlsx},
               {"spreadsheet-reading", xlsLonga, xlsxLonga},
               {"spreadsheet-library", xlsLonga, {}},
               {"traceability-rows", xls, xlsx},
               {"traceability-stamp", xls, xlsx}};
  for (const Caso& c : casos)
    for (const fs::path& arquivo : {c.xls, c.xlsx})
      for (int sinal : {SIGTERM, SIGINT}) {
        if (arquivo.empty()) continue;  // an XLS's point alone
        const std::string ponto = c.ponto;
        SCOPED_TRACE(ponto + " " + arquivo.filename().string() + " " + NomeDoSinal(sinal));
        std::ofstream(dir_ / "importa.jsonl") << script(arquivo);
        auto p = Inicia({"--script", (dir_ / "importa.jsonl").string(), "open", "Ex_F_OrdemRecebimento"}, "",
                        {"PATCHES_TEST_STOP_AT=" + ponto, "TMPDIR=" + temporaria.string()});
        ASSERT_TRUE(p->Until([&] { return Parado(p->Pid()); })) << Arquivo(dir_ / "saida.txt");
        // Once the XLS library has read it, the copy of the sheet is still a file of the temporary folder.
        if (ponto == "spreadsheet-library")
          EXPECT_FALSE(fs::is_empty(temporaria / ("patches-" + std::to_string(geteuid()))));
        SinalizaNoPonto(*p, sinal);
        EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(sinal) + "): nothing stored\n");
        EXPECT_EQ(rastreados(), 0);
        for (const auto& e : fs::recursive_directory_iterator(temporaria))
          if (!e.is_directory()) ADD_FAILURE() << "left in the temporary folder: " << e.path();
      }
}

// Another process holds the sequence marks file while the run needs it: an
// import waits to reserve the batch's number (the holder's write lock), the
// sql command waits to open the database (the holder's exclusive lock).
// Once the run waits (it has the file open and sleeps) a signal ends it,
// with nothing stored; past the lock timeout the import fails naming the
// lock and the file, never a missing sequence.
TEST_F(StopSignal, AWaitForTheSequenceMarksFileEndsAtTheSignal) {
  const fs::path arquivo = dir_ / "planalto-3301.csv";
  std::ofstream(arquivo) << "PL33000001;PL-TR;15122026;15032027;21,350;0,150;0,600;22,100;1;2203\r\n";
  const fs::path marcas = dir_ / "demo.db-sequencias";
  struct Caso {
    const char* comando;
    const char* trava;
    int sinal;
  } casos[] = {
      {"import", "BEGIN IMMEDIATE", SIGINT},
      {"import", "BEGIN IMMEDIATE", SIGTERM},
      {"sql", "BEGIN EXCLUSIVE", SIGTERM},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.comando) + " " + NomeDoSinal(c.sinal));
    sqlite3* outro = nullptr;
    ASSERT_EQ(sqlite3_open(marcas.c_str(), &outro), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outro, c.trava, nullptr, nullptr, nullptr), SQLITE_OK);
    const std::vector<std::string> args = std::string(c.comando) == "import"
                                              ? std::vector<std::string>{"import", "3301", arquivo.string()}
                                              : std::vector<std::string>{"sql"};
    auto p = Inicia(args, "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA;\n", {"PATCHES_DB_LOCK_TIMEOUT=60"});
    const bool esperou = p->Until([&] { return EsperaComAberto(p->Pid(), marcas); });
    if (esperou) p->Signal(c.sinal);
    double segundos = 0;
    const int saida = p->Wait(segundos);
    sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(outro);
    ASSERT_TRUE(esperou) << Arquivo(dir_ / "saida.txt");
    EXPECT_EQ(saida, 128 + c.sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    std::printf("%s, %s: ended %.3f s after the signal\n", c.comando, NomeDoSinal(c.sinal).c_str(), segundos);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(c.sinal) + "): nothing stored\n");
  }

  // Past the lock timeout: the lock is named, with its file.
  sqlite3* outro = nullptr;
  ASSERT_EQ(sqlite3_open(marcas.c_str(), &outro), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(outro, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  auto p = Inicia({"import", "3301", arquivo.string()}, "", {"PATCHES_DB_LOCK_TIMEOUT=1"});
  double segundos = 0;
  const int saida = p->Wait(segundos);
  sqlite3_exec(outro, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(outro);
  EXPECT_EQ(saida, 1) << Arquivo(dir_ / "saida.txt");
  const std::string resultado = Le("result.txt");
  EXPECT_NE(resultado.find("ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired: the "
                           "sequence marks " + marcas.string() + " are locked by another process"),
            std::string::npos)
      << resultado;
  EXPECT_EQ(resultado.find("não existe"), std::string::npos) << resultado;
  ConfereBancoInteiro();
}

// A script of 60 MB on the sql command's standard input: a signal once the
// command has begun to read it ends the run, whether it is reading or
// cutting the text into statements.
TEST_F(StopSignal, ASignalWhileALongScriptIsReadEndsTheRun) {
  std::string script;
  const std::string linha = "INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (1, 'x');\n";
  script.reserve(60'000'000 + linha.size());
  while (script.size() < 60'000'000) script += linha;
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(NomeDoSinal(sinal));
    auto p = Inicia({"sql"}, script);
    ASSERT_TRUE(p->Until([&] { return LidoDaEntrada(p->Pid()) > 0; })) << Arquivo(dir_ / "saida.txt");
    p->Signal(sinal);
    double segundos = 0;
    EXPECT_EQ(p->Wait(segundos), 128 + sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    std::printf("%s while the script is read: ended %.3f s after the signal\n", NomeDoSinal(sinal).c_str(), segundos);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(sinal) + "): nothing stored\n");
  }
  ConfereBancoInteiro();
}

// A --script of one line of 20 MB (a long text to type): a signal once the
// run has begun to read it ends the run, read or parsed as far as it got,
// with nothing done.
TEST_F(StopSignal, ASignalWhileALongInteractionScriptIsReadEndsTheRun) {
  std::ofstream(dir_ / "longo.jsonl") << "{\"step\": \"longo\", \"form\": \"F_Produtos\", \"do\": [{\"type\": "
                                         "\"Word_Search\", \"text\": \""
                                      << std::string(20'000'000, 'a') << "\"}]}\n";
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(NomeDoSinal(sinal));
    auto p = Inicia({"--script", (dir_ / "longo.jsonl").string(), "sql"},
                    "INSERT INTO KAVRO_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME) VALUES (1, 'x');\n",
                    {"PATCHES_TEST_STOP_AT=script-read"});
    ASSERT_TRUE(p->Until([&] { return Parado(p->Pid()); })) << Arquivo(dir_ / "saida.txt");
    SinalizaNoPonto(*p, sinal);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(sinal) + "): nothing stored\n");
  }
  ASSERT_EQ(Host("sql", "SELECT COUNT(*) FROM KAVRO_MAT.INTEGRACAO_API WHERE NOME = 'x';\n"), 0) << Saida();
  EXPECT_NE(Saida().find("\n0\n"), std::string::npos) << Saida();
}

// A signal that comes just before the sql command begins to wait for its
// statements (standard input a pipe that stays open and gives nothing): the
// wait sees the stop it was asked before, and the run ends with its code.
TEST_F(StopSignal, ASignalJustBeforeSqlWaitsForItsInputEndsTheRun) {
  const fs::path fifo = dir_ / "entrada.fifo";
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(NomeDoSinal(sinal));
    fs::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int escritor = open(fifo.c_str(), O_RDWR);  // the pipe stays open: no end of input
    ASSERT_GE(escritor, 0);
    fs::remove_all(dir_ / "out");
    Processo p({"--db", (dir_ / "demo.db").string(), "--out", (dir_ / "out").string(), "sql"}, fifo,
               dir_ / "saida.txt", {"PATCHES_TEST_STOP_AT=sql-input"});
    ASSERT_TRUE(p.Until([&] { return Parado(p.Pid()); })) << Arquivo(dir_ / "saida.txt");
    p.Signal(sinal);
    kill(p.Pid(), SIGCONT);
    double segundos = 0;
    EXPECT_EQ(p.Wait(segundos), 128 + sinal) << Arquivo(dir_ / "saida.txt");
    EXPECT_LT(segundos, kEndsWithin);
    EXPECT_EQ(Le("result.txt"), "interrupted (" + NomeDoSinal(sinal) + "): nothing stored\n");
    close(escritor);
  }
}

// A run on a throw-away database (no --db) stopped once that database took
// commits (its schema and demo data) and a long statement runs: nothing is
// kept, and the result says so. The long statement runs once the process
// has used more time than a whole run of a short one took.
TEST_F(StopSignal, AThrowAwayRunKeepsNothing) {
  const fs::path tmp = dir_ / "tmp";
  fs::create_directories(tmp);
  std::ofstream(dir_ / "curta.sql") << "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA;\n";
  std::ofstream(dir_ / "junta.sql")
      << "SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO A, KAVRO_VEN.PRODUTO B, KAVRO_VEN.PRODUTO C, KAVRO_VEN.PRODUTO D, "
         "KAVRO_VEN.PRODUTO E, KAVRO_VEN.PRODUTO F;\n";
  auto tempoDosFilhos = [] {
    rusage uso {};
    getrusage(RUSAGE_CHILDREN, &uso);
    return uso.ru_utime.tv_sec + uso.ru_stime.tv_sec + (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1e6;
  };
  const std::vector<std::string> ambiente{"TMPDIR=" + tmp.string()};
  double inteira = 0;
  {
    const double antes = tempoDosFilhos();
    Processo curta({"--out", (dir_ / "out").string(), "sql"}, dir_ / "curta.sql", dir_ / "saida.txt", ambiente);
    double segundos = 0;
    ASSERT_EQ(curta.Wait(segundos), 0) << Arquivo(dir_ / "saida.txt");
    inteira = tempoDosFilhos() - antes;
  }
  fs::remove_all(dir_ / "out");
  Processo p({"--out", (dir_ / "out").string(), "sql"}, dir_ / "junta.sql", dir_ / "saida.txt", ambiente);
  ASSERT_TRUE(p.Until([&] { return TempoDeCpu(p.Pid()) >= inteira + 0.3; })) << Arquivo(dir_ / "saida.txt");
  p.Signal(SIGINT);
  double segundos = 0;
  EXPECT_EQ(p.Wait(segundos), 130) << Arquivo(dir_ / "saida.txt");
  EXPECT_LT(segundos, kEndsWithin);
  EXPECT_EQ(Arquivo(dir_ / "out" / "result.txt"), "interrupted (SIGINT): nothing stored\n");
}

// A signal while the libraries are still starting up (a preloaded library
// sends it from its own start-up): the handlers are in place already, so the
// run ends with the signal's code and its result, nothing stored.
TEST_F(StopSignal, ASignalWhileTheLibrariesStartUpEndsTheRunWithItsResult) {
  fs::remove_all(dir_ / "out");
  std::vector<std::string> ambiente{std::string("LD_PRELOAD=") + SINALNAPARTIDA_PATH};
  // Under the sanitizers their run time stays first; the preloaded library follows it.
  if (const char* asan = std::getenv("ASAN_OPTIONS"); asan != nullptr)
    ambiente.push_back(std::string("ASAN_OPTIONS=") + asan + ":verify_asan_link_order=0");
  auto p = Inicia({"sql"}, "SELECT COUNT(*) FROM KAVRO_FIS.EMPRESA;\n", ambiente);
  double segundos = 0;
  EXPECT_EQ(p->Wait(segundos), 143) << Arquivo(dir_ / "saida.txt");
  EXPECT_EQ(Le("result.txt"), "interrupted (SIGTERM): nothing stored\n");
}

}  // namespace
