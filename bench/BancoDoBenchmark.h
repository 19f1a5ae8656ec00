// The database of a benchmark program: a stand-in file in a folder of its own
// under the temporary folder, with the library loaded over it (LANGUAGE 1,
// user KAVRO_TESTE) and filled once. A benchmark and its floor share it;
// main() releases it once both have run, and its folder goes with it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/LibraryFixture.h"

namespace bench {

struct BancoDoBenchmark {
  std::filesystem::path pasta;
  std::string arquivo;  //!< the database file, in pasta
  std::unique_ptr<testsupport::LibraryFixture> lib;
};

namespace detalhe {
inline std::unique_ptr<BancoDoBenchmark>& BancoAtual() {
  static std::unique_ptr<BancoDoBenchmark> banco;
  return banco;
}
}  // namespace detalhe

//! The program's database: the first call empties the folder pasta under the
//! temporary folder, makes the file arquivo in it, loads the library over it
//! and runs preenche once; later calls return the same database.
inline BancoDoBenchmark& PreparaBanco(const std::string& pasta, const std::string& arquivo,
                                      const std::function<void(testsupport::LibraryFixture&)>& preenche) {
  std::unique_ptr<BancoDoBenchmark>& banco = detalhe::BancoAtual();
  if (!banco) {
    banco = std::make_unique<BancoDoBenchmark>();
    banco->pasta = std::filesystem::temp_directory_path() / pasta;
    std::filesystem::remove_all(banco->pasta);
    std::filesystem::create_directories(banco->pasta);
    banco->arquivo = (banco->pasta / arquivo).string();
    banco->lib = std::make_unique<testsupport::LibraryFixture>(
        testsupport::LibraryFixture::Parameters{{"LANGUAGE", "1"}}, "KAVRO_TESTE", banco->arquivo);
    preenche(*banco->lib);
  }
  return *banco;
}

//! Whether the program's database has been made.
inline bool BancoPreparado() { return detalhe::BancoAtual() != nullptr; }

//! Releases the program's database and removes its folder; nothing when none was made.
inline void LiberaBanco() {
  std::unique_ptr<BancoDoBenchmark>& banco = detalhe::BancoAtual();
  if (!banco) return;
  const std::filesystem::path pasta = banco->pasta;
  banco.reset();
  std::filesystem::remove_all(pasta);
}

}  // namespace bench
