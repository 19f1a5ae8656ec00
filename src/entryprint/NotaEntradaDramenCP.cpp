// The DramenCP layout (see NotaEntradaCliente.h): one page printed straight
// to the component's port; a first print shows the number the company's
// next invoice will take.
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
#include "services/Rotinas.h"
#include "services/U_KAVRO.h"

namespace entryprint {

namespace {

constexpr const char* kTrace = "/*PRG #7591*/ ";
constexpr int kLimiteItens = 13;
constexpr Posicao kNumero{4, 144};
constexpr Posicao kNumeroRodape{62, 144};
constexpr Posicao kTransportadora{44, 2};
constexpr Posicao kObservacoes{33, 7};

//! Header, items, totals and carrier of the form; the number and the
//! carrier's name are printed apart (the previewed number, the name without accents).
constinit const LayoutNotaEntrada kDramenCP{
    .nome = "ImprimeNotaEntradaDramenCP",
    .colunas = 157, .linhas = 66, .lpp = print::Seis, .parte = Parte::Fornecedor,
    .marca = {4, 124}, .numero = {}, .naturezaDescricao = {9, 2}, .naturezaCodigo = {9, 49},
    .razaoSocial = {12, 2}, .documento = {12, 104}, .emissao = {12, 148},
    .endereco = {14, 4}, .bairro = {}, .cep = {14, 124}, .entrada = {14, 148},
    .cidade = {16, 4}, .fone = {16, 66}, .uf = {16, 95}, .inscricao = {16, 106}, .hora = {},
    .primeiroItem = 19, .limite = kLimiteItens,
    .item = {.codigo = 2, .descricao = 12, .unidade = 81, .quantidade = 87, .unitario = 100, .total = 120, .aliquota = 136},
    .totais = {.baseIcms = {39, 12}, .valorIcms = {39, 44}, .zero1 = {39, 80}, .zero2 = {39, 110}, .totalProdutos = {39, 138},
               .frete = {41, 12}, .zero3 = {41, 44}, .zero4 = {41, 80}, .valorIpi = {41, 110}, .valorTotal = {41, 138},
               .transportadora = {}, .tipoFrete = {44, 99}, .placa = {44, 102}, .documentoTransportadora = {44, 128},
               .enderecoTransportadora = {46, 2}, .cidadeTransportadora = {46, 82}, .ufTransportadora = {46, 120},
               .inscricaoTransportadora = {46, 128},
               .volumes = {48, 12}, .especie = {48, 20}, .pesoBruto = {48, 116}, .pesoLiquido = {48, 142}},
};

//! The number the company's next invoice will take: one above the highest
//! counted invoice (not of origin 'D'; 'NF' invoices, or those of the
//! parameter row's species and series when it controls the numbering); 0
//! without a parameter row. Nothing is stored.
double ProximoNumero(double empresa) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add(std::string(" SELECT ") + kTrace + "DECODE(p.controla_numeracao_nota, 1, b_nota_entrada, a_nota_entrada ) nota_entrada, ");
  s.Add("        a.a_nota_entrada, b.b_nota_entrada");
  s.Add("   FROM (SELECT NVL(MAX(ne.nota_entrada), 0) + 1 a_nota_entrada");
  s.Add("           FROM kavro_mat.nota_entrada ne");
  s.Add("          WHERE ne.codigo_empresa = :empresa");
  s.Add("            AND ne.especie = 'NF'");
  s.Add("            AND NVL(ne.origem, ' ') <> 'D') a,");
  s.Add("        (SELECT NVL(MAX(ne.nota_entrada), 0) + 1 b_nota_entrada");
  s.Add("           FROM kavro_mat.nota_entrada ne, kavro_ven.parametros pn");
  s.Add("          WHERE ne.codigo_empresa = :empresa");
  s.Add("            AND pn.codigo_empresa = ne.codigo_empresa");
  s.Add("            AND ne.especie = pn.especie");
  s.Add("            AND ne.serie = pn.serie");
  s.Add("            AND NVL(ne.origem, ' ') <> 'D') b,");
  s.Add("        kavro_ven.parametros p");
  s.Add("  WHERE p.codigo_empresa = :empresa");
  q->ParamByName("empresa").SetAsFloat(empresa);
  q->Open();
  return q->Eof() ? 0 : q->FieldByName("nota_entrada").AsFloat();
}

}  // namespace

}  // namespace entryprint

void ImprimeNotaEntradaDramenCP(ui::Component* /*owner*/, print::CharPrinter* rdprint, double nota) {
  using namespace entryprint;
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  const LayoutNotaEntrada& l = kDramenCP;
  auto cabecalho = cadastro::Consulta("");
  MontaCabecalho(*cabecalho, l.parte, kTrace);
  AbreComNota(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA", nota);

  print::CharPrinter& rd = *rdprint;
  ConfiguraPagina(rd, l);
  rd.UsaGerenciadorImpr = false;
  print::CharPrintGuard guarda(rd);
  rd.Abrir();

  const Pagina p(rd);
  for (; !cabecalho->Eof(); cabecalho->Next()) {
    const data::DataSet& cab = *cabecalho;
    // A first print shows the number the next invoice will take.
    double numero = cab.FieldByName("NOTA_ENTRADA").AsFloat();
    if (cab.FieldByName("USO_INTERNO").AsString() != "I")
      numero = ProximoNumero(cab.FieldByName("CODIGO_EMPRESA").AsFloat());
    const std::string impresso = core::FormatFloat("000000", numero);
    ImprimeCabecalhoNota(p, l, cab);
    p.Estilo(kNumero, impresso, print::Comp12);

    auto itens = cadastro::Consulta("");
    MontaItens(*itens, kTrace);
    AbreComNota(*itens, "SEQUENCIAL_NOTA_ENTRADA", nota);
    int linha = l.primeiroItem;
    int contagem = 0;
    for (; !itens->Eof(); itens->Next(), ++linha, ++contagem) ImprimeItem(p, linha, l.item, *itens);
    if (contagem > l.limite) RecusaItensDemais();

    // The observations' stored lines joined into one text.
    ImprimeObservacoesEmTresFatias(p, kObservacoes, JuntaLinhas(cab.FieldByName("OBSERVACOES").AsString()));
    ImprimeTotaisNota(p, l.totais, cab);
    p.Texto(kTransportadora, RemoveAcentos(cab.FieldByName("RAZAO_SOCIAL_TRANSPORTADORA").AsString()));
    p.Estilo(kNumeroRodape, impresso, print::Comp12);

    EncerraNota(rd, kTrace, nota);
  }
}
