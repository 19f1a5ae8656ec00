// The Pradomi and Ternalux layouts (see NotaEntradaCliente.h) and the header
// query of the layouts that read the host's screen (CabecalhoTela.h).
#include <memory>
#include <string>
#include <vector>

#include "entryprint/CabecalhoTela.h"
#include "entryprint/LayoutNotaEntrada.h"
#include "entryprint/NotaEntradaCliente.h"
#include "entryprint/NumeraNotaEntrada.h"
#include "framework/Consulta.h"
#include "hostforms/U_Nota_Entrada.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "services/Rotinas.h"

namespace entryprint {

// Builds and opens the header query for one invoice, and the caller owns the result. The client
// does not come from the invoice row but from the record current on the host's screen, so the
// screen must stand on the right record when this is called. Four columns take their names from n,
// so layouts that read different names can share the one statement.
std::unique_ptr<data::Query> AbreCabecalhoTela(ui::Component* owner, double nota, const std::string& trace,
                                               const NomesCabecalhoTela& n) {
  data::Query& tela = FormularioNota(owner).Q_Nota_Entrada;
  const double cliente = tela.FieldByName("codigo_cliente").AsFloat();
  const double transportadora = tela.FieldByName("sequencial_transportadora").AsFloat();
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  // Adds a blank before and a comma after the name, turning "X" into " X,". It therefore suits
  // columns in the middle of the list; the final column, valorIpi, is joined by hand without a
  // comma because FROM follows it.
  auto como = [](const char* nome) { return std::string(" ") + nome + ","; };
  s.Add("SELECT " + trace + "NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA,");
  s.Add("       NOTA_ENTRADA.NOTA_ENTRADA, NOTA_ENTRADA.CODIGO_FORNECEDOR, NOTA_ENTRADA.CODIGO_EMPRESA,");
  s.Add("       NOTA_ENTRADA.ESPECIE, NOTA_ENTRADA.SERIE, NOTA_ENTRADA.DATA_ENTRADA, NOTA_ENTRADA.DATA_EMISSAO,");
  // The observations are selected twice under two names. ImprimeTela reads observacoes_corpo, so
  // that alias has to stay even though the next line fetches the same column.
  s.Add("       NOTA_ENTRADA.TOTAL_PRODUTOS, NOTA_ENTRADA.VALOR_TOTAL, NOTA_ENTRADA.OBSERVACOES observacoes_corpo,");
  s.Add("       NOTA_ENTRADA.OBSERVACOES OBSERVACAO_NOTA, NOTA_ENTRADA.DESCONTOS DESCONTO, NOTA_ENTRADA.FRETE,");
  s.Add("       NOTA_ENTRADA.DESPESAS_ACESSORIAS, NOTA_ENTRADA.USO_INTERNO, NOTA_ENTRADA.ESPECIE_VOLUMES,");
  s.Add("       NOTA_ENTRADA.SITUACAO, NOTA_ENTRADA.SEQUENCIAL_LANCAMENTO, NOTA_ENTRADA.PESO_BRUTO,");
  // TIPO_FRETE is the constant '2' for every invoice and does not depend on the row.
  s.Add("       NOTA_ENTRADA.PESO_LIQUIDO, '2' TIPO_FRETE,");
  // The number of volumes is the sum of the item quantities, so lines of 10 and 5 give 15. An
  // invoice without items gives null, not 0.
  s.Add("       (SELECT SUM(IE.QUANTIDADE_UND) FROM KAVRO_MAT.ITEM_ENTRADA IE");
  s.Add("         WHERE IE.SEQUENCIAL_NOTA_ENTRADA = NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) QUANTIDADE_VOLUMES,");
  // 'O Mesmo' covers a carrier that exists but has no name. It does not cover a missing carrier,
  // because the join to T below is not an outer one.
  s.Add("       NVL(T.RAZAO_SOCIAL, 'O Mesmo') RAZAO_SOCIAL_TRANSPORTADORA, T.UF UF_TRANSPORTADORA,");
  s.Add("       T.CGC CGC_TRANSPORTADORA, T.ENDERECO ||' '|| T.NUMERO ENDERECO_TRANSPORTADORA,");
  s.Add("       T.BAIRRO BAIRRO_TRANSPORTADORA, T.CIDADE CIDADE_TRANSPORTADORA,");
  s.Add("       T.INSCRICAO_ESTADUAL" + como(n.inscricaoTransportadora));
  s.Add("       CL.CODIGO_CLIENTE, CL.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CL.NOME_FANTAZIA,");
  s.Add("       CL.ENDERECO ||' '|| CL.NUMERO ENDERECO_CLIENTE, CL.BAIRRO BAIRRO_CLIENTE, CL.CIDADE CIDADE_CLIENTE,");
  s.Add("       CL.CGC CGC_CLIENTE, CL.FONE FONE_CLIENTE, CL.FAX FAX_CLIENTE, CL.TIPO_PESSOA,");
  // For clients whose UF is 'EX' the registration, postal code and state come back null, so those
  // boxes stay blank. A client with a null UF does not match 'EX' and keeps its values.
  s.Add("       DECODE(CL.UF, 'EX', NULL, CL.INSCRICAO_ESTADUAL)" + como(n.inscricaoCliente));
  s.Add("       DECODE(CL.UF, 'EX', NULL, CL.CEP) CEP_CLIENTE, DECODE(CL.UF, 'EX', NULL, CL.UF) UF_CLIENTE,");
  s.Add("       KAVRO_MAT.F_NATUREZA_OPERACAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) CODIGO_NATUREZA_OPERACAO,");
  s.Add("       NATUREZA_OPERACAO.NOME DESCRICAO_NATUREZA_OPERACAO,");
  s.Add("       KAVRO_MAT.F_ALIQUOTA_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) ALIQUOTA_ICMS,");
  s.Add("       KAVRO_MAT.F_BASE_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) BASE_ICMS,");
  s.Add("       KAVRO_MAT.F_VALOR_ICMS(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) " + std::string(n.valorIcms) + ",");
  s.Add("       KAVRO_MAT.F_VALOR_IPI(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA) " + std::string(n.valorIpi));
  s.Add("  FROM KAVRO_MAT.NOTA_ENTRADA, KAVRO_FIN.CLIENTE CL, KAVRO_MAT.NATUREZA_OPERACAO, KAVRO_VEN.TRANSPORTADORA T");
  // No condition links CLIENTE to the invoice: this parameter alone picks the client row. Without
  // it each invoice would be paired with every client in the table.
  s.Add(" WHERE CL.CODIGO_CLIENTE = :CODIGO_CLIENTE");
  // The outer join keeps the invoice when no operation matches; its description is then null. The
  // operation code is not taken from this join but from F_NATUREZA_OPERACAO in the column list.
  s.Add("   AND NATUREZA_OPERACAO.CODIGO_NATUREZA_OPERACAO (+) = "
        "KAVRO_MAT.NATUREZA_DEVOLUCAO(NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA)");
  s.Add("   AND NOTA_ENTRADA.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada");
  // The invoice's own carrier wins, and the one from the screen steps in when the invoice has
  // none. If neither is found in TRANSPORTADORA, the query returns no row at all and ImprimeTela
  // prints no invoice.
  s.Add("   AND T.SEQUENCIAL_TRANSPORTADORA = NVL(NOTA_ENTRADA.SEQUENCIAL_TRANSPORTADORA, :TRANSPORTADORA)");
  q->ParamByName("CODIGO_CLIENTE").SetAsFloat(cliente);
  q->ParamByName("TRANSPORTADORA").SetAsFloat(transportadora);
  AbreComNota(*q, "sequencial_nota_entrada", nota);
  return q;
}

namespace {

// The blank at the end keeps the SQL comment apart from the first column. The same text goes to
// the header query, the item query and EncerraNota.
constexpr const char* kTrace = "/*PRG #7653*/ ";

//! A text of the form: where it goes, its style set (0: the default style)
//! and its cut (0: whole). Line 0: not printed.
struct Campo {
  int linha = 0;
  int coluna = 0;
  int estilo = 0;
  int corte = 0;
};

struct LayoutTela {
  // Page.
  int linhas = 0, colunas = 0;
  print::TTamanhoQteLPP lpp = print::Seis;
  print::TFonteTamanhoPadrao fonte = print::S10cpp;
  // Header.
  Campo marca, numero, natureza, naturezaCodigo, cliente, documento, emissao, endereco, bairro, cep, entrada, cidade,
      fone, uf, inscricao;
  // Items: their first line, their columns, the style of every item text, the limit.
  int primeiroItem = 0;
  int codigo = 0, descricao = 0, classificacao = 0, situacao = 0, unidade = 0, quantidade = 0, unitario = 0,
      total = 0, aliquota = 0;
  int estiloItem = 0;
  int limite = 0;
  // No line is stored with it because observations start right below the last item, wherever that
  // falls.
  int colunaObservacao = 0;
  // Totals, carrier, volumes and the number at the foot.
  TotaisNota totais;
  Campo rodape;
};

// The cuts depend on the styles. At about 17 characters per inch, the 40 characters of natureza
// take some 24 columns of this 10-per-inch page, so text from column 2 ends before the code at
// column 28. A wider style would need a smaller cut.
constexpr LayoutTela kPradomi{
    .linhas = 72, .colunas = 83, .lpp = print::Seis, .fonte = print::S10cpp,
    .marca = {6, 61}, .numero = {6, 70, print::Expandido}, .natureza = {11, 2, print::Comp17, 40},
    .naturezaCodigo = {11, 28, print::Comp20}, .cliente = {14, 2, print::Comp17, 94}, .documento = {14, 53},
    .emissao = {14, 73}, .endereco = {16, 2, print::Comp17, 77}, .bairro = {}, .cep = {16, 62}, .entrada = {16, 73},
    .cidade = {18, 2}, .fone = {18, 38, print::Comp17}, .uf = {18, 49}, .inscricao = {18, 53},
    .primeiroItem = 25,
    .codigo = 2, .descricao = 8, .classificacao = 36, .situacao = 40, .unidade = 44, .quantidade = 46,
    .unitario = 57, .total = 65, .aliquota = 76, .estiloItem = print::Comp12, .limite = 11, .colunaObservacao = 8,
    .totais = {.baseIcms = {47, 3}, .valorIcms = {47, 20}, .totalProdutos = {47, 70},
               .frete = {49, 3}, .zero3 = {49, 36}, .valorIpi = {49, 50}, .valorTotal = {49, 70},
               .transportadora = {52, 2}, .tipoFrete = {52, 50}, .documentoTransportadora = {52, 65},
               .enderecoTransportadora = {54, 2}, .cidadeTransportadora = {54, 44}, .ufTransportadora = {54, 62},
               .inscricaoTransportadora = {54, 66},
               .volumes = {56, 6}, .especie = {56, 19}, .pesoBruto = {56, 56}, .pesoLiquido = {56, 70}},
    .rodape = {69, 71, print::Expandido},
};

// The form places unit and quantity both at column 100; the quantity keeps
// its field (100 to 109) and the unit follows it, so both stay readable.
constexpr LayoutTela kTernalux{
    .linhas = 96, .colunas = 175, .lpp = print::Oito, .fonte = print::S20cpp,
    .marca = {4, 125}, .numero = {4, 155}, .natureza = {11, 2, 0, 40}, .naturezaCodigo = {11, 62},
    .cliente = {15, 2}, .documento = {15, 110}, .emissao = {15, 151}, .endereco = {17, 2}, .bairro = {17, 90},
    .cep = {17, 130}, .entrada = {17, 151}, .cidade = {20, 2}, .fone = {20, 75}, .uf = {20, 103}, .inscricao = {20, 115},
    .primeiroItem = 32,
    .codigo = 1, .descricao = 11, .classificacao = 87, .situacao = 93, .unidade = 111, .quantidade = 100,
    .unitario = 122, .total = 145, .aliquota = 160, .estiloItem = 0, .limite = 20, .colunaObservacao = 2,
    .totais = {.baseIcms = {60, 3}, .valorIcms = {60, 40}, .totalProdutos = {60, 145},
               .frete = {63, 3}, .zero3 = {}, .valorIpi = {63, 110}, .valorTotal = {63, 145},
               .transportadora = {67, 2}, .tipoFrete = {67, 89}, .documentoTransportadora = {67, 135},
               .enderecoTransportadora = {69, 2}, .cidadeTransportadora = {69, 75}, .ufTransportadora = {69, 124},
               .inscricaoTransportadora = {69, 135},
               .volumes = {72, 6}, .especie = {72, 30}, .pesoBruto = {72, 128}, .pesoLiquido = {72, 150}},
    .rodape = {90, 151},
};

std::string Texto(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }
double Valor(const data::DataSet& q, const char* nome) { return q.FieldByName(nome).AsFloat(); }

// Copy counts from 1, so a cut of 40 keeps characters 1 to 40; a cut of 0 passes the text whole.
void Imprime(const Pagina& p, const Campo& c, const std::string& texto) {
  p.Estilo({c.linha, c.coluna}, c.corte > 0 ? core::Copy(texto, 1, c.corte) : texto, c.estilo);
}

void ImprimeCabecalho(const Pagina& p, const LayoutTela& l, const data::DataSet& cab) {
  Imprime(p, l.marca, "XX");
  // Pads to six digits, so 1234 prints as 001234; the foot of the page uses the same format.
  Imprime(p, l.numero, core::FormatFloat("000000", Valor(cab, "NOTA_ENTRADA")));
  Imprime(p, l.natureza, Texto(cab, "DESCRICAO_NATUREZA_OPERACAO"));
  Imprime(p, l.naturezaCodigo, Texto(cab, "CODIGO_NATUREZA_OPERACAO"));
  Imprime(p, l.cliente, Texto(cab, "RAZAO_SOCIAL_CLIENTE"));
  Imprime(p, l.documento, MascaraDocumento(Texto(cab, "CGC_CLIENTE")));
  Imprime(p, l.emissao, Texto(cab, "DATA_EMISSAO"));
  Imprime(p, l.endereco, Texto(cab, "ENDERECO_CLIENTE"));
  Imprime(p, l.bairro, Texto(cab, "BAIRRO_CLIENTE"));
  Imprime(p, l.cep, Texto(cab, "CEP_CLIENTE"));
  Imprime(p, l.entrada, Texto(cab, "DATA_ENTRADA"));
  Imprime(p, l.cidade, Texto(cab, "CIDADE_CLIENTE"));
  Imprime(p, l.fone, Texto(cab, "FONE_CLIENTE"));
  Imprime(p, l.uf, Texto(cab, "UF_CLIENTE"));
  // IE_CLIENTE is one of the names supplied through NomesCabecalhoTela. ImprimeTela relies on the
  // default names, so changing that default breaks this lookup.
  Imprime(p, l.inscricao, Texto(cab, "IE_CLIENTE"));
}

// An item line in the items' style; the four numbers only when above 0.
void ImprimeItemTela(const Pagina& p, const LayoutTela& l, int linha, const data::DataSet& i) {
  auto texto = [&](int coluna, const std::string& t) { p.Estilo({linha, coluna}, t, l.estiloItem); };
  // The test looks at the raw field and not at the formatted text: a quantity of 0.001 is above 0
  // and still prints with two zero decimals. The text is built by the caller before the test, even
  // when it is then dropped.
  auto numero = [&](int coluna, const char* campo, const std::string& t) {
    if (Valor(i, campo) > 0) texto(coluna, t);
  };
  texto(l.codigo, AlinhaDireita(Texto(i, "CODIGO_MATERIAL"), 5));
  texto(l.descricao, core::Copy(Texto(i, "DESCRICAO"), 1, 28));
  texto(l.classificacao, core::Copy(Texto(i, "CODIGO_CLASSIFICACAO"), 1, 4));
  texto(l.situacao, Texto(i, "CODIGO_SITUACAO_TRIBUTARIA"));
  // The width of 10 lines the quantities up on the right. In Ternalux they take columns 100 to
  // 109, which is why the unit, printed next, starts at 111.
  numero(l.quantidade, "QUANTIDADE_UND", AlinhaDireita(core::FormatFloat("#,##0.00", Valor(i, "QUANTIDADE_UND")), 10));
  texto(l.unidade, Texto(i, "UNIDADE_ENTRADA"));
  numero(l.unitario, "VALOR_UNITARIO", AlinhaDireita(Moeda(Valor(i, "VALOR_UNITARIO")), 7));
  numero(l.total, "VALOR_TOTAL", AlinhaDireita(Moeda(Valor(i, "VALOR_TOTAL")), 10));
  numero(l.aliquota, "ALIQUOTA_ICMS", core::FormatFloat("#0", Valor(i, "ALIQUOTA_ICMS")));
}

//! The items with the fiscal classification reached through the product.
std::unique_ptr<data::Query> AbreItens(double sequencial) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add(std::string("SELECT ") + kTrace + "I.QUANTIDADE_UND,");
  s.Add("       I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM VALOR_UNITARIO, I.VALOR_TOTAL, I.CODIGO_MATERIAL,");
  // A text typed on the item replaces the material's name. The sorting below still goes by M.NOME,
  // so the printed descriptions may not look alphabetical.
  s.Add("       NVL(I.DETALHES, M.NOME) DESCRICAO, C.CODIGO_NCM, C.CODIGO_CLASSIFICACAO,");
  s.Add("       I.CODIGO_SITUACAO_TRIBUTARIA, 0 DESCONTO, I.ICMS ALIQUOTA_ICMS");
  s.Add("  FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M, KAVRO_VEN.PRODUTO P, KAVRO_FIS.CLASSIFICACAO_FISCAL C");
  s.Add(" WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL");
  // Both this join and the next must stay outer: a material without a product, or a product
  // without a classification, would otherwise lose its item from the invoice. A material with
  // several products yields one line for each of them.
  s.Add("   AND P.CODIGO_MATERIAL (+) = M.CODIGO_MATERIAL");
  s.Add("   AND C.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL");
  s.Add("   AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
  s.Add(" ORDER BY M.NOME");
  AbreComNota(*q, "SEQUENCIAL_NOTA_ENTRADA", sequencial);
  return q;
}

// Prints one invoice on a single page: header, items, observations, totals, foot number. The item
// count decides where the observations go and whether the invoice fits, so the items are written
// before either is known.
void ImprimeTela(const LayoutTela& l, ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  if (!rdprint) throw core::Exception("Componente de impressão não informado.");
  // Opened before the printer is touched, so a failure in the owner or the query leaves the
  // printer's settings as they were.
  auto cabecalho = AbreCabecalhoTela(owner, nota, kTrace);

  print::CharPrinter& rd = *rdprint;
  rd.TamanhoQteLinhas = l.linhas;
  rd.TamanhoQteColunas = l.colunas;
  rd.TamanhoQteLPP = l.lpp;
  rd.FonteTamanhoPadrao = l.fonte;
  rd.UsaGerenciadorImpr = true;
  rd.OpcoesPreview.Preview = true;
  // Declared before Abrir, so its destructor runs on every way out from here, including an
  // exception while the report is being opened or filled.
  print::CharPrintGuard guarda(rd);
  rd.Abrir();

  const Pagina p(rd);
  // With no row the body is skipped, EncerraNota included.
  for (; !cabecalho->Eof(); cabecalho->Next()) {
    const data::DataSet& cab = *cabecalho;
    ImprimeCabecalho(p, l, cab);
    auto itens = AbreItens(Valor(cab, "SEQUENCIAL_NOTA_ENTRADA"));
    int contagem = 0;
    // contagem grows in the loop's step, so it serves as the offset of the current item and, after
    // the loop, as the total.
    for (; !itens->Eof(); itens->Next(), ++contagem) ImprimeItemTela(p, l, l.primeiroItem + contagem, *itens);
    // In Pradomi 11 items pass and 12 are refused. The test comes before the totals and
    // EncerraNota.
    if (contagem > l.limite) RecusaItensDemais();
    const std::vector<std::string> observacoes = LinhasGuardadas(Texto(cab, "observacoes_corpo"));
    for (size_t i = 0; i < observacoes.size(); ++i)
      p.Texto(l.primeiroItem + contagem + static_cast<int>(i), l.colunaObservacao, observacoes[i]);
    ImprimeTotaisNota(p, l.totais, cab, "BASE_ICMS");
    Imprime(p, l.rodape, core::FormatFloat("000000", Valor(cab, "NOTA_ENTRADA")));
    // Kept last, so an exception in any earlier step of this invoice skips it.
    EncerraNota(rd, kTrace, nota);
  }
}

}  // namespace

}  // namespace entryprint

void ImprimeNotaEntradaPradomi(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  entryprint::ImprimeTela(entryprint::kPradomi, owner, rdprint, nota);
}

// Differs from Pradomi in the layout passed and nothing else, so a change to ImprimeTela reaches
// both forms.
void ImprimeNotaEntradaTernalux(ui::Component* owner, print::CharPrinter* rdprint, double nota) {
  entryprint::ImprimeTela(entryprint::kTernalux, owner, rdprint, nota);
}
