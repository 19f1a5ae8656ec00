#include "host/CommandFrame.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>

#include "platform/core/Env.h"
#include "platform/core/Stop.h"
#include "platform/oradb/NewDatabase.h"
#include "platform/ui/InteractionScript.h"

namespace host {

namespace {

// While the frame asks what a stopped run stored, the database's cancel is
// held, so those reads run.
std::atomic<bool> g_cancelHeld{false};

extern "C" void OnStopSignal(int signal) { core::RequestStop(signal); }

// The shared stop flag is opened before any library is loaded, so each
// library's copy of the platform layers sees it. The handlers may be in
// place already: a signal meanwhile waits, so the stop it asks for is not
// stored into this copy's own flag after the page took that flag's value.
void OpenSharedStopFlag() {
  sigset_t stops, old;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, &old);
  core::OpenStopFlag();
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

std::string SignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : std::to_string(signal);
}

// The database's cancel: given once a signal came (unless held).
bool CancelledBySignal() { return core::StopRequested() != 0 && !g_cancelHeld.load(); }

std::map<std::string, CommandInfo>& Registry() {
  static auto* commands = new std::map<std::string, CommandInfo>;
  return *commands;
}

std::string RandomPassword() {
  std::random_device rd;
  static const char kAlphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::string s;
  for (int i = 0; i < 20; ++i) s.push_back(kAlphabet[rd() % (sizeof kAlphabet - 1)]);
  return s;
}

// A new folder only this user can read, under $TMPDIR (or /tmp).
std::string MakePrivateFolder() {
  std::string base = "/tmp";
  if (const char* t = std::getenv("TMPDIR"); t != nullptr && t[0] == '/') base = t;
  std::string pattern = base + "/host_standin-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr)
    throw core::Exception("Cannot create an output folder under " + base + ": " + std::strerror(errno));
  return pattern;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  if (!f) throw core::Exception("Cannot write " + path);
}

std::string Absolute(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// The --out folder, made when missing, as an absolute path. A path that is
// no folder, or one that cannot be made, is a usage error.
std::string OutputFolder(const std::string& out) {
  std::error_code ec;
  if (std::filesystem::exists(out, ec) && !std::filesystem::is_directory(out, ec))
    throw UsageError("--out " + out + " is not a folder");
  std::filesystem::create_directories(out, ec);
  if (ec) throw UsageError("--out " + out + ": the folder cannot be made (" + ec.message() + ")");
  return Absolute(out);
}

// The outcome files of a run: transcript.txt (emptied) and result.txt.
std::string TranscriptPath(const std::string& out) { return (std::filesystem::path(out) / "transcript.txt").string(); }
std::string ResultPath(const std::string& out) { return (std::filesystem::path(out) / "result.txt").string(); }

// "--help" (or "-h") goes alone: the argument after it (else the first one)
// is not expected.
[[noreturn]] void HelpNotAlone(int argc, char** argv, int at) {
  const int other = at + 1 < argc ? at + 1 : 1;
  throw UsageError(std::string(argv[at]) + " goes alone: \"" + argv[other] + "\" is not expected");
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

// Reads argv into o, option by option: when it raises UsageError, o holds
// what was read before the fault (--out among it, for the result file).
void ReadCommandLine(int argc, char** argv, FrameOptions& o) {
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) != 0) break;
    if (IsHelp(a)) HelpNotAlone(argc, argv, i);
    std::string* target = a == "--db" ? &o.db : a == "--out" ? &o.out : a == "--now" ? &o.now
                        : a == "--script" ? &o.script : nullptr;
    if (target == nullptr) throw UsageError("unknown option " + a);
    if (i + 1 >= argc || std::string(argv[i + 1]).empty()) throw UsageError(a + " needs a value");
    *target = argv[++i];
  }
  if (i < argc && IsHelp(argv[i])) HelpNotAlone(argc, argv, i);
  o.command = i < argc ? argv[i++] : "demo";
  for (; i < argc; ++i) o.args.emplace_back(argv[i]);
  if (FindCommand(o.command) == nullptr) throw UsageError("unknown command \"" + o.command + "\"");
  if (!o.now.empty() && !core::ParseFixedClock(o.now))
    throw UsageError("--now \"" + o.now + "\" is not a date and time written dd/mm/yyyy hh:nn:ss");
}

// A usage error found while the command line was read: written to the
// output folder too when --out was read and names a folder that is or can be
// made; otherwise standard error is all.
void WriteEarlyUsageError(const std::string& out, const std::string& message) {
  if (out.empty()) return;
  try {
    const std::string folder = OutputFolder(out);
    WriteFile(TranscriptPath(folder), "");
    WriteFile(ResultPath(folder), "error: " + OneLine(message) + "\n");
  } catch (const std::exception&) {
    // The message is on standard error already.
  }
}

// A library's Interaction may have failed inside an export whose error the
// library's application handler took; the failure and the position in the
// script are kept in the process environment, so the host checks them here.
void CheckScriptFollowed(const std::vector<ui::ScriptStep>& steps) {
  if (const char* e = std::getenv("PATCHES_INTERACTION_ERROR"); e != nullptr && *e != '\0')
    throw core::Exception(e);
  const char* at = std::getenv("PATCHES_INTERACTION_STEP");
  const size_t taken = at != nullptr ? std::strtoul(at, nullptr, 10) : 0;
  if (taken < steps.size())
    throw core::Exception("Interaction script: " + steps[taken].name + " (line " + std::to_string(steps[taken].line) +
                          ", " + steps[taken].Describe() + ") was never reached");
}

// The file options name what exists: --script a regular file this user may
// read (made absolute, since a library reads it too), --db a file in a
// folder that exists (the file itself is made when missing).
void CheckFileOptions(FrameOptions& options) {
  if (!options.script.empty()) {
    options.script = Absolute(options.script);
    RequireInputFile(options.script, "--script", std::numeric_limits<std::uintmax_t>::max());
  }
  if (!options.db.empty())
    if (const std::string error = oradb::DatabasePathError("--db", options.db); !error.empty()) throw UsageError(error);
}

}  // namespace

// SIGINT and SIGTERM set the stop flag; a repeated one (a terminal's Ctrl-C
// reaches the whole process group, and so may a supervisor's signal) only
// sets it again. A signal the caller ignores (a background run) stays
// ignored. No SA_RESTART: a read waiting for standard input returns, so the
// command sees the flag. Only system calls: it runs before the C++ run time
// of the libraries has started.
void InstallStopHandlers() noexcept {
  for (int signal : {SIGINT, SIGTERM}) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    sigaction(signal, &sa, nullptr);
  }
}

bool RegisterCommand(CommandInfo info) {
  const std::string name = info.name;
  Registry()[name] = std::move(info);
  return true;
}

const CommandInfo* FindCommand(const std::string& name) {
  auto it = Registry().find(name);
  return it == Registry().end() ? nullptr : &it->second;
}

std::vector<CommandInfo> RegisteredCommands() {
  std::vector<CommandInfo> all;
  for (const auto& [name, info] : Registry()) all.push_back(info);
  return all;
}

CommandContext::CommandContext(FrameOptions options) : options_(std::move(options)) {}
CommandContext::~CommandContext() = default;

std::string CommandContext::OutPath(const std::string& name) const {
  return (std::filesystem::path(options_.out) / name).string();
}

HostStandIn& CommandContext::Host() {
  if (!host_) {
    HostOptions ho;
    ho.databasePath = options_.db;
    ho.demoData = true;
    ho.checkpoint = CheckInterrupted;
    ho.cancelled = CancelledBySignal;
    // A --db made by this run is told as stored, even when what follows its
    // making (opening it) is stopped.
    std::error_code error;
    const bool existed =
        options_.db.empty() || std::filesystem::exists(std::filesystem::symlink_status(options_.db, error));
    try {
      host_ = std::make_unique<HostStandIn>(ho);
    } catch (...) {
      made_ = !existed && std::filesystem::exists(std::filesystem::symlink_status(options_.db, error));
      throw;
    }
    made_ = !existed;
    password_ = RandomPassword();
    host_->Server().CreateUser(ho.user, password_);
  }
  return *host_;
}

std::vector<std::pair<std::string, std::string>> CommandContext::Parameters() const {
  return {{"LANGUAGE", "1"},
          {"DEFAULT COMPANY", "1"},
          {"SERVER NAME", "KAVRO"},
          {"USER NAME", "KAVRO_DEMO"},
          {"PASSWORD", password_}};
}

std::vector<std::pair<std::string, std::string>> CommandContext::ShownParameters() const {
  auto params = Parameters();
  for (auto& [name, value] : params)
    if (name == "PASSWORD") value = "********";
  return params;
}

void CommandContext::Connect(PatchLibrary& lib) {
  Host().WriteSessionParameters(Parameters());
  lib.DBSync(Host().Session());
}

int64_t ParseInteger(const std::string& text, const std::string& what, int64_t min, int64_t max) {
  int64_t value = 0;
  const char* first = text.data();
  const char* last = first + text.size();
  if (first != last && *first == '+') ++first;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last || value < min || value > max)
    throw UsageError(what + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                     ", not \"" + text + "\"");
  return value;
}

void CommandContext::DescribeStored(std::function<std::string()> describe) { describeStored_ = std::move(describe); }

std::string CommandContext::Stored() {
  // A throw-away database goes with the run: whatever it committed is not kept.
  if (options_.db.empty()) return "";
  std::string made = made_ ? "the new database " + options_.db : "";
  if (!host_) return made;
  const uint64_t commits = host_->Server().CommittedWrites();
  if (commits == 0) return made;
  std::string work;
  g_cancelHeld = true;
  try {
    // What the run left open is not stored: rolled back first, so the
    // reads see only what was committed.
    host_->Session().Rollback();
    if (describeStored_) work = describeStored_();
  } catch (const std::exception&) {
    work.clear();  // the description is a courtesy: what was stored is still told below
  }
  g_cancelHeld = false;
  if (work.empty())
    work = "some of its work (" + std::to_string(commits) + (commits == 1 ? " transaction)" : " transactions)");
  return made.empty() ? work : made + " and " + work;
}

int StopSignal() { return core::StopRequested(); }

void CheckInterrupted() {
  if (const int signal = StopSignal(); signal != 0) throw Interrupted("interrupted (" + SignalName(signal) + ")");
}

void RequireInputFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec == std::errc::not_a_directory) throw UsageError(what + " " + path + ": a part of the path is not a folder");
  if (ec == std::errc::permission_denied)
    throw UsageError(what + " " + path + " cannot be reached: a folder of its path is not open to this user");
  if (ec || !std::filesystem::exists(status)) throw UsageError(what + " " + path + ": no such file");
  if (!std::filesystem::is_regular_file(status)) throw UsageError(what + " " + path + " is not a regular file");
  if (::access(path.c_str(), R_OK) != 0)
    throw UsageError(what + " " + path + " cannot be read: " + std::strerror(errno) +
                     " (give this user read permission)");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw UsageError(what + " " + path + ": " + ec.message());
  if (size > maxBytes)
    throw UsageError(what + " " + path + " holds " + std::to_string(size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " it may");
}

std::string ReadInputFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes) {
  RequireInputFile(path, what, maxBytes);
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) throw UsageError(what + " " + path + " cannot be read: " + std::strerror(errno));
  std::string bytes;
  // Read at most one byte past the limit: a file that grew meanwhile is still refused.
  bytes.resize(static_cast<size_t>(maxBytes) + 1);
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) throw core::Exception("cannot read " + path);
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.size() > maxBytes) throw UsageError(what + " " + path + " grew past " + std::to_string(maxBytes) + " bytes");
  return bytes;
}

FrameOptions ParseCommandLine(int argc, char** argv) {
  FrameOptions o;
  ReadCommandLine(argc, argv, o);
  return o;
}

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

std::string UsageText() {
  std::string s =
      "usage: host_standin [--db FILE] [--out DIR] [--now \"dd/mm/yyyy hh:nn:ss\"] [--script FILE] COMMAND [ARGS]\n"
      "commands:\n";
  for (const auto& c : RegisteredCommands()) {
    std::string line = "  " + c.usage;
    if (line.size() < 36) line.resize(36, ' ');
    else line += "  ";
    s += line + c.summary + "\n";
  }
  return s;
}

int RunFrame(int argc, char** argv) {
  OpenSharedStopFlag();
  InstallStopHandlers();
  FrameOptions options;
  if (argc == 2 && IsHelp(argv[1])) {
    std::printf("%s", UsageText().c_str());
    return 0;
  }
  try {
    ReadCommandLine(argc, argv, options);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "host_standin: %s\n%s", e.what(), UsageText().c_str());
    WriteEarlyUsageError(options.out, e.what());
    return 2;
  }
  try {
    options.out = options.out.empty() ? MakePrivateFolder() : OutputFolder(options.out);
    std::printf("output folder: %s\n", options.out.c_str());
    std::fflush(stdout);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "host_standin: %s\n%s", e.what(), UsageText().c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host_standin: %s\n", e.what());
    return 1;
  }

  // The settings every binary's default Interaction and Env read: set before
  // any library is loaded, so each library's own copy sees them too.
  const std::string transcript = TranscriptPath(options.out);
  const std::string result = ResultPath(options.out);
  setenv("PATCHES_INTERACTION_LOG", transcript.c_str(), 1);
  if (!options.now.empty()) setenv("PATCHES_NOW", options.now.c_str(), 1);
  setenv("PATCHES_INTERACTION_STEP", "0", 1);
  unsetenv("PATCHES_INTERACTION_ERROR");

  int status = 0;
  std::string outcome = "ok";
  std::string stored;  // what the run stored, told when a signal stopped it
  try {
    WriteFile(transcript, "");
    WriteFile(result, "");
    CheckFileOptions(options);
    if (!options.script.empty()) setenv("PATCHES_INTERACTION_SCRIPT", options.script.c_str(), 1);
    // A bad script is refused before the command runs.
    const auto steps = options.script.empty() ? std::vector<ui::ScriptStep>{}
                                              : ui::ReadInteractionScript(options.script);
    auto context = std::make_unique<CommandContext>(options);
    try {
      FindCommand(options.command)->run(*context);
    } catch (...) {
      stored = context->Stored();
      throw;
    }
    // Told before the database closes: a signal may still come meanwhile.
    stored = context->Stored();
    core::StopHereForTest("command-done");
    context.reset();  // closed: the session's open work is rolled back, a throw-away database removed
    CheckInterrupted();
    CheckScriptFollowed(steps);
  } catch (const Interrupted&) {
    status = 128 + StopSignal();
  } catch (const core::EAbort&) {
    outcome = "abort";
    status = 1;
  } catch (const UsageError& e) {
    outcome = "error: " + OneLine(e.what());
    std::fprintf(stderr, "host_standin: %s\n%s", e.what(), UsageText().c_str());
    status = 2;
  } catch (const std::exception& e) {
    outcome = "error: " + OneLine(e.what());
    if (StopSignal() == 0) std::fprintf(stderr, "host_standin: %s\n", e.what());
    status = 1;
  }
  // A signal makes whatever the command raised after it (a cancelled
  // statement, a failing step) an interruption, told with what was stored.
  if (StopSignal() != 0) {
    outcome = "interrupted (" + SignalName(StopSignal()) + ")" +
              (stored.empty() ? ": nothing stored" : " after storing " + OneLine(stored));
    std::fprintf(stderr, "host_standin: %s\n", outcome.c_str());
    status = 128 + StopSignal();
  }
  std::fflush(stdout);
  try {
    WriteFile(result, outcome + "\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host_standin: %s\n", e.what());
    return 1;
  }
  return status;
}

}  // namespace host
