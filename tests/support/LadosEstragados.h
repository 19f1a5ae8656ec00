// The ways a database's side file can fail it, for the tests that open such
// a database in process and through the programs: each fault as it is made
// on the file and the words the refusal must give for it. Header only.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

struct LadoEstragado {
  const char* lado;                                //!< the side file's suffix
  void (*estraga)(const std::filesystem::path&);  //!< makes the fault on the side file
  std::string porque;                              //!< what the refusal says of the side file
  bool semPermissao = false;  //!< a permission fault: shows only for a user held back by permissions
};

//! Another program's database made at file: a table of its own.
inline void BancoAlheio(const std::filesystem::path& file) {
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE alheia (x)", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

inline const std::vector<LadoEstragado>& LadosEstragados() {
  namespace fs = std::filesystem;
  static const std::vector<LadoEstragado> casos = {
      {"-integracao", [](const fs::path& f) { fs::remove(f); }, "does not exist"},
      {"-sequencias", [](const fs::path& f) { fs::remove(f); }, "does not exist"},
      {"-integracao", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << std::string(8192, '#'); },
       "is not a database (file is not a database)"},
      {"-sequencias", [](const fs::path& f) { std::ofstream(f, std::ios::trunc) << "KAVRO.SEQ_X 10\n"; },
       "is not a database (file is not a database)"},
      {"-integracao", BancoAlheio, "is a database of another program"},
      {"-sequencias", BancoAlheio, "is a database of another program"},
      {"-sequencias", [](const fs::path& f) { std::ofstream(f, std::ios::trunc); },
       "is an empty file, not a side file of this system"},
      {"-integracao",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "is not a regular file"},
      {"-integracao",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_symlink(f.string() + "-nada", f);
       },
       "is a symbolic link to a file that does not exist"},
      {"-integracao", [](const fs::path& f) { fs::permissions(f, fs::perms::owner_read); },
       "cannot be read and written (Permission denied); give this user read and write permission on it", true},
      {"-sequencias", [](const fs::path& f) { fs::permissions(f, fs::perms::none); },
       "cannot be read and written (Permission denied); give this user read and write permission on it", true},
  };
  return casos;
}

//! The whole refusal of the database at db for the side file's fault c.
inline std::string RecusaDoLado(const std::string& db, const LadoEstragado& c) {
  std::string texto = "ORA-01157: cannot open the database " + db + ": its side file " + db + c.lado + " " + c.porque;
  if (!c.semPermissao)
    texto += "; a database is its three files together: put back the side files that came with " + db + " (" + db +
             "-integracao, " + db + "-sequencias), or name a file that does not exist to make a new database";
  return texto;
}

}  // namespace testsupport
