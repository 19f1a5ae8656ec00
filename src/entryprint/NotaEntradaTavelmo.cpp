// The Tavelmo continuous layout (see NotaEntradaCliente.h): an own-issued
// invoice of the screen's client over as many pages as its items need, the
// page header on every page, carried totals at the foot of a full page and at
// the head of the next, the totals on the last page. The number is issued
// (not printed) on the first print.
#include <memory>
#include <string>
#include <vector>

#include "entryprint/CabecalhoTela.h"
#include "entryprint/LayoutNotaEntrada.h"
#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NumeraNotaEntrada.h"
#include "entryprint/TotaisAlinhados.h"
#include "entryprint/TransportePaginas.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "services/Rotinas.h"

namespace entryprint {

namespace {

constexpr int kLinhaAntesDosItens = 21;
constexpr int kLinhaAntesDosItensContinuacao = 22;
constexpr int kItensPorPagina = 14;
constexpr int kColunaDeTransporte = 1;
constexpr int kColunaTransporte = 28;
constexpr int kLinhaObservacao = 27;
constexpr int kColunaObservacao = 20;

//! The page-break block: the boxes of the totals filled with stars.
constexpr Asterisco kAsteriscos[] = {
    {42, 8, "******"}, {42, 24, "******"}, {42, 50, "******"}, {42, 70, "******"}, {42, 82, "******"},
    {44, 8, "******"}, {44, 24, "******"}, {44, 50, "******"}, {44, 70, "******"}, {44, 82, "******"},
    {47, 4, "****************"}, {47, 58, "***"}, {47, 60, "********"}, {47, 75, "***"},
    {49, 4, "****************"}, {49, 48, "****************"}, {49, 71, "***"}, {49, 75, "*********"},
    {51, 10, "***"}, {51, 20, "*****"}, {51, 72, "*******"}, {51, 85, "*******"},
};

//! The last page's totals, carrier and volumes.
constexpr CampoTotal kTotais[] = {
    {.total = Total::BaseIcms, .posicao = {42, 8}, .largura = 12},
    {.total = Total::ValorIcms, .posicao = {42, 24}, .largura = 11},
    {.total = Total::Zero, .posicao = {42, 50}},
    {.total = Total::Zero, .posicao = {42, 70}},
    {.total = Total::TotalProdutos, .posicao = {42, 80}, .largura = 16},
    {.total = Total::Frete, .posicao = {44, 8}, .largura = 12},
    {.total = Total::Zero, .posicao = {44, 24}},
    {.total = Total::Zero, .posicao = {44, 50}},
    {.total = Total::Zero, .posicao = {44, 70}},
    {.total = Total::ValorTotal, .posicao = {44, 80}, .largura = 16},
    {.total = Total::Transportadora, .posicao = {47, 4}},
    {.total = Total::TipoFrete, .posicao = {47, 58}},
    {.total = Total::CnpjTransportadora, .posicao = {47, 75}},
    {.total = Total::EnderecoTransportadora, .posicao = {49, 4}},
    {.total = Total::CidadeTransportadora, .posicao = {49, 48}},
    {.total = Total::UfTransportadora, .posicao = {49, 71}},
    {.total = Total::InscricaoTransportadora, .posicao = {49, 75}},
    {.total = Total::Volumes, .posicao = {51, 10}},
    {.total = Total::Especie, .posicao = {51, 20}},
    {.total = Total::PesoBruto, .posicao = {51, 72}, .largura = 11},
    {.total = Total::PesoLiquido, .posicao = {51, 85}, .largura = 11},
};

std::string Texto(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

//! The items by material name (the material's own name).
std::unique_ptr<data::Query> AbreItens(const data::DataSet& cab) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add("SELECT I.QUANTIDADE_UND,");
  s.Add("       I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, I.CODIGO_MATERIAL, M.NOME,");
  s.Add("       C.CODIGO_NCM, I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS");
  s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M, KAVRO_MAT.ESTADO ES, KAVRO_FIS.CLASSIFICACAO_FISCAL C");
  s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
  s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
  s.Add("   AND ES.UF (+) = :UF");
  s.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL");
  s.Add(" ORDER BY M.NOME ");
  q->ParamByName("UF").SetAsString(Texto(cab, "uf_cliente"));
  AbreComNota(*q, "sequencial_nota_entrada", Valor(cab, "SEQUENCIAL_NOTA_ENTRADA"));
  return q;
}

//! A rate as a whole number and a percent sign; a null rate as 0.
std::string Aliquota(const data::Field& f) {
  return f.IsNull() ? core::FormatFloat("#0%", 0) : core::FormatFloat("0%", f.AsFloat());
}

//! One invoice over its pages.
class Tavelmo {
 public:
  Tavelmo(const Pagina& p, const data::DataSet& cab)
      : p_(p), cab_(cab), transporte_(p, kColunaDeTransporte, kColunaTransporte) {}

  void Imprime(data::Query& itens) {
    const int n = itens.RecordCount();
    // The page count the form's rule gives; the items break pages by their
    // own count as well (below), so they never reach the totals.
    paginas_ = n % kItensPorPagina != 0 ? n / 15 + 1 : n / 15;
    restantes_ = paginas_;
    ImprimeCabecalho();
    linha_ = kLinhaAntesDosItens;
    int impressos = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
      ++impressos;
      ImprimeItem(itens, impressos < n);
    }
    const std::vector<std::string> observacoes = LinhasGuardadas(Texto(cab_, "observacoes_corpo"));
    for (size_t i = 0; i < observacoes.size(); ++i)
      p_.Texto(paginas_ + kLinhaObservacao + static_cast<int>(i), kColunaObservacao, observacoes[i]);
    ImprimeTotais();
  }

 private:
  void ImprimeCabecalho() {
    p_.Texto(2, 75, "XX");
    p_.Texto(7, 1, core::Copy(Texto(cab_, "descricao_natureza_operacao"), 1, 25));
    p_.Texto(7, 33, Texto(cab_, "codigo_natureza_operacao"));
    p_.Texto(10, 2, Texto(cab_, "razao_social_cliente"));
    p_.Texto(10, 63, Texto(cab_, "cgc_cliente"));
    p_.Texto(10, 86, Texto(cab_, "data_emissao"));
    p_.Texto(12, 2, Texto(cab_, "endereco_cliente"));
    p_.Texto(12, 48, Texto(cab_, "bairro_cliente"));
    p_.Texto(12, 73, Texto(cab_, "cep_cliente"));
    p_.Texto(12, 86, core::Copy(Texto(cab_, "data_entrada"), 1, 10));
    p_.Texto(14, 2, Texto(cab_, "cidade_cliente"));
    p_.Texto(14, 45, Texto(cab_, "fone_cliente"));
    p_.Texto(14, 59, Texto(cab_, "uf_cliente"));
    p_.Texto(14, 63, Texto(cab_, "inscricao_estadual_cliente"));
  }

  void ImprimeItem(const data::DataSet& i, bool segue) {
    // The carry-in belongs to a page's first line.
    linha_ = transporte_.Entrada(linha_ + 1);
    ++itensPagina_;
    p_.Texto(linha_, 1, PreencheEsquerda(Texto(i, "codigo_material"), 5));
    p_.Texto(linha_, 7, core::Copy(Texto(i, "nome"), 1, 35));
    p_.Texto(linha_, 48, Texto(i, "codigo_situacao_tributaria"));
    p_.Texto(linha_, 52, Texto(i, "unidade_entrada"));
    p_.Texto(linha_, 55, PreencheEsquerda(core::FormatFloat("00#.###", Valor(i, "quantidade_und")), 6));
    p_.Texto(linha_, 65, PreencheEsquerda(core::FormatFloat(",##0.0000", Valor(i, "valor_unitario")), 10));
    p_.Texto(linha_, 79, PreencheEsquerda(core::FormatFloat(",##0.00", Valor(i, "valor_total")), 11));
    p_.Texto(linha_, 91, PreencheEsquerda(Aliquota(i.FieldByName("aliquota_icms")), 6));
    transporte_.Soma(Valor(i, "valor_total"));
    // A full page breaks when the form's page count asks for it, and always
    // when another item follows.
    const bool cheia = itensPagina_ >= kItensPorPagina - transporte_.LinhasDeEntrada();
    if (cheia && (segue || (paginas_ > 1 && restantes_ > 0))) QuebraPagina();
  }

  void QuebraPagina() {
    transporte_.Saida(++linha_);
    ImprimeAsteriscos(p_, kAsteriscos);
    p_.Rd().NovaPagina();
    ImprimeCabecalho();
    linha_ = kLinhaAntesDosItensContinuacao;
    --restantes_;
    itensPagina_ = 0;
  }

  void ImprimeTotais() { ImprimeTotaisAlinhados(p_, kTotais, cab_); }

  const Pagina& p_;
  const data::DataSet& cab_;
  int paginas_ = 0;
  int restantes_ = 0;
  TransportePaginas transporte_;
  int linha_ = kLinhaAntesDosItens;
  int itensPagina_ = 0;
};

}  // namespace

}  // namespace entryprint

void ImprimeNotaEntradaTavelmo(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  using namespace entryprint;
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  auto cabecalho = AbreCabecalhoTela(owner, nota, "",
                                     {.inscricaoTransportadora = "INSCRICAO_ESTADUAL_TRANSP",
                                      .inscricaoCliente = "INSCRICAO_ESTADUAL_CLIENTE",
                                      .valorIcms = "IMPOSTO_ICMS",
                                      .valorIpi = "VALOR_TOTAL_IPI"});

  print::CharPrinter& rd = *rdprint;
  rd.FonteTamanhoPadrao = print::S12cpp;
  rd.TamanhoQteLPP = print::Seis;
  rd.TamanhoQteLinhas = 66;
  rd.TamanhoQteColunas = 166;
  rd.UsaGerenciadorImpr = true;
  print::CharPrintGuard guarda(rd);
  rd.Abrir();
  // The printer dialog on every call; Cancel has discarded the report and
  // nothing is issued.
  if (!rd.Setup()) throw core::EAbort();

  const Pagina p(rd);
  for (bool primeira = true; !cabecalho->Eof(); cabecalho->Next(), primeira = false) {
    if (!primeira) rd.NovaPagina();
    NumeraNotaEntrada(*cabecalho, owner, {.trace = false, .propriedadeRural = std::nullopt});
    auto itens = AbreItens(*cabecalho);
    Tavelmo(p, *cabecalho).Imprime(*itens);
  }
  cabecalho->Close();
  rd.Fechar();
}
