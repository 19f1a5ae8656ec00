// The continuous layouts with page carry-over (see NotaEntradaContinua.h).
#include "entryprint/NotaEntradaContinua.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "entryprint/LinhasTransporte.h"
#include "entryprint/NotaEntradaPadrao.h"
#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "platform/ui/Application.h"
#include "services/FatiasTexto.h"
#include "services/U_KAVRO.h"

namespace entryprint {

namespace {

constexpr const char* kTrace = "/*PRG #7955*/ ";
// Used both to count the observation lines before the last item and to cut them when printing; the
// two must agree or the room kept on the page is wrong.
constexpr int kLarguraObservacao = 130;
// Both carry lines start here on all four forms, whatever the form's own item columns are.
constexpr int kColunaTransporte = 10;
constexpr const char* kNaoEncontrada = "Nota Fiscal não encontrada para impressão.";
constexpr const char* kAdvertencia = ".:: Advertência ::.";

// Shorthand for the starred boxes below. The default is eight asterisks; narrow boxes pass a
// shorter text, such as "*" for the freight type and "**" for the state.
constexpr Asterisco A(int linha, int coluna, const char* texto = "********") { return {linha, coluna, texto}; }

}  // namespace

constinit const LayoutContinuo kTesqualsDaduradezadi{
    .nota = {.nome = "ImprimeNotaEntradaTesqualsDaduradezadi",
             .colunas = 165, .linhas = 88, .lpp = print::Oito, .parte = Parte::Cliente,
             .marca = {3, 126}, .numero = {2, 147}, .naturezaDescricao = {9, 1}, .naturezaCodigo = {9, 61},
             .razaoSocial = {12, 1}, .documento = {12, 108}, .emissao = {12, 142},
             .endereco = {14, 1}, .bairro = {14, 84}, .cep = {14, 120}, .entrada = {14, 142},
             .cidade = {16, 1}, .fone = {16, 72}, .uf = {16, 101}, .inscricao = {16, 107}, .hora = {16, 142},
             .item = {.codigo = 2, .descricao = 11, .unidade = 79, .quantidade = 86, .unitario = 105, .total = 137,
                      .aliquota = 149},
             .totais = {.baseIcms = {59, 17}, .valorIcms = {59, 45}, .zero1 = {59, 83}, .zero2 = {59, 115}, .totalProdutos = {59, 145},
                        .frete = {61, 17}, .zero3 = {61, 45}, .zero4 = {61, 83}, .valorIpi = {61, 115}, .valorTotal = {61, 145},
                        .transportadora = {64, 3}, .tipoFrete = {64, 101}, .placa = {64, 107}, .documentoTransportadora = {64, 135},
                        .enderecoTransportadora = {66, 3}, .cidadeTransportadora = {66, 76}, .ufTransportadora = {66, 129},
                        .inscricaoTransportadora = {66, 135},
                        .volumes = {68, 11}, .especie = {68, 27}, .pesoBruto = {68, 123}, .pesoLiquido = {68, 149}},
             .canhoto = {.numero = {83, 147}},
             .estiloNumero = print::Comp12 | print::Negrito, .estiloCanhoto = print::Comp12,
             .estiloNatureza = print::Comp17},
    .spooler = true, .linhaAntesDosItens = 23, .itensPorPagina = 32, .colunaObservacao = 11, .despacha = false,
    .asteriscos = {{A(59, 17), A(59, 50), A(59, 82), A(59, 115), A(59, 150),
                    A(61, 17), A(61, 50), A(61, 115), A(61, 150),
                    A(64, 3), A(64, 101, "*"), A(64, 107), A(64, 135),
                    A(66, 3), A(66, 76), A(66, 129, "**"), A(66, 135),
                    A(68, 5), A(68, 27), A(68, 55, "*****"), A(68, 76, "*****"), A(68, 125), A(68, 150)}},
    .cliente = {83, 35}, .valorTotal = {83, 100}, .numero = {},
};

constinit const LayoutContinuo kVastoriContinuo{
    .nota = {.nome = "ImprimeNotaEntradaVastoriContinuo",
             .colunas = 160, .linhas = 88, .lpp = print::Oito, .parte = Parte::Cliente,
             .marca = {3, 122}, .numero = {4, 147}, .naturezaDescricao = {10, 2}, .naturezaCodigo = {10, 55},
             .razaoSocial = {13, 2}, .documento = {13, 104}, .emissao = {13, 150},
             .endereco = {15, 2}, .bairro = {}, .cep = {15, 119}, .entrada = {15, 150},
             .cidade = {17, 2}, .fone = {17, 64}, .uf = {17, 93}, .inscricao = {17, 103}, .hora = {17, 150},
             .item = {.codigo = 2, .descricao = 14, .unidade = 89, .quantidade = 100, .unitario = 120, .total = 140,
                      .aliquota = 153},
             .totais = {.baseIcms = {57, 17}, .valorIcms = {57, 50}, .zero1 = {57, 85}, .zero2 = {57, 115}, .totalProdutos = {57, 145},
                        .frete = {59, 17}, .zero3 = {59, 50}, .zero4 = {59, 85}, .valorIpi = {59, 115}, .valorTotal = {59, 145},
                        .transportadora = {63, 3}, .tipoFrete = {63, 99}, .placa = {63, 107}, .documentoTransportadora = {63, 133},
                        .enderecoTransportadora = {65, 2}, .cidadeTransportadora = {65, 96}, .ufTransportadora = {65, 126},
                        .inscricaoTransportadora = {65, 133},
                        .volumes = {67, 11}, .especie = {67, 23}, .pesoBruto = {67, 125}, .pesoLiquido = {67, 149}},
             .canhoto = {.numero = {84, 147}}},
    .spooler = true, .linhaAntesDosItens = 27, .itensPorPagina = 25, .colunaObservacao = 11, .despacha = true,
    .asteriscos = {{A(57, 17), A(57, 50), A(57, 85), A(57, 115), A(57, 145),
                    A(59, 17), A(59, 50), A(59, 85), A(59, 115), A(59, 145),
                    A(63, 2), A(63, 99, "*"), A(63, 107), A(63, 133),
                    A(65, 2), A(65, 96), A(65, 126, "**"), A(65, 133),
                    A(67, 5), A(67, 23), A(67, 126), A(67, 151)}},
    .cliente = {}, .valorTotal = {}, .numero = {},
};

constinit const LayoutContinuo kVastoriVivuzezo{
    .nota = {.nome = "ImprimeNotaEntradaVastoriVivuzezo",
             .colunas = 165, .linhas = 88, .lpp = print::Oito, .parte = Parte::Cliente,
             .marca = {3, 122}, .numero = {1, 147}, .naturezaDescricao = {9, 2}, .naturezaCodigo = {9, 48},
             .razaoSocial = {13, 3}, .documento = {13, 104}, .emissao = {13, 150},
             .endereco = {16, 3}, .bairro = {}, .cep = {16, 119}, .entrada = {16, 150},
             .cidade = {19, 3}, .fone = {19, 66}, .uf = {19, 95}, .inscricao = {19, 103}, .hora = {19, 150},
             .item = {.codigo = 1, .descricao = 10, .unidade = 75, .quantidade = 79, .unitario = 88, .total = 110,
                      .aliquota = 132},
             .totais = {.baseIcms = {53, 18}, .valorIcms = {53, 45}, .zero1 = {53, 80}, .zero2 = {53, 110}, .totalProdutos = {53, 145},
                        .frete = {56, 19}, .zero3 = {56, 45}, .zero4 = {56, 80}, .valorIpi = {56, 110}, .valorTotal = {56, 145},
                        .transportadora = {60, 3}, .tipoFrete = {60, 92}, .placa = {60, 98}, .documentoTransportadora = {60, 135},
                        .enderecoTransportadora = {62, 3}, .cidadeTransportadora = {62, 80}, .ufTransportadora = {62, 119},
                        .inscricaoTransportadora = {62, 133},
                        .volumes = {65, 11}, .especie = {65, 23}, .pesoBruto = {65, 117}, .pesoLiquido = {65, 145}},
             .canhoto = {.numero = {81, 147}},
             .estiloNatureza = print::Comp20},
    .spooler = true, .linhaAntesDosItens = 27, .itensPorPagina = 24, .colunaObservacao = 10, .despacha = true,
    .asteriscos = {{A(53, 18), A(53, 45), A(53, 80), A(53, 110), A(53, 145),
                    A(56, 19), A(56, 45), A(56, 80), A(56, 110), A(56, 145),
                    A(60, 2), A(60, 92, "*"), A(60, 98), A(60, 133),
                    A(62, 3), A(62, 80), A(62, 119, "**"), A(62, 133),
                    A(65, 5), A(65, 23), A(65, 117), A(65, 145)}},
    .cliente = {}, .valorTotal = {}, .numero = {},
};

constinit const LayoutContinuo kVastoriZuvezoze{
    .nota = {.nome = "ImprimeNotaEntradaVastoriZuvezoze",
             .colunas = 165, .linhas = 88, .lpp = print::Oito, .parte = Parte::Cliente,
             .marca = {2, 122}, .numero = {3, 147}, .naturezaDescricao = {9, 3}, .naturezaCodigo = {9, 55},
             .razaoSocial = {12, 3}, .documento = {12, 108}, .emissao = {12, 150},
             .endereco = {14, 3}, .bairro = {}, .cep = {14, 119}, .entrada = {14, 150},
             .cidade = {16, 3}, .fone = {16, 64}, .uf = {16, 93}, .inscricao = {16, 103}, .hora = {16, 150},
             .item = {.codigo = 2, .descricao = 14, .unidade = 89, .quantidade = 61, .unitario = 120, .total = 140,
                      .aliquota = 153},
             .totais = {.baseIcms = {52, 19}, .valorIcms = {52, 50}, .zero1 = {52, 85}, .zero2 = {52, 115}, .totalProdutos = {52, 145},
                        .frete = {54, 19}, .zero3 = {54, 50}, .zero4 = {54, 85}, .valorIpi = {54, 115}, .valorTotal = {54, 145},
                        .transportadora = {58, 3}, .tipoFrete = {58, 99}, .placa = {58, 107}, .documentoTransportadora = {58, 133},
                        .enderecoTransportadora = {60, 2}, .cidadeTransportadora = {60, 100}, .ufTransportadora = {60, 132},
                        .inscricaoTransportadora = {60, 138},
                        .volumes = {62, 11}, .especie = {62, 23}, .pesoBruto = {62, 125}, .pesoLiquido = {62, 149}},
             .canhoto = {.numero = {83, 147}}},
    .spooler = false, .linhaAntesDosItens = 25, .itensPorPagina = 25, .colunaObservacao = 11, .despacha = true,
    .asteriscos = {{A(52, 19), A(52, 50), A(52, 85), A(52, 115), A(52, 145),
                    A(54, 19), A(54, 50), A(54, 85), A(54, 115), A(54, 145),
                    A(58, 2), A(58, 99, "*"), A(58, 107), A(58, 133),
                    A(60, 2), A(60, 96), A(60, 126, "**"), A(60, 133),
                    A(62, 5), A(62, 23), A(62, 125), A(62, 149)}},
    .cliente = {}, .valorTotal = {}, .numero = {69, 108},
};

namespace {

std::string Campo(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

//! The company of the invoice; a failed read shows the warning and gives 0.
double LeEmpresa(double nota) {
  try {
    return EmpresaDaNota(nota, kTrace);
  } catch (const std::exception&) {
    ui::App().MessageBox(kNaoEncontrada, kAdvertencia, ui::MB_OK | ui::MB_ICONWARNING);
    return 0;
  }
}

//! One invoice on the member's form: the page state and the blocks.
class Continua {
 public:
  Continua(const LayoutContinuo& m, const Pagina& p, const data::DataSet& cab) : m_(m), p_(p), cab_(cab) {}

  // Prints the header, then the items with page breaks as needed, and last the observations,
  // totals and extras, which therefore land on the final page. The header row must stay current
  // throughout, because each new page reads it again.
  void Imprime(data::Query& itens) {
    ImprimeCabecalhoPagina();
    const std::string observacoes = JuntaLinhas(Campo(cab_, "OBSERVACOES"));
    // Rounds up to whole lines: 0 characters need 0 lines, 130 need 1, 131 need 2 and 300 need 3.
    const int linhasObservacao = (core::Length(observacoes) + kLarguraObservacao - 1) / kLarguraObservacao;
    int contagem = 0;
    for (itens.First(); !itens.Eof(); itens.Next()) {
      ++linha_;
      ++contagem;
      ++itensPagina_;
      // QTD_ITENS holds the row count on every row, so the last item is known before it is
      // printed, without reading ahead.
      const bool ultimo = itens.FieldByName("QTD_ITENS").AsInteger() == contagem;
      // The last item breaks early when its observations would not fit below it, so they move to
      // the new page together. With 32 lines a page, a last item in place 30 with 3 observation
      // lines gives 33 and breaks; with 2 lines it gives 32 and stays.
      if (itensPagina_ > m_.itensPorPagina || (ultimo && itensPagina_ + linhasObservacao > m_.itensPorPagina))
        QuebraPagina();
      ImprimeItem(p_, linha_, m_.nota.item, itens);
      // Added after the break check, so a carried total covers just the items already printed and
      // not the one that moves to the next page.
      total_ += Valor(itens, "VALOR_TOTAL");
    }
    // An invoice without items prints its header and totals but no observations.
    if (contagem > 0) ImprimeObservacoes(observacoes);
    ImprimeTotaisNota(p_, m_.nota.totais, cab_);
    ImprimeExtras();
  }

 private:
  // The page header, then the item area from L0.
  void ImprimeCabecalhoPagina() {
    ImprimeCabecalhoNota(p_, m_.nota, cab_);
    p_.Estilo(m_.nota.canhoto.numero, core::FormatFloat("000000", Valor(cab_, "NOTA_ENTRADA")), m_.nota.estiloCanhoto);
    linha_ = m_.linhaAntesDosItens;
    itensPagina_ = 0;
  }

  // Carry-over, starred boxes, new page, carry-in; the item that caused the
  // break goes on the line after the carry-in.
  void QuebraPagina() {
    p_.Texto(linha_, kColunaTransporte, ATransportar(total_, 11));
    ImprimeAsteriscos(p_, m_.asteriscos);
    p_.Rd().NovaPagina();
    ImprimeCabecalhoPagina();
    ++linha_;
    // Label and blanks take 28 characters here and in the carry-out, so both amounts start in
    // column 38. DeTransporte has other dots and another money format, so using it would change
    // the form.
    p_.Texto(linha_, kColunaTransporte, "DE TRANSPORTE....           " + core::FormatFloat("##,###,##0.00", total_));
    // The carry-in and the waiting item count as two lines. A page after a break thus holds one
    // item fewer: with 32 a page, 70 items without observations split into 32, 31 and 7.
    itensPagina_ = 2;
    ++linha_;
  }

  // The joined observations, 130 characters a line, cut inside a word if need be.
  void ImprimeObservacoes(std::string texto) {
    FatiasTexto fatias(std::move(texto), kLarguraObservacao);
    while (fatias.RestamSemBrancos(1)) {
      ++linha_;
      p_.Texto(linha_, m_.colunaObservacao, std::string(fatias.Proxima()));
    }
  }

  // The texts are built even when the form leaves their position empty, so the header query must
  // supply these columns for every form.
  void ImprimeExtras() {
    // The limit of 60 includes the 9 characters of "Cliente: ", which leaves 51 for the name.
    p_.Texto(m_.cliente, core::Copy("Cliente: " + Campo(cab_, "RAZAO_SOCIAL_FORNECEDOR"), 1, 60));
    p_.Texto(m_.valorTotal, "Valor Total: " + Moeda(Valor(cab_, "VALOR_TOTAL")));
    p_.Texto(m_.numero, core::FormatFloat("000000", Valor(cab_, "NOTA_ENTRADA")));
  }

  // The form, page and header query are borrowed and must outlive this object.
  const LayoutContinuo& m_;
  const Pagina& p_;
  const data::DataSet& cab_;
  // The line last written, or the one being filled; it is advanced before each print.
  int linha_ = 0;
  // Lines used in the item area of the current page, a carry-in included.
  int itensPagina_ = 0;
  // Sum of VALOR_TOTAL over the items printed so far, on all pages of the invoice.
  double total_ = 0;
};

}  // namespace

// Runs in a fixed order: company dispatch, header query, page settings, Abrir, the invoices,
// printer choice, printed flag, Fechar. Exceptions reach the caller.
void ImprimeContinuo(const LayoutContinuo& m, ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  const double empresa = LeEmpresa(nota);
  // Must come before the report is opened, because a matching branch prints on the same rdprint
  // and then leaves through the silent abort, so nothing below runs.
  if (m.despacha) DesviaEmpresa(kDesviosVastori.data(), kDesviosVastori.size(), empresa, owner, rdprint, nota);

  auto cabecalho = cadastro::Consulta("");
  // The party is fixed as the client, which agrees with parte in the four forms; the header block
  // uses parte to decide on the time, and HORA_ENTRADA is selected only for a client.
  MontaCabecalho(*cabecalho, Parte::Cliente, kTrace);
  AbreComNota(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA", nota);

  print::CharPrinter& rd = *rdprint;
  ConfiguraPagina(rd, m.nota);
  rd.UsaGerenciadorImpr = m.spooler;
  // A failure before FECHAR discards the half-printed report.
  print::CharPrintGuard guarda(rd);
  rd.Abrir();

  const Pagina p(rd);
  bool impressa = false;
  // The first invoice uses the page that Abrir started; a further header row starts its own. With
  // no header row, impressa stays false and the invoice is not marked.
  for (bool primeira = true; !cabecalho->Eof(); cabecalho->Next(), primeira = false) {
    if (!primeira) rd.NovaPagina();
    auto itens = cadastro::Consulta("");
    // The last argument asks for QTD_ITENS, without which Imprime could not recognise the last
    // item.
    MontaItens(*itens, kTrace, false, true);
    AbreComNota(*itens, "SEQUENCIAL_NOTA_ENTRADA", Valor(*cabecalho, "SEQUENCIAL_NOTA_ENTRADA"));
    // A new object for each header row starts the line counters and the carried total from zero.
    Continua(m, p, *cabecalho).Imprime(*itens);
    impressa = true;
  }
  // The printer is chosen before the invoice is marked: a cancelled dialog
  // prints nothing and leaves it unprinted.
  const bool escolhida = EscolheImpressora(rd);
  // Marking comes before Fechar, so a database error here leaves while the guard still holds the
  // report and discards it, and no unmarked invoice is printed.
  if (impressa && escolhida) MarcaImpressa(kTrace, nota);
  rd.Fechar();
}

}  // namespace entryprint

using entryprint::ImprimeContinuo;

// The four entry points differ only in the form they pass. This one still reads the company, so a
// failed read warns here too, but the result selects no branch.
void ImprimeNotaEntradaTesqualsDaduradezadi(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeContinuo(entryprint::kTesqualsDaduradezadi, owner, rdprint, nota);
}

// The three Vastori forms go through kDesviosVastori first, so for some companies another routine
// may print instead of this form.
void ImprimeNotaEntradaVastoriContinuo(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeContinuo(entryprint::kVastoriContinuo, owner, rdprint, nota);
}

void ImprimeNotaEntradaVastoriVivuzezo(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeContinuo(entryprint::kVastoriVivuzezo, owner, rdprint, nota);
}

// The only one of the four that turns the spooler off.
void ImprimeNotaEntradaVastoriZuvezoze(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  ImprimeContinuo(entryprint::kVastoriZuvezoze, owner, rdprint, nota);
}
