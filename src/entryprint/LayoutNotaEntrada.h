// The standard family of entry-invoice layouts: each member's paper form
// described once as data (page, positions, limits, duplicates, words, stub,
// party link, trace numbers) and printed by one frame, ImprimeLayout.
//
// A position is a 1-based (line, column) of the character page; line 0 means
// the member does not print that field. Item columns are columns of the
// running item line. UI thread only; no state between calls.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/CharPrintTypes.h"

namespace data {
class DataSet;
class Query;
}  // namespace data
namespace print {
class CharPrinter;
}
namespace ui {
class Component;
}

namespace entryprint {

struct Posicao {
  int linha = 0;
  int coluna = 0;
};

//! Whose record the header query reads the party through.
enum class Parte {
  Cliente,     //!< KAVRO_FIN.CLIENTE, the invoice's CODIGO_CLIENTE; HORA_ENTRADA selected
  Fornecedor,  //!< KAVRO_MAT.FORNECEDOR, the invoice's CODIGO_FORNECEDOR
};

//! Columns of an item line (0: not printed).
struct ColunasItem {
  int codigo = 0;
  int descricao = 0;
  int unidade = 0;
  int quantidade = 0;
  int unitario = 0;
  int total = 0;
  int aliquota = 0;
  int classificacao = 0;  //!< the fiscal classification's code (selected only when printed)
  int situacao = 0;       //!< CODIGO_SITUACAO_TRIBUTARIA
};

//! How the amount in words is printed.
enum class FormaExtenso {
  Nenhum,
  TresFatias,     //!< slices of 80 at inicio, each further slice one line lower
  PrimeiraFatia,  //!< characters 1-80 only, at inicio
};

//! One place of a duplicate: its line and the columns of number, due date and value.
struct VagaDuplicata {
  int linha = 0;
  int numero = 0;
  int vencimento = 0;
  int valor = 0;
};

enum class FormaDuplicatas {
  Nenhuma,
  //! the slots in order; with apósExtenso the slot lines count from the
  //! line of the last words slice (0 = that line).
  Vagas,
  //! one running text per duplicate from inicio, wrapping at limiteColuna.
  Corridas,
};

struct Duplicatas {
  FormaDuplicatas forma = FormaDuplicatas::Nenhuma;
  int quantas = 0;  //!< slots used (Vagas)
  std::array<VagaDuplicata, 5> vagas{};
  bool aposExtenso = false;
  Posicao inicio;          //!< Corridas: where the first text goes
  int limiteColuna = 0;    //!< Corridas: a text whose column + length exceeds it moves to the next line
  int espaco = 0;          //!< Corridas: blank columns after each text
};

//! The totals, carrier and volumes block of a form: where each text goes
//! (line 0: not printed). The zero boxes print the literal "0,00".
struct TotaisNota {
  // Totals: first line, second line.
  Posicao baseIcms, valorIcms, zero1, zero2, totalProdutos;
  Posicao frete, zero3, zero4, valorIpi, valorTotal;
  // Carrier.
  Posicao transportadora, tipoFrete, placa, documentoTransportadora;
  Posicao enderecoTransportadora, cidadeTransportadora, ufTransportadora, inscricaoTransportadora;
  // Volumes.
  Posicao volumes, especie, pesoBruto, pesoLiquido;
};

//! A box of the totals filled with asterisks on a page that is not the
//! last, on the forms that carry their items over pages.
struct Asterisco {
  int linha = 0;  //!< 0: no box
  int coluna = 0;
  const char* texto = "********";
};

//! The stub at the foot of the form: the invoice number and, when
//! primeiraLinha is set, every item again from that line.
struct Canhoto {
  Posicao numero;
  int primeiraLinha = 0;
  ColunasItem item;
};

struct LayoutNotaEntrada {
  const char* nome;  //!< the routine's name
  // Page (default pitch 20 cpi and the spooler for the whole family).
  int colunas = 0;
  int linhas = 0;
  print::TTamanhoQteLPP lpp = print::Oito;
  Parte parte = Parte::Cliente;
  // Trace numbers of the header query, items query, printed-flag block and duplicates query (0: none).
  int traceCabecalho = 0;
  int traceItens = 0;
  int traceFlag = 0;
  int traceDuplicatas = 0;

  // Header block.
  Posicao marca;  //!< "XX"
  Posicao numero; //!< NOTA_ENTRADA, "000000", style 8
  Posicao naturezaDescricao;
  Posicao naturezaCodigo;
  Posicao razaoSocial;
  Posicao documento;
  Posicao emissao;
  Posicao endereco;
  Posicao bairro;
  Posicao cep;
  Posicao entrada;
  Posicao cidade;
  Posicao fone;
  Posicao uf;
  Posicao inscricao;
  Posicao hora;

  FormaExtenso extenso = FormaExtenso::Nenhum;
  Posicao extensoInicio;
  Duplicatas duplicatas;

  // Items and observations.
  int primeiroItem = 0;
  int limite = 0;  //!< item plus observation lines allowed
  ColunasItem item;
  int larguraObservacao = 0;
  int colunaObservacao = 0;

  TotaisNota totais;

  Canhoto canhoto;

  // Styles of the header's texts (CharStyle bits; 0 is the default style).
  int estiloNumero = print::Expandido;
  int estiloCanhoto = print::Expandido;
  int estiloNatureza = 0;
};

//! Prints one invoice on the member's form: header, duplicates and items
//! queries, page settings and ABRIR, the blocks, the item limit ("A nota
//! possui mais itens que o permitido!", then the silent abort), the end
//! sequence and the printed flag. Exceptions reach the caller; the report is
//! never left open.
void ImprimeLayout(const LayoutNotaEntrada& layout, ui::Component* owner, print::CharPrinter* rdprint, double nota);

//! A branch of a dispatching layout: invoices of the company print through rotina.
struct Desvio {
  int empresa;
  void (*rotina)(ui::Component*, print::CharPrinter*, double);
};

//! The company dispatch: reads the invoice's company (0 when not found) and,
//! on the first branch whose code equals it, calls the branch routine and then
//! ends with the silent abort. Returns when no branch matches.
template <size_t N>
void DespachaEmpresa(const std::array<Desvio, N>& desvios, ui::Component* owner, print::CharPrinter* rdprint, double nota);
void DespachaEmpresa(const Desvio* desvios, size_t quantos, ui::Component* owner, print::CharPrinter* rdprint, double nota);

template <size_t N>
void DespachaEmpresa(const std::array<Desvio, N>& desvios, ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  DespachaEmpresa(desvios.data(), N, owner, rdprint, nota);
}

//! The company of the invoice nota (0 when it is not found), read with the
//! trace comment trace ("" for none) in its first line. A database error
//! propagates.
double EmpresaDaNota(double nota, const std::string& trace = "");
//! The branch step of DespachaEmpresa for a company already read: the first
//! branch whose code equals empresa prints, then the silent abort. Returns
//! when no branch matches.
void DesviaEmpresa(const Desvio* desvios, size_t quantos, double empresa, ui::Component* owner,
                   print::CharPrinter* rdprint, double nota);

// --- Rules of the frame, exposed for the layouts that share them -----------

//! The document mask of the document's characters without '.', '-' and '/':
//! more than 11 in the CNPJ form 99.999.999/9999-99, else the CPF form
//! 999.999.999-99; missing characters contribute nothing ("" gives "..-").
std::string MascaraDocumento(std::string_view documento);
//! The amount in words of the prints: capital letters, accents replaced.
std::string ExtensoImpresso(double valor);

//! Binds nota as the float parameter parametro, opens q and moves to its first row.
void AbreComNota(data::Query& q, const std::string& parametro, double nota);
//! The trace comment of the standard family, "/*PRG#7783*/ " ("" for 0).
std::string Trace(int numero);

//! The header query of an entry invoice: the invoice, its company, category,
//! party (through parte), property, city, carrier (by its RAZAO_SOCIAL) and
//! operation nature, and the tax functions, for :SEQUENCIAL_NOTA_ENTRADA.
//! trace is written right after SELECT; HORA_ENTRADA is selected for a client party.
void MontaCabecalho(data::Query& q, Parte parte, const std::string& trace);
//! The duplicates query: the invoice's payable titles of kind 'TIT' (number,
//! due date as 'DD/MM/YYYY', value), in the database's order.
void MontaDuplicatas(data::Query& q, const std::string& trace);
//! The items query: the item rows of :SEQUENCIAL_NOTA_ENTRADA ordered by the
//! material's name; classificacao adds C.CODIGO_CLASSIFICACAO, contagem adds
//! QTD_ITENS, the number of rows, on every row.
void MontaItens(data::Query& q, const std::string& trace, bool classificacao = false, bool contagem = false);

//! Money as the forms print it ("###,###,##0.00") and the same right-aligned to 10.
std::string Moeda(double valor);
std::string Moeda10(double valor);

//! Writes onto the report; a position with line 0 is not printed.
class Pagina {
 public:
  explicit Pagina(print::CharPrinter& rd) : rd_(rd) {}
  void Texto(Posicao p, const std::string& texto) const;
  void Texto(int linha, int coluna, const std::string& texto) const { Texto(Posicao{linha, coluna}, texto); }
  //! ImpF with the style set estilo (CharStyle bits; 0 is the default style).
  void Estilo(Posicao p, const std::string& texto, int estilo) const;
  print::CharPrinter& Rd() const { return rd_; }

 private:
  print::CharPrinter& rd_;
};

//! An item line at linha: code, description (40 characters), unit always;
//! quantity ("00#.###"), unit value and total (money right-aligned to 10) and
//! ICMS rate ("#0.0") only when each is above 0.
void ImprimeItem(const Pagina& p, int linha, const ColunasItem& colunas, const data::DataSet& itens);

//! The header block of the layout's positions: entry mark, number ("000000"
//! in estiloNumero), operation nature (40 characters, estiloNatureza) and
//! code, the party's name, masked document, dates, address, district,
//! postcode, city, phone, state, registration and, for a client, the time.
void ImprimeCabecalhoNota(const Pagina& p, const LayoutNotaEntrada& l, const data::DataSet& cabecalho);
//! The totals, carrier and volumes block at the positions t: amounts as
//! money (products, invoice total and weights right-aligned to 10), the
//! literal "0,00" boxes, the plate in 12 cpi (PLACA_CAMINHAO, read only when
//! the form prints it), the carrier's masked document. colunaBaseIcms names
//! the header's column of the ICMS base.
void ImprimeTotaisNota(const Pagina& p, const TotaisNota& t, const data::DataSet& cabecalho,
                       const char* colunaBaseIcms = "BASE_CALCULO_ICMS");

//! Every box of asteriscos (a line 0 is skipped).
void ImprimeAsteriscos(const Pagina& p, std::span<const Asterisco> asteriscos);

//! The observations in three slices of 80 characters on consecutive lines
//! from inicio, the third with its blanks trimmed; an empty slice prints nothing.
void ImprimeObservacoesEmTresFatias(const Pagina& p, Posicao inicio, const std::string& observacoes);

//! The page settings of a form: its columns, lines and lines per inch, at
//! the family's default pitch of 20 cpi.
void ConfiguraPagina(print::CharPrinter& rd, const LayoutNotaEntrada& l);

//! The end of one invoice on the report: the page ends, the printer dialog
//! shows on the component's first print only (EscolheImpressora), the report
//! closes and, unless the dialog was cancelled (nothing printed, the invoice
//! stays unprinted), the invoice is marked printed with the trace comment.
void EncerraNota(print::CharPrinter& rd, const std::string& trace, double nota);

//! The item limit's refusal: "A nota possui mais itens que o permitido!" in
//! an information box, then the silent abort.
[[noreturn]] void RecusaItensDemais();

//! The printer dialog of the end sequence: shown while the component's Tag
//! is 0 (Tag then becomes 1). Returns false only when it was shown and
//! cancelled (the report is then discarded).
bool EscolheImpressora(print::CharPrinter& rd);

//! The printed flag: USO_INTERNO = 'I' for the invoice, with the trace
//! comment trace, and a COMMIT that also commits whatever the host has pending.
void MarcaImpressa(const std::string& trace, double nota);

//! The stored lines of a text, split at its line breaks ("\r\n" or "\n"),
//! blank lines kept; none for an empty text.
std::vector<std::string> LinhasGuardadas(const std::string& texto);

//! The text with blanks put in front until it is largura characters long;
//! never trimmed nor cut.
std::string AlinhaDireita(std::string_view texto, int largura);

}  // namespace entryprint
