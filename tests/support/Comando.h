// A command run through the shell for the tests of the programs: what it
// wrote (as the command line redirects it) and how it ended. Header only.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct Rodada {
  int status = -1;     //!< the exit status; 128 + the signal when one ended it
  std::string output;  //!< what the command wrote to the pipe
};

//! Runs command with /bin/sh and reads its standard output to the end.
inline Rodada RodaComando(const std::string& command) {
  Rodada r;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
  return r;
}

}  // namespace testsupport
