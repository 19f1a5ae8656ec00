// sql: runs the statements of standard input through the host's session,
// cut as the stand-in's own SQL tool cuts them (oradb::ScriptReader: ";" at a
// line's end ends a statement, a line holding only "/" a block). Rows print tab-separated; a failing statement prints
// "ERROR: " and its text, and the command fails after the rest have run.
// Standard input that cannot be read (a folder) fails the command naming
// the failure, before any statement runs; one closed when the program
// started is a usage error, as the stand-in's SQL tool has it.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "host/CommandFrame.h"
#include "platform/core/StandardStreams.h"
#include "platform/core/Stop.h"
#include "platform/oradb/Display.h"
#include "platform/oradb/ScriptReader.h"

namespace {

std::string LeEntrada() {
  std::string texto;
  char bloco[65536];
  core::StopHereForTest("sql-input");
  for (;;) {
    const ssize_t n = core::ReadUnlessStopped(STDIN_FILENO, bloco, sizeof bloco);
    if (n > 0) {
      texto.append(bloco, static_cast<size_t>(n));
      host::CheckInterrupted();  // a long script's reading stops at a signal too
    } else if (n == 0) {
      return texto;
    } else if (errno == EINTR) {
      host::CheckInterrupted();  // a stop signal ends the wait for input, even one just before it
    } else {
      throw core::Exception(std::string("cannot read the statements from standard input: ") + std::strerror(errno));
    }
  }
}

void RunSql(host::CommandContext& ctx) {
  const bool header = ctx.Args().size() == 1 && ctx.Args()[0] == "--header";
  if (!ctx.Args().empty() && !header) throw host::UsageError("sql takes only --header");
  if (core::StandardInputWasClosed()) throw host::UsageError(core::StandardInputError());
  const std::string script = LeEntrada();
  oradb::Session& session = ctx.Host().Session();
  std::FILE* out = ctx.Out();
  int failed = 0;
  std::string lastError;
  const std::vector<std::string> statements = oradb::ReadStatements(script, host::CheckInterrupted);
  // For a run stopped by a signal: the last statement whose work was committed.
  auto lastStored = std::make_shared<size_t>(0);
  ctx.DescribeStored([lastStored, total = statements.size()]() -> std::string {
    if (*lastStored == 0) return "";
    return "the work of its statements up to statement " + std::to_string(*lastStored) + " of " + std::to_string(total);
  });
  for (size_t n = 0; n < statements.size(); ++n) {
    const std::string& sql = statements[n];
    host::CheckInterrupted();
    const uint64_t committed = session.GetServer().CommittedWrites();
    try {
      oradb::Result r = session.Execute(sql);
      if (header && !r.columns.empty()) {
        for (size_t i = 0; i < r.columns.size(); ++i) std::fprintf(out, "%s%s", i ? "\t" : "", r.columns[i].name.c_str());
        std::fprintf(out, "\n");
      }
      for (const auto& row : r.rows) {
        for (size_t i = 0; i < row.size(); ++i)
          std::fprintf(out, "%s%s", i ? "\t" : "",
                       oradb::DisplayValue(row[i], r.columns[i].type, session.State()).c_str());
        std::fprintf(out, "\n");
      }
    } catch (const core::Exception& e) {
      std::fprintf(out, "ERROR: %s\n", e.what());
      lastError = e.what();
      ++failed;
    }
    if (session.GetServer().CommittedWrites() != committed) *lastStored = n + 1;
  }
  if (failed > 0)
    throw core::Exception(std::to_string(failed) + " statement(s) failed; the last: " + lastError);
}

}  // namespace

HOST_COMMAND("sql", "sql [--header] < STATEMENTS", "runs statements through the host's session", RunSql)
