// ModeloCompleto: the full certificate and guide template, written once and
// driven by a member's description. One call checks that the first order has
// invoiced products (and whether they are edible, which picks one of the
// member's two geometries), takes the reference values, measures the
// observation text and reserves the last item lines for it, prints one
// product line per row of the form's report query page after page with the
// page totals, stamps the entry lots, lets VerificaDiversos decide
// "DIVERSOS" after every row, prints the observation and the filler lines,
// and prints the data block at every page break and once at the end.
//
// A member (one unit per client layout) only describes its numbers, its
// statements' texts and its text rules; its routine takes the host's form
// variable and hands it here. The form is read through that variable at each
// use. Texts are UTF-8 and every length, cut and column counts characters.
// UI thread only; nothing survives a call.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "certprint/CertificadoComum.h"
#include "hostforms/U_CertificadoInspecao.h"

namespace certificado::completo {

//! Where a data block is printed: at a page break among the product rows, at
//! the page break of the observation's closing loop, or after the last row.
enum class Local { QuebraLinhas, QuebraFechamento, Final };

//! The items of the data block, in printing order.
enum Campo {
  Notas,
  Serie,
  TotalPeso,
  TotalQuantidade,
  Graus,
  PontoEmbarque,
  Remetente,
  Marca,
  Consignatario,
  Origem,
  Embarcador,
  Transporte,
  Destino,
  HoraLacre,
  NumeroLacre,
  Vias,
  Cidade,
  Dia,
  Mes,
  Ano,
  kCampos
};

struct Posicao {
  int linha = 0;
  int coluna = 0;
};

//! The data block's positions, one named field per item (declared in
//! printing order, as Campo lists them).
struct BlocoDados {
  Posicao notas;
  Posicao serie;
  Posicao totalPeso;
  Posicao totalQuantidade;
  Posicao graus;
  Posicao pontoEmbarque;
  Posicao remetente;
  Posicao marca;
  Posicao consignatario;
  Posicao origem;
  Posicao embarcador;
  Posicao transporte;
  Posicao destino;
  Posicao horaLacre;
  Posicao numeroLacre;
  Posicao vias;
  Posicao cidade;
  Posicao dia;
  Posicao mes;
  Posicao ano;

  //! The position of an item by its Campo.
  const Posicao& operator[](Campo campo) const;
  Posicao& operator[](Campo campo);
};

//! A block position that differs from the geometry's in one place.
struct Excecao {
  enum class Quando {
    Sempre,            //!< whatever the value
    ValorDoRelatorio,  //!< only when the value is not the text of the form's edit
    ImprimeDados,      //!< only when IMPRIME_DADOS_CERTIFICADO reads 1
  };
  Local local;
  Campo campo;
  Posicao posicao;
  Quando quando = Quando::Sempre;
};

//! One page shape of a member: the item area, the product-line columns and
//! the data block.
struct Geometria {
  int primeiraLinha = 1;    //!< first item line
  int itensPorPagina = 1;   //!< item lines of a page
  int colunaDescricao = 1;  //!< also the column of observation and filler lines
  int colunaPeso = 1;
  int colunaQuantidade = 1;
  int colunaNatureza = 1;
  BlocoDados bloco{};
  std::vector<Excecao> excecoes{};

  int UltimaLinha() const { return primeiraLinha + itensPorPagina - 1; }
};

//! Stamp of the entry lots: for every printed row, or once with the first row.
enum class Marcacao { PorLinha, UmaVez };

struct Membro;

//! What the text rules of a member see of the running print.
struct Contexto {
  TF_CertificadoInspecao& form;
  const Membro& membro;
  const ValoresReferencia& referencia;
  Local local;
  bool comestivel;  //!< the edible geometry is the one printing
};

struct Membro {
  const char* rotina = "";
  Geometria comestivel;
  Geometria naoComestivel;
  //! The edible check's statement, one entry a line; it binds :SEQUENCIAL_PEDIDO.
  std::vector<std::string> sqlComestivel;
  //! The stamp block's statement, one entry a line; it binds
  //! :SEQUENCIAL_PEDIDO, :SEQUENCIAL_PRODUTO, :TIPO_DOCUMENTO and :NUMERO_DOCUMENTO.
  std::vector<std::string> sqlMarcacao;
  OrigemEmissao emissao = OrigemEmissao::Hoje;
  Marcacao marcacao = Marcacao::PorLinha;
  int larguraFatia = 120;  //!< characters of an observation line and of a filler line
  //! The report column after "ROD: " in the Transport item.
  const char* colunaPlacas = "PLACAS";
  //! Whether a non-blank EdtSIF stands for the row's SIF in the Origin item.
  bool origemComEdtSIF = true;
  //! Whether a reference sender is taken (edit_remetente, else REMETENTE);
  //! without it neither is read and the sender starts empty.
  bool leRemetente = true;
  //! The Year with two digits ("YY") instead of four.
  bool anoCurto = false;

  // Rules a member may change (the template's rule when empty).
  //! Runs first of all, before the edible check's query.
  std::function<void(TF_CertificadoInspecao&)> antesVerificacao{};
  //! Runs once the edible check has found products (its query freed), before
  //! the geometry is chosen and anything is printed or stamped.
  std::function<void(TF_CertificadoInspecao&)> aposVerificacao{};
  //! Adjusts the reference values the template took, with the report query on
  //! its first row and the geometry chosen (comestivel), before anything is
  //! printed or stamped.
  std::function<void(TF_CertificadoInspecao&, bool comestivel, ValoresReferencia&)> referencia{};
  //! The memo's part of the observation text (the template: Memo1's text trimmed).
  std::function<std::string(TF_CertificadoInspecao&)> textoMemo{};
  //! The text of a block item, given the template's (nullopt: the item is not
  //! printed); returns what the member prints instead.
  std::function<std::optional<std::string>(const Contexto&, Campo, std::optional<std::string>)> textoCampo{};
  //! The date a block prints as Day, Month name and Year (the template: the
  //! emission date taken at the start).
  std::function<core::TDateTime(const Contexto&)> dataBloco{};
};

//! Whether the form's parameter query reads IMPRIME_DADOS_CERTIFICADO 1 (as
//! a float, null 0); a query without the column raises field-not-found.
bool ImprimeDadosCertificado(const TF_CertificadoInspecao& form);

//! The template's statements: the edible check's seven lines (line 1 given
//! when it carries a program tag), and the stamp block's 21 lines with line 2
//! given (the cursor's SELECT with or without the member's program tag) and
//! line 16 given when the UPDATE carries one.
std::vector<std::string> SqlComestivel(
    const std::string& linhaSelect = "SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ");
std::vector<std::string> SqlMarcacao(const std::string& linhaCursor,
                                     const std::string& linhaUpdate = "   UPDATE KAVRO_PCP.LOTE_ENTRADA");

//! Memo1's text with every hard break as CR LF, as the memo holds it.
std::string TextoMemo(const ui::Memo& memo);

//! Prints the member's document on the form's RDprint1 (see the file comment).
//! No product on the first order's invoices: "Não há produtos para imprimir!"
//! in an error box and the silent abort, nothing printed or stamped. Anything
//! a query, the stamp or a helper raises passes to the caller; pages already
//! written stay in the report.
void Imprime(TF_CertificadoInspecao*& form, const Membro& membro);

}  // namespace certificado::completo
