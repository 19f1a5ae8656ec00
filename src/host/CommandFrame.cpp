#include "host/CommandFrame.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "platform/core/Env.h"
#include "platform/ui/InteractionScript.h"

namespace host {

namespace {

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

// The file options name what exists: --script a regular file (made
// absolute, since a library reads it too), --db a file in a folder that
// exists (the file itself is made when missing).
void CheckFileOptions(FrameOptions& options) {
  if (!options.script.empty()) {
    options.script = Absolute(options.script);
    if (!std::filesystem::is_regular_file(options.script))
      throw UsageError("--script " + options.script + " is not a file");
  }
  if (!options.db.empty()) {
    const std::filesystem::path folder = std::filesystem::path(Absolute(options.db)).parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
      throw UsageError("--db " + options.db + ": the folder " + folder.string() + " does not exist");
    if (std::filesystem::is_directory(options.db, ec)) throw UsageError("--db " + options.db + " is a folder");
  }
}

}  // namespace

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
    host_ = std::make_unique<HostStandIn>(ho);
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

void RequireInputFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (ec || !std::filesystem::exists(status)) throw UsageError(what + " " + path + ": no such file");
  if (!std::filesystem::is_regular_file(status)) throw UsageError(what + " " + path + " is not a regular file");
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) throw UsageError(what + " " + path + ": " + ec.message());
  if (size > maxBytes)
    throw UsageError(what + " " + path + " holds " + std::to_string(size) + " bytes, more than the " +
                     std::to_string(maxBytes) + " it may");
}

std::string ReadInputFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes) {
  RequireInputFile(path, what, maxBytes);
  std::ifstream in(path, std::ios::binary);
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
  int i = 1;
  for (; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("--", 0) != 0) break;
    std::string* target = a == "--db" ? &o.db : a == "--out" ? &o.out : a == "--now" ? &o.now
                        : a == "--script" ? &o.script : nullptr;
    if (target == nullptr) throw UsageError("unknown option " + a);
    if (i + 1 >= argc || std::string(argv[i + 1]).empty()) throw UsageError(a + " needs a value");
    *target = argv[++i];
  }
  o.command = i < argc ? argv[i++] : "demo";
  for (; i < argc; ++i) o.args.emplace_back(argv[i]);
  if (FindCommand(o.command) == nullptr) throw UsageError("unknown command \"" + o.command + "\"");
  if (!o.now.empty() && !core::ParseFixedClock(o.now))
    throw UsageError("--now \"" + o.now + "\" is not a date and time written dd/mm/yyyy hh:nn:ss");
  return o;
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
  FrameOptions options;
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    std::printf("%s", UsageText().c_str());
    return 0;
  }
  try {
    options = ParseCommandLine(argc, argv);
  } catch (const UsageError& e) {
    std::fprintf(stderr, "host_standin: %s\n%s", e.what(), UsageText().c_str());
    return 2;
  }
  try {
    if (options.out.empty()) {
      options.out = MakePrivateFolder();
    } else {
      std::filesystem::create_directories(options.out);
      options.out = Absolute(options.out);
    }
    std::printf("output folder: %s\n", options.out.c_str());
    std::fflush(stdout);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "host_standin: %s\n", e.what());
    return 1;
  }

  // The settings every binary's default Interaction and Env read: set before
  // any library is loaded, so each library's own copy sees them too.
  const std::string transcript = (std::filesystem::path(options.out) / "transcript.txt").string();
  const std::string result = (std::filesystem::path(options.out) / "result.txt").string();
  setenv("PATCHES_INTERACTION_LOG", transcript.c_str(), 1);
  if (!options.now.empty()) setenv("PATCHES_NOW", options.now.c_str(), 1);
  setenv("PATCHES_INTERACTION_STEP", "0", 1);
  unsetenv("PATCHES_INTERACTION_ERROR");

  int status = 0;
  std::string outcome = "ok";
  try {
    WriteFile(transcript, "");
    WriteFile(result, "");
    CheckFileOptions(options);
    if (!options.script.empty()) setenv("PATCHES_INTERACTION_SCRIPT", options.script.c_str(), 1);
    // A bad script is refused before the command runs.
    const auto steps = options.script.empty() ? std::vector<ui::ScriptStep>{}
                                              : ui::ReadInteractionScript(options.script);
    CommandContext context(options);
    FindCommand(options.command)->run(context);
    CheckScriptFollowed(steps);
  } catch (const core::EAbort&) {
    outcome = "abort";
    status = 1;
  } catch (const UsageError& e) {
    outcome = std::string("error: ") + e.what();
    std::fprintf(stderr, "host_standin: %s\n%s", e.what(), UsageText().c_str());
    status = 2;
  } catch (const std::exception& e) {
    outcome = std::string("error: ") + e.what();
    std::fprintf(stderr, "host_standin: %s\n", e.what());
    status = 1;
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
