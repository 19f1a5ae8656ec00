/*
 * Holds one shared set of order-file routines, replaced whole at each registration, and refuses
 * layout ids of zero or below.
 */
#include "receiving/U_OrdemRecebimentoDetalheArquivo.h"

#include <utility>

#include "framework/Recusa.h"

namespace recebimento {

namespace {

// Built on first call, so a static initialiser in another unit can already register.
ArquivoDaOrdem& Registradas() {
  static ArquivoDaOrdem rotinas;
  return rotinas;
}

}  // namespace

void ExigeLayoutArquivo(double idLayout) {
  if (idLayout <= 0) {
    cadastro::Recusa("É Necessário configurar um layout de arquivo no cadastro do fornecedor!");
  }
}

// The constant result lets a variable's initialiser make this call.
bool RegistraArquivoDaOrdem(ArquivoDaOrdem rotinas) {
  Registradas() = std::move(rotinas);
  return true;
}

const ArquivoDaOrdem& ArquivoDaOrdemRegistrado() { return Registradas(); }

}  // namespace recebimento
