// ModeloMedio: the medium certificate and guide template, written once and
// driven by a member's description. One call prepares the print (the
// member's page settings, its own order set and report statement), takes the
// reference values from the report's first row, prints one product line per
// row with the page totals (a new page when the item area is full or, for the
// per-invoice members, when the invoice changes), lets VerificaDiversos
// decide "DIVERSOS" after every row, prints the closing line of asterisks and
// the observation, and prints the member's data block at every page break and
// once at the end. It stamps nothing and has no edible check.
//
// A member (one unit per client layout, declared in LayoutsMedios.h) gives
// its numbers as a Membro: the item area and the product-line columns, its
// data blocks as tables of items (line, column, font, component and the
// item's text rule), and hooks for what only it does (preparation, reference
// values, the reserved observation lines after a row, the closing line, the
// observation). The form is read through the host's variable at each use.
// Texts are UTF-8 and every cut and width counts characters. UI thread only;
// nothing survives a call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "certprint/CertificadoComum.h"
#include "hostforms/U_CertificadoInspecao.h"

namespace certificado::medio {

//! ImpF's font-set value that stands for Imp (the component's default font).
constexpr int kFontePadrao = 0;

//! Where a data block is printed.
enum class Local {
  QuebraLinhas,      //!< the item area filled up before a product row
  TrocaNota,         //!< the invoice changed between two rows (per-invoice members)
  QuebraFechamento,  //!< the item area was full at the closing line of the item list
  QuebraObservacao,  //!< the item area filled up before an observation line
  Final,             //!< after everything, on the last page
};

class Impressao;

//! What a block item's text rule sees: the running print and where the block is printed.
struct Contexto {
  Impressao& impressao;
  Local local;

  TF_CertificadoInspecao& Form() const;
  //! A column of the report's current row as text ("" for null).
  std::string Coluna(const char* nome) const;
};

//! A block item's text; nullopt prints nothing.
using TextoItem = std::function<std::optional<std::string>(const Contexto&)>;

struct ItemBloco {
  int linha = 0;
  int coluna = 0;
  int fonte = 64;      //!< kFontePadrao: Imp
  int componente = 0;  //!< 1 RDprint1, 2 RDprint2, 0 the member's
  TextoItem texto{};
};

using Bloco = std::vector<ItemBloco>;

//! Where "CONTINUA..." goes when a full page is closed.
enum class LinhaContinua {
  Nenhuma,          //!< not printed
  UltimaLinhaItem,  //!< the line of the last product row printed
  AposUltimoItem,   //!< the line after it
  Atual,            //!< the current line as the page fills up
};

//! The product line's columns and formats.
struct LinhaProduto {
  int descricao = 1;
  int peso = 1;
  int quantidade = 1;
  int natureza = 1;
  int larguraPeso = 15;
  int larguraQuantidade = 10;
  int fonte = 64;            //!< of weight, quantity and kind (kFontePadrao: Imp)
  int larguraDescricao = 0;  //!< characters of the description printed; 0: all
  const char* colunaQuantidade = "QUANTIDADE";
  const char* colunaNatureza = "NATUREZA_VOLUME";
};

//! What becomes of Memo1's text when the print ends, normally or by an exception.
enum class DestinoMemo {
  Mantem,           //!< as the print left it
  Restaura,         //!< the text it had on entry
  RestauraAparado,  //!< the text it had on entry, trimmed
};

//! A member's description. The defaults of the page are the sanitary
//! certificate form's (FormularioCertificado.h): RDprint2, twelve product
//! lines from line 11, "CONTINUA..." at column 124 beside the last one.
struct Membro {
  const char* rotina = "";
  int componente = 2;  //!< 1 RDprint1, 2 RDprint2: product lines, blocks, new pages
  int primeiraLinha = 11;
  int itensPorPagina = 12;
  LinhaProduto linhaProduto;
  LinhaContinua continua = LinhaContinua::UltimaLinhaItem;
  int colunaContinua = 124;
  int fonteContinua = 64;
  //! Pages break where NOTAS (read as a number) changes between two rows.
  bool quebraPorNota = false;
  DestinoMemo memo = DestinoMemo::Mantem;
  Bloco bloco{};
  //! The block printed at an invoice change (the main block when empty).
  Bloco blocoTrocaNota{};

  //! Before anything: the member's page settings, order set and statement.
  std::function<void(Impressao&)> preparo{};
  //! With the report on its first row: reference values, emission date, observation set-up.
  std::function<void(Impressao&)> referencia{};
  //! After a product row is printed and the current line advanced, still on the row.
  std::function<void(Impressao&)> aposItem{};
  //! The closing line of the item list (nothing when empty).
  std::function<void(Impressao&)> fechamento{};
  //! The observation after the closing line (nothing when empty).
  std::function<void(Impressao&)> observacao{};
  //! After the final block (before Memo1 is set back).
  std::function<void(Impressao&)> conclusao{};
};

//! One call of a member: the running state of the print, for the member's hooks.
class Impressao {
 public:
  Impressao(TF_CertificadoInspecao*& form, const Membro& membro);
  Impressao(const Impressao&) = delete;
  Impressao& operator=(const Impressao&) = delete;

  //! Runs the print (see the file comment).
  void Executa();

  TF_CertificadoInspecao& Form() const { return *form_; }
  const Membro& Definicao() const { return membro_; }
  data::Query& Relatorio() const { return form_->Relatorio(); }
  std::string Coluna(const char* nome) const;
  print::CharPrinter& Componente(int componente = 0) const;
  //! Prints texto at (lin, col) in font fonte (kFontePadrao: Imp) on componente (0: the member's).
  void Imp(int lin, int col, const std::string& texto, int fonte = 64, int componente = 0) const;

  //! Lines of the page's item area used.
  int Usadas() const { return linha - membro_.primeiraLinha; }
  bool PaginaCheia() const { return Usadas() == membro_.itensPorPagina; }
  //! Data block, "CONTINUA..." as the member says, new page, first item line and zero totals.
  void FechaPagina(Local local);
  //! The member's block for local.
  void ImprimeBloco(Local local);
  //! Memo1's text as it was on entry.
  const std::string& MemoEntrada() const { return memoEntrada_; }

  // The running state the hooks share.
  int linha = 0;              //!< current line
  int ultimaLinhaItem = 0;    //!< line of the last product row printed
  double somaQuantidade = 0;  //!< page totals
  double somaPeso = 0;
  ValoresReferencia referencia;  //!< consignee, sender, shipper and emission date
  double notaPagina = 0;         //!< the invoice of the page (per-invoice members)
  int itensNota = 0;             //!< product rows printed for the page's invoice
  std::string observacao;        //!< the observation text a member works on
  int reserva = 0;               //!< item lines reserved for the observation

 private:
  void ImprimeLinhas();
  void ImprimeLinhaProduto();
  void TrocaNota();
  void RestauraMemo();

  TF_CertificadoInspecao*& form_;
  const Membro& membro_;
  std::string memoEntrada_;
};

//! Prints the member's document (see the file comment). What a query, a hook
//! or a helper raises passes to the caller; pages already written stay in the
//! report, and Memo1 is set back first when the member restores it.
void Imprime(TF_CertificadoInspecao*& form, const Membro& membro);

// --- Rules several members share ------------------------------------------------

//! Memo1's text with every hard break as CR LF, as the memo holds it.
std::string TextoMemo(TF_CertificadoInspecao& form);
//! The sender and shipper when the first row's REMETENTE is "VIZUDIVOR"
//! exactly: RAZAO_SOCIAL of company 3 (empty when there is none; the query is
//! freed in every case) and "FRIGORIFICO ORLOSTA LTDA"; nullopt otherwise.
std::optional<std::pair<std::string, std::string>> RegraVizudivor(TF_CertificadoInspecao& form);
//! The company's billing date (Kavro_ven.pkg_nota_saida.data_faturamento) on
//! the report's first row's CODIGO_EMPRESA, bound; today's date when there is
//! no row, the function gives null, or anything fails (the query is freed).
core::TDateTime DataFaturamento(TF_CertificadoInspecao& form);
//! Key 0 of KAVRO.CLAUSULA_IN emptied and filled with the SEQUENCIAL_PEDIDO of
//! every order selected in DBGrid2; Q_Pedidos goes back to the row it was on.
void GravaPedidosSelecionados(TF_CertificadoInspecao& form);
//! The reference values from the first row's columns: CONSIGNATARIO, and
//! the VIZUDIVOR rule's sender and shipper, else REMETENTE and EMBARCADOR.
void ReferenciaDaLinha(Impressao& imp);
//! The reference sender and shipper: the VIZUDIVOR rule's, else the form's
//! overrides or the row's REMETENTE and EMBARCADOR (SobreposicaoOuColuna).
void RemetenteEmbarcadorSobrepostos(Impressao& imp);
//! Cuts memo's text where its shown line linhas + 1 begins, so that nothing
//! of that line or the ones after it is kept (the text before it stays as it
//! was, blanks and breaks included, but for the blank of a break after a line
//! that fills the width); a memo showing at most linhas lines stays as it is.
void CortaLinhasMostradas(ui::Memo& memo, int linhas);
//! Replaces the report query's statement by linhas and opens it.
void TrocaRelatorio(TF_CertificadoInspecao& form, const std::vector<std::string>& linhas);
//! The report statement of one row per invoice and product of the orders in
//! key 0 (comObservacao: with QTDE_ITEM_NOTA and the order's OBSERVACAO_CERTIFICADO).
std::vector<std::string> SqlPorNota(bool comObservacao);
//! The per-invoice members' preparation: the orders selected in DBGrid2
//! become key 0 (GravaPedidosSelecionados) and the report reads them by
//! invoice (SqlPorNota without the observation).
void RelatorioPorNotaDosSelecionados(Impressao& imp);
//! Up to three slices of texto, largura wide, cut from the untrimmed text
//! while L (the length of the trimmed text) reaches their first character;
//! each trimmed, with CR and LF as blanks, printed at coluna after the
//! page-full test (a full page is closed with Local::QuebraObservacao).
void ImprimeFatias(Impressao& imp, const std::string& texto, int largura, int coluna, int fonte);
//! The closing line of the item list: when comObservacao or the page has
//! room, a full page is closed (Local::QuebraFechamento) and, off the first
//! item line, quantidade '*' are printed at coluna and the line advances.
void LinhaFechamento(Impressao& imp, bool comObservacao, int quantidade, int coluna, int fonte);
//! Whether Memo1 has at least one line.
bool MemoComLinhas(TF_CertificadoInspecao& form);
//! One printed line per shown line of Memo1 (its word wrap): page-full test,
//! "OBS:" at colunaObs on the first line and on a new page's first line, and
//! " " + linha(text) at colunaTexto.
void LinhasMemo(Impressao& imp, int colunaObs, int fonteObs, int colunaTexto, int fonteTexto,
                const std::function<std::string(const std::string&)>& linha);

// --- Block item rules -------------------------------------------------------------

//! A column of the current row.
TextoItem ColunaItem(const char* nome);
//! A fixed text.
TextoItem Literal(std::string texto);
//! texto only where quando(local) holds.
TextoItem Quando(std::function<bool(Local)> quando, TextoItem texto);
//! The edit of the transfer tab when CheckBox2 is checked (and, with
//! preenchido, the edit has a character), else senao.
TextoItem Transferido(ui::Edit* TF_CertificadoInspecao::*edit, TextoItem senao, bool preenchido = false);
//! The first largura characters of texto's text.
TextoItem Corte(TextoItem texto, int largura);
//! The reference sender and shipper.
TextoItem RemetenteItem();
TextoItem EmbarcadorItem();
//! NOTAS of the current row; at an invoice change the invoice that ends, as a number.
TextoItem NotaItem();
//! edSerie's text.
TextoItem SerieItem();
//! The page's weight ",0.000" and quantity ",0.00", padded on the left.
TextoItem PesoItem(int largura = 15);
TextoItem QuantidadeItem(int largura);
//! prefixo + edGrau1 + " " + edGrau2.
TextoItem GrausItem(std::string prefixo = "");
//! "DIVERSOS" when imprimeDiversos, else the reference consignee.
TextoItem ConsignatarioItem();
//! "DIVERSOS" when imprimeDiversos, else DESTINO of the current row.
TextoItem DestinoItem();
//! ESTABELECIMENTO_ORIGEM of the current row when not empty, else "S.I.F " + SIF.
TextoItem OrigemOuSifItem();
//! The destination split over two columns: diversos true gives "DIVERSOS"
//! only when imprimeDiversos is set; false gives DESTINO only when it is not.
TextoItem DestinoDiversosItem(bool diversos);
//! NUMERO_LACRE + " / S.I.F " + SIF of the current row.
TextoItem LacreSifItem();
//! The seal time in the long time format; sempre: also when it is 0.
TextoItem HoraLacreItem(bool sempre);
//! edVias formatted "00"; soPositivo: only when above 0.
TextoItem ViasItem(bool soPositivo);
//! The date line of data: "DD", the month name, "YY" or "YYYY".
enum class ParteData { Dia, Mes, Ano2, Ano4 };
TextoItem DataItem(ParteData parte, std::function<core::TDateTime(const Contexto&)> data);
//! The emission date of the reference values, and today's date.
core::TDateTime Emissao(const Contexto& c);
core::TDateTime DataHoje(const Contexto& c);

}  // namespace certificado::medio
