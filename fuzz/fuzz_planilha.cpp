// The traceability spreadsheet reader on any file: the input is written to a
// file and read as the import reads it (the first 13 columns). Whatever the
// file holds, the reader gives the sheet's cells or refuses the file with
// core::Exception; it never crashes, and the bounds of cells and text keep
// it within the fuzzer's memory.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Exceptions.h"
#include "receiving/LeitorPlanilha.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t n) {
  static const std::string arquivo =
      (std::filesystem::temp_directory_path() / ("fuzz-planilha-" + std::to_string(::getpid()))).string();
  std::ofstream(arquivo, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(dados),
                                                                    static_cast<std::streamsize>(n));
  try {
    const planilha::Planilha p = planilha::Planilha::Abre(arquivo, 13);
    for (int l = 1; l <= std::min(p.UltimaLinha(), 50); ++l)
      for (int c = 1; c <= 13; ++c) (void)p.Celula(l, c);
  } catch (const core::Exception&) {
  }
  return 0;
}
