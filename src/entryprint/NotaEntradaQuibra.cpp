// The Quibra layout (see NotaEntradaCliente.h): the printer dialog right
// after the report opens, on every call; the entry mark only when the
// company's sales parameters ask for it; the duplicates run together on one
// line; every item field printed, zero included.
#include <memory>
#include <string>

#include "entryprint/LayoutNotaEntrada.h"
#include "entryprint/NotaEntradaCliente.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"

namespace entryprint {

namespace {

constexpr int kLimiteItens = 13;
constexpr Posicao kMarca{8, 119};
constexpr Posicao kDuplicatas{24, 9};
constexpr Posicao kRodape{68, 107};
constexpr Posicao kObservacoes{41, 7};

//! Header, totals and carrier of the form; the entry mark, the duplicates,
//! the items and the number at the foot are the layout's own.
constinit const LayoutNotaEntrada kQuibra{
    .nome = "ImprimeNotaEntradaQuibra",
    .colunas = 170, .linhas = 72, .lpp = print::Seis, .parte = Parte::Fornecedor,
    .marca = {}, .numero = {7, 150}, .naturezaDescricao = {14, 8}, .naturezaCodigo = {14, 52},
    .razaoSocial = {17, 9}, .documento = {17, 115}, .emissao = {17, 150},
    .endereco = {19, 9}, .bairro = {}, .cep = {19, 128}, .entrada = {19, 150},
    .cidade = {21, 9}, .fone = {21, 70}, .uf = {21, 98}, .inscricao = {21, 120}, .hora = {},
    .primeiroItem = 28, .limite = kLimiteItens,
    .totais = {.baseIcms = {45, 26}, .valorIcms = {45, 60}, .zero1 = {45, 90}, .zero2 = {45, 120}, .totalProdutos = {45, 148},
               .frete = {47, 26}, .zero3 = {47, 60}, .zero4 = {47, 90}, .valorIpi = {47, 120}, .valorTotal = {47, 148},
               .transportadora = {50, 9}, .tipoFrete = {50, 92}, .placa = {50, 103}, .documentoTransportadora = {50, 138},
               .enderecoTransportadora = {52, 9}, .cidadeTransportadora = {52, 79}, .ufTransportadora = {52, 122},
               .inscricaoTransportadora = {52, 138},
               .volumes = {54, 20}, .especie = {54, 34}, .pesoBruto = {54, 130}, .pesoLiquido = {54, 152}},
    .estiloNumero = print::Comp12,
};

std::string Texto(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

//! IMPRIME_TIPO_NOTA of the company's sales parameters (0 without a row).
double TipoNota(double empresa) {
  auto q = cadastro::Consulta("");
  q->SQL().Add("SELECT * FROM KAVRO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  AbreComNota(*q, "CODIGO_EMPRESA", empresa);
  return q->Eof() ? 0 : Valor(*q, "IMPRIME_TIPO_NOTA");
}

//! Every duplicate as number - due date - value, run together.
std::string TextoDuplicatas(data::Query& q) {
  std::string texto;
  for (q.First(); !q.Eof(); q.Next())
    texto += Texto(q, "NUMERO_TITULO") + " - " + Texto(q, "DATA_VENCIMENTO") + " - " + Moeda(Valor(q, "VALOR"));
  return texto;
}

//! The items with the item's own unit value, by material name.
std::unique_ptr<data::Query> AbreItens(double nota) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add("SELECT I.QUANTIDADE_UND,");
  s.Add("       I.UNIDADE_ENTRADA, I.VALOR_UNITARIO, I.VALOR_TOTAL, I.CODIGO_MATERIAL,");
  s.Add("       NVL(I.DETALHES, M.NOME) DESCRICAO, C.CODIGO_NCM, I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO,");
  s.Add("       I.ICMS ALIQUOTA_ICMS");
  s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M, KAVRO_FIS.CLASSIFICACAO_FISCAL C ");
  s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
  s.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL");
  s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
  s.Add(" ORDER BY M.NOME");
  AbreComNota(*q, "SEQUENCIAL_NOTA_ENTRADA", nota);
  return q;
}

// An item line: every field, zero included.
void ImprimeItemQuibra(const Pagina& p, int linha, const data::DataSet& i) {
  p.Texto(linha, 6, Texto(i, "CODIGO_MATERIAL"));
  p.Texto(linha, 18, core::Copy(Texto(i, "DESCRICAO"), 1, 40));
  p.Texto(linha, 91, Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"));
  p.Texto(linha, 99, Texto(i, "UNIDADE_ENTRADA"));
  p.Texto(linha, 110, core::FormatFloat("00#.###", Valor(i, "QUANTIDADE_UND")));
  p.Texto(linha, 122, Moeda10(Valor(i, "VALOR_UNITARIO")));
  p.Texto(linha, 148, Moeda10(Valor(i, "VALOR_TOTAL")));
  p.Texto(linha, 159, core::FormatFloat("##0.00", Valor(i, "ALIQUOTA_ICMS")));
}

}  // namespace

}  // namespace entryprint

void ImprimeNotaEntradaQuibra(ui::Component* /*owner*/, print::CharPrinter* rdprint, double nota) {
  using namespace entryprint;
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  const LayoutNotaEntrada& l = kQuibra;
  auto cabecalho = cadastro::Consulta("");
  MontaCabecalho(*cabecalho, l.parte, "");
  AbreComNota(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA", nota);
  auto duplicatas = cadastro::Consulta("");
  MontaDuplicatas(*duplicatas, "");
  AbreComNota(*duplicatas, "SEQUENCIAL_NOTA_ENTRADA", nota);
  const double tipoNota = cabecalho->Eof() ? 0 : TipoNota(Valor(*cabecalho, "CODIGO_EMPRESA"));

  print::CharPrinter& rd = *rdprint;
  ConfiguraPagina(rd, l);
  print::CharPrintGuard guarda(rd);
  rd.Abrir();
  // The printer dialog on every call; Cancel has discarded the report.
  if (!rd.Setup()) throw core::EAbort();

  const Pagina p(rd);
  for (; !cabecalho->Eof(); cabecalho->Next()) {
    const data::DataSet& cab = *cabecalho;
    if (tipoNota == 2 || tipoNota == 3) p.Texto(kMarca, "XX");
    ImprimeCabecalhoNota(p, l, cab);
    p.Texto(kDuplicatas, TextoDuplicatas(*duplicatas));

    auto itens = AbreItens(nota);
    int contagem = 0;
    for (; !itens->Eof(); itens->Next(), ++contagem) ImprimeItemQuibra(p, l.primeiroItem + contagem, *itens);
    if (contagem > l.limite) RecusaItensDemais();
    // The observations as stored, line breaks included.
    ImprimeObservacoesEmTresFatias(p, kObservacoes, Texto(cab, "OBSERVACOES"));
    ImprimeTotaisNota(p, l.totais, cab);
    p.Estilo(kRodape, core::FormatFloat("000000", Valor(cab, "NOTA_ENTRADA")), print::Comp12);

    EncerraNota(rd, "", nota);
  }
}
