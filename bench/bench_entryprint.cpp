// Benchmark of the continuous entry-invoice layouts on a fresh database
// stand-in: a Tesquals invoice of 5,000 items (157 pages with carry lines
// and starred boxes) and a Fenlora invoice of 2,000 goods and 2,000 services
// (200 pages), each printed to text pages through the host's list-form
// component (preview on, so nothing is spooled; the printed flag is set and
// committed every run).
//
// Floors, measured in the same run on the same database file: what a capable
// programmer writes without the system, SQLite's C API (the file opened as
// the stand-in opens it) and plain C++: the invoice's company read, the
// header with its tax sums and the items read with the same statements'
// meaning, the same page texts written to its own page grid (header,
// items, carry lines, starred boxes, totals, observations), and the printed
// flag set and committed. Before the runs each floor's pages are compared
// with the print's once and the program stops when they differ. The ratio
// of each print's CPU time over its floor's (the median of the rounds'
// ratios, RatioReporter.h) is printed at the end; the target is at most 3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "ArquivosDoBenchmark.h"
#include "PisoImpressao.h"
#include "RatioReporter.h"
#include "entryprint/LayoutNotaEntrada.h"
#include "entryprint/NotaEntradaContinua.h"
#include "entryprint/NotaEntradaFenlora.h"
#include "hostforms/U_Nota_Entrada.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrintReport.h"
#include "support/LibraryFixture.h"
#include "support/ScriptedInteraction.h"

namespace {

// The counts size both the filling and the page checks further down. Materials 1 to 5000 are goods
// and 5001 to 7000 are services, and the second invoice reuses the first 2,000 goods.
// kProdutosFenlora must therefore not exceed kItensTesquals, or some of its goods rows would point
// at materials of type S.
constexpr int kItensTesquals = 5000;
constexpr int kProdutosFenlora = 2000;
constexpr int kServicosFenlora = 2000;
// Each value serves both as the row's key and as the printed invoice number. They are doubles
// because the print routines and the floors take the invoice as a double.
constexpr double kNotaTesquals = 1;
constexpr double kNotaFenlora = 2;

// Fills the tables both sides read. The floor's header query reaches the company, the category,
// the customer or supplier and the entity by inner joins, so if one of those rows is left out it
// finds no invoice and throws. The carrier and the rural property come by left joins and stay
// empty, so their fallback texts are what gets printed.
void Preenche(testsupport::LibraryFixture& lib) {
  lib.Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Vale Verde')");
  lib.Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CODIGO_ENTIDADE, TIPO_ENTIDADE, CPF_CNPJ, ENDERECO,"
           " NUMERO, BAIRRO, CIDADE, CEP, FONE, UF, INSCRICAO_ESTADUAL) VALUES (123, 'Açougue São João', 123, 'J',"
           " '12.345.678/0001-95', 'Rua A', '10', 'Centro', 'Chapecó', '89801-000', '3322-1100', 'SC', '254.1')");
  lib.Exec("INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (123, 'Açougue', 123)");
  lib.Exec("INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (123, 123)");
  lib.Exec("INSERT INTO KAVRO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (1, 'Compra')");
  lib.Exec("INSERT INTO KAVRO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('1.101', 'Compra')");
  // One transaction covers the two invoices, 7,000 materials and 9,000 items, so the filling pays
  // for a single commit. The floors read through another connection and see these rows only once
  // they are committed.
  lib.Session().StartTransaction();
  for (double nota : {kNotaTesquals, kNotaFenlora})
    lib.Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
             " CODIGO_FORNECEDOR, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO,"
             " DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES) VALUES (:1, :1, 1, 123, 123, 1, '1.101',"
             " SYSDATE, SYSDATE, 50000, 50000, 0, 'Recebido na doca 2.')",
             {{"1", core::Variant(nota)}});
  const int materiais = kItensTesquals + kServicosFenlora;
  // Adding 100000 gives every name the same number of digits, so sorting by name follows the code:
  // "Material 100002" comes before "Material 100010", where plain 2 and 10 would sort the other
  // way round. The names are also unique, which leaves no ties for the print and the floor to
  // order differently.
  for (int m = 1; m <= materiais; ++m)
    lib.Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (:1, :2, :3)",
             {{"1", core::Variant(m)},
              {"2", core::Variant("Material " + std::to_string(100000 + m))},
              {"3", core::Variant(m > kItensTesquals ? "S" : "P")}});
  int chave = 0;
  // The running key goes in twice through :1, as the item's key and as its SEQUENCIAL_MATERIAL.
  // Each row is 2.5 at 4, so 10, with ICMS at 12. Over the 5,000 rows of the first invoice that
  // makes a tax base of 50,000 and a tax of 5,000 x 1.2 = 6,000.
  auto item = [&](double nota, int material) {
    ++chave;
    lib.Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
             " SEQUENCIAL_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL,"
             " CODIGO_SITUACAO_TRIBUTARIA, ICMS, VALOR_IPI) VALUES (:1, :2, :3, :1, 'KG', 2.5, 4, 10, '000', 12, 0)",
             {{"1", core::Variant(chave)}, {"2", core::Variant(nota)}, {"3", core::Variant(material)}});
  };
  for (int i = 1; i <= kItensTesquals; ++i) item(kNotaTesquals, i);
  for (int i = 1; i <= kProdutosFenlora; ++i) item(kNotaFenlora, i);
  // Skipping the first 5,000 codes lands on the materials filled with type S, which is what sends
  // these rows to the services part of the form.
  for (int i = 1; i <= kServicosFenlora; ++i) item(kNotaFenlora, kItensTesquals + i);
  lib.Session().Commit();
}

const std::string& ArquivoBanco() {
  // The library, the floors' connection and both removals take the path from here, so they all
  // mean the same file.
  static const std::string arquivo = bench::TempPath("bench-entryprint.db");
  return arquivo;
}

//! A database file removed first, so the library makes it afresh.
struct ArquivoNovo {
  ArquivoNovo() { bench::RemoveDb(ArquivoBanco()); }
};

// Member order matters here. Members are built in the order they are declared, so arquivo deletes
// the old file before lib opens it; with the two swapped, the file would be removed under an open
// database. On the way out the destructor's body runs first, so the raw connection closes before
// lib is destroyed.
struct Ambiente {
  ~Ambiente() {
    if (raw) sqlite3_close_v2(raw);
  }
  ArquivoNovo arquivo;
  testsupport::LibraryFixture lib{{{"LANGUAGE", "1"}}, "KAVRO_TESTE", ArquivoBanco()};
  testsupport::ScriptedInteraction ui;
  TF_Nota_Entrada_Lista lista;
  TF_Nota_Entrada form;
  sqlite3* raw = nullptr;  //!< the floors' connection to the same file
};
// Shared by all four benchmarks, which therefore work on the same rows. main resets it by hand,
// because a global would otherwise be destroyed only after main has returned, and so after the
// file's removal.
std::unique_ptr<Ambiente> ambiente;

// Builds the environment on the first call and hands back the same one afterwards. The floors'
// connection is opened last, when the library has made the file and the rows are committed.
Ambiente& Prepara() {
  if (!ambiente) {
    ambiente = std::make_unique<Ambiente>();
    Preenche(ambiente->lib);
    ambiente->lista.RDprint->SetTag(1);  // the printer was chosen before
    ambiente->raw = bench::AbrePiso(ArquivoBanco());
  }
  return *ambiente;
}

using Rotina = void (*)(ui::Component*, print::CharPrinter*, double);

//! Prints the invoice and returns the text pages it made.
std::vector<std::string> Imprime(Rotina rotina, double nota) {
  Ambiente& a = Prepara();
  print::CharPrinter& rd = *a.lista.RDprint;
  rd.OpcoesPreview.Preview = true;
  rotina(&a.form, &rd, nota);
  a.ui.ClearRecords();
  // The pages are taken from the session's last report, so this has to follow the routine's call
  // directly. Without a report the result is an empty vector, which the benchmarks' page checks
  // and the comparison with the floor both notice.
  const print::CharPrintReport* relatorio = rd.Sessao().LastReport();
  return relatorio ? relatorio->TextPages() : std::vector<std::string>();
}

// ---- The floors: SQLite's C API and plain C++ ----

std::string Moeda(double v) { return piso::Formata(v, 1, 2, 2, true); }
std::string Moeda10(double v) { return piso::Direita(Moeda(v), 10); }
std::string SeisDigitos(double v) { return piso::Formata(v, 6, 0, 0, false); }

//! A CNPJ (more than 11 digits) or CPF with its punctuation.
std::string MascaraDocumento(std::string_view documento) {
  // The header query already strips the party's number, but the carrier's comes as stored, so the
  // marks are removed here before the new ones go in.
  std::string d;
  for (char c : documento)
    if (c != '.' && c != '-' && c != '/') d += c;
  // substr throws when its start lies past the end, so a short number yields empty parts instead.
  // An empty document still gets its punctuation and comes out as "..-".
  auto parte = [&d](size_t de, size_t n) { return de < d.size() ? d.substr(de, n) : std::string(); };
  // Fourteen digits such as 12345678000195 become 12.345.678/0001-95; eleven such as 12345678901
  // take the line below and become 123.456.789-01.
  if (d.size() > 11)
    return parte(0, 2) + "." + parte(2, 3) + "." + parte(5, 3) + "/" + parte(8, 4) + "-" + parte(12, 2);
  return parte(0, 3) + "." + parte(3, 3) + "." + parte(6, 3) + "-" + parte(9, 2);
}

//! The invoice's header as the prints use it.
struct Cabecalho {
  double sequencial = 0, numero = 0, totalProdutos = 0, valorTotal = 0, frete = 0, pesoBruto = 0, pesoLiquido = 0;
  double baseIcms = 0, valorIcms = 0, valorIpi = 0;
  // The dates, tipoFrete and volumes are held as finished text. hora is filled only for the
  // customer's header; the supplier's leaves it empty, and the Fenlora form has no place for it.
  std::string observacoes, especie, emissao, entrada, hora, razaoSocial, documento, inscricao, endereco, bairro,
      cidade, cep, fone, uf, transportadora, documentoTransportadora, inscricaoTransportadora,
      enderecoTransportadora, cidadeTransportadora, ufTransportadora, placa, tipoFrete, volumes, naturezaCodigo,
      naturezaDescricao;
};

//! Reads the company of the invoice (the prints' first check) and the
//! invoice's header with its party (the customer, or the supplier when
//! fornecedor), carrier, operation and tax sums.
Cabecalho LeCabecalho(sqlite3* db, double nota, bool fornecedor) {
  // The value goes nowhere in the result. The read is made so that the floor does the same work as
  // the print, and DoNotOptimize keeps the compiler from dropping the column's read.
  sqlite3_stmt* empresa =
      bench::PreparaPiso(db, "SELECT CODIGO_EMPRESA FROM \"KAVRO_MAT.NOTA_ENTRADA\" WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
  sqlite3_bind_double(empresa, 1, nota);
  if (sqlite3_step(empresa) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(empresa, 0));
  sqlite3_finalize(empresa);
  // One statement fetches the whole header in one row, with the item sums as subqueries so that
  // the items do not multiply it. Missing left-joined rows fall back: no property means the
  // party's own address ("Rua A 10" here), no carrier means 'O Mesmo', plate 'DVS' and freight
  // type 2, since comparing a null name with 'PROPRIO' takes the ELSE branch. The columns are read
  // below by position, 0 to 34, so a new one belongs at the end or every later index must move.
  const std::string sql =
      std::string(
          "SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.NOTA_ENTRADA, NE.TOTAL_PRODUTOS, NE.VALOR_TOTAL, NE.FRETE, "
          "NE.OBSERVACOES, NE.ESPECIE_VOLUMES, NE.PESO_BRUTO, NE.PESO_LIQUIDO, NE.DATA_EMISSAO, NE.DATA_ENTRADA, "
          "E.CODIGO_ENTIDADE, E.NOME, "
          "REPLACE(REPLACE(REPLACE(E.CPF_CNPJ, '.', ''), '-', ''), '/', ''), "
          "IFNULL(PR.INSCRICAO_PRODUTOR, E.INSCRICAO_ESTADUAL), "
          "IFNULL(PR.DESCRICAO, IFNULL(E.ENDERECO, '') || ' ' || IFNULL(E.NUMERO, '')), "
          "IFNULL(PR.BAIRRO, E.BAIRRO), IFNULL(C.NOME, E.CIDADE), IFNULL(PR.CEP, E.CEP), E.FONE, IFNULL(C.UF, E.UF), "
          "IFNULL(T.RAZAO_SOCIAL, 'O Mesmo'), T.CGC, T.INSCRICAO_ESTADUAL, "
          "IFNULL(T.ENDERECO, '') || ' ' || IFNULL(T.NUMERO, ''), T.CIDADE, T.UF, "
          "IFNULL(T.PLACA, IFNULL(NE.PLACA_VEICULO, 'DVS')), "
          "CASE WHEN T.RAZAO_SOCIAL = 'PROPRIO' THEN 1 ELSE 2 END, "
          "NE.CODIGO_NATUREZA_OPERACAO, N.NOME, "
          "(SELECT SUM(QUANTIDADE_UND) FROM \"KAVRO_MAT.ITEM_ENTRADA\" I "
          "WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), "
          "(SELECT IFNULL(SUM(CASE WHEN ICMS > 0 THEN VALOR_TOTAL ELSE 0 END), 0) FROM \"KAVRO_MAT.ITEM_ENTRADA\" I "
          "WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), "
          "(SELECT IFNULL(ROUND(SUM(CASE WHEN ICMS > 0 THEN VALOR_TOTAL * ICMS / 100.0 ELSE 0 END), 2), 0) "
          "FROM \"KAVRO_MAT.ITEM_ENTRADA\" I WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA), "
          "(SELECT IFNULL(SUM(VALOR_IPI), 0) FROM \"KAVRO_MAT.ITEM_ENTRADA\" I "
          "WHERE I.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA) "
          "FROM \"KAVRO_MAT.NOTA_ENTRADA\" NE "
          "JOIN \"KAVRO_FIS.EMPRESA\" EMP ON EMP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA "
          "JOIN \"KAVRO_MAT.CATEGORIA_NOTA_ENTRADA\" CAT "
          "ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA ") +
      (fornecedor ? "JOIN \"KAVRO_MAT.FORNECEDOR\" P ON P.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR "
                  : "JOIN \"KAVRO_FIN.CLIENTE\" P ON P.CODIGO_CLIENTE = NE.CODIGO_CLIENTE ") +
      "JOIN \"KAVRO_VEN.ENTIDADE\" E ON E.ID_ENTIDADE = P.ID_ENTIDADE "
      "LEFT JOIN \"KAVRO_PEC.PROPRIEDADE_RURAL\" PR ON PR.ID_PROPRIEDADE_RURAL = NE.ID_PROPRIEDADE_RURAL "
      "LEFT JOIN \"KAVRO_FIN.CEP\" CEP ON CEP.CEP = PR.CEP "
      "LEFT JOIN \"KAVRO_FIN.CIDADE\" C ON C.ID_CIDADE = CEP.CODIGO_CIDADE "
      "LEFT JOIN \"KAVRO_VEN.TRANSPORTADORA\" T ON T.SEQUENCIAL_TRANSPORTADORA = NE.SEQUENCIAL_TRANSPORTADORA "
      "LEFT JOIN \"KAVRO_MAT.NATUREZA_OPERACAO\" N ON N.CODIGO_NATUREZA_OPERACAO = NE.CODIGO_NATUREZA_OPERACAO "
      "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = ?1";
  sqlite3_stmt* st = bench::PreparaPiso(db, sql.c_str());
  sqlite3_bind_double(st, 1, nota);
  if (sqlite3_step(st) != SQLITE_ROW) throw std::runtime_error("the floor found no invoice");
  Cabecalho c;
  // Copies the text, because SQLite's column memory is valid only until the statement is stepped
  // or finalized, while the header lives on after that.
  auto texto = [st](int i) { return std::string(piso::Texto(st, i)); };
  c.sequencial = sqlite3_column_double(st, 0);
  c.numero = sqlite3_column_double(st, 1);
  c.totalProdutos = sqlite3_column_double(st, 2);
  c.valorTotal = sqlite3_column_double(st, 3);
  c.frete = sqlite3_column_double(st, 4);
  c.observacoes = texto(5);
  c.especie = texto(6);
  c.pesoBruto = sqlite3_column_double(st, 7);
  c.pesoLiquido = sqlite3_column_double(st, 8);
  // SQLite returns 0 for a null read as a double, and that would be formatted as a real date, so
  // null is tested first and gives an empty text.
  c.emissao = sqlite3_column_type(st, 9) == SQLITE_NULL ? "" : piso::DataCurta(piso::DataDoDia(sqlite3_column_double(st, 9)));
  c.entrada = sqlite3_column_type(st, 10) == SQLITE_NULL ? "" : piso::DataCurta(piso::DataDoDia(sqlite3_column_double(st, 10)));
  // The party: its code in eight digits (a blank for the sign in front), " - " and its name.
  c.razaoSocial = " " + piso::Formata(sqlite3_column_double(st, 11), 8, 0, 0, false) + " - " + texto(12);
  c.documento = texto(13);
  c.inscricao = texto(14);
  c.endereco = texto(15);
  c.bairro = texto(16);
  c.cidade = texto(17);
  c.cep = texto(18);
  c.fone = texto(19);
  c.uf = texto(20);
  c.transportadora = texto(21);
  c.documentoTransportadora = texto(22);
  c.inscricaoTransportadora = texto(23);
  c.enderecoTransportadora = texto(24);
  c.cidadeTransportadora = texto(25);
  c.ufTransportadora = texto(26);
  c.placa = texto(27);
  c.tipoFrete = piso::NumeroComoTexto(st, 28);
  c.naturezaCodigo = texto(29);
  c.naturezaDescricao = texto(30);
  c.volumes = piso::NumeroComoTexto(st, 31);
  c.baseIcms = sqlite3_column_double(st, 32);
  c.valorIcms = sqlite3_column_double(st, 33);
  c.valorIpi = sqlite3_column_double(st, 34);
  sqlite3_finalize(st);
  // Only the customer's form prints the hour, so the supplier's floor skips the clock.
  if (!fornecedor) {
    // The time of entry: now, to the nearest second (of the clock's milliseconds), as the database writes it.
    timespec agora{};
    clock_gettime(CLOCK_REALTIME, &agora);
    std::tm t{};
    localtime_r(&agora.tv_sec, &t);
    // Working in seconds of the day lets the rounding carry by itself: 10:15:59.700 is 36,959 + 1
    // = 36,960, which is written as 10:16:00. The cap at 86,399 keeps 23:59:59.700 at 23:59:59
    // instead of turning it into 24:00:00.
    const int segundos =
        std::min(86399, t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec + (agora.tv_nsec / 1000000 >= 500 ? 1 : 0));
    char b[16];
    std::snprintf(b, sizeof b, "%02d:%02d:%02d", segundos / 3600, segundos / 60 % 60, segundos % 60);
    c.hora = b;
  }
  return c;
}

//! Sets the invoice's printed flag and commits it.
void MarcaImpressa(sqlite3* db, double nota) {
  // No transaction is opened around the update, so SQLite commits it when the step completes, and
  // each run pays for its own commit as the print does. An update that matches no row also ends in
  // SQLITE_DONE; a missing invoice has already been caught by LeCabecalho.
  sqlite3_stmt* st = bench::PreparaPiso(
      db, "UPDATE \"KAVRO_MAT.NOTA_ENTRADA\" SET USO_INTERNO = 'I' WHERE SEQUENCIAL_NOTA_ENTRADA = ?1");
  sqlite3_bind_double(st, 1, nota);
  if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
  sqlite3_finalize(st);
}

//! Where a header item goes.
struct Lugar {
  int linha = 0, coluna = 0;
};

//! The header items' places of a form.
struct LugaresCabecalho {
  // The layouts below fill this with designated initializers, which must follow the order of
  // declaration. Moving a member here means moving it in both layouts too.
  Lugar marca, numero, naturezaDescricao, naturezaCodigo, razaoSocial, documento, emissao, endereco, bairro, cep,
      entrada, cidade, fone, uf, inscricao, hora;
};

// Called for the first page and again after each page break, since a new page starts without the
// header. It reads only the stored header and runs no query.
void ImprimeCabecalho(piso::Documento& doc, const LugaresCabecalho& l, const Cabecalho& c) {
  auto imp = [&doc](Lugar p, std::string_view texto) {
    if (p.linha > 0) doc.Imp(p.linha, p.coluna, texto);
  };
  imp(l.marca, "XX");
  imp(l.numero, SeisDigitos(c.numero));
  imp(l.naturezaDescricao, piso::Primeiros(c.naturezaDescricao, 40));
  imp(l.naturezaCodigo, c.naturezaCodigo);
  imp(l.razaoSocial, c.razaoSocial);
  imp(l.documento, MascaraDocumento(c.documento));
  imp(l.emissao, c.emissao);
  imp(l.endereco, c.endereco);
  imp(l.bairro, c.bairro);
  imp(l.cep, c.cep);
  imp(l.entrada, c.entrada);
  imp(l.cidade, c.cidade);
  imp(l.fone, c.fone);
  imp(l.uf, c.uf);
  imp(l.inscricao, c.inscricao);
  imp(l.hora, c.hora);
}

//! The totals, carrier and volumes boxes' places of a form.
struct LugaresTotais {
  // Same order rule as for the header's places. zero1 to zero4 are boxes that get a fixed "0,00";
  // Fenlora leaves out zero4 and placa.
  Lugar baseIcms, valorIcms, zero1, zero2, totalProdutos, frete, zero3, zero4, valorIpi, valorTotal, transportadora,
      tipoFrete, placa, documentoTransportadora, enderecoTransportadora, cidadeTransportadora, ufTransportadora,
      inscricaoTransportadora, volumes, especie, pesoBruto, pesoLiquido;
};

// Called once, after the last row has been placed, so the figures stand on the last page only.
// Earlier pages carry the starred texts in this area instead.
void ImprimeTotais(piso::Documento& doc, const LugaresTotais& l, const Cabecalho& c) {
  auto imp = [&doc](Lugar p, std::string_view texto) {
    if (p.linha > 0) doc.Imp(p.linha, p.coluna, texto);
  };
  imp(l.baseIcms, Moeda(c.baseIcms));
  imp(l.valorIcms, Moeda(c.valorIcms));
  imp(l.zero1, "0,00");
  imp(l.zero2, "0,00");
  imp(l.totalProdutos, Moeda10(c.totalProdutos));
  imp(l.frete, Moeda(c.frete));
  imp(l.zero3, "0,00");
  imp(l.zero4, "0,00");
  imp(l.valorIpi, Moeda(c.valorIpi));
  imp(l.valorTotal, Moeda10(c.valorTotal));
  imp(l.transportadora, c.transportadora);
  imp(l.tipoFrete, c.tipoFrete);
  imp(l.placa, c.placa);
  imp(l.documentoTransportadora, MascaraDocumento(c.documentoTransportadora));
  imp(l.enderecoTransportadora, c.enderecoTransportadora);
  imp(l.cidadeTransportadora, c.cidadeTransportadora);
  imp(l.ufTransportadora, c.ufTransportadora);
  imp(l.inscricaoTransportadora, c.inscricaoTransportadora);
  imp(l.volumes, c.volumes);
  imp(l.especie, c.especie);
  imp(l.pesoBruto, Moeda10(c.pesoBruto));
  imp(l.pesoLiquido, Moeda10(c.pesoLiquido));
}

// The Tesquals continuous form: 165 columns, items from line 24, 32 a page.
constexpr LugaresCabecalho kCabecalhoTesquals{
    .marca = {3, 126}, .numero = {2, 147}, .naturezaDescricao = {9, 1}, .naturezaCodigo = {9, 61},
    .razaoSocial = {12, 1}, .documento = {12, 108}, .emissao = {12, 142}, .endereco = {14, 1}, .bairro = {14, 84},
    .cep = {14, 120}, .entrada = {14, 142}, .cidade = {16, 1}, .fone = {16, 72}, .uf = {16, 101},
    .inscricao = {16, 107}, .hora = {16, 142}};
constexpr LugaresTotais kTotaisTesquals{
    .baseIcms = {59, 17}, .valorIcms = {59, 45}, .zero1 = {59, 83}, .zero2 = {59, 115}, .totalProdutos = {59, 145},
    .frete = {61, 17}, .zero3 = {61, 45}, .zero4 = {61, 83}, .valorIpi = {61, 115}, .valorTotal = {61, 145},
    .transportadora = {64, 3}, .tipoFrete = {64, 101}, .placa = {64, 107}, .documentoTransportadora = {64, 135},
    .enderecoTransportadora = {66, 3}, .cidadeTransportadora = {66, 76}, .ufTransportadora = {66, 129},
    .inscricaoTransportadora = {66, 135}, .volumes = {68, 11}, .especie = {68, 27}, .pesoBruto = {68, 123},
    .pesoLiquido = {68, 149}};
struct Estrelas {
  int linha, coluna;
  const char* texto;
};
constexpr Estrelas kEstrelasTesquals[] = {
    {59, 17, "********"}, {59, 50, "********"},  {59, 82, "********"},  {59, 115, "********"}, {59, 150, "********"},
    {61, 17, "********"}, {61, 50, "********"},  {61, 115, "********"}, {61, 150, "********"}, {64, 3, "********"},
    {64, 101, "*"},       {64, 107, "********"}, {64, 135, "********"}, {66, 3, "********"},   {66, 76, "********"},
    {66, 129, "**"},      {66, 135, "********"}, {68, 5, "********"},   {68, 27, "********"},  {68, 55, "*****"},
    {68, 76, "*****"},    {68, 125, "********"}, {68, 150, "********"}};

//! The Tesquals invoice on SQLite and plain C++; returns its text pages.
std::vector<std::string> PisoTesquals(double nota) {
  sqlite3* db = Prepara().raw;
  const Cabecalho c = LeCabecalho(db, nota, false);
  // The window count repeats the number of rows on every row (column 9), which lets the loop
  // recognise the last item while standing on it, without reading ahead or running a second query.
  sqlite3_stmt* itens = bench::PreparaPiso(
      db,
      "SELECT I.QUANTIDADE_UND, I.UNIDADE_ENTRADA, I.VALOR_UNITARIO_ITEM, I.VALOR_TOTAL, I.CODIGO_MATERIAL, "
      "IFNULL(I.DETALHES, M.NOME), C.CODIGO_NCM, I.CODIGO_SITUACAO_TRIBUTARIA, I.ICMS, COUNT(1) OVER () "
      "FROM \"KAVRO_MAT.ITEM_ENTRADA\" I JOIN \"KAVRO_MAT.MATERIAL\" M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
      "LEFT JOIN \"KAVRO_FIS.CLASSIFICACAO_FISCAL\" C ON C.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL "
      "WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1 ORDER BY M.NOME");
  sqlite3_bind_double(itens, 1, c.sequencial);
  piso::Documento doc;
  constexpr int kAntesDosItens = 23, kPorPagina = 32, kLarguraObservacao = 130;
  auto cabecalhoPagina = [&] {
    ImprimeCabecalho(doc, kCabecalhoTesquals, c);
    doc.Imp(83, 147, SeisDigitos(c.numero));
  };
  // The observations joined in one line, each line trimmed.
  std::string observacoes;
  // Splits at CR, LF or the CR LF pair and appends each trimmed line with a blank after it. Empty
  // lines at the start vanish, while one in the middle leaves an extra blank: "a", "" and "b" give
  // "a  b". At the end of the text the step goes past the size, which ends the loop.
  for (size_t de = 0; de <= c.observacoes.size();) {
    size_t fim = c.observacoes.find_first_of("\r\n", de);
    if (fim == std::string::npos) fim = c.observacoes.size();
    std::string_view linha = std::string_view(c.observacoes).substr(de, fim - de);
    while (!linha.empty() && static_cast<unsigned char>(linha.front()) <= ' ') linha.remove_prefix(1);
    while (!linha.empty() && static_cast<unsigned char>(linha.back()) <= ' ') linha.remove_suffix(1);
    if (!observacoes.empty() || !linha.empty()) (observacoes += linha) += ' ';
    de = fim + (fim + 1 < c.observacoes.size() && c.observacoes[fim] == '\r' && c.observacoes[fim + 1] == '\n' ? 2 : 1);
  }
  while (!observacoes.empty() && observacoes.back() == ' ') observacoes.pop_back();
  // Rounds up: 0 characters need 0 lines, 130 need 1 and 131 need 2. The count is needed before
  // the items are printed, because the last item must leave room for these lines.
  const int linhasObservacao = (piso::Caracteres(observacoes) + kLarguraObservacao - 1) / kLarguraObservacao;

  cabecalhoPagina();
  int linha = kAntesDosItens, itensPagina = 0, contagem = 0;
  double total = 0;
  while (sqlite3_step(itens) == SQLITE_ROW) {
    ++linha;
    ++contagem;
    ++itensPagina;
    const bool ultimo = sqlite3_column_int(itens, 9) == contagem;
    // Breaks when the page is full, or when the last item and the observations together would not
    // fit. With one observation line, a last item that would be the 32nd moves to the next page,
    // because 32 + 1 is over 32.
    if (itensPagina > kPorPagina || (ultimo && itensPagina + linhasObservacao > kPorPagina)) {
      doc.Imp(linha, 10, "A TRANSPORTAR....           " + Moeda(total));
      for (const Estrelas& e : kEstrelasTesquals) doc.Imp(e.linha, e.coluna, e.texto);
      doc.NovaPagina();
      cabecalhoPagina();
      linha = kAntesDosItens + 1;
      doc.Imp(linha, 10, "DE TRANSPORTE....           " + Moeda(total));
      // The carry-in takes the first of the 32 places and the item being handled the second, so a
      // page after the first holds at most 31 items.
      itensPagina = 2;
      ++linha;
    }
    const double quantidade = sqlite3_column_double(itens, 0), unitario = sqlite3_column_double(itens, 2),
                 valor = sqlite3_column_double(itens, 3), aliquota = sqlite3_column_double(itens, 8);
    doc.Imp(linha, 2, piso::NumeroComoTexto(itens, 4));
    doc.Imp(linha, 11, piso::Primeiros(piso::Texto(itens, 5), 40));
    doc.Imp(linha, 79, piso::Texto(itens, 1));
    // A null reads as 0, so null and zero amounts both leave their box blank.
    if (quantidade > 0) doc.Imp(linha, 86, piso::Formata(quantidade, 3, 0, 3, false));
    if (unitario > 0) doc.Imp(linha, 105, Moeda10(unitario));
    if (valor > 0) doc.Imp(linha, 137, Moeda10(valor));
    if (aliquota > 0) doc.Imp(linha, 149, piso::Formata(aliquota, 1, 1, 1, false));
    // Added after the page break test, never before it; otherwise the carry line would already
    // include a row that is printed only on the next page.
    total += valor;
  }
  sqlite3_finalize(itens);
  // Observations follow the items line by line, so an invoice without items prints none.
  if (contagem > 0)
    for (std::string_view resto = observacoes; !resto.empty();) {
      const std::string_view pedaco = piso::Primeiros(resto, kLarguraObservacao);
      doc.Imp(++linha, 11, pedaco);
      // Moves on by the bytes of the piece just printed, not by 130, because accented letters take
      // more than one byte in UTF-8. What remains is dropped once it holds nothing but blanks.
      resto.remove_prefix(pedaco.size());
      if (resto.find_first_not_of(' ') == std::string_view::npos) break;
    }
  ImprimeTotais(doc, kTotaisTesquals, c);
  doc.Imp(83, 35, piso::Primeiros("Cliente: " + c.razaoSocial, 60));
  doc.Imp(83, 100, "Valor Total: " + Moeda(c.valorTotal));
  MarcaImpressa(db, nota);
  return doc.Textos();
}

// The Fenlora goods-and-services form: 166 columns, goods from line 26 (ten a
// page), services from line 42 (thirteen at a time).
constexpr LugaresCabecalho kCabecalhoFenlora{
    .marca = {4, 74}, .numero = {3, 86}, .naturezaDescricao = {11, 1}, .naturezaCodigo = {11, 33},
    .razaoSocial = {14, 2}, .documento = {14, 63}, .emissao = {14, 86}, .endereco = {16, 2}, .bairro = {16, 49},
    .cep = {16, 73}, .entrada = {16, 86}, .cidade = {18, 2}, .fone = {18, 45}, .uf = {18, 59}, .inscricao = {18, 63}};
constexpr LugaresTotais kTotaisFenlora{
    .baseIcms = {58, 8}, .valorIcms = {58, 24}, .zero1 = {58, 50}, .zero2 = {58, 70}, .totalProdutos = {58, 82},
    .frete = {60, 8}, .zero3 = {60, 24}, .valorIpi = {60, 70}, .valorTotal = {60, 82}, .transportadora = {63, 4},
    .tipoFrete = {63, 56}, .documentoTransportadora = {63, 75}, .enderecoTransportadora = {65, 4},
    .cidadeTransportadora = {65, 48}, .ufTransportadora = {65, 70}, .inscricaoTransportadora = {65, 75},
    .volumes = {67, 10}, .especie = {67, 20}, .pesoBruto = {67, 72}, .pesoLiquido = {67, 85}};
constexpr Estrelas kEstrelasFenlora[] = {
    {58, 8, "******"},  {58, 24, "******"},           {58, 50, "******"}, {58, 70, "******"},
    {58, 82, "******"}, {60, 8, "******"},            {60, 24, "******"}, {60, 50, "******"},
    {60, 70, "******"}, {60, 82, "******"},           {63, 4, "****************"}, {63, 56, "*"},
    {63, 60, "********"}, {63, 75, "********"},       {65, 4, "****************"}, {65, 48, "****************"},
    {65, 70, "**"},     {65, 75, "*********"},        {67, 10, "***"},    {67, 20, "*****"},
    {67, 72, "*******"}, {67, 85, "*******"}};

//! An item row of the goods-and-services form.
struct Item {
  // LeItensFenlora fills this by position, the four texts first and then the four numbers, so the
  // members' order has to match its push_back.
  std::string codigo, descricao, situacao, unidade;
  double quantidade = 0, unitario = 0, total = 0, icms = 0;
};

//! The invoice's goods (or services) in the order of the material's name.
std::vector<Item> LeItensFenlora(sqlite3* db, double sequencial, bool servicos) {
  // The same statement serves both lists. Goods are types P and M and show the item's own details
  // when it has them; services are type S and always show the material's name. A material of
  // another type appears in neither list.
  const std::string sql =
      std::string("SELECT I.CODIGO_MATERIAL, ") + (servicos ? "M.NOME" : "IFNULL(I.DETALHES, M.NOME)") +
      ", I.CODIGO_SITUACAO_TRIBUTARIA, I.UNIDADE_ENTRADA, I.QUANTIDADE_UND, I.VALOR_UNITARIO_ITEM, I.VALOR_TOTAL, "
      "I.ICMS, C.CODIGO_NCM FROM \"KAVRO_MAT.ITEM_ENTRADA\" I "
      "JOIN \"KAVRO_MAT.MATERIAL\" M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
      "LEFT JOIN \"KAVRO_VEN.PRODUTO\" P ON P.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
      "LEFT JOIN \"KAVRO_FIS.CLASSIFICACAO_FISCAL\" C ON C.ID_CLASSIFICACAO_FISCAL = P.ID_CLASSIFICACAO_FISCAL "
      "WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1 AND M.TIPO_MATERIAL " +
      (servicos ? "= 'S'" : "IN ('P', 'M')") + " ORDER BY M.NOME";
  sqlite3_stmt* st = bench::PreparaPiso(db, sql.c_str());
  sqlite3_bind_double(st, 1, sequencial);
  std::vector<Item> itens;
  while (sqlite3_step(st) == SQLITE_ROW)
    itens.push_back({piso::NumeroComoTexto(st, 0), std::string(piso::Texto(st, 1)), std::string(piso::Texto(st, 2)),
                     std::string(piso::Texto(st, 3)), sqlite3_column_double(st, 4), sqlite3_column_double(st, 5),
                     sqlite3_column_double(st, 6), sqlite3_column_double(st, 7)});
  sqlite3_finalize(st);
  // Whole lists are returned rather than open statements, because the page logic has to know how
  // many goods and services are still to come.
  return itens;
}

//! One figure of a statement on the invoice (0 for null).
double Soma(sqlite3* db, const char* sql, double sequencial) {
  sqlite3_stmt* st = bench::PreparaPiso(db, sql);
  sqlite3_bind_double(st, 1, sequencial);
  // A sum over no rows is null, which SQLite reads as 0.0, so an invoice without matching rows
  // prints "0,00".
  const double v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_double(st, 0) : 0;
  sqlite3_finalize(st);
  return v;
}

//! The Fenlora invoice on SQLite and plain C++; returns its text pages.
std::vector<std::string> PisoFenlora(double nota) {
  sqlite3* db = Prepara().raw;
  const Cabecalho c = LeCabecalho(db, nota, true);
  const std::vector<Item> produtos = LeItensFenlora(db, c.sequencial, false),
                          servicos = LeItensFenlora(db, c.sequencial, true);
  // kProdutos and kServicos are the first lines of the two blocks, not amounts; the other two are
  // the limits per page.
  constexpr int kProdutos = 26, kServicos = 42, kProdutosPorPagina = 10, kServicosPorVez = 13;
  const std::string numero = SeisDigitos(c.numero);
  // The stub's number on a page that is not the last: its digits, the last six.
  std::string numeroQuebra = std::to_string(std::llround(c.numero));
  // 1234567 becomes 234567, and a shorter number stays as it is: the second invoice gives "2". The
  // last page uses the SeisDigitos form instead.
  if (numeroQuebra.size() > 6) numeroQuebra.erase(0, numeroQuebra.size() - 6);
  piso::Documento doc;
  ImprimeCabecalho(doc, kCabecalhoFenlora, c);
  size_t p = 0, s = 0;
  // Both line counters point at the next free line. produtosPagina counts the lines used in the
  // goods block, the carry-in included.
  int linhaProdutos = kProdutos, linhaServicos = kServicos, produtosPagina = 0;
  double totalProdutos = 0, totalServicos = 0;
  const bool temServicos = !servicos.empty();
  auto restamProdutos = [&] { return produtos.size() - p; };
  auto restamServicos = [&] { return servicos.size() - s; };
  // The last goods row waits while more than twelve services are left.
  auto ultimoEspera = [&] { return restamProdutos() == 1 && restamServicos() > 12; };
  auto direita = [](const std::string& t, int largura) { return piso::Direita(t, largura); };
  // Each pass prints at most one goods row. Services are reached only when the goods block is
  // finished for this page, and a page break follows unless everything has been printed.
  while (restamProdutos() > 0 || restamServicos() > 0) {
    if (restamProdutos() > 0 && !ultimoEspera()) {
      const Item& i = produtos[p++];
      totalProdutos += i.total;
      const int l = linhaProdutos++;
      doc.Imp(l, 1, direita(i.codigo, 5));
      doc.Imp(l, 11, piso::Primeiros(i.descricao, 28));
      doc.Imp(l, 57, i.situacao);
      doc.Imp(l, 62, i.unidade);
      if (i.quantidade > 0) doc.Imp(l, 65, direita(piso::Formata(i.quantidade, 1, 2, 2, true), 7));
      if (i.unitario > 0) doc.Imp(l, 74, direita(Moeda(i.unitario), 7));
      if (i.total > 0) doc.Imp(l, 84, direita(Moeda(i.total), 10));
      if (i.icms > 0) doc.Imp(l, 95, piso::Formata(i.icms, 1, 0, 0, false));
      ++produtosPagina;
    }
    // The goods block ends when the goods run out, when its ten lines are used, or when the one
    // row left has to wait for the services. Until then the loop goes back for another goods row.
    if (!(restamProdutos() == 0 || produtosPagina >= kProdutosPorPagina || ultimoEspera())) continue;
    for (int vez = 0; restamServicos() > 0 && vez < kServicosPorVez; ++vez) {
      // Mirror of the waiting goods row: the last service is held back while goods remain, so both
      // lists finish on the same page. With 2,000 services, 153 pages take 13 each, the next takes
      // 10 of the 11 left, and the final one waits for the last goods row.
      if (restamProdutos() > 0 && restamServicos() == 1) break;
      const Item& i = servicos[s++];
      totalServicos += i.total;
      const int l = linhaServicos++;
      doc.Imp(l, 5, piso::Primeiros(i.descricao, 28));
      if (i.quantidade > 0) doc.Imp(l, 50, direita(piso::Formata(i.quantidade, 1, 2, 2, true), 7));
      if (i.unitario > 0) doc.Imp(l, 65, direita(Moeda(i.unitario), 7));
      if (i.total > 0) doc.Imp(l, 74, direita(Moeda(i.total), 10));
    }
    // Leaves before the page break, so the last page stays open for the observations, the service
    // figures and the totals.
    if (restamProdutos() == 0 && restamServicos() == 0) break;
    // The page break: carry lines, starred boxes, the stub's number, the next header and carry-ins.
    if (totalProdutos > 0) doc.Imp(linhaProdutos, 28, "A TRANSPORTAR....    " + Moeda(totalProdutos));
    if (totalServicos > 0) doc.Imp(linhaServicos, 28, "A TRANSPORTAR....    " + Moeda(totalServicos));
    // These two boxes exist only when the invoice has services. They are starred here and get
    // their real figures after the loop.
    if (temServicos) {
      doc.Imp(53, 86, "******");
      doc.Imp(48, 86, "******");
    }
    for (const Estrelas& e : kEstrelasFenlora) doc.Imp(e.linha, e.coluna, e.texto);
    doc.Imp(84, 87, numeroQuebra);
    doc.NovaPagina();
    ImprimeCabecalho(doc, kCabecalhoFenlora, c);
    linhaProdutos = kProdutos;
    linhaServicos = kServicos;
    produtosPagina = 0;
    if (totalProdutos > 0) {
      doc.Imp(linhaProdutos++, 2, "DE TRANSPORTE ..... " + Moeda(totalProdutos));
      produtosPagina = 1;
    }
    if (totalServicos > 0) doc.Imp(linhaServicos++, 2, "DE TRANSPORTE ..... " + Moeda(totalServicos));
  }
  // The stored observation lines as they are, after the last goods line.
  int k = 0;
  // Unlike the Tesquals floor, this keeps the lines apart and untrimmed, dropping only a CR before
  // the LF. The test with <= lets a text that ends in a line break print one last empty line,
  // while an empty text prints nothing.
  for (size_t de = 0; !c.observacoes.empty() && de <= c.observacoes.size(); ++k) {
    size_t fim = c.observacoes.find('\n', de);
    if (fim == std::string::npos) fim = c.observacoes.size();
    std::string_view linha = std::string_view(c.observacoes).substr(de, fim - de);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    doc.Imp(kProdutos + produtosPagina + k, 2, linha);
    de = fim + 1;
  }
  if (temServicos) {
    // The services' total is asked of the database again instead of reusing totalServicos. For the
    // filled invoice it is 2,000 x 10 = 20,000.
    doc.Imp(53, 84, direita(Moeda(Soma(db,
                                       "SELECT SUM(I.VALOR_TOTAL) FROM \"KAVRO_MAT.ITEM_ENTRADA\" I "
                                       "JOIN \"KAVRO_MAT.MATERIAL\" M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
                                       "WHERE I.SEQUENCIAL_NOTA_ENTRADA = ?1 AND M.TIPO_MATERIAL = 'S'",
                                       c.sequencial)),
                            10));
    // The filling puts no rows in this table for the invoice, so the sum is null, Soma turns it
    // into 0 and the box shows "0,00".
    doc.Imp(48, 84, direita(Moeda(Soma(db,
                                       "SELECT SUM(IFNULL(T.IMPOSTO_CREDITADO, 0)) FROM \"KAVRO_MAT.TRIBUTACAO_ENTRADA\" T "
                                       "WHERE T.CODIGO_TIPO_IMPOSTO = 11 AND T.SEQUENCIAL_NOTA_ENTRADA = ?1",
                                       c.sequencial)),
                            10));
  }
  ImprimeTotais(doc, kTotaisFenlora, c);
  doc.Imp(84, 87, numero);
  MarcaImpressa(db, nota);
  return doc.Textos();
}

//! Compares a floor's pages with the print's once (the print's clock time
//! may turn a second between the two: tried up to three times).
void ConfereUmaVez(const char* nome, Rotina rotina, std::vector<std::string> (*piso)(double), double nota) {
  std::vector<std::string> doPiso, daImpressao;
  // A time that changes between the two runs makes a single attempt fail, but a real difference
  // fails all three, and only then does the last pair go on to be reported.
  for (int vez = 0; vez < 3; ++vez) {
    doPiso = piso(nota);
    daImpressao = Imprime(rotina, nota);
    if (doPiso == daImpressao) return;
  }
  piso::ConfereMesmasPaginas(nome, doPiso, daImpressao);
}
void BM_Tesquals(benchmark::State& state) {
  // The bound is deliberately low: 5000 / 32 is 156 in whole numbers, and the carry lines only add
  // pages. It catches an empty or cut-off print; the exact content is checked by the floor's
  // comparison.
  for (auto _ : state)
    if (Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, kNotaTesquals).size() < kItensTesquals / 32)
      state.SkipWithError("the print lost pages");
}
// The fixed iteration count becomes part of the benchmark's name, "BM_Tesquals/iterations:3", and
// main pairs print and floor by that name. Change the count here and the pair in main has to
// change as well.
BENCHMARK(BM_Tesquals)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tesquals_Floor(benchmark::State& state) {
  // Runs before the timed loop, so neither the comparison nor its extra print counts towards the
  // floor's time.
  ConfereUmaVez("ImprimeNotaEntradaTesqualsDaduradezadi", ImprimeNotaEntradaTesqualsDaduradezadi, PisoTesquals,
                kNotaTesquals);
  for (auto _ : state)
    if (PisoTesquals(kNotaTesquals).size() < kItensTesquals / 32) state.SkipWithError("the floor lost pages");
}
BENCHMARK(BM_Tesquals_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fenlora(benchmark::State& state) {
  // 2000 / 10 gives 200 pages as the lower bound. The goods decide it, since services go thirteen
  // to a page and run out sooner.
  for (auto _ : state)
    if (Imprime(ImprimeNotaEntradaFenlora, kNotaFenlora).size() < kProdutosFenlora / 10)
      state.SkipWithError("the print lost pages");
}
BENCHMARK(BM_Fenlora)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fenlora_Floor(benchmark::State& state) {
  ConfereUmaVez("ImprimeNotaEntradaFenlora", ImprimeNotaEntradaFenlora, PisoFenlora, kNotaFenlora);
  for (auto _ : state)
    if (PisoFenlora(kNotaFenlora).size() < kProdutosFenlora / 10) state.SkipWithError("the floor lost pages");
}
BENCHMARK(BM_Fenlora_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const char* definicao =
      "SQLite's C API and plain C++: the same rows read, the same page texts in its own page grid, the flag committed";
  // Each entry names the print, its floor and the highest ratio accepted. The names must match the
  // registered ones letter for letter, iteration suffix included.
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_Tesquals/iterations:3", "BM_Tesquals_Floor/iterations:3", 3.0, definicao},
       {"BM_Fenlora/iterations:3", "BM_Fenlora_Floor/iterations:3", 3.0, definicao}},
      {}, {}, /*takeTurns=*/true);
  // Both connections have to be closed before the file is removed, so the environment goes first.
  ambiente.reset();
  bench::RemoveDb(ArquivoBanco());
  return falhas;
}
