// The files a benchmark program makes in the temporary folder: named with the
// process id, so two runs at once do not write or remove each other's files,
// and removed with the side files the stand-in keeps beside a database.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/core/Env.h"

namespace bench {

//! name in the temporary folder, prefixed with this process's id.
inline std::string TempPath(const std::string& name) {
  return core::CurrentEnv().TempFolder() + "/" + std::to_string(::getpid()) + "-" + name;
}

//! Removes a database file and the stand-in's side files beside it.
inline void RemoveDb(const std::string& path) {
  for (const char* sfx : {"", "-wal", "-shm", "-integracao", "-integracao-wal", "-integracao-shm", "-sequencias"})
    std::remove((path + sfx).c_str());
}

}  // namespace bench
