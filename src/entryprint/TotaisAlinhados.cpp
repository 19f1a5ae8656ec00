// The totals block of the own-issued continuous forms (see TotaisAlinhados.h).
#include "entryprint/TotaisAlinhados.h"

#include <string>

#include "platform/core/Format.h"
#include "platform/data/Query.h"
#include "services/Rotinas.h"

namespace entryprint {

namespace {

std::string Texto(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

// Turns one table entry into its text, read from the current header row. Only the money and weight
// cases use c.largura, so entries of other kinds can leave it out.
std::string TextoDoCampo(const CampoTotal& c, const data::DataSet& cab) {
  auto moeda = [&](const char* coluna) { return PreencheEsquerda(Moeda(Valor(cab, coluna)), c.largura); };
  auto peso = [&](const char* coluna) {
    return PreencheEsquerda(core::FormatFloat("#,##0.000", Valor(cab, coluna)), c.largura);
  };
  switch (c.total) {
    case Total::BaseIcms: return moeda("BASE_ICMS");
    // The column names here must match those the header query yields; the Tavelmo layout passes
    // IMPOSTO_ICMS and INSCRICAO_ESTADUAL_TRANSP to AbreCabecalhoTela for this reason.
    case Total::ValorIcms: return moeda("IMPOSTO_ICMS");
    case Total::TotalProdutos: return moeda("TOTAL_PRODUTOS");
    case Total::Frete: return moeda("FRETE");
    case Total::ValorTotal: return moeda("VALOR_TOTAL");
    // Reads no column and ignores the width; a layout can repeat it, as Tavelmo does for five
    // boxes.
    case Total::Zero: return "0,00";
    case Total::Transportadora: return Texto(cab, "RAZAO_SOCIAL_TRANSPORTADORA");
    case Total::TipoFrete: return Texto(cab, "TIPO_FRETE");
    case Total::UfTransportadora: return Texto(cab, "UF_TRANSPORTADORA");
    case Total::CnpjTransportadora: return Texto(cab, "CGC_TRANSPORTADORA");
    case Total::EnderecoTransportadora: return Texto(cab, "ENDERECO_TRANSPORTADORA");
    case Total::CidadeTransportadora: return Texto(cab, "CIDADE_TRANSPORTADORA");
    case Total::InscricaoTransportadora: return Texto(cab, "INSCRICAO_ESTADUAL_TRANSP");
    case Total::Volumes: return Texto(cab, "QUANTIDADE_VOLUMES");
    case Total::Especie: return Texto(cab, "ESPECIE_VOLUMES");
    case Total::PesoBruto: return peso("PESO_BRUTO");
    case Total::PesoLiquido: return peso("PESO_LIQUIDO");
  }
  // Reached only by a value without a case above, which yields empty text.
  return {};
}

}  // namespace

// Prints in table order without moving the header's cursor, so the caller must have it on the
// invoice's row. Tavelmo's first entry, for example, puts BASE_ICMS at {42, 8} with width 12. An
// empty table prints nothing.
void ImprimeTotaisAlinhados(const Pagina& p, std::span<const CampoTotal> campos, const data::DataSet& cabecalho) {
  for (const CampoTotal& c : campos) p.Texto(c.posicao, TextoDoCampo(c, cabecalho));
}

}  // namespace entryprint
