// The host stand-in's command frame:
//
//   host_standin [--db FILE] [--out DIR] [--now "dd/mm/yyyy hh:nn:ss"]
//                [--script FILE] COMMAND [ARGS]
//
// The frame reads the options, makes the output folder, sets the settings
// every binary reads (PATCHES_INTERACTION_SCRIPT, PATCHES_INTERACTION_LOG,
// PATCHES_NOW) before any library is loaded, runs the command and writes its
// outcome to result.txt: "ok", "abort" (the silent abort, when no cause is
// known) or "error: " and the cause. One exit-status rule for every command:
// 0 done, 1 the system refused or failed (an export the libraries do not
// have included), 2 a usage error of the command line (an unknown option, a
// value of the wrong form, a file argument that is no regular file, a --db
// in a folder that does not exist, an --out that is no folder), 130 or 143
// when SIGINT or SIGTERM stopped it (result.txt: "interrupted (SIGINT)"
// and whether its work was stored: ": nothing stored" or " after storing "
// and what).
// A usage error goes to standard error and to result.txt when --out was
// read before it and names a folder that is or can be made (the frame makes
// it).
//
// The handlers of SIGINT and SIGTERM are set first thing; a signal only sets
// the process's stop flag (core::StopRequested, seen by the libraries too).
// From then on the database's cancel is given: a running statement stops,
// a wait for another session's lock gives up, every further statement fails
// with ORA-01013 and nothing more is committed; the long steps of the forms
// and of the Interaction script and the frame's commands stop at their next
// check. The command unwinds, the frame tells what of the run's work was
// committed (DescribeStored), the host's session closes (rolling back what
// was open) and a throw-away database is removed with it.
//
// A command lives in a file of its own under src/host named *Command.cpp,
// compiled into host_standin, and registers itself with one line:
//
//   HOST_COMMAND("sql", "sql < STATEMENTS", "runs statements ...", RunSql);
//
// Single-threaded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/HostStandIn.h"
#include "platform/core/Exceptions.h"

namespace host {

//! The frame's options, as given on the command line.
struct FrameOptions {
  std::string db;      //!< --db: the database file (kept); empty: a private temporary one
  std::string out;     //!< --out: the output folder (made when missing); empty: a new private one
  std::string now;     //!< --now: the fixed workstation clock
  std::string script;  //!< --script: the Interaction script
  std::string command; //!< the command's name ("demo" when none is given)
  std::vector<std::string> args;  //!< what follows the command
};

//! A command line the frame or a command cannot take: exit status 2.
class UsageError : public core::Exception {
 public:
  using Exception::Exception;
};

//! A run stopped by SIGINT or SIGTERM (CheckInterrupted).
class Interrupted : public core::Exception {
 public:
  using Exception::Exception;
};

//! The signal (SIGINT or SIGTERM) that asked the run to stop, or 0.
int StopSignal();
//! Raises Interrupted when a signal asked the run to stop: a command calls
//! it between its steps.
void CheckInterrupted();

//! What a command runs with. The database and the host's session are opened
//! on first use; a new database gets the schema and the demo data.
class CommandContext {
 public:
  explicit CommandContext(FrameOptions options);
  ~CommandContext();

  const FrameOptions& Options() const { return options_; }
  const std::vector<std::string>& Args() const { return options_.args; }
  //! A file in the output folder.
  std::string OutPath(const std::string& name) const;

  //! The host: database, server and session (opened on first use). The
  //! database user KAVRO_DEMO is (re)created with a password drawn at random
  //! for this run, so no password is built in.
  HostStandIn& Host();
  //! Writes the host's session rows (language, company, server, user,
  //! password) and hands the session to lib with DBSync, as the host does
  //! before it calls an export. params() lists what was written.
  void Connect(PatchLibrary& lib);
  //! The session rows Connect writes, the password masked ("********").
  std::vector<std::pair<std::string, std::string>> ShownParameters() const;

  //! Where the command writes what a person would read (standard output).
  std::FILE* Out() const { return stdout; }

  //! Tells what the command's committed work is, for result.txt when a
  //! signal stops the run: describe is asked only when some of the run's
  //! work was committed, once the command has ended and its open work was
  //! rolled back; it may read the database (the cancel is held meanwhile)
  //! and returns what was stored in words ("the file F in batch 7 of order
  //! 2401"), or "" when it cannot tell. Without one: "some of its work (N
  //! transactions)".
  void DescribeStored(std::function<std::string()> describe);
  //! What the run has stored, in words (the database it made, the command's
  //! committed work), "" for nothing. For the frame, once the command ended.
  std::string Stored();

 private:
  std::vector<std::pair<std::string, std::string>> Parameters() const;

  FrameOptions options_;
  std::unique_ptr<HostStandIn> host_;
  std::string password_;
  std::function<std::string()> describeStored_;
  bool made_ = false;  //!< this run made the --db file
};

using CommandFn = void (*)(CommandContext&);

struct CommandInfo {
  std::string name;     //!< "open"
  std::string usage;    //!< "open EXPORT [--modal]"
  std::string summary;  //!< one line for the usage text
  CommandFn run = nullptr;
};

//! Adds a command (HOST_COMMAND does this at start-up); returns true.
bool RegisterCommand(CommandInfo info);
//! The command of that name, or nullptr.
const CommandInfo* FindCommand(const std::string& name);
//! Every registered command, by name.
std::vector<CommandInfo> RegisteredCommands();

//! text as a whole number in [min, max] (decimal digits, an optional sign);
//! raises UsageError naming what ("--calls", "an invoice") otherwise, so no
//! value out of range or of another form reaches a command.
int64_t ParseInteger(const std::string& text, const std::string& what, int64_t min, int64_t max);

//! Checks that path, given as what ("--form", "the import file"), is a
//! regular file of at most maxBytes that this user may read; raises
//! UsageError naming it and why otherwise (no such file, a path through a
//! file, no permission, a folder, a device such as /dev/zero, too large).
void RequireInputFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes);
//! RequireInputFile, then the file's bytes.
std::string ReadInputFile(const std::string& path, const std::string& what, std::uintmax_t maxBytes);

//! text with its line breaks (CR, LF) as spaces: a cause on one line of result.txt.
std::string OneLine(std::string text);

//! Reads argv into FrameOptions; raises UsageError on a bad command line
//! ("--help" with anything else included).
FrameOptions ParseCommandLine(int argc, char** argv);
//! The usage text: the options and every registered command.
std::string UsageText();
//! Runs the whole frame (what main does); returns the exit status.
int RunFrame(int argc, char** argv);
//! Puts the handlers of SIGINT and SIGTERM in place (a signal the caller
//! ignores stays ignored). Safe before anything else of the process has
//! started: the program calls it first thing, ahead of every library's
//! start-up; RunFrame calls it again.
void InstallStopHandlers() noexcept;

}  // namespace host

#define HOST_COMMAND_CONCAT2(a, b) a##b
#define HOST_COMMAND_CONCAT(a, b) HOST_COMMAND_CONCAT2(a, b)
//! Registers a command from its own file: HOST_COMMAND(name, usage, summary, function).
#define HOST_COMMAND(name, usage, summary, fn)                                          \
  namespace {                                                                            \
  [[maybe_unused]] const bool HOST_COMMAND_CONCAT(host_command_registered_, __LINE__) = \
      ::host::RegisterCommand({name, usage, summary, fn});                               \
  }
