// CertificadoComum: the steps that the certificate and guide layouts of the
// certificate form share, each taking the member's own numbers: the edible
// check, the reference values and overrides, the document type, the stamp of
// the entry lots, the product rows with their page breaks, the observation
// text, the filling of the item area, and the rules of the data blocks
// (invoice numbers, consignee, destination, transfer overrides, temperature,
// seal time, copies, date line).
//
// The certificate form's routines the layouts call (the "DIVERSOS" decision,
// line-break removal) are steps here too, taking the form; the form-method
// data blocks are formmethod/BlocosDadosFormulario.
//
// A layout builds one ImpressaoCertificado per call with its geometry and its
// page-closing step; it reaches the form through the host's variable at every
// use. Texts are UTF-8 and every cut or width counts characters. UI thread
// only; nothing survives a call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostforms/U_CertificadoInspecao.h"
#include "platform/core/Variant.h"
#include "services/FatiasTexto.h"

namespace certificado {

// --- Document and checks ------------------------------------------------------

//! "G" for "Guia de Trânsito" (item 0), "C" for either certificate item.
std::string TipoDocumento(const TF_CertificadoInspecao& form);

//! The edible check over the invoices of the orders in key 0 of
//! KAVRO.CLAUSULA_IN: without rows shows "Não há produtos para imprimir!" in
//! an error box and raises the silent abort; otherwise 1 when any selected
//! product is edible, else the value found (0). comentario (a trace comment
//! such as "/*PRG#8641*/") goes right after the SELECT keyword.
int VerificaComestivel(std::string_view comentario = {});
//! Whether any row of an open edible check reads COMESTIVEL 1: with edible
//! and inedible products both values come back, in whatever order the
//! engine reads them, and the edible geometry wins. Leaves the query on its end.
bool AlgumComestivel(data::Query& consulta);

// --- Reference values ---------------------------------------------------------

//! Where the emission date of a member comes from when edit_data_emissao holds none.
enum class OrigemEmissao { Hoje, DataEmissaoRelatorio };

struct ValoresReferencia {
  std::string consignatario;
  std::string destino;
  std::string remetente;
  std::string embarcador;
  core::TDateTime emissao = 0;
};

//! Sets the report query to its first row and takes the reference values
//! from it; with overrides, the non-blank edit_consignatario, edit_remetente
//! and edit_embarcador replace the row's values and edit_data_emissao (when
//! above 0) the emission date (DataEmissao). Without comRemetente no sender
//! is taken (neither edit_remetente nor REMETENTE is read).
ValoresReferencia LeValoresReferencia(TF_CertificadoInspecao& form, bool comSobreposicao,
                                      OrigemEmissao origem = OrigemEmissao::Hoje, bool comRemetente = true);

// --- Dates ------------------------------------------------------------------------

//! A date read from a row: today's when the field is null. Every date a
//! layout prints from a report row or a query row goes through here, so a
//! missing date prints as today's and never as day 0 (30/12/1899).
core::TDateTime DataOuHoje(const data::Field& campo);
//! The emission date: edit_data_emissao when its date is above 0, else
//! senao() (run only then: it may read the database).
core::TDateTime DataEmissao(const TF_CertificadoInspecao& form,
                            const std::function<core::TDateTime()>& senao);
//! DataEmissao falling back to DATA_EMISSAO of the report's current row (DataOuHoje).
core::TDateTime DataEmissaoDaLinha(TF_CertificadoInspecao& form);

// --- Data-block rules -----------------------------------------------------------

//! Text of edit when its trimmed text is not empty (the reference values
//! taken before the rows).
std::optional<std::string> Sobreposicao(const ui::CustomEdit& edit);
//! Text of edit when it has at least one character, blanks included: an
//! edit holding only blanks overrides with those blanks (the data blocks'
//! invoice numbers, consignee and destination).
std::optional<std::string> Preenchida(const ui::CustomEdit& edit);
//! The text of edit when its trimmed text is not empty, else the report's
//! coluna (read only then).
std::string SobreposicaoOuColuna(TF_CertificadoInspecao& form, const ui::CustomEdit& edit, const char* coluna);
//! edit_notas when not empty (untrimmed), else NOTAS of the report's current row.
std::string Notas(TF_CertificadoInspecao& form);
//! edit_consignatario when not empty (untrimmed); else "DIVERSOS" when imprimeDiversos; else semDiversos.
std::string Consignatario(TF_CertificadoInspecao& form, const std::string& semDiversos);
//! edit_destino when not empty (untrimmed); else "DIVERSOS" when imprimeDiversos; else the row's DESTINO.
std::string Destino(TF_CertificadoInspecao& form);
//! The transfer-tab edit when CheckBox2 is checked, else the row's coluna.
std::string Transferencia(TF_CertificadoInspecao& form, const ui::Edit& edit, const std::string& coluna);
//! edtEstabelecimentoOrigem when CheckBox2 is checked; else ESTABELECIMENTO_ORIGEM
//! when not empty; else prefixo + " - S.I.F " + SIF (prefixo: MARCA of the row
//! when not given).
std::string EstabelecimentoOrigem(TF_CertificadoInspecao& form, const std::optional<std::string>& prefixo = {});
//! edGrau1 + " " + edGrau2.
std::string Temperatura(const TF_CertificadoInspecao& form);
//! The seal time in the long time format, nullopt when it is 0.
std::optional<std::string> HoraLacre(const TF_CertificadoInspecao& form);
//! edVias formatted "00".
std::string Vias(const TF_CertificadoInspecao& form);
//! Weight ",0.000" left-padded to 15; quantity in formato left-padded to largura.
std::string Peso(double valor);
std::string Quantidade(double valor, int largura = 9, const char* formato = ",0.00");
//! A field of the report's current row as text ("" for null).
std::string Coluna(TF_CertificadoInspecao& form, const char* nome);
//! Today on the workstation's clock (date part).
core::TDateTime Hoje();
//! Day "DD", month name and year ("YYYY", or "YY" when anoCurto) of data.
struct PartesData {
  std::string dia;
  std::string mes;
  std::string ano;
};
PartesData DataPorExtenso(core::TDateTime data, bool anoCurto = false);
//! Whether the billing method "calculo_faturamento" is "METODO_C".
bool MetodoC();
//! The order's observation as the data blocks print it: when
//! OBSERVACAO_CERTIFICADO of the current row is not blank, its first 82
//! characters and, when the rest is not blank, the next 82, each trimmed and
//! without line breaks; anything beyond is not printed.
std::vector<std::string> FatiasObservacaoPedido(TF_CertificadoInspecao& form);

// --- The certificate form's routines ------------------------------------------

//! The "DIVERSOS" decision, after every printed row: refreshes the form's
//! consignatarioAtual / destinoAtual from the report's current row (under
//! "METODO_C" first consignatarioAnterior / destinoAnterior from the
//! reference values) and, once per print (until the host clears
//! diversosVerificado), sets imprimeDiversos when both consignee and
//! destination differ from the earlier ones and at least two orders are selected.
void VerificaDiversos(TF_CertificadoInspecao& form);
//! The billing method of one running print: "calculo_faturamento" read when
//! a row first asks for it (a print that never asks reads nothing) and kept
//! for the print's other rows, as nothing a print does changes the
//! configuration. A print loop calls VerificaDiversos with it after every row.
class MetodoDaImpressao {
 public:
  //! Whether the billing method is "METODO_C" (MetodoC, read once).
  bool MetodoC();

 private:
  std::optional<bool> metodoC_;
};
//! VerificaDiversos with the running print's billing method.
void VerificaDiversos(TF_CertificadoInspecao& form, MetodoDaImpressao& metodo);
//! Line-break removal on observation text (both forms' layouts): every
//! carriage return (13) and line feed (10) of texto as one blank; the length stays.
std::string RemoveQuebraLinha(std::string_view texto);
//! The next slice of an observation, trimmed, line breaks as blanks.
std::string FatiaAparada(FatiasTexto& fatias);
//! The next slice of an observation padded with 'X' to largura (a slice
//! past the text's end is all 'X'), then trimmed, line breaks as blanks.
std::string FatiaComX(FatiasTexto& fatias, int largura);

// --- The running print of one member -------------------------------------------

//! A member's numbers for the rows, the observation text and the filling.
struct GeometriaItens {
  int primeiraLinha = 1;    //!< first item line
  int itensPorPagina = 1;   //!< item lines of a page
  int colunaDescricao = 1;  //!< also the column of observation slices and "*" lines
  int colunaPeso = 1;
  int colunaQuantidade = 1;
  int colunaNatureza = 1;
  int larguraQuantidade = 9;
  const char* formatoQuantidade = ",0.00";
  int larguraFatia = 1;  //!< width of an observation slice and of a "*" line
  //! Product rows of a page when the rows fill it before its item lines
  //! (the observation and "*" lines still use itensPorPagina); 0: itensPorPagina.
  int linhasProduto = 0;
  bool rdprint2 = false;  //!< print on RDprint2 (most medium members) instead of RDprint1
  //! The rows hand the reference values and running sums to the form (the
  //! small and form-method templates; the medium and full ones do not).
  bool gravaCamposFormulario = true;
};

//! The transaction of a print that stamps entry lots. Inside a transaction
//! of the host's the host decides; without one, the print runs in one of its
//! own from the first stamp on: Conclui commits it, and leaving without
//! Conclui (the print raised) rolls it back, so no lot carries the number of
//! a document that was not printed.
class TransacaoLotes {
 public:
  TransacaoLotes() = default;
  ~TransacaoLotes();
  TransacaoLotes(const TransacaoLotes&) = delete;
  TransacaoLotes& operator=(const TransacaoLotes&) = delete;
  //! Before a stamp: raises "Erro #06 - (IMP/IMPF) Relatório não foi aberto..."
  //! when impressora has no open report, then starts the print's own
  //! transaction when neither the host nor an earlier stamp has one open.
  void Inicia(const print::CharPrinter& impressora);
  //! The print ended normally: commits its own transaction.
  void Conclui();

 private:
  bool propria_ = false;
};

//! Where a page fills up: before a product row or before an observation slice.
enum class Quebra { AntesDaLinha, AntesDaObservacao };

class ImpressaoCertificado {
 public:
  //! Closes a full page: the member's data block, "CONTINUA...", NovaPagina
  //! and the reset (the member decides the order of its line reset, which
  //! may differ before a row and before an observation slice).
  using FechaPagina = std::function<void(ImpressaoCertificado&, Quebra)>;
  //! A member's extra print after a row's four columns (on the row's line).
  using AposColunas = std::function<void(ImpressaoCertificado&)>;

  //! ref is the host's variable; the form is read through it at every use.
  ImpressaoCertificado(TF_CertificadoInspecao** ref, const GeometriaItens& geometria, FechaPagina fecha);
  ImpressaoCertificado(const ImpressaoCertificado&) = delete;
  ImpressaoCertificado& operator=(const ImpressaoCertificado&) = delete;

  TF_CertificadoInspecao& Form() const { return **ref_; }
  const GeometriaItens& Geometria() const { return geometria_; }

  int linha;                  //!< current line
  double somaQuantidade = 0;  //!< running quantity of the page
  double somaPeso = 0;        //!< running weight of the page

  //! Whether the current line has used up the page's item lines.
  bool PaginaCheia() const { return linha - geometria_.primeiraLinha >= geometria_.itensPorPagina; }
  //! Whether the product rows have used up the page (linhasProduto when the member sets it).
  bool PaginaCheiaDeLinhas() const {
    const int limite = geometria_.linhasProduto > 0 ? geometria_.linhasProduto : geometria_.itensPorPagina;
    return linha - geometria_.primeiraLinha >= limite;
  }
  //! Runs the member's page-closing step.
  void FechaPaginaCheia(Quebra onde) { fecha_(*this, onde); }
  //! The usual closing: bloco(), "CONTINUA..." at (linhaContinua, colunaContinua),
  //! NovaPagina, then the first item line and running values of 0.
  void FechaPaginaPadrao(const std::function<void()>& bloco, int linhaContinua, int colunaContinua);

  //! Stamps the entry lots of the orders in key 0 with the document type and
  //! numeroDocumento, when the report query has rows. The report must be open
  //! on the member's component ("Erro #06 - (IMP/IMPF) Relatório não foi aberto..." is
  //! raised otherwise, before anything is written). Without a transaction of
  //! the host's, the print runs in one of its own from here on: Conclui
  //! commits it and a print that raises rolls it back. comentario (such as
  //! "/*PRG# 6111*/") goes right after the cursor's SELECT keyword.
  void MarcaDocumentoLotes(std::string_view comentario = {});

  //! The product rows until the report query's end (page-full test, the four
  //! columns in font 64, running values, next row, the form's reference and
  //! running fields, VerificaDiversos). apos runs after the four columns.
  void ImprimeLinhas(const ValoresReferencia& referencia, const AposColunas& apos = {});
  //! The observation text: the parts trimmed and joined in order with
  //! nothing between them, through
  //! JuntaLinhas, "OBS: " in front when not empty; printed in slices of the
  //! slice width padded with "*".
  void ImprimeObservacao(const std::initializer_list<std::string>& partes);
  //! "*" lines of the slice width until the item area of the page is used up.
  void PreencheAreaItens();
  //! The component the member prints on (RDprint1 or RDprint2).
  print::CharPrinter& Impressora() const;
  //! Prints texto with ImpF on the member's component in font fonte.
  void Imp(int lin, int col, const std::string& texto, int fonte = 64) const;
  //! The print ended normally: commits the stamp's own transaction.
  void Conclui();

  //! The observation text as a member prints it (exposed for the members that slice it themselves).
  static std::string TextoObservacao(const std::initializer_list<std::string>& partes);

 private:
  TF_CertificadoInspecao** ref_;
  GeometriaItens geometria_;
  FechaPagina fecha_;
  TransacaoLotes transacao_;
};

}  // namespace certificado
