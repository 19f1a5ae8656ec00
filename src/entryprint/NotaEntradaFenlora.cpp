// The goods-and-services layout (see NotaEntradaFenlora.h).
#include "entryprint/NotaEntradaFenlora.h"

#include <memory>
#include <string>
#include <vector>

#include "entryprint/LayoutNotaEntrada.h"
#include "entryprint/LinhasTransporte.h"
#include "entryprint/NumeraNotaEntrada.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"

namespace entryprint {

namespace {

// Prints an entry invoice on a form with two item areas, goods above and services below. The
// exported routine opens the header query, sets up the printer and, for each header row, hands two
// item queries to a Fenlora object. Its loop prints at most one goods row a pass, then a block of
// services once the goods area is full, done or waiting. Both steps share the remaining counts,
// the line counters and the running totals, which the page break uses for its carry lines before
// it resets the lines. Observations, totals and the printed flag follow the loop, in that order.
constexpr const char* kTrace = "/*PRG #8153*/ ";

// The two item areas: where each starts and how many lines a page gives it.
constexpr int kPrimeiraLinhaProdutos = 26;
constexpr int kPrimeiraLinhaServicos = 42;
constexpr int kLinhasProdutosPorPagina = 10;
// A page gets one block of services, because ImprimeServicos breaks the page whenever rows are
// left after it. This is therefore the page's limit too, and unlike the goods limit it does not
// count the carry-in line.
constexpr int kServicosPorChamada = 13;
//! The last goods row waits while more services than this are left.
constexpr int kServicosComUltimoProduto = 12;
constexpr int kColunaTransporte = 28;
constexpr int kColunaDeTransporte = 2;
constexpr Posicao kValorIss{48, 84};
constexpr Posicao kTotalServicos{53, 84};
constexpr Posicao kCanhoto{84, 87};

//! Header, totals, carrier and volumes of the form (the frame's blocks).
constinit const LayoutNotaEntrada kFenlora{
    .nome = "ImprimeNotaEntradaFenlora",
    .colunas = 166, .linhas = 88, .lpp = print::Oito, .parte = Parte::Fornecedor,
    .marca = {4, 74}, .numero = {3, 86}, .naturezaDescricao = {11, 1}, .naturezaCodigo = {11, 33},
    .razaoSocial = {14, 2}, .documento = {14, 63}, .emissao = {14, 86},
    .endereco = {16, 2}, .bairro = {16, 49}, .cep = {16, 73}, .entrada = {16, 86},
    .cidade = {18, 2}, .fone = {18, 45}, .uf = {18, 59}, .inscricao = {18, 63}, .hora = {},
    .totais = {.baseIcms = {58, 8}, .valorIcms = {58, 24}, .zero1 = {58, 50}, .zero2 = {58, 70}, .totalProdutos = {58, 82},
               .frete = {60, 8}, .zero3 = {60, 24}, .zero4 = {}, .valorIpi = {60, 70}, .valorTotal = {60, 82},
               .transportadora = {63, 4}, .tipoFrete = {63, 56}, .placa = {}, .documentoTransportadora = {63, 75},
               .enderecoTransportadora = {65, 4}, .cidadeTransportadora = {65, 48}, .ufTransportadora = {65, 70},
               .inscricaoTransportadora = {65, 75},
               .volumes = {67, 10}, .especie = {67, 20}, .pesoBruto = {67, 72}, .pesoLiquido = {67, 85}},
    .estiloNumero = 0,
};

//! The totals boxes filled on a page that is not the last.
constexpr Asterisco kAsteriscos[] = {
    {58, 8, "******"}, {58, 24, "******"}, {58, 50, "******"}, {58, 70, "******"}, {58, 82, "******"},
    {60, 8, "******"}, {60, 24, "******"}, {60, 50, "******"}, {60, 70, "******"}, {60, 82, "******"},
    {63, 4, "****************"}, {63, 56, "*"}, {63, 60, "********"}, {63, 75, "********"},
    {65, 4, "****************"}, {65, 48, "****************"}, {65, 70, "**"}, {65, 75, "*********"},
    {67, 10, "***"}, {67, 20, "*****"}, {67, 72, "*******"}, {67, 85, "*******"},
};

std::string Campo(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

// The SQL must be complete before AbreComNota opens it with the invoice bound. The caller owns the
// query and keeps it alive while a Fenlora object prints from it.
std::unique_ptr<data::Query> AbreItens(double sequencial, bool servicos) {
  auto q = cadastro::Consulta("");
  MontaItensFenlora(*q, servicos);
  AbreComNota(*q, "SEQUENCIAL_NOTA_ENTRADA", sequencial);
  return q;
}

//! One figure of the invoice's services: their total, or the ISS credited (tax type 11).
double TotalServicos(double sequencial, bool iss) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  if (iss) {
    s.Add(std::string("SELECT ") + kTrace + "SUM(NVL(T.IMPOSTO_CREDITADO,0)) VALOR_ISS ");
    s.Add("  FROM KAVRO_MAT.TRIBUTACAO_ENTRADA T ");
    s.Add(" WHERE T.CODIGO_TIPO_IMPOSTO = 11 ");
    s.Add("   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ");
  } else {
    // The material is joined for its type alone: the same 'S' filter as in the services query
    // makes this total cover the rows of the lower area.
    s.Add(std::string("SELECT ") + kTrace + "SUM(I.VALOR_TOTAL) TOTAL_SERVICO");
    s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M");
    s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
    s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    s.Add("   AND M.TIPO_MATERIAL = 'S' ");
  }
  AbreComNota(*q, "SEQUENCIAL_NOTA_ENTRADA", sequencial);
  // Read by position because the two queries name their column differently. A SUM without GROUP BY
  // returns one row even when nothing matches, so there is a row to read.
  return q->Fields()[0].AsFloat();
}

//! A number column printed only when its own value is above 0.
void Numero(const Pagina& p, int linha, int coluna, double valor, const std::string& texto) {
  // Zero and negative values leave the column blank.
  if (valor > 0) p.Texto(linha, coluna, texto);
}

//! One invoice on the form: the two areas' page state and the blocks.
class Fenlora {
 public:
  Fenlora(const Pagina& p, const data::DataSet& cab, data::Query& produtos, data::Query& servicos)
      : p_(p), cab_(cab), produtos_(produtos), servicos_(servicos), numero_(Valor(cab, "NOTA_ENTRADA")) {}

  void Imprime() {
    ImprimeCabecalhoNota(p_, kFenlora, cab_);
    // The loop runs on these counts and not on Eof, so RecordCount must give the full number of
    // rows here.
    produtosRestantes_ = produtos_.RecordCount();
    servicosRestantes_ = servicos_.RecordCount();
    // Kept as a flag because the count itself is down to 0 when the services boxes are printed
    // after the loop.
    temServicos_ = servicosRestantes_ > 0;
    produtos_.First();
    servicos_.First();
    while (produtosRestantes_ > 0 || servicosRestantes_ > 0) {
      // Each printed row and each page break raises passos_. A pass that leaves it unchanged would
      // repeat for ever, so it ends in an exception instead.
      const int antes = passos_;
      PassoProdutos();
      ImprimeServicos();
      if (passos_ == antes) throw core::Exception("Impressão da nota " + NumeroImpresso(numero_) + ": nenhuma linha impressa.");
    }
    // Both counts are 0 here, so this is the last page. An invoice without items comes straight
    // here and gets header, observations and totals on one page.
    ImprimeObservacoes();
    if (temServicos_) {
      const double sequencial = Valor(cab_, "SEQUENCIAL_NOTA_ENTRADA");
      p_.Texto(kTotalServicos, AlinhaDireita(Moeda(TotalServicos(sequencial, false)), 10));
      p_.Texto(kValorIss, AlinhaDireita(Moeda(TotalServicos(sequencial, true)), 10));
    }
    ImprimeTotaisNota(p_, kFenlora.totais, cab_);
    p_.Texto(kCanhoto, core::FormatFloat("000000", numero_));
  }

 private:
  // One goods row, unless the last one waits for the services to fit under it.
  void PassoProdutos() {
    if (produtosRestantes_ == 0 || UltimoProdutoEspera()) return;
    // The total runs from the first page and is not reset by a page break, so a carry line
    // includes all earlier pages.
    totalProdutos_ += Valor(produtos_, "VALOR_TOTAL");
    ImprimeProduto();
    ++produtosPagina_;
    produtos_.Next();
    ++linhaProdutos_;
    --produtosRestantes_;
    ++passos_;
  }

  // Keeps a goods row back for the final page. With 1 goods row and 20 services, 13 services are
  // printed and the page breaks; the 7 left are within the limit, so the goods row comes next with
  // those services in the area below.
  bool UltimoProdutoEspera() const {
    return produtosRestantes_ == 1 && servicosRestantes_ > kServicosComUltimoProduto;
  }

  // The service block when the goods area is full or done (or the last goods
  // row waits for services to leave), then the page break when anything is left.
  void ImprimeServicos() {
    // While the goods area has room the pass ends here. With 12 goods and no services, nine passes
    // return early, the tenth fills the area and breaks the page with two rows left.
    const bool bloco =
        produtosRestantes_ == 0 || produtosPagina_ >= kLinhasProdutosPorPagina || UltimoProdutoEspera();
    if (!bloco) return;
    int nestaChamada = 0;
    while (servicosRestantes_ > 0 && nestaChamada < kServicosPorChamada) {
      // The last service waits for the last page of goods.
      if (produtosRestantes_ > 0 && servicosRestantes_ == 1) break;
      ++nestaChamada;
      totalServicos_ += Valor(servicos_, "VALOR_TOTAL");
      ImprimeServico();
      servicos_.Next();
      ++linhaServicos_;
      --servicosRestantes_;
      ++passos_;
    }
    if (produtosRestantes_ > 0 || servicosRestantes_ > 0) QuebraPagina();
  }

  // Closes the current page and opens the next. The carry-out lines use the line counters of the
  // old page, so they must be printed before the counters go back to the top of each area.
  void QuebraPagina() {
    // The test is on the amount: goods that are all still waiting, or that have no value, give no
    // carry line.
    if (totalProdutos_ > 0)
      p_.Texto(linhaProdutos_, kColunaTransporte, ATransportar(totalProdutos_));
    if (totalServicos_ > 0)
      p_.Texto(linhaServicos_, kColunaTransporte, ATransportar(totalServicos_));
    // These two boxes are starred apart from kAsteriscos so that they stay blank on an invoice
    // without services.
    if (temServicos_) {
      p_.Texto(kTotalServicos.linha, kTotalServicos.coluna + 2, "******");
      p_.Texto(kValorIss.linha, kValorIss.coluna + 2, "******");
    }
    ImprimeAsteriscos(p_, kAsteriscos);
    p_.Texto(kCanhoto, NumeroImpresso(numero_));
    p_.Rd().NovaPagina();
    ImprimeCabecalhoNota(p_, kFenlora, cab_);
    linhaProdutos_ = kPrimeiraLinhaProdutos;
    linhaServicos_ = kPrimeiraLinhaServicos;
    ++passos_;
    // Every page counts its own goods lines, whether a carry-in opens it or not.
    produtosPagina_ = 0;
    if (totalProdutos_ > 0) {
      p_.Texto(linhaProdutos_, kColunaDeTransporte, DeTransporte(totalProdutos_, 1));
      produtosPagina_ = 1;
      ++linhaProdutos_;
    }
    if (totalServicos_ > 0) {
      p_.Texto(linhaServicos_, kColunaDeTransporte, DeTransporte(totalServicos_, 1));
      ++linhaServicos_;
    }
  }

  void ImprimeProduto() {
    const data::DataSet& q = produtos_;
    const int l = linhaProdutos_;
    p_.Texto(l, 1, AlinhaDireita(Campo(q, "CODIGO_MATERIAL"), 5));
    p_.Texto(l, 11, core::Copy(Campo(q, "DESCRICAO"), 1, 28));
    p_.Texto(l, 57, Campo(q, "CODIGO_SITUACAO_TRIBUTARIA"));
    p_.Texto(l, 62, Campo(q, "UNIDADE_ENTRADA"));
    const double quantidade = Valor(q, "QUANTIDADE_UND"), unitario = Valor(q, "VALOR_UNITARIO");
    const double total = Valor(q, "VALOR_TOTAL"), icms = Valor(q, "ALIQUOTA_ICMS");
    Numero(p_, l, 65, quantidade, AlinhaDireita(core::FormatFloat("#,##0.00", quantidade), 7));
    Numero(p_, l, 74, unitario, AlinhaDireita(Moeda(unitario), 7));
    Numero(p_, l, 84, total, AlinhaDireita(Moeda(total), 10));
    Numero(p_, l, 95, icms, core::FormatFloat("#0", icms));
  }

  void ImprimeServico() {
    const data::DataSet& q = servicos_;
    const int l = linhaServicos_;
    p_.Texto(l, 5, core::Copy(Campo(q, "DESCRICAO"), 1, 28));
    const double quantidade = Valor(q, "QUANTIDADE_UND"), unitario = Valor(q, "VALOR_UNITARIO");
    const double total = Valor(q, "VALOR_TOTAL");
    Numero(p_, l, 50, quantidade, AlinhaDireita(core::FormatFloat("#,##0.00", quantidade), 7));
    Numero(p_, l, 65, unitario, AlinhaDireita(Moeda(unitario), 7));
    Numero(p_, l, 74, total, AlinhaDireita(Moeda(total), 10));
  }

  // The stored lines as they are, from the line after the last goods line.
  void ImprimeObservacoes() {
    const std::vector<std::string> linhas = LinhasGuardadas(Campo(cab_, "OBSERVACOES"));
    for (size_t k = 0; k < linhas.size(); ++k)
      p_.Texto(kPrimeiraLinhaProdutos + produtosPagina_ + static_cast<int>(k), 2, linhas[k]);
  }

  // The references are borrowed: the page, the header row and both queries must outlive this
  // object.
  const Pagina& p_;
  const data::DataSet& cab_;
  data::Query& produtos_;
  data::Query& servicos_;
  const double numero_;
  bool temServicos_ = false;
  // The next free line of each area, which is also where its carry-out goes.
  int linhaProdutos_ = kPrimeiraLinhaProdutos;
  int linhaServicos_ = kPrimeiraLinhaServicos;
  // Goods lines used on this page, carry-in included.
  int produtosPagina_ = 0;
  // Rows still to print over all pages; each falls in step with Next on its query.
  int produtosRestantes_ = 0;
  int servicosRestantes_ = 0;
  double totalProdutos_ = 0;
  double totalServicos_ = 0;
  int passos_ = 0;  //!< lines printed and pages broken
};

}  // namespace

// Builds one SELECT for both areas with the same column names. Items whose material type is none
// of 'P', 'M' and 'S' come out in neither query.
void MontaItensFenlora(data::Query& q, bool servicos) {
  auto& s = q.SQL();
  s.Add(std::string("SELECT ") + kTrace + "I.CODIGO_MATERIAL,");
  // Goods show the item's own details when it has them, and otherwise the material's name;
  // services show the name.
  s.Add(servicos ? "       M.NOME DESCRICAO," : "       DECODE(I.DETALHES,NULL,M.NOME,I.DETALHES) DESCRICAO,");
  s.Add("       I.CODIGO_SITUACAO_TRIBUTARIA, I.UNIDADE_ENTRADA, I.QUANTIDADE_UND,");
  s.Add("       I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, I.ICMS ALIQUOTA_ICMS, C.CODIGO_NCM");
  s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M, KAVRO_VEN.PRODUTO P, KAVRO_FIS.CLASSIFICACAO_FISCAL C");
  s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
  // The outer joins keep items whose material has no product row or no fiscal classification;
  // plain joins would drop them from the form.
  s.Add("   AND P.CODIGO_MATERIAL (+) = M.CODIGO_MATERIAL");
  s.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL");
  s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
  s.Add(servicos ? "   AND M.TIPO_MATERIAL               = 'S' " : "   AND M.TIPO_MATERIAL               IN ('P','M') ");
  s.Add(" ORDER BY M.NOME");
}


}  // namespace entryprint

void ImprimeNotaEntradaFenlora(ui::Component* /*owner*/, print::CharPrinter* rdprint, double nota) {
  using namespace entryprint;
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  auto cabecalho = cadastro::Consulta("");
  MontaCabecalho(*cabecalho, Parte::Fornecedor, kTrace);
  AbreComNota(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA", nota);

  print::CharPrinter& rd = *rdprint;
  // The page size, pitch and preview settings are made before Abrir starts the report.
  rd.TamanhoQteLinhas = kFenlora.linhas;
  rd.TamanhoQteColunas = kFenlora.colunas;
  rd.TamanhoQteLPP = kFenlora.lpp;
  rd.FonteTamanhoPadrao = print::S12cpp;
  rd.UsaGerenciadorImpr = true;
  rd.OpcoesPreview.Preview = true;
  // A failure discards the half-printed report: nothing is previewed.
  print::CharPrintGuard guarda(rd);
  rd.Abrir();

  const Pagina p(rd);
  for (bool primeira = true; !cabecalho->Eof(); cabecalho->Next(), primeira = false) {
    if (!primeira) rd.NovaPagina();
    const double sequencial = cabecalho->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    // Both queries belong to this pass of the loop and live until the invoice is printed.
    auto produtos = AbreItens(sequencial, false);
    auto servicos = AbreItens(sequencial, true);
    Fenlora(p, *cabecalho, *produtos, *servicos).Imprime();
    // Comes after the whole invoice, so an exception while printing skips the flag.
    MarcaImpressa(kTrace, nota);
  }
  rd.Fechar();
}
