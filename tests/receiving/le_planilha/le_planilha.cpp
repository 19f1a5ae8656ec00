// Reads one spreadsheet as the traceability import does (its first 13
// columns) and prints "lida" with the texts of the cells A1 to C2, each after
// a "|", or the message of the refusal; with "--espaco" instead of a file,
// prints the address space it takes in bytes. A test runs it under a bound
// of address space, as a shell's `ulimit -v` sets it, the whole program
// counting.
#include <fstream>
#include <iostream>
#include <string>

#include "platform/core/Exceptions.h"
#include "receiving/LeitorPlanilha.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: le_planilha FILE | --espaco\n";
    return 2;
  }
  const std::string arquivo = argv[1];
  if (arquivo == "--espaco") {
    std::ifstream status("/proc/self/status");
    for (std::string linha; std::getline(status, linha);)
      if (linha.rfind("VmSize:", 0) == 0) std::cout << std::stoull(linha.substr(7)) * 1024;
    return 0;
  }
  try {
    const planilha::Planilha p = planilha::Planilha::Abre(arquivo, 13);
    std::string r = "lida";
    for (int l = 1; l <= 2; ++l)
      for (int c = 1; c <= 3; ++c) r += "|" + p.Celula(l, c);
    std::cout << r;
  } catch (const core::Exception& e) {
    std::cout << e.what();
  }
  return 0;
}
