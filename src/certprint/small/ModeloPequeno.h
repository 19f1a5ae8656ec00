// ModeloPequeno: the small certificate and guide template, written once and
// driven by a member's row. One call runs the member's edible check (when it
// has one), fixes the reference values from the report's first row and the
// form's overrides, picks the page shape (one, by modeloGuia, or by the
// edible check), stamps the entry lots of the orders in key 0 once, prints
// the product rows page after page with their running sums, then the
// observation (sliced and padded with "*", or the memo line by line) and
// the "*" fill lines, and prints the data block at every page break and
// once at the end.
//
// The data blocks are tables of named positions (BlocoDados) with the
// source rules in which the blocks differ; a block with rules of its own is a
// routine over the same running print (BlocoProprio). The form is read
// through the host's variable at each use. Texts are UTF-8; every cut and
// width counts characters. UI thread only; nothing survives a call.
#pragma once

#include <functional>
#include <string>

#include "certprint/CertificadoComum.h"
#include "certprint/FechamentoMemo.h"
#include "hostforms/U_CertificadoInspecao.h"

namespace certificado::pequeno {

//! A cell of the page; a line of 0 means the item is not printed.
struct Posicao {
  int linha = 0;
  int coluna = 0;
};

//! Where every item of a data block goes (absolute lines and columns).
struct PosicoesBloco {
  Posicao notas, serie, peso, quantidade, graus;
  Posicao pontoEmbarque, remetente, marca, consignatario, origem, embarcador;
  Posicao transporte, destino, horaLacre, numeroLacre, vias;
  Posicao cidade, dia, mes, ano;
  //! The reference shipper after a bare "RODOVIARIO" transport, when printed.
  Posicao embarcadorTransporte;
  //! The brand's column when the transfer tab is ticked, when it differs.
  int colunaMarcaTransferencia = 0;
};

enum class Transporte {
  RodoviarioPlaca,  //!< "RODOVIARIO - " + PLACA_VEICULO
  MeioTransporte,   //!< MEIO_TRANSPORTE
  Rodoviario,       //!< "RODOVIARIO", the reference shipper at embarcadorTransporte
};

enum class Cidade { Nenhuma, Coluna, ColunaVirgula };

//! The source rules in which the blocks differ.
struct RegrasBloco {
  bool remetenteDaColuna = false;    //!< sender otherwise REMETENTE, not the reference sender
  bool embarcadorDaColuna = false;   //!< shipper otherwise EMBARCADOR, not the reference shipper
  Transporte transporte = Transporte::RodoviarioPlaca;
  int larguraConsignatario = 0;      //!< characters of the consignee override kept (0: all)
  bool viasSempre = false;           //!< copies printed also at 0
  bool origemSoMetodoC = false;      //!< the origin fallback only under "METODO_C"
  Cidade cidade = Cidade::Nenhuma;
  bool dataDeHoje = false;           //!< today instead of the emission date
  bool anoLongo = false;             //!< "YYYY" instead of "YY"
  const char* formatoQuantidade = ",0.000";
  //! The line the block leaves the current line at (0: unchanged).
  int linhaFinal = 0;
};

struct BlocoDados {
  PosicoesBloco em;
  RegrasBloco regras;
};

class ImpressaoPequena;
//! A block with rules of its own, printed over the running print.
using BlocoProprio = std::function<void(ImpressaoPequena&)>;

//! Where "CONTINUA..." goes at a page break.
enum class Continuacao {
  Nenhuma,
  LinhaAtual,           //!< the current line as the block leaves it
  UltimaLinhaImpressa,  //!< before a row: the line last printed; before an observation slice: the current line
};

//! One page shape of a member with its data block.
struct Pagina {
  GeometriaItens geometria;
  BlocoDados bloco;
  BlocoProprio blocoProprio;  //!< replaces bloco when set
  Continuacao continuacao = Continuacao::LinhaAtual;
  int colunaContinuacao = 125;
};

enum class Observacao {
  SemBrancos,   //!< edObsGeral, Memo1 and DBMemo1 trimmed, joined with nothing between
  ComBrancos,   //!< the same three joined by one blank
  SoMemo,       //!< Memo1 trimmed only
  LinhasMemo,   //!< no text: a closing line and the memo lines (FechamentoMemo)
};

//! Which of a member's two page shapes prints.
enum class Escolha { Unica, ModeloGuia, Comestivel };

struct Membro {
  const char* rotina = "";
  const char* etiquetaComestivel = nullptr;  //!< the edible check's trace tag; none: no check
  const char* etiquetaMarcacao = "";        //!< the stamp cursor's trace tag
  bool sobreposicao = true;                 //!< the reference values take the form's overrides
  int larguraConsignatario = 0;             //!< characters of the reference consignee kept (0: all)
  Observacao observacao = Observacao::ComBrancos;
  FechamentoMemo fechamento;                //!< for Observacao::LinhasMemo
  bool validade = false;                    //!< the row's validity line under CheckBox1
  Escolha escolha = Escolha::Unica;
  Pagina pagina;       //!< the shape: modeloGuia 0, or the edible products
  Pagina alternativa;  //!< modeloGuia not 0, or no edible product
};

//! The running print of one call, as the data blocks see it.
class ImpressaoPequena {
 public:
  ImpressaoPequena(TF_CertificadoInspecao*& form, const Membro& membro, const Pagina& pagina);

  TF_CertificadoInspecao& Form() const { return impressao_.Form(); }
  ImpressaoCertificado& Impressao() { return impressao_; }
  const ValoresReferencia& Referencia() const { return referencia_; }
  const Pagina& Formato() const { return pagina_; }

  //! Reads the reference values (the report on its first row).
  void FixaReferencias();
  //! The whole document from the stamp to the last block.
  void Imprime();
  //! The data block of the page that ends (or of the last page).
  void ImprimeDados();
  //! The items of a table block (those with a line), in printing order.
  void ImprimeBlocoTabela(const BlocoDados& bloco);

 private:
  void FechaPagina(Quebra onde);
  void ImprimeValidade();
  void ImprimeObservacao();

  const Membro& membro_;
  const Pagina& pagina_;
  ImpressaoCertificado impressao_;
  ValoresReferencia referencia_;
};

//! Prints membro's document; see the file comment. An edible check that
//! finds nothing shows "Não há produtos para imprimir!" and raises the silent
//! abort before anything is printed, stamped or written. Anything else raised
//! passes to the caller; without a host transaction the stamp is undone.
void Imprime(TF_CertificadoInspecao*& form, const Membro& membro);

// --- Item sources shared by the blocks ------------------------------------------

//! The consignee of a block: the override when not empty, blanks included
//! (its first largura characters when largura > 0), else "DIVERSOS", else
//! the reference consignee.
std::string ConsignatarioBloco(TF_CertificadoInspecao& form, const std::string& referencia, int largura);

}  // namespace certificado::pequeno
