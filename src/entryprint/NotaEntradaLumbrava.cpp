// The Lumbrava continuous layouts (see NotaEntradaLumbrava.h).
#include "entryprint/NotaEntradaLumbrava.h"

#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "entryprint/LayoutNotaEntrada.h"
#include "entryprint/NumeraNotaEntrada.h"
#include "entryprint/TotaisAlinhados.h"
#include "entryprint/TransportePaginas.h"
#include "framework/Consulta.h"
#include "hostforms/U_Nota_Entrada.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "services/Rotinas.h"

namespace entryprint {

namespace {

// Prints an entry invoice on a continuous form in two column arrangements, each described by a
// LinhaItem table. ImprimeLumbrava takes the client and the rural property from the screen; a
// property that is found replaces the client's address in the header query. Each header row then
// gets its number, its item query and an Impressao object, which prints header, items and final
// block. That object tracks the line and the item count of the page, while its TransportePaginas
// adds up the total for the carry lines. The printer has to be set up and opened before the object
// prints.
constexpr const char* kTrace = "/*PRG# 1688*/ ";
//! The text a property field holds when the property has no value there.
constexpr const char* kVazio = "null";

//! A right-aligned column of the item line: where it starts and its width (0: not printed).
struct Coluna {
  // ImprimeLinha tests just the two IPI columns for 0, so a variant must give a real position to
  // each of the others.
  int coluna = 0;
  int largura = 0;
};

//! The item line of a variant.
struct LinhaItem {
  Coluna codigo;      //!< CODIGO_MATERIAL, "######"
  // This and the next two are bare columns: their text is printed from there to the right without
  // padding.
  int nome = 0;       //!< NOME, first 34 characters
  int situacao = 0;   //!< CODIGO_SITUACAO_TRIBUTARIA as stored
  int unidade = 0;    //!< UNIDADE_ENTRADA as stored
  Coluna quantidade;  //!< QUANTIDADE_UND, "##0.000#"
  Coluna unitario;    //!< VALOR_UNITARIO, money
  Coluna total;       //!< VALOR_TOTAL, money
  Coluna icms;        //!< ALIQUOTA_ICMS, a rate
  Coluna ipi;         //!< ALIQUOTA_IPI, a rate
  Coluna valorIpi;    //!< VALOR_IPI, "###,##0.00"
};

// The columns end at 137, the page width: the ICMS rate starts at 133 and is 5 wide. Both IPI
// columns are left at 0 and so are not printed.
constexpr LinhaItem kItemLumbrava{
    .codigo = {24, 7}, .nome = 33, .situacao = 89, .unidade = 93, .quantidade = {95, 10},
    .unitario = {107, 10}, .total = {122, 11}, .icms = {133, 5}, .ipi = {}, .valorIpi = {},
};

// Makes room for the two IPI columns by moving the others left and narrowing the ICMS rate to 3.
// The IPI amount, 9 wide from column 129, ends at 137, the page width.
constexpr LinhaItem kItemLumbravaNovo{
    .codigo = {24, 7}, .nome = 33, .situacao = 80, .unidade = 88, .quantidade = {89, 10},
    .unitario = {96, 10}, .total = {111, 11}, .icms = {123, 3}, .ipi = {127, 3}, .valorIpi = {129, 9},
};

// Page geometry of the form.
constexpr int kColunas = 137;  // the rightmost character of the layout
constexpr int kLinhas = 68;
// The line counter starts here and is raised before an item is printed, so the first line of the
// item area is 19.
constexpr int kLinhaAntesDosItens = 18;
// Used only to estimate the page count: 20 items give one page, 21 give two.
constexpr int kItensPorPaginaEstimados = 20;
constexpr int kItensPrimeiraPagina = 19;
constexpr int kColunaTransporte = 32;

//! The page-break block: the boxes of the totals filled with stars.
constexpr Asterisco kAsteriscos[] = {
    {41, 24, "******"}, {41, 52, "******"}, {41, 72, "******"}, {41, 94, "******"}, {41, 114, "******"},
    {43, 24, "******"}, {43, 52, "******"}, {43, 94, "******"}, {43, 114, "******"},
    {46, 24, "****************"}, {46, 109, "***"}, {46, 114, "********"},
    {48, 24, "****************"}, {48, 81, "*******"}, {48, 114, "*********"},
    {50, 30, "***"}, {50, 46, "*****"}, {50, 64, "DIVERSAS"}, {50, 102, "*******"}, {50, 119, "*******"},
};

//! The observations' three slices, from the last page's line 36.
constexpr Posicao kObservacoes{36, 33};

//! The last page's totals, carrier and volumes.
constexpr CampoTotal kTotais[] = {
    {.total = Total::BaseIcms, .posicao = {41, 24}, .largura = 15},
    {.total = Total::ValorIcms, .posicao = {41, 41}, .largura = 15},
    {.total = Total::Zero, .posicao = {41, 72}},
    {.total = Total::Zero, .posicao = {41, 94}},
    {.total = Total::TotalProdutos, .posicao = {41, 105}, .largura = 21},
    {.total = Total::Frete, .posicao = {43, 24}, .largura = 15},
    {.total = Total::Zero, .posicao = {43, 52}},
    {.total = Total::Zero, .posicao = {43, 94}},
    {.total = Total::ValorTotal, .posicao = {43, 105}, .largura = 21},
    {.total = Total::Transportadora, .posicao = {46, 24}},
    {.total = Total::TipoFrete, .posicao = {46, 91}},
    {.total = Total::UfTransportadora, .posicao = {46, 109}},
    {.total = Total::CnpjTransportadora, .posicao = {46, 114}},
    {.total = Total::EnderecoTransportadora, .posicao = {48, 24}},
    {.total = Total::CidadeTransportadora, .posicao = {48, 81}},
    {.total = Total::Volumes, .posicao = {50, 30}},
    {.total = Total::Especie, .posicao = {50, 46}},
    {.total = Total::PesoBruto, .posicao = {50, 102}, .largura = 9},
    {.total = Total::PesoLiquido, .posicao = {50, 119}, .largura = 9},
};

std::string Campo(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

//! A property field's text: nothing for the "null" marker.
std::string SemMarcador(const std::string& texto) { return texto == kVazio ? "" : texto; }

// Pads on the left so that figures of different lengths end in the same column: a code 7 wide from
// column 24 has its last digit in column 30.
std::string Alinhado(const std::string& texto, Coluna c) { return PreencheEsquerda(texto, c.largura); }

//! A rate: "0%" of the value, or "###%" of 0 when it is null.
std::string Aliquota(const data::Field& f) {
  // A null rate and a stored 0 go through different patterns, so null is tested before the number
  // is read.
  return f.IsNull() ? core::FormatFloat("###%", 0) : core::FormatFloat("0%", f.AsFloat());
}

//! The rural property chosen on the screen, looked up by its id.
struct Propriedade {
  // Decides three things later: which address the header query uses, whether the property's CNPJ
  // may be read, and whether the numbering receives the property.
  bool encontrada = false;
  double id = 0;
  std::string endereco, bairro, inscricao, cnpj, cidade, cep, uf;
};

// Looks the property up by id. Without a matching row it returns the default value with encontrada
// false, and the callers then fall back to the client's data.
Propriedade LePropriedade(double id) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add(std::string("SELECT ") + kTrace + "endereco,");
  // District, city and state carry the text 'null' when they have no value, and SemMarcador turns
  // it into a blank when the header is printed. The address, postcode and CNPJ get no such marker.
  s.Add("       NVL(bairro, 'null') bairro,");
  // The state registration comes first and the producer's registration stands in when it is null.
  s.Add("       NVL(INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR) inscricao_produtor,");
  s.Add("       CNPJ,");
  s.Add("       NVL(cidade, 'null') cidade,");
  s.Add("       cep,");
  s.Add("       NVL(uf, 'null') uf,");
  s.Add("       id_propriedade_rural");
  s.Add("  FROM kavro_coop.propriedade_rural");
  s.Add(" WHERE id_propriedade_rural = :propriedade");
  AbreComNota(*q, "propriedade", id);
  Propriedade p;
  if (q->Eof()) return p;
  p.encontrada = true;
  p.id = Valor(*q, "id_propriedade_rural");
  p.endereco = Campo(*q, "endereco");
  p.bairro = Campo(*q, "bairro");
  p.inscricao = Campo(*q, "inscricao_produtor");
  p.cnpj = Campo(*q, "CNPJ");
  p.cidade = Campo(*q, "cidade");
  p.cep = Campo(*q, "cep");
  p.uf = Campo(*q, "uf");
  return p;
}

// The header row: the invoice for the screen's client, the party's address
// from the property (bound as text) or from the client.
std::unique_ptr<data::Query> AbreCabecalho(double nota, double cliente, const Propriedade& pr) {
  // Builds one of two SELECT lists with the same address aliases, so the header printing can read
  // either. The one extra column, CNPJ_PROPRIEDADE, exists only when the property was found.
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add(std::string("SELECT ") + kTrace + "NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.CODIGO_EMPRESA, NE.USO_INTERNO,");
  s.Add("       NE.DATA_EMISSAO, NE.DATA_ENTRADA, NE.OBSERVACOES observacoes_corpo,");
  s.Add("       NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.FRETE, NE.PESO_BRUTO, NE.PESO_LIQUIDO, NE.ESPECIE_VOLUMES,");
  // The number of volumes is the sum of the item quantities of the invoice.
  s.Add("       (SELECT SUM(IE.quantidade_und) FROM KAVRO_MAT.ITEM_ENTRADA IE");
  s.Add("         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,");
  s.Add("       '2' TIPO_FRETE,");
  s.Add("       CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CL.CGC CGC_CLIENTE, CL.FONE FONE_CLIENTE,");
  if (pr.encontrada) {
    // The property's values are selected as bound parameters, so each row carries them under the
    // names that the client's columns have in the other branch.
    s.Add("       :ENDERECO_CLIENTE ENDERECO_CLIENTE, :BAIRRO_CLIENTE BAIRRO_CLIENTE,");
    s.Add("       :INSCRICAO_ESTADUAL_CLIENTE INSCRICAO_ESTADUAL_CLIENTE, :CIDADE_CLIENTE CIDADE_CLIENTE,");
    s.Add("       :CEP_CLIENTE CEP_CLIENTE, :UF_CLIENTE UF_CLIENTE, :CNPJ_PROPRIEDADE CNPJ_PROPRIEDADE,");
  } else {
    s.Add("       CL.ENDERECO ||' '|| CL.NUMERO ENDERECO_CLIENTE, CL.BAIRRO BAIRRO_CLIENTE,");
    // A client whose UF is 'EX' gets no registration, postcode or state on the form.
    s.Add("       DECODE(CL.UF, 'EX', NULL, CL.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE,");
    s.Add("       CL.CIDADE CIDADE_CLIENTE, DECODE(CL.UF, 'EX', NULL, CL.CEP) CEP_CLIENTE,");
    s.Add("       DECODE(CL.UF, 'EX', NULL, CL.UF) UF_CLIENTE,");
  }
  s.Add("       KAVRO_MAT.F_NATUREZA_OPERACAO(NE.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,");
  s.Add("       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,");
  s.Add("       KAVRO_MAT.F_BASE_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,");
  s.Add("       KAVRO_MAT.F_VALOR_ICMS(NE.SEQUENCIAL_NOTA_ENTRADA) IMPOSTO_ICMS,");
  // An invoice without a carrier still yields a row, through the outer join on the carrier, and
  // prints 'O Mesmo' as its name.
  s.Add("       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA,");
  s.Add("       T.UF UF_TRANSPORTADORA, T.CGC CGC_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,");
  s.Add("       T.ENDERECO ||' '|| T.NUMERO ENDERECO_TRANSPORTADORA");
  s.Add("  FROM KAVRO_MAT.NOTA_ENTRADA NE, KAVRO_FIN.CLIENTE CL, KAVRO_MAT.NATUREZA_OPERACAO,");
  s.Add("       KAVRO_VEN.TRANSPORTADORA T");
  s.Add(" WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
  // The client is tied to the row by this parameter alone, not by a join with the invoice. A code
  // that matches no client gives no header row, and then no invoice is printed.
  s.Add("   AND CL.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  s.Add("   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO (+) = "
        "KAVRO_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA)");
  s.Add("   AND T.SEQUENCIAL_TRANSPORTADORA (+) = NE.SEQUENCIAL_TRANSPORTADORA");
  // These placeholders are in the SQL only when the property was found, so they are bound under
  // the same condition, and before AbreComNota opens the query.
  if (pr.encontrada) {
    q->ParamByName("ENDERECO_CLIENTE").SetAsString(pr.endereco);
    q->ParamByName("BAIRRO_CLIENTE").SetAsString(pr.bairro);
    q->ParamByName("INSCRICAO_ESTADUAL_CLIENTE").SetAsString(pr.inscricao);
    q->ParamByName("CIDADE_CLIENTE").SetAsString(pr.cidade);
    q->ParamByName("CEP_CLIENTE").SetAsString(pr.cep);
    q->ParamByName("UF_CLIENTE").SetAsString(pr.uf);
    q->ParamByName("CNPJ_PROPRIEDADE").SetAsString(pr.cnpj);
  }
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
  AbreComNota(*q, "SEQUENCIAL_NOTA_ENTRADA", nota);
  return q;
}

std::unique_ptr<data::Query> AbreItens(double sequencial) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add(std::string("SELECT ") + kTrace + "I.CODIGO_MATERIAL, M.NOME, I.CODIGO_SITUACAO_TRIBUTARIA, I.UNIDADE_ENTRADA,");
  s.Add("       I.QUANTIDADE_UND, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, I.ICMS ALIQUOTA_ICMS,");
  s.Add("       I.IPI ALIQUOTA_IPI, I.VALOR_IPI");
  s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M, KAVRO_FIS.CLASSIFICACAO_FISCAL C");
  s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
  // The outer join keeps items whose material has no fiscal classification.
  s.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = M.ID_CLASSIFICACAO_FISCAL");
  s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
  s.Add(" ORDER BY M.NOME");
  AbreComNota(*q, "sequencial_nota_entrada", sequencial);
  return q;
}

//! One invoice being printed: the header row, the page state and the report.
class Impressao {
 public:
  // The number is formatted once and repeated in the header and footer of each page. The page,
  // header row, property and column table are held by reference and must outlive the object.
  Impressao(const Pagina& p, const data::DataSet& cab, const Propriedade& pr, const LinhaItem& item, double numero)
      : p_(p), cab_(cab), pr_(pr), item_(item), numero_(NumeroImpresso(numero)),
        transporte_(p, kColunaTransporte, kColunaTransporte) {}

  //! Header, items with their page breaks, and the final block.
  void Imprime(data::Query& itens) {
    const int n = itens.RecordCount();
    // Rounds up: 21 items give (21 + 19) / 20 = 2, while 20 items give 39 / 20 = 1. An invoice
    // without items gives 0 and prints just header and final block.
    estimativa_ = (n + kItensPorPaginaEstimados - 1) / kItensPorPaginaEstimados;
    ImprimeCabecalho(true);
    for (itens.First(); !itens.Eof(); itens.Next()) ImprimeItem(itens);
    ImprimeFinal();
  }

 private:
  // Prints the same header on each page, read again from the same row; primeira changes nothing
  // but the form of the postcode.
  void ImprimeCabecalho(bool primeira) {
    p_.Texto(3, 130, numero_);
    p_.Texto(3, 112, "X");
    // The cut at 25 characters ends the description at column 48, before the code in column 50.
    p_.Texto(8, 24, core::Copy(Campo(cab_, "DESCRICAO_NATUREZA_OPERACAO"), 1, 25));
    p_.Texto(8, 50, Campo(cab_, "CODIGO_NATUREZA_OPERACAO"));
    p_.Texto(11, 24, Campo(cab_, "CODIGO_CLIENTE") + "- " + Campo(cab_, "RAZAO_SOCIAL_CLIENTE"));
    // encontrada is tested first because the client form of the query has no CNPJ_PROPRIEDADE
    // column. A property with an empty CNPJ falls back to the client's.
    const bool cnpjPropriedade = pr_.encontrada && !Campo(cab_, "CNPJ_PROPRIEDADE").empty();
    p_.Texto(11, 101, cnpjPropriedade ? Campo(cab_, "CNPJ_PROPRIEDADE") : Campo(cab_, "CGC_CLIENTE"));
    p_.Texto(11, 126, Campo(cab_, "DATA_EMISSAO"));
    p_.Texto(13, 24, Campo(cab_, "ENDERECO_CLIENTE"));
    p_.Texto(13, 81, SemMarcador(Campo(cab_, "BAIRRO_CLIENTE")));
    const std::string cep = Campo(cab_, "CEP_CLIENTE");
    // A continuation page shows the postcode in its 99999-999 form; an empty one stays blank.
    p_.Texto(13, 109, primeira || cep.empty() ? cep : core::Copy(cep, 1, 5) + "-" + core::Copy(cep, 6, 3));
    const std::string entrada = Campo(cab_, "DATA_ENTRADA");
    p_.Texto(13, 126, core::Copy(entrada, 1, 10));
    p_.Texto(15, 24, SemMarcador(Campo(cab_, "CIDADE_CLIENTE")));
    p_.Texto(15, 75, Campo(cab_, "FONE_CLIENTE"));
    p_.Texto(15, 92, SemMarcador(Campo(cab_, "UF_CLIENTE")));
    p_.Texto(15, 102, Campo(cab_, "INSCRICAO_ESTADUAL_CLIENTE"));
    p_.Texto(15, 126, core::Copy(entrada, 11, 20));
  }

  // Prints one item and closes the page when it was the last that fits. A first page takes 19
  // items; after one carry-in line a page takes 19 - 1 = 18.
  void ImprimeItem(const data::DataSet& i) {
    // The carry-in belongs to the first line of a page.
    linha_ = transporte_.Entrada(linha_ + 1);
    ++itensPagina_;
    ImprimeLinha(i);
    // Added after the carry-in and before the carry-out, so the opening line of a page leaves this
    // item out and the closing line includes it.
    transporte_.Soma(Valor(i, "VALOR_TOTAL"));
    // A full page breaks whenever the invoice was estimated at more than one
    // page, also beyond the estimate, so that no item runs into the totals.
    if (itensPagina_ >= kItensPrimeiraPagina - transporte_.LinhasDeEntrada() && estimativa_ > 1) {
      transporte_.Saida(++linha_);
      QuebraPagina();
    }
  }

  void ImprimeLinha(const data::DataSet& i) {
    const LinhaItem& c = item_;
    p_.Texto(linha_, c.codigo.coluna, Alinhado(core::FormatFloat("######", Valor(i, "CODIGO_MATERIAL")), c.codigo));
    p_.Texto(linha_, c.nome, core::Copy(Campo(i, "NOME"), 1, 34));
    p_.Texto(linha_, c.situacao, Campo(i, "CODIGO_SITUACAO_TRIBUTARIA"));
    p_.Texto(linha_, c.unidade, Campo(i, "UNIDADE_ENTRADA"));
    p_.Texto(linha_, c.quantidade.coluna,
             Alinhado(core::FormatFloat("##0.000#", Valor(i, "QUANTIDADE_UND")), c.quantidade));
    p_.Texto(linha_, c.unitario.coluna, Alinhado(Moeda(Valor(i, "VALOR_UNITARIO")), c.unitario));
    p_.Texto(linha_, c.total.coluna, Alinhado(Moeda(Valor(i, "VALOR_TOTAL")), c.total));
    p_.Texto(linha_, c.icms.coluna, Alinhado(Aliquota(i.FieldByName("ALIQUOTA_ICMS")), c.icms));
    // Column 0 means that the variant has no such column.
    if (c.ipi.coluna > 0) p_.Texto(linha_, c.ipi.coluna, Alinhado(Aliquota(i.FieldByName("ALIQUOTA_IPI")), c.ipi));
    if (c.valorIpi.coluna > 0)
      p_.Texto(linha_, c.valorIpi.coluna, Alinhado(core::FormatFloat("###,##0.00", Valor(i, "VALOR_IPI")), c.valorIpi));
  }

  // Stars, number and tax office belong to the page being closed, so they are printed before
  // NovaPagina. The line and item counters restart, while transporte_ keeps its total for the next
  // carry-in.
  void QuebraPagina() {
    ImprimeAsteriscos(p_, kAsteriscos);
    ImprimeRodape();
    p_.Rd().NovaPagina();
    ImprimeCabecalho(false);
    linha_ = kLinhaAntesDosItens;
    itensPagina_ = 0;
  }

  //! What every page ends with: the tax office and the number.
  void ImprimeRodape() {
    p_.Texto(53, 78, std::string("CODIGO DO POSTO FISCAL: ") + kCodigoPostoFiscalLumbrava);
    p_.Texto(64, 124, numero_);
  }

  void ImprimeFinal() {
    ImprimeObservacoesEmTresFatias(p_, kObservacoes, Campo(cab_, "observacoes_corpo"));
    ImprimeTotaisAlinhados(p_, kTotais, cab_);
    ImprimeRodape();
  }

  const Pagina& p_;
  const data::DataSet& cab_;
  const Propriedade& pr_;
  const LinhaItem& item_;
  const std::string numero_;
  // Estimated pages, compared only with 1: at 1 or less ImprimeItem does not break the page.
  int estimativa_ = 0;
  TransportePaginas transporte_;
  // The last line written in the item area, not the next free one.
  int linha_ = kLinhaAntesDosItens;
  // Items printed on this page, without the carry-in line.
  int itensPagina_ = 0;
};

// Does the work of both exported routines, which differ only in the column table they pass.
void ImprimeLumbrava(const LinhaItem& item, ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  TF_Nota_Entrada& form = FormularioNota(owner);
  // The client comes from the invoice query open on the screen, so that query must stand on the
  // invoice being printed.
  const double cliente = form.Q_Nota_Entrada.FieldByName("codigo_cliente").AsFloat();
  const Propriedade pr = LePropriedade(form.idPropriedadeRural);
  auto cabecalho = AbreCabecalho(nota, cliente, pr);

  print::CharPrinter& rd = *rdprint;
  rd.FonteTamanhoPadrao = print::S17cpp;
  rd.TamanhoQteLinhas = kLinhas;
  rd.TamanhoQteLPP = print::Oito;
  rd.TamanhoQteColunas = kColunas;
  print::CharPrintGuard guarda(rd);
  rd.Abrir();

  const Pagina p(rd);
  for (bool primeira = true; !cabecalho->Eof(); cabecalho->Next(), primeira = false) {
    if (!primeira) rd.NovaPagina();
    // The property goes to the numbering only when it was found; otherwise the option stays empty.
    OpcoesNumeracao opcoes{.trace = true, .propriedadeRural = std::nullopt};
    if (pr.encontrada) opcoes.propriedadeRural = pr.id;
    // The number is settled before the object is built, because the first header already shows it.
    const double numero = NumeraNotaEntrada(*cabecalho, owner, opcoes);
    auto itens = AbreItens(Valor(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA"));
    Impressao(p, *cabecalho, pr, item, numero).Imprime(*itens);
  }
  // Reached after the last invoice has been printed; an exception on the way skips this and
  // Fechar, and leaves the report to the guard.
  cabecalho->Close();
  rd.Fechar();
}

}  // namespace

}  // namespace entryprint

void ImprimeNotaEntradaLumbrava(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  entryprint::ImprimeLumbrava(entryprint::kItemLumbrava, owner, rdprint, nota);
}

// The same form with the columns moved to take the IPI rate and amount.
void ImprimeNotaEntradaLumbravaNovo(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  entryprint::ImprimeLumbrava(entryprint::kItemLumbravaNovo, owner, rdprint, nota);
}
