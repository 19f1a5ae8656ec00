/*
 * Reads the company selected in the list and stops the user on a bad NF-e access key.
 */
#include "receiving/U_OrdemRecebimentoRegras.h"

#include <cmath>

#include "framework/Recusa.h"
#include "platform/core/Env.h"
#include "platform/core/Format.h"
#include "receiving/U_KAVRO_Recebimento.h"

namespace recebimento {

core::Variant EmpresaSelecionada(const data::Query& empresas) {
  if (!empresas.Active() || empresas.IsEmpty()) return core::Variant::Null();
  return empresas.FieldByName("CODIGO_EMPRESA").Value();
}

void ValidaChaveAcessoNFe(const std::string& chave, ui::Control* foco) {
  const std::string aparada = core::Trim(chave);
  if (aparada.empty()) return;
  // Drops the time of day, so 45000.75 becomes 45000 and the key is checked against a whole date.
  const core::TDateTime hoje = std::floor(core::CurrentEnv().Now());
  const std::string linhas = ConfereChaveAcesso(aparada, 0, "", hoje, 55, 0, 0, "");
  // An empty result means that the check found nothing to report.
  if (linhas.empty()) return;
  cadastro::Recusa("Atenção! " + linhas + ". Por favor, verifique!", foco);
}

}  // namespace recebimento
