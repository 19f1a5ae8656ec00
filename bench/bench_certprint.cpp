// Benchmark of a full-template certificate of 1,000 product lines (56 pages
// of the edible geometry) through the Vastori certificate export on a fresh
// database stand-in, inside a transaction of the host's that is rolled back
// after each run: the report statement's open, the edible check, the stamp
// block of every row, VerificaDiversos with its configuration read, the page
// breaks with their data blocks, the filler lines and the last block.
//
// The floor, measured in the same run on the same database file: what a
// capable programmer writes without the system, SQLite's C API (the file
// opened as the stand-in opens it) and plain C++: the report's rows read
// once, the edible check, each row's entry lots stamped (the cursor's SELECT
// and one UPDATE per lot), the configuration read, and the same page texts
// (product lines, data blocks, filler lines) written to its own page grid.
// Before the runs the floor's pages are compared with the print's once and
// the program stops when they differ. Both sides are process CPU time.
// Counters: print_ms, floor_ms, ratio and target (2.5), printed with met /
// not met by bench/RatioReporter.h.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "PisoImpressao.h"
#include "RatioReporter.h"
#include "certprint/ExportacoesCertificado.h"
#include "certprint/full/ModeloCompleto.h"
#include "hostforms/U_CertificadoInspecao.h"
#include "platform/core/Env.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/oradb/Session.h"
#include "platform/print/CharPrintReport.h"
#include "schema/Esquema.h"

namespace {

constexpr int kLinhas = 1000;
constexpr int kProdutos = 50;
constexpr double kAlvo = 2.5;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, "
    "EMBARCADOR, "
    "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACAS, NUMERO_LACRE, DATA_EMISSAO, "
    "OBSERVACAO_CERTIFICADO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO FROM KAVRO_VEN.T_BENCH_CERT ORDER BY ID";

using piso::SegundosCpu;

//! Whether the full and the small template's floors ran (main() says what they do).
bool pisoCompletoMedido = false;
bool pisoPequenoMedido = false;

//! A database file of the program's own in the temporary folder.
std::string ArquivoTemporario(const char* nome) {
  return core::CurrentEnv().TempFolder() + "/bench-certprint-" + nome + "-" + std::to_string(getpid()) + ".db";
}

//! A fresh database stand-in (in the file caminho when given, which a raw
//! floor opens too, removed again at the end) with a session of kavro, its
//! database as "Data_Base", and the certificate form on it once the derived
//! fixture has seeded its rows (CriaFormulario).
class BancoComFormulario {
 public:
  explicit BancoComFormulario(std::string caminho = "") : path_(std::move(caminho)) {
    Remove();
    oradb::ServerOptions options;
    options.path = path_;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    server_ = schema::AbreServidor(options);
    session_ = server_->OpenSession("kavro");
    database_ = std::make_unique<data::Database>("Data_Base");
    database_->AdoptSession(session_.get());
  }
  BancoComFormulario(const BancoComFormulario&) = delete;
  BancoComFormulario& operator=(const BancoComFormulario&) = delete;
  ~BancoComFormulario() {
    if (raw_) sqlite3_close_v2(raw_);
    if (form_) form_->Free();
    database_.reset();
    session_.reset();
    server_.reset();
    Remove();
  }
  TF_CertificadoInspecao*& Form() { return form_; }
  data::Database& Database() { return *database_; }
  //! A plain SQLite connection to the same file, opened as the stand-in
  //! opens its own, with the session's order set of key 0 (order 1) in its
  //! own temporary KAVRO.CLAUSULA_IN, as the host leaves it in the session's.
  sqlite3* Raw() {
    if (!raw_) {
      raw_ = bench::AbrePiso(path_);
      bench::ExecutaPiso(raw_,
                    "CREATE TEMP TABLE \"KAVRO.CLAUSULA_IN\" (CHAVE INTEGER, NUMERO NUMERIC, DATA TEXT, CARACTER TEXT); "
                    "CREATE INDEX temp.IX_CLAUSULA_IN ON \"KAVRO.CLAUSULA_IN\" (CHAVE); "
                    "INSERT INTO temp.\"KAVRO.CLAUSULA_IN\" (CHAVE, NUMERO) VALUES (0, 1)");
    }
    return raw_;
  }

 protected:
  void Executa(const std::string& sql, const oradb::Binds& binds = {}) { session_->Execute(sql, binds); }
  //! The form on the database with sql as its report statement.
  TF_CertificadoInspecao& CriaFormulario(const char* sql) {
    form_ = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    form_->AtribuiBanco(database_.get());
    form_->Relatorio().SQL().SetText(sql);
    return *form_;
  }
  const std::string& Caminho() const { return path_; }

 private:
  void Remove() {
    if (path_.empty()) return;
    for (const char* sfx :
         {"", "-wal", "-shm", "-integracao", "-integracao-wal", "-integracao-shm", "-sequencias"})
      std::remove((path_ + sfx).c_str());
  }

  std::string path_;
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
  TF_CertificadoInspecao* form_ = nullptr;
  sqlite3* raw_ = nullptr;
};

//! The text pages of the report open on printer.
std::vector<std::string> PaginasAbertas(print::CharPrinter& printer) {
  return printer.Sessao().Report()->TextPages();
}

//! One print of an export on the form: the report statement opened, the
//! export run on the form inside a host transaction rolled back afterwards;
//! its process CPU time in seconds (the open and the export), with the text
//! pages it made in paginas when given.
template <class F>
double ImprimeExportacao(F& f, const certificado::ExportacaoCertificado& exportacao, print::CharPrinter& printer,
                         std::vector<std::string>* paginas = nullptr) {
  TF_CertificadoInspecao& form = *f.Form();
  form.Relatorio().Close();
  form.diversosVerificado = false;
  printer.Abrir();
  f.Database().StartTransaction();
  const double inicio = SegundosCpu();
  form.Relatorio().Open();
  certificado::Executa(exportacao, &f.Form());
  const double segundos = SegundosCpu() - inicio;
  if (paginas) *paginas = PaginasAbertas(printer);
  f.Database().Rollback();
  printer.Abortar();
  return segundos;
}

//! An export printed against its floor, once per iteration: the floor's
//! time, then the print (ImprimeExportacao). Before the runs the floor's
//! pages are compared with the print's once. Counters: pages, print_ms,
//! floor_ms, ratio and target.
template <class F>
void ImpressaoContraPiso(benchmark::State& state, F& f, const char* nome,
                         double (*piso)(F&, std::vector<std::string>*), int linhas, double alvo) {
  const auto& exportacao = certificado::Exportacao(nome);
  print::CharPrinter& printer = *f.Form()->RDprint1;
  std::vector<std::string> doPiso, daImpressao;
  piso(f, &doPiso);
  ImprimeExportacao(f, exportacao, printer, &daImpressao);
  piso::ConfereMesmasPaginas(nome, doPiso, daImpressao);
  double impressao = 0, tempoPiso = 0;
  for (auto _ : state) {
    tempoPiso += piso(f, nullptr);
    impressao += ImprimeExportacao(f, exportacao, printer);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = static_cast<double>(daImpressao.size());
  state.counters["print_ms"] = benchmark::Counter(impressao * 1000 / n);
  state.counters["floor_ms"] = benchmark::Counter(tempoPiso * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(tempoPiso > 0 ? impressao / tempoPiso : 0);
  state.counters["target"] = alvo;
  state.SetItemsProcessed(state.iterations() * linhas);
}

class Fixture : public BancoComFormulario {
 public:
  Fixture()
      : BancoComFormulario(ArquivoTemporario("completo")) {
    Executa(
        "CREATE TABLE KAVRO_VEN.T_BENCH_CERT (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO "
        "VARCHAR2(100), "
        "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), PONTO_EMBARQUE "
        "VARCHAR2(100), "
        "MARCA VARCHAR2(60), ESTABELECIMENTO_ORIGEM VARCHAR2(100), SIF VARCHAR2(10), PLACAS VARCHAR2(40), "
        "NUMERO_LACRE VARCHAR2(40), DATA_EMISSAO DATE, OBSERVACAO_CERTIFICADO VARCHAR2(2000), "
        "SEQUENCIAL_PEDIDO NUMBER(10), SEQUENCIAL_PRODUTO NUMBER(10))");
    Database().StartTransaction();
    Executa("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    Executa(
        "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
        "VALUES (1, 'FRIGORIFICO VALE VERDE', 'Chapecó', 'SC', 1234)");
    Executa("INSERT INTO KAVRO_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_DADOS_CERTIFICADO) VALUES (1, 1)");
    Executa("INSERT INTO KAVRO_VEN.PEDIDO (ID_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1, 1)");
    Executa(
        "INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) "
        "VALUES (1, 1, 1)");
    for (int p = 1; p <= kProdutos; ++p) {
      const oradb::Binds b{{"P", core::Variant(p)}};
      Executa(
          "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, COMESTIVEL) "
          "VALUES (:P, :P, 'PRODUTO', 1)",
          b);
      Executa(
          "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
          "SEQUENCIAL_PRODUTO) VALUES (:P, 1, :P)",
          b);
      Executa(
          "INSERT INTO KAVRO_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
          "SEQUENCIAL_PRODUTO) VALUES (:P, :P, 1, :P)",
          b);
      Executa(
          "INSERT INTO KAVRO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (:P, "
          ":P)",
          b);
      Executa(
          "INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_SIF, ID_ITEM_PEDIDO_LOTE) "
          "VALUES (:P, '1234', :P)",
          b);
    }
    for (int i = 1; i <= kLinhas; ++i)
      Executa(
          "INSERT INTO KAVRO_VEN.T_BENCH_CERT VALUES (:1, :2, :3, :4, 'CAIXAS', '1501 a 1502', :5, 'Lages - "
          "SC', "
          "'FRIGORIFICO VALE VERDE', 'TRANSPORTES SUL', 'Chapecó - SC', 'VALE VERDE', NULL, '1234', "
          "'MKX4B21 / QJT7C09', '004512', TO_DATE('15/12/2026', 'DD/MM/YYYY'), NULL, 1, :6)",
          {{"1", core::Variant(i)},
           {"2", core::Variant("COXA E SOBRECOXA DE FRANGO CONGELADA " + std::to_string(i))},
           {"3", core::Variant(20.5 * i)},
           {"4", core::Variant(i % 50 + 1)},
           {"5", core::Variant(i % 2 ? std::string("Comercial Planalto") : std::string("Litoral Sul"))},
           {"6", core::Variant(i % kProdutos + 1)}});
    Database().Commit();
    TF_CertificadoInspecao& form = CriaFormulario(kSql);
    form.Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form.Q_Empresa->Open();
    form.Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form.Q_Verifica_Imprime_Dados->Open();
    form.RDprint1->TamanhoQteLinhas = 66;
    form.RDprint1->TamanhoQteColunas = 160;
    form.numeroDocumento = 9001;
  }
};

// ---- The raw floor ----

constexpr const char* kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                  "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

using Dia = piso::Data;
using piso::Hoje;

//! A DATE column; today when null.
Dia DataDaColuna(sqlite3_stmt* st, int coluna) {
  if (sqlite3_column_type(st, coluna) == SQLITE_NULL) return Hoje();
  return piso::DataDoDia(sqlite3_column_double(st, coluna));
}

std::string DoisDigitos(int n) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", n % 100);
  return b;
}

std::string Peso(double valor) { return piso::Direita(piso::Numero(valor, 3), 15); }

//! The certificate's work on SQLite and plain C++; its CPU time in seconds,
//! the text pages in paginas when given.
double Piso(Fixture& f, std::vector<std::string>* paginas) {
  sqlite3* db = f.Raw();
  // The host's selection of orders, read before the clock.
  const int selecionados = f.Form()->quantidadeSelecionada;
  const double inicio = SegundosCpu();
  bench::ExecutaPiso(db, "BEGIN");
  sqlite3_stmt* relatorio = bench::PreparaPiso(
      db,
      "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, "
      "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACAS, NUMERO_LACRE, DATA_EMISSAO, "
      "OBSERVACAO_CERTIFICADO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO FROM \"KAVRO_VEN.T_BENCH_CERT\" ORDER BY ID");
  enum { Descricao, PesoCol, QuantidadeCol, Natureza, NotasCol, ConsignatarioCol, DestinoCol, RemetenteCol,
         EmbarcadorCol, PontoEmbarque, MarcaCol, Origem, Sif, Placas, NumeroLacre, DataEmissao, Observacao,
         Pedido, Produto };
  sqlite3_stmt* comestivel = bench::PreparaPiso(
      db,
      "SELECT DISTINCT IFNULL(PROD.COMESTIVEL, 0) FROM \"KAVRO_MAT.NOTA_SAIDA\" NOTA, "
      "\"KAVRO_VEN.ITEM_SAIDA_PRODUTO\" ITEM, \"KAVRO_VEN.PRODUTO\" PROD "
      "WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA "
      "AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO AND NOTA.SEQUENCIAL_PEDIDO = ?1");
  sqlite3_stmt* lotes = bench::PreparaPiso(
      db,
      "SELECT LE.ID_LOTE_ENTRADA FROM \"KAVRO_FIS.EMPRESA\" E, \"KAVRO_VEN.PEDIDO\" P, \"KAVRO_VEN.ITEM_PEDIDO\" IP, "
      "\"KAVRO_VEN.ITEM_PEDIDO_LOTE\" IPL, \"KAVRO_PCP.LOTE_ENTRADA\" LE WHERE E.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
      "AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
      "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND CAST(E.SIF AS TEXT) = LE.CODIGO_SIF "
      "AND IP.SEQUENCIAL_PEDIDO = ?1 AND IP.SEQUENCIAL_PRODUTO = ?2");
  sqlite3_stmt* marca = bench::PreparaPiso(
      db, "UPDATE \"KAVRO_PCP.LOTE_ENTRADA\" SET TIPO_DOCUMENTO = ?1, NUMERO_DOCUMENTO = ?2 WHERE ID_LOTE_ENTRADA = ?3");
  sqlite3_stmt* config = bench::PreparaPiso(db, "SELECT CALCULO_FATURAMENTO FROM \"KAVRO.CONFIG_KAVRO\"");
  sqlite3_stmt* empresa = bench::PreparaPiso(db, "SELECT CIDADE || ' - ' || UF FROM \"KAVRO_FIS.EMPRESA\" WHERE CODIGO_EMPRESA = 1");
  sqlite3_stmt* dados = bench::PreparaPiso(
      db, "SELECT IMPRIME_DADOS_CERTIFICADO FROM \"KAVRO_VEN.PARAMETROS\" WHERE CODIGO_EMPRESA = 1");

  // The form as the fixture leaves it: no overrides, degrees "0", no seal
  // time, no copies, series "0", fewer than two orders selected.
  constexpr int kPrimeira = 16, kPorPagina = 18, kColDescricao = 8, kColPeso = 80, kColQuantidade = 103,
                kColNatureza = 122;
  std::string cidade;
  if (sqlite3_step(empresa) == SQLITE_ROW) cidade = piso::Direita(piso::Texto(empresa, 0), 30);
  if (sqlite3_step(dados) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_double(dados, 0) == 1);
  bool metodoC = false;
  if (sqlite3_step(config) == SQLITE_ROW) metodoC = piso::Texto(config, 0) == "METODO_C";

  if (sqlite3_step(relatorio) != SQLITE_ROW) throw std::runtime_error("the floor found no rows");
  sqlite3_bind_int64(comestivel, 1, sqlite3_column_int64(relatorio, Pedido));
  bool algum = false, algumComestivel = false;
  while (sqlite3_step(comestivel) == SQLITE_ROW) {
    algum = true;
    algumComestivel |= sqlite3_column_double(comestivel, 0) == 1;
  }
  if (!algum || !algumComestivel) throw std::runtime_error("the floor expects edible products");
  // The reference values and the emission date, from the first row.
  const std::string consignatario(piso::Texto(relatorio, ConsignatarioCol)),
      remetente(piso::Texto(relatorio, RemetenteCol)), embarcador(piso::Texto(relatorio, EmbarcadorCol));
  const Dia emissao = DataDaColuna(relatorio, DataEmissao);
  if (!piso::Texto(relatorio, Observacao).empty()) throw std::runtime_error("the floor prints no observation");
  const std::string dia = DoisDigitos(emissao.dia), mes = kMeses[emissao.mes - 1], ano = std::to_string(emissao.ano);
  bool diversos = false;

  piso::Documento doc;
  // The row values of the data block, from the row a block is printed on.
  struct ValoresBloco {
    std::string notas, pontoEmbarque, marca, origem, sif, placas, destino, lacre;
  } v;
  auto guarda = [&] {
    v.notas = piso::Texto(relatorio, NotasCol);
    v.pontoEmbarque = piso::Texto(relatorio, PontoEmbarque);
    v.marca = piso::Texto(relatorio, MarcaCol);
    v.origem = piso::Texto(relatorio, Origem);
    v.sif = piso::Texto(relatorio, Sif);
    v.placas = piso::Texto(relatorio, Placas);
    v.destino = piso::Texto(relatorio, DestinoCol);
    v.lacre = piso::Texto(relatorio, NumeroLacre);
  };
  double somaPeso = 0, somaQuantidade = 0;
  auto bloco = [&] {
    doc.Imp(35, 30, v.notas);
    doc.Imp(35, 60, "0");
    doc.Imp(35, 80, Peso(somaPeso));
    doc.Imp(35, 103, piso::Direita(piso::Numero(somaQuantidade, 2), 10));
    doc.Imp(37, 37, v.pontoEmbarque);
    doc.Imp(37, 106, remetente);
    doc.Imp(39, 37, v.marca);
    doc.Imp(39, 106, diversos ? "DIVERSOS" : consignatario);
    doc.Imp(41, 49, v.origem.empty() ? "SIF - " + v.sif : v.origem);
    doc.Imp(41, 106, embarcador);
    doc.Imp(43, 36, "ROD: " + v.placas);
    doc.Imp(43, 106, diversos ? "DIVERSOS" : v.destino);
    doc.Imp(45, 106, v.lacre);
    doc.Imp(50, 64, cidade);
    doc.Imp(50, 101, dia);
    doc.Imp(50, 115, mes);
    doc.Imp(50, 150, ano);
  };

  int linha = kPrimeira, impressos = 0, marcados = 0;
  for (int passo = SQLITE_ROW; passo == SQLITE_ROW;) {
    ++impressos;
    sqlite3_bind_int64(lotes, 1, sqlite3_column_int64(relatorio, Pedido));
    sqlite3_bind_int64(lotes, 2, sqlite3_column_int64(relatorio, Produto));
    while (sqlite3_step(lotes) == SQLITE_ROW) {
      sqlite3_bind_text(marca, 1, "C", 1, SQLITE_STATIC);
      sqlite3_bind_int(marca, 2, 9001);
      sqlite3_bind_int64(marca, 3, sqlite3_column_int64(lotes, 0));
      if (sqlite3_step(marca) == SQLITE_DONE) ++marcados;
      sqlite3_reset(marca);
    }
    sqlite3_reset(lotes);
    guarda();
    if (impressos > kPorPagina && linha - kPrimeira == kPorPagina) {
      bloco();
      linha = kPrimeira;
      doc.NovaPagina();
      somaPeso = somaQuantidade = 0;
    }
    const double peso = sqlite3_column_double(relatorio, PesoCol),
                 quantidade = sqlite3_column_double(relatorio, QuantidadeCol);
    doc.Imp(linha, kColDescricao, piso::Texto(relatorio, Descricao));
    doc.Imp(linha, kColPeso, Peso(peso));
    doc.Imp(linha, kColQuantidade, piso::Direita(piso::Numero(quantidade, 2), 10));
    doc.Imp(linha, kColNatureza, piso::Texto(relatorio, Natureza));
    somaQuantidade += quantidade;
    somaPeso += peso;
    passo = sqlite3_step(relatorio);
    ++linha;
    // "DIVERSOS" is decided once, on the row after the first.
    if (impressos == 1 && passo == SQLITE_ROW) {
      const std::string_view atual = piso::Texto(relatorio, ConsignatarioCol),
                             destinoAtual = piso::Texto(relatorio, DestinoCol);
      diversos = (metodoC ? consignatario : std::string()) != atual &&
                 (metodoC ? v.destino : std::string()) != destinoAtual && selecionados >= 2;
    }
  }
  for (; linha - kPrimeira < kPorPagina; ++linha) doc.Imp(linha, kColDescricao, std::string(120, 'x'));
  bloco();
  for (sqlite3_stmt* st : {relatorio, comestivel, lotes, marca, config, empresa, dados}) sqlite3_finalize(st);
  bench::ExecutaPiso(db, "ROLLBACK");
  const double segundos = SegundosCpu() - inicio;
  if (marcados != kLinhas) throw std::runtime_error("the floor did not stamp every row's lot");
  if (paginas) *paginas = doc.Textos();
  return segundos;
}

void BM_CertificadoCompletoMilLinhas(benchmark::State& state) {
  pisoCompletoMedido = true;
  Fixture f;
  ImpressaoContraPiso(state, f, "ex_impressao_certificado_sanitario_vastori", Piso, kLinhas, kAlvo);
}
BENCHMARK(BM_CertificadoCompletoMilLinhas)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

// --- Long observation text -------------------------------------------------------
// The full template slices a long observation into lines of 120 characters,
// eight on each page, on a certificate of one product row. The time of a
// 1 MB text over that of a 100 kB text (process CPU time, the same run) is
// about 10 when slicing is linear in the text; a slice that copied the rest
// of the text would make it about 100. Counters: ms_100k, ms_1m, ratio, target.
namespace {

constexpr double kAlvoObservacao = 13;
int paginasObservacao = 0;  //!< pages of the last print

//! One print of the one-row certificate with an observation of bytes
//! characters in Memo1; its CPU time in seconds.
double ImprimeObservacao(Fixture& f, size_t bytes) {
  std::string texto;
  texto.reserve(bytes);
  for (size_t i = 0; texto.size() < bytes; ++i) texto += (i % 7 == 6) ? ' ' : static_cast<char>('a' + i % 26);
  TF_CertificadoInspecao& form = *f.Form();
  form.Memo1->SetText(texto);
  form.Relatorio().Close();
  form.Relatorio().SQL().SetText(
      std::string(kSql).replace(std::string(kSql).find(" ORDER BY"), 0, " WHERE ID = 1"));
  form.Relatorio().Open();
  form.diversosVerificado = false;
  form.RDprint1->Abrir();
  f.Database().StartTransaction();
  const double inicio = SegundosCpu();
  certificado::Executa(certificado::Exportacao("ex_impressao_certificado_sanitario_vastori"), &f.Form());
  const double segundos = SegundosCpu() - inicio;
  paginasObservacao = form.RDprint1->Sessao().Report()->PageCount();
  f.Database().Rollback();
  form.RDprint1->Abortar();
  form.Memo1->SetText("");
  form.Relatorio().Close();
  form.Relatorio().SQL().SetText(kSql);
  return segundos;
}

void BM_CertificadoObservacaoLonga(benchmark::State& state) {
  Fixture f;
  // Both sizes print on a heap already grown to them. By default the C
  // library hands the 1 MB print's pages (about 20 MB of page grids) back to
  // the system when the report is freed, and the next print takes them back
  // a page fault at a time, about 40% of its time on this machine; the 100 kB
  // print's pages stay in the heap and never pay that. The ratio is then the
  // heap's trimming, not the print: the heap is kept for this program, and
  // one print of each size before the clock grows it.
  mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
  ImprimeObservacao(f, 100 * 1000);
  ImprimeObservacao(f, 1000 * 1000);
  double cem = 0, mega = 0;
  for (auto _ : state) {
    cem += ImprimeObservacao(f, 100 * 1000);
    mega += ImprimeObservacao(f, 1000 * 1000);
  }
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);  // the C library's default, for the benchmarks after this one
  state.counters["pages_1m"] = paginasObservacao;
  const double n = static_cast<double>(state.iterations());
  state.counters["ms_100k"] = benchmark::Counter(cem * 1000 / n);
  state.counters["ms_1m"] = benchmark::Counter(mega * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(cem > 0 ? mega / cem : 0);
  state.counters["target"] = kAlvoObservacao;
}
BENCHMARK(BM_CertificadoObservacaoLonga)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// --- Small template: the Pelmaro certificate of 1,000 rows --------------------------
// The Pelmaro certificate export on 1,000 report rows whose order holds 1,000
// entry lots, inside a transaction of the host's rolled back after each run:
// the edible check, the one stamp block over the 1,000 lots, the rows with
// their 100 page breaks and data blocks, VerificaDiversos (with its
// configuration read) after every row, the fill lines and the last block.
//
// The floor, measured in the same run: SQLite's C API on the same file
// (opened as the stand-in opens it) and plain C++: the edible check, the
// same rows read, one set-based UPDATE of the 1,000 lots, the configuration
// read, and the same page texts in its own page grid, compared once with the
// print's before the runs. Counters: print_ms, floor_ms, ratio (process CPU
// time) and target (3).
#include "certprint/CertificadoComum.h"

namespace bench_pequeno {

constexpr int kLinhas = 1000;
constexpr int kLotes = 1000;
constexpr double kAlvo = 3;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, "
    "EMBARCADOR, "
    "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACA_VEICULO, NUMERO_LACRE "
    "FROM KAVRO_VEN.T_BENCH_PEQUENO ORDER BY ID";

class Fixture : public BancoComFormulario {
 public:
  Fixture() : BancoComFormulario(ArquivoTemporario("pequeno")) {
    Executa(
        "CREATE TABLE KAVRO_VEN.T_BENCH_PEQUENO (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO "
        "VARCHAR2(100), "
        "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), PONTO_EMBARQUE "
        "VARCHAR2(100), "
        "MARCA VARCHAR2(60), ESTABELECIMENTO_ORIGEM VARCHAR2(100), SIF VARCHAR2(10), PLACA_VEICULO "
        "VARCHAR2(10), "
        "NUMERO_LACRE VARCHAR2(40))");
    Database().StartTransaction();
    Executa("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    Executa(
        "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
        "VALUES (1, 'FRIGORIFICO VALE VERDE', 'Chapecó', 'SC', 1234)");
    Executa("INSERT INTO KAVRO_VEN.PEDIDO (ID_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1, 1)");
    Executa(
        "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, COMESTIVEL) "
        "VALUES (1, 1, 'PRODUTO', 1)");
    Executa(
        "INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES "
        "(1, 1, 1)");
    Executa(
        "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO) "
        "VALUES (1, 1, 1)");
    Executa("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
    for (int l = 1; l <= kLotes; ++l) {
      const oradb::Binds b{{"L", core::Variant(l)}};
      Executa(
          "INSERT INTO KAVRO_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
          "SEQUENCIAL_PRODUTO) VALUES (:L, :L, 1, 1)",
          b);
      Executa(
          "INSERT INTO KAVRO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (:L, "
          ":L)",
          b);
      Executa(
          "INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_SIF, ID_ITEM_PEDIDO_LOTE) VALUES (:L, "
          "'1234', :L)",
          b);
    }
    for (int i = 1; i <= kLinhas; ++i)
      Executa(
          "INSERT INTO KAVRO_VEN.T_BENCH_PEQUENO VALUES (:1, :2, :3, :4, 'CAIXAS', '1501 a 1502', "
          "'Comercial Planalto', 'Lages - SC', 'FRIGORIFICO VALE VERDE', 'TRANSPORTES SUL', 'Chapecó - SC', "
          "'VALE VERDE', NULL, '1234', 'MKX4B21', '004512')",
          {{"1", core::Variant(i)},
           {"2", core::Variant("COXA E SOBRECOXA DE FRANGO CONGELADA " + std::to_string(i))},
           {"3", core::Variant(20.5 * i)},
           {"4", core::Variant(i % 50 + 1)}});
    Database().Commit();
    TF_CertificadoInspecao& form = CriaFormulario(kSql);
    form.RDprint1->TamanhoQteLinhas = 44;
    form.RDprint1->TamanhoQteColunas = 136;
    form.numeroDocumento = 9001;
    form.quantidadeSelecionada = 1;
  }
};

//! The certificate's work on SQLite and plain C++: the edible check over the
//! invoices of the orders in key 0, the reference values of the first row,
//! one UPDATE of the orders' lots, the configuration read, the rows with
//! their page breaks and data blocks, and the last block. Its CPU time in
//! seconds, the text pages in paginas when given.
double Piso(Fixture& f, std::vector<std::string>* paginas) {
  sqlite3* db = f.Raw();
  // The host's selection of orders, read before the clock.
  const int selecionados = f.Form()->quantidadeSelecionada;
  const double inicio = SegundosCpu();
  bench::ExecutaPiso(db, "BEGIN");
  sqlite3_stmt* relatorio = bench::PreparaPiso(
      db,
      "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, "
      "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACA_VEICULO, NUMERO_LACRE "
      "FROM \"KAVRO_VEN.T_BENCH_PEQUENO\" ORDER BY ID");
  enum { Descricao, PesoCol, QuantidadeCol, Natureza, NotasCol, ConsignatarioCol, DestinoCol, RemetenteCol,
         EmbarcadorCol, PontoEmbarque, MarcaCol, Origem, Sif, Placa, NumeroLacre };
  sqlite3_stmt* comestivel = bench::PreparaPiso(
      db,
      "SELECT DISTINCT IFNULL(PROD.COMESTIVEL, 0) FROM \"KAVRO_MAT.NOTA_SAIDA\" NOTA, "
      "\"KAVRO_VEN.ITEM_SAIDA_PRODUTO\" ITEM, \"KAVRO_VEN.PRODUTO\" PROD "
      "WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA "
      "AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO "
      "AND NOTA.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM \"KAVRO.CLAUSULA_IN\" WHERE CHAVE = 0)");
  sqlite3_stmt* marca = bench::PreparaPiso(
      db,
      "UPDATE \"KAVRO_PCP.LOTE_ENTRADA\" SET TIPO_DOCUMENTO = ?1, NUMERO_DOCUMENTO = ?2 "
      "WHERE ID_LOTE_ENTRADA IN (SELECT LE.ID_LOTE_ENTRADA FROM \"KAVRO_PCP.LOTE_ENTRADA\" LE, "
      "\"KAVRO_VEN.ITEM_PEDIDO_LOTE\" IPL, \"KAVRO_VEN.ITEM_PEDIDO\" IP, \"KAVRO_VEN.PEDIDO\" P, "
      "\"KAVRO_FIS.EMPRESA\" E WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE "
      "AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
      "AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND CAST(E.SIF AS TEXT) = LE.CODIGO_SIF "
      "AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM \"KAVRO.CLAUSULA_IN\" WHERE CHAVE = 0))");
  sqlite3_stmt* config = bench::PreparaPiso(db, "SELECT CALCULO_FATURAMENTO FROM \"KAVRO.CONFIG_KAVRO\"");

  bool algum = false;
  while (sqlite3_step(comestivel) == SQLITE_ROW) algum = true;
  if (!algum) throw std::runtime_error("the floor found no products");
  if (sqlite3_step(relatorio) != SQLITE_ROW) throw std::runtime_error("the floor found no rows");
  const std::string consignatario(piso::Texto(relatorio, ConsignatarioCol)),
      remetente(piso::Texto(relatorio, RemetenteCol)), embarcador(piso::Texto(relatorio, EmbarcadorCol));
  const Dia hoje = Hoje();
  const std::string dia = DoisDigitos(hoje.dia), mes = kMeses[hoje.mes - 1], ano = DoisDigitos(hoje.ano);
  sqlite3_bind_text(marca, 1, "C", 1, SQLITE_STATIC);
  sqlite3_bind_int(marca, 2, 9001);
  if (sqlite3_step(marca) != SQLITE_DONE || sqlite3_changes(db) != kLotes)
    throw std::runtime_error("the floor stamped the wrong lots");
  bool metodoC = false;
  if (sqlite3_step(config) == SQLITE_ROW) metodoC = piso::Texto(config, 0) == "METODO_C";

  // The form as the fixture leaves it: no overrides, degrees "0 GRAUS", no
  // seal time, no copies, series "0", one order selected.
  constexpr int kPrimeira = 14, kPorPagina = 10;
  piso::Documento doc;
  struct ValoresBloco {
    std::string notas, pontoEmbarque, marca, origem, sif, placa, destino, lacre;
  } v;
  auto guarda = [&] {
    v.notas = piso::Texto(relatorio, NotasCol);
    v.pontoEmbarque = piso::Texto(relatorio, PontoEmbarque);
    v.marca = piso::Texto(relatorio, MarcaCol);
    v.origem = piso::Texto(relatorio, Origem);
    v.sif = piso::Texto(relatorio, Sif);
    v.placa = piso::Texto(relatorio, Placa);
    v.destino = piso::Texto(relatorio, DestinoCol);
    v.lacre = piso::Texto(relatorio, NumeroLacre);
  };
  double somaPeso = 0, somaQuantidade = 0;
  bool diversos = false;
  auto bloco = [&] {
    doc.Imp(24, 20, v.notas);
    doc.Imp(24, 54, "0");
    doc.Imp(24, 78, Peso(somaPeso));
    doc.Imp(24, 95, piso::Direita(piso::Numero(somaQuantidade, 3), 9));
    doc.Imp(24, 111, "0 GRAUS");
    doc.Imp(26, 25, v.pontoEmbarque);
    doc.Imp(26, 93, remetente);
    doc.Imp(27, 24, v.marca);
    doc.Imp(27, 94, diversos ? "DIVERSOS" : consignatario);
    doc.Imp(28, 28, v.origem.empty() ? v.marca + " - S.I.F " + v.sif : v.origem);
    doc.Imp(28, 93, embarcador);
    doc.Imp(29, 25, "RODOVIARIO - " + v.placa);
    doc.Imp(29, 92, diversos ? "DIVERSOS" : v.destino);
    doc.Imp(30, 93, v.lacre);
    doc.Imp(33, 95, dia);
    doc.Imp(33, 105, mes);
    doc.Imp(33, 134, ano);
  };
  int linha = kPrimeira, impressos = 0;
  for (int passo = SQLITE_ROW; passo == SQLITE_ROW;) {
    guarda();
    if (linha - kPrimeira >= kPorPagina) {
      bloco();
      doc.Imp(25, 125, "CONTINUA...");
      doc.NovaPagina();
      linha = kPrimeira;
      somaPeso = somaQuantidade = 0;
    }
    const double peso = sqlite3_column_double(relatorio, PesoCol),
                 quantidade = sqlite3_column_double(relatorio, QuantidadeCol);
    doc.Imp(linha, 5, piso::Texto(relatorio, Descricao));
    doc.Imp(linha, 78, Peso(peso));
    doc.Imp(linha, 95, piso::Direita(piso::Numero(quantidade, 2), 9));
    doc.Imp(linha, 111, piso::Texto(relatorio, Natureza));
    somaQuantidade += quantidade;
    somaPeso += peso;
    passo = sqlite3_step(relatorio);
    ++linha;
    if (++impressos == 1 && passo == SQLITE_ROW)
      diversos = (metodoC ? consignatario : std::string()) != piso::Texto(relatorio, ConsignatarioCol) &&
                 std::string_view() != piso::Texto(relatorio, DestinoCol) && selecionados >= 2;
  }
  for (; linha - kPrimeira < kPorPagina; ++linha) doc.Imp(linha, 5, std::string(132, '*'));
  bloco();
  for (sqlite3_stmt* st : {relatorio, comestivel, marca, config}) sqlite3_finalize(st);
  bench::ExecutaPiso(db, "ROLLBACK");
  const double segundos = SegundosCpu() - inicio;
  if (paginas) *paginas = doc.Textos();
  return segundos;
}

void BM_CertificadoPelmaroMilLinhas(benchmark::State& state) {
  pisoPequenoMedido = true;
  Fixture f;
  ImpressaoContraPiso(state, f, "ex_impressao_certificado_sanitario_pelmaro", Piso, kLinhas, kAlvo);
}
BENCHMARK(BM_CertificadoPelmaroMilLinhas)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace bench_pequeno

// --- Medium template: the Orlosta certificate of 1,000 rows --------------------------
// The Orlosta certificate export on 1,000 report rows (84 pages of 12 rows
// on RDprint2): the reference values, the rows with their page breaks, data
// blocks and "CONTINUA...", VerificaDiversos (with its configuration read)
// after every row, the closing line, the observation slices and the last
// block.
//
// The floor, a benchmark of its own in the same run: SQLite's C API on the
// same file (opened as the stand-in opens it) and plain C++, the same rows
// read and the same page texts written to its own page grid, compared once
// with the print's before its runs. Both sides open their statement inside
// the timing. The ratio of the two (process CPU time, target 3) is printed
// by the RatioReporter of main() below.
namespace bench_medio {

constexpr int kLinhas = 1000;
constexpr int kPaginas = 84;
constexpr double kAlvo = 3;
// A run is a few milliseconds: 20 of them keep one slow run (another
// process on the core) from moving the ratio much.
constexpr int kIteracoes = 20;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, "
    "EMBARCADOR, "
    "MEIO_TRANSPORTE, NUMERO_LACRE FROM KAVRO_VEN.T_BENCH_MEDIO ORDER BY ID";

class Fixture : public BancoComFormulario {
 public:
  Fixture() : BancoComFormulario(ArquivoTemporario("medio")) {
    Executa(
        "CREATE TABLE KAVRO_VEN.T_BENCH_MEDIO (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO "
        "VARCHAR2(100), "
        "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), MEIO_TRANSPORTE "
        "VARCHAR2(200), "
        "NUMERO_LACRE VARCHAR2(40))");
    Database().StartTransaction();
    Executa("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    for (int i = 1; i <= kLinhas; ++i)
      Executa(
          "INSERT INTO KAVRO_VEN.T_BENCH_MEDIO VALUES (:1, :2, :3, :4, 'CAIXAS', '1501 a 1502', :5, 'Lages - "
          "SC', "
          "'FRIGORIFICO VALE VERDE', 'TRANSPORTES SUL', 'TRUCK PLACA: MKX4B21', '004512')",
          {{"1", core::Variant(i)},
           {"2", core::Variant("COXA E SOBRECOXA DE FRANGO CONGELADA " + std::to_string(i))},
           {"3", core::Variant(20.5 * i)},
           {"4", core::Variant(i % 50 + 1)},
           {"5", core::Variant(i % 2 ? std::string("Comercial Planalto") : std::string("Litoral Sul"))}});
    Database().Commit();
    TF_CertificadoInspecao& form = CriaFormulario(kSql);
    form.RDprint2->TamanhoQteLinhas = 50;
    form.RDprint2->TamanhoQteColunas = 136;
    form.quantidadeSelecionada = 2;
    form.Memo1->SetText(std::string(200, 'o'));
  }
};

//! One print in three steps: the form made ready (outside the timing), the
//! report statement opened and the export run on RDprint2 (the timed work),
//! the pages checked and the report dropped (outside the timing).
void Apronta(Fixture& f) {
  TF_CertificadoInspecao& form = *f.Form();
  form.Relatorio().Close();
  form.diversosVerificado = false;
  form.RDprint2->Abrir();
}
void Imprime(Fixture& f) {
  static const auto& exportacao = certificado::Exportacao("ex_impressao_certificado_sanitario_orlosta");
  f.Form()->Relatorio().Open();
  certificado::Executa(exportacao, &f.Form());
}
//! The text pages made (in paginas when given); false when their number is wrong.
bool Confere(Fixture& f, std::vector<std::string>* paginas = nullptr) {
  print::CharPrinter& printer = *f.Form()->RDprint2;
  const int feitas = printer.Sessao().Report()->PageCount();
  if (paginas) *paginas = PaginasAbertas(printer);
  printer.Abortar();
  return feitas == kPaginas;
}

//! The certificate's work on SQLite and plain C++: the rows read, the
//! reference values of the first row, the configuration read, the product
//! lines with their page breaks, data blocks and "CONTINUA...", the closing
//! line, the observation slices and the last block. Its CPU time in seconds,
//! the text pages in paginas when given.
double Piso(Fixture& f, std::vector<std::string>* paginas = nullptr) {
  sqlite3* db = f.Raw();
  // The form as the host leaves it (its Memo1 and selection), read before the clock.
  const std::string memo = f.Form()->Memo1->Text();
  const int selecionados = f.Form()->quantidadeSelecionada;
  const double inicio = SegundosCpu();
  sqlite3_stmt* relatorio = bench::PreparaPiso(
      db,
      "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, "
      "MEIO_TRANSPORTE, NUMERO_LACRE FROM \"KAVRO_VEN.T_BENCH_MEDIO\" ORDER BY ID");
  enum { Descricao, PesoCol, QuantidadeCol, Natureza, NotasCol, ConsignatarioCol, DestinoCol, RemetenteCol,
         EmbarcadorCol, MeioTransporte, NumeroLacre };
  sqlite3_stmt* config = bench::PreparaPiso(db, "SELECT CALCULO_FATURAMENTO FROM \"KAVRO.CONFIG_KAVRO\"");
  if (sqlite3_step(relatorio) != SQLITE_ROW) throw std::runtime_error("the floor found no rows");
  const std::string consignatario(piso::Texto(relatorio, ConsignatarioCol)),
      remetente(piso::Texto(relatorio, RemetenteCol)), embarcador(piso::Texto(relatorio, EmbarcadorCol));
  if (remetente == "VIZUDIVOR") throw std::runtime_error("the floor does not take company 3's name");
  bool metodoC = false;
  if (sqlite3_step(config) == SQLITE_ROW) metodoC = piso::Texto(config, 0) == "METODO_C";
  const Dia hoje = Hoje();
  const std::string dia = DoisDigitos(hoje.dia), mes = kMeses[hoje.mes - 1], ano = DoisDigitos(hoje.ano);
  if (memo.find_first_of("\r\n") != std::string::npos || memo.size() > 252 || memo.size() < 2 ||
      memo.find(' ') != std::string::npos)
    throw std::runtime_error("the floor slices one line of Memo1 without blanks");

  // The form as the fixture leaves it: no overrides, degrees "0 GRAUS", seal
  // time 00:00:00, copies "00", series "0", two orders selected.
  constexpr int kPrimeira = 11, kPorPagina = 12;
  piso::Documento doc;
  struct ValoresBloco {
    std::string notas, meio, destino, lacre;
  } v;
  auto guarda = [&] {
    v.notas = piso::Texto(relatorio, NotasCol);
    v.meio = piso::Texto(relatorio, MeioTransporte);
    v.destino = piso::Texto(relatorio, DestinoCol);
    v.lacre = piso::Texto(relatorio, NumeroLacre);
  };
  double somaPeso = 0, somaQuantidade = 0;
  bool diversos = false;
  auto bloco = [&] {
    doc.Imp(24, 22, v.notas);
    doc.Imp(24, 52, "0");
    doc.Imp(24, 76, Peso(somaPeso));
    doc.Imp(24, 97, piso::Direita(piso::Numero(somaQuantidade, 2), 10));
    doc.Imp(24, 116, "0 GRAUS");
    doc.Imp(26, 86, remetente);
    doc.Imp(27, 86, diversos ? "DIVERSOS" : consignatario);
    doc.Imp(28, 86, embarcador);
    doc.Imp(29, 29, v.meio);
    doc.Imp(29, 86, diversos ? "DIVERSOS" : v.destino);
    doc.Imp(30, 30, "00:00:00");
    doc.Imp(30, 86, v.lacre);
    doc.Imp(31, 61, "00");
    doc.Imp(34, 76, dia);
    doc.Imp(34, 86, mes);
    doc.Imp(34, 126, ano);
  };
  int linha = kPrimeira, ultima = 0, impressos = 0;
  auto fechaPagina = [&] {
    bloco();
    doc.Imp(ultima, 124, "CONTINUA...");
    doc.NovaPagina();
    linha = kPrimeira;
    somaPeso = somaQuantidade = 0;
  };
  for (int passo = SQLITE_ROW; passo == SQLITE_ROW;) {
    guarda();
    if (linha - kPrimeira == kPorPagina) fechaPagina();
    const double peso = sqlite3_column_double(relatorio, PesoCol),
                 quantidade = sqlite3_column_double(relatorio, QuantidadeCol);
    doc.Imp(linha, 9, piso::Texto(relatorio, Descricao));
    doc.Imp(linha, 76, Peso(peso));
    doc.Imp(linha, 97, piso::Direita(piso::Numero(quantidade, 2), 10));
    doc.Imp(linha, 110, piso::Texto(relatorio, Natureza));
    somaQuantidade += quantidade;
    somaPeso += peso;
    ultima = linha++;
    passo = sqlite3_step(relatorio);
    if (++impressos == 1 && passo == SQLITE_ROW)
      diversos = (metodoC ? consignatario : std::string()) != piso::Texto(relatorio, ConsignatarioCol) &&
                 std::string_view() != piso::Texto(relatorio, DestinoCol) && selecionados >= 2;
  }
  // The closing line (Memo1 has lines), then Memo1 in slices of 126.
  if (linha - kPrimeira == kPorPagina) fechaPagina();
  if (linha != kPrimeira) doc.Imp(linha++, 9, std::string(73, '*'));
  for (size_t de = 0; de < memo.size(); de += 126) {
    if (linha - kPrimeira == kPorPagina) fechaPagina();
    doc.Imp(linha++, 9, std::string_view(memo).substr(de, 126));
  }
  bloco();
  for (sqlite3_stmt* st : {relatorio, config}) sqlite3_finalize(st);
  const double segundos = SegundosCpu() - inicio;
  if (paginas) *paginas = doc.Textos();
  return segundos;
}

void BM_CertificadoOrlosta(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    Apronta(f);
    state.ResumeTiming();
    Imprime(f);
    state.PauseTiming();
    if (!Confere(f)) state.SkipWithError("the certificate printed the wrong number of pages");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CertificadoOrlosta)->Unit(benchmark::kMillisecond)->Iterations(kIteracoes);

void BM_CertificadoOrlosta_Floor(benchmark::State& state) {
  Fixture f;
  std::vector<std::string> doPiso, daImpressao;
  Piso(f, &doPiso);
  Apronta(f);
  Imprime(f);
  Confere(f, &daImpressao);
  piso::ConfereMesmasPaginas("ex_impressao_certificado_sanitario_orlosta", doPiso, daImpressao);
  for (auto _ : state) Piso(f);
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CertificadoOrlosta_Floor)->Unit(benchmark::kMillisecond)->Iterations(kIteracoes);

}  // namespace bench_medio

// The certificate benchmarks run with their counters; the pairs of a
// measured print and its floor also get their ratio printed against the
// target, and every floor that ran says what it does.
int main(int argc, char** argv) {
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_CertificadoOrlosta/iterations:20", "BM_CertificadoOrlosta_Floor/iterations:20", bench_medio::kAlvo,
        "SQLite's C API and plain C++: the same rows read, the same page texts in its own page grid"}},
      {}, {}, /*takeTurns=*/true);
  if (pisoCompletoMedido)
    std::printf("floor BM_CertificadoCompletoMilLinhas: SQLite's C API and plain C++: the edible check, the rows "
                "read, every row's lots stamped, the configuration read, the same page texts in its own page grid\n");
  if (pisoPequenoMedido)
    std::printf("floor BM_CertificadoPelmaroMilLinhas: SQLite's C API and plain C++: the edible check, the rows "
                "read, one UPDATE of the lots, the configuration read, the same page texts in its own page grid\n");
  return falhas;
}
