// Benchmark of a full-template certificate of 1,000 product lines (56 pages
// of the edible geometry) through the Vastori certificate export on a fresh
// database stand-in, inside a transaction of the host's that is rolled back
// after each run: the edible check, the stamp block of every row,
// VerificaDiversos with its configuration read after every row, the page
// breaks with their data blocks, the filler lines and the last block.
//
// The floor, measured in the same run: the same report query opened and
// walked, and its 1,000 stamp blocks and 1,000 configuration reads run
// directly on the session. Counters: print_ms, floor_ms and ratio (target 1.5).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "certprint/ExportacoesCertificado.h"
#include "certprint/U_CertificadoInspecao.h"
#include "certprint/full/ModeloCompleto.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/oradb/Session.h"
#include "platform/print/CharPrintReport.h"
#include "RatioReporter.h"

namespace {

constexpr int kLinhas = 1000;
constexpr int kProdutos = 50;
constexpr double kAlvo = 1.5;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, "
    "EMBARCADOR, "
    "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACAS, NUMERO_LACRE, DATA_EMISSAO, "
    "OBSERVACAO_CERTIFICADO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO FROM KAVRO_VEN.T_BENCH_CERT ORDER BY ID";

class Fixture {
 public:
  Fixture() {
    oradb::ServerOptions options;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    server_ = oradb::Server::Open(options);
    session_ = server_->OpenSession("kavro");
    database_ = std::make_unique<data::Database>("Data_Base");
    database_->AdoptSession(session_.get());
    Executa(
        "CREATE TABLE KAVRO_VEN.T_BENCH_CERT (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO "
        "VARCHAR2(100), "
        "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), PONTO_EMBARQUE "
        "VARCHAR2(100), "
        "MARCA VARCHAR2(60), ESTABELECIMENTO_ORIGEM VARCHAR2(100), SIF VARCHAR2(10), PLACAS VARCHAR2(40), "
        "NUMERO_LACRE VARCHAR2(40), DATA_EMISSAO DATE, OBSERVACAO_CERTIFICADO VARCHAR2(2000), "
        "SEQUENCIAL_PEDIDO NUMBER(10), SEQUENCIAL_PRODUTO NUMBER(10))");
    database_->StartTransaction();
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
    database_->Commit();

    form_ = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    form_->AtribuiBanco(database_.get());
    form_->Relatorio().SQL().SetText(kSql);
    form_->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form_->Q_Empresa->Open();
    form_->Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form_->Q_Verifica_Imprime_Dados->Open();
    form_->RDprint1->TamanhoQteLinhas = 66;
    form_->RDprint1->TamanhoQteColunas = 160;
    form_->numeroDocumento = 9001;
  }
  ~Fixture() {
    form_->Free();
    database_.reset();
    session_.reset();
    server_.reset();
  }
  TF_CertificadoInspecao*& Form() { return form_; }
  oradb::Session& Session() { return *session_; }
  data::Database& Database() { return *database_; }

 private:
  void Executa(const std::string& sql, const oradb::Binds& binds = {}) { session_->Execute(sql, binds); }

  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
  TF_CertificadoInspecao* form_ = nullptr;
};

double Segundos(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

//! The report walked, and the print's stamp blocks and configuration reads run on the session.
double Piso(Fixture& f) {
  std::string bloco;
  for (const std::string& linha :
       certificado::completo::SqlMarcacao("FOR REG IN (SELECT /*PRG# 6111*/ LE.ID_LOTE_ENTRADA"))
    bloco += linha + "\n";
  f.Database().StartTransaction();
  const auto inicio = std::chrono::steady_clock::now();
  data::Query& q = f.Form()->Relatorio();
  q.Close();
  q.Open();
  double soma = 0;
  for (q.First(); !q.Eof(); q.Next()) {
    soma += q.FieldByName("PESO").AsFloat() + q.FieldByName("QUANTIDADE").AsFloat() +
            static_cast<double>(q.FieldByName("DESCRICAO").AsString().size());
    f.Session().Execute(
        bloco, {{"SEQUENCIAL_PEDIDO", core::Variant(q.FieldByName("SEQUENCIAL_PEDIDO").AsInteger())},
                {"SEQUENCIAL_PRODUTO", core::Variant(q.FieldByName("SEQUENCIAL_PRODUTO").AsInteger())},
                {"TIPO_DOCUMENTO", core::Variant("C")},
                {"NUMERO_DOCUMENTO", core::Variant(9001)}});
    f.Session().Execute("SELECT calculo_faturamento FROM KAVRO.CONFIG_KAVRO");
  }
  benchmark::DoNotOptimize(soma);
  const double segundos = Segundos(std::chrono::steady_clock::now() - inicio);
  f.Database().Rollback();
  return segundos;
}

void BM_CertificadoCompletoMilLinhas(benchmark::State& state) {
  Fixture f;
  const auto& exportacao = certificado::Exportacao("ex_impressao_certificado_sanitario_vastori");
  double impressao = 0, piso = 0;
  int paginas = 0;
  for (auto _ : state) {
    piso += Piso(f);
    TF_CertificadoInspecao& form = *f.Form();
    form.Relatorio().Close();
    form.Relatorio().Open();
    form.diversosVerificado = false;
    form.RDprint1->Abrir();
    f.Database().StartTransaction();
    const auto inicio = std::chrono::steady_clock::now();
    certificado::Executa(exportacao, &f.Form());
    impressao += Segundos(std::chrono::steady_clock::now() - inicio);
    paginas = form.RDprint1->Sessao().Report()->PageCount();
    f.Database().Rollback();
    form.RDprint1->Abortar();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = paginas;
  state.counters["print_ms"] = benchmark::Counter(impressao * 1000 / n);
  state.counters["floor_ms"] = benchmark::Counter(piso * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(piso > 0 ? impressao / piso : 0);
  state.counters["target"] = kAlvo;
  state.SetItemsProcessed(state.iterations() * kLinhas);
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

double SegundosCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

//! One print of the one-row certificate with an observation of bytes
//! characters in Memo1; its CPU time in seconds.
double ImprimeObservacao(Fixture& f, size_t bytes) {
  std::string texto;
  texto.reserve(bytes);
  for (size_t i = 0; texto.size() < bytes; ++i) texto += (i % 7 == 6) ? ' ' : static_cast<char>('a' + i % 26);
  TF_CertificadoInspecao& form = *f.Form();
  form.Memo1->SetText(texto);
  form.Relatorio().Close();
  form.Relatorio().SQL().SetText(std::string(kSql).replace(std::string(kSql).find(" ORDER BY"), 0, " WHERE ID = 1"));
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
  double cem = 0, mega = 0;
  for (auto _ : state) {
    cem += ImprimeObservacao(f, 100 * 1000);
    mega += ImprimeObservacao(f, 1000 * 1000);
  }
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
// The floor, measured in the same run: the same rows read through the data
// layer with their four texts formatted and placed by ImpF directly, and one
// set-based UPDATE of the 1,000 lots. Counters: print_ms, floor_ms, ratio
// (process CPU time) and target (3).
#include "certprint/CertificadoComum.h"

namespace bench_pequeno {

constexpr int kLinhas = 1000;
constexpr int kLotes = 1000;
constexpr double kAlvo = 3;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, "
    "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACA_VEICULO, NUMERO_LACRE "
    "FROM KAVRO_VEN.T_BENCH_PEQUENO ORDER BY ID";

double SegundosCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

class Fixture {
 public:
  Fixture() {
    oradb::ServerOptions options;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    server_ = oradb::Server::Open(options);
    session_ = server_->OpenSession("kavro");
    database_ = std::make_unique<data::Database>("Data_Base");
    database_->AdoptSession(session_.get());
    Executa(
        "CREATE TABLE KAVRO_VEN.T_BENCH_PEQUENO (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO VARCHAR2(100), "
        "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), PONTO_EMBARQUE VARCHAR2(100), "
        "MARCA VARCHAR2(60), ESTABELECIMENTO_ORIGEM VARCHAR2(100), SIF VARCHAR2(10), PLACA_VEICULO VARCHAR2(10), "
        "NUMERO_LACRE VARCHAR2(40))");
    database_->StartTransaction();
    Executa("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    Executa(
        "INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE, UF, SIF) "
        "VALUES (1, 'FRIGORIFICO VALE VERDE', 'Chapecó', 'SC', 1234)");
    Executa("INSERT INTO KAVRO_VEN.PEDIDO (ID_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (1, 1, 1)");
    Executa(
        "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, COMESTIVEL) "
        "VALUES (1, 1, 'PRODUTO', 1)");
    Executa(
        "INSERT INTO KAVRO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO) VALUES (1, 1, 1)");
    Executa(
        "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO) "
        "VALUES (1, 1, 1)");
    Executa("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 1)");
    for (int l = 1; l <= kLotes; ++l) {
      const oradb::Binds b{{"L", core::Variant(l)}};
      Executa(
          "INSERT INTO KAVRO_VEN.ITEM_PEDIDO (ID_ITEM_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
          "SEQUENCIAL_PRODUTO) VALUES (:L, :L, 1, 1)",
          b);
      Executa("INSERT INTO KAVRO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (:L, :L)",
              b);
      Executa(
          "INSERT INTO KAVRO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, CODIGO_SIF, ID_ITEM_PEDIDO_LOTE) VALUES (:L, '1234', :L)",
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
    database_->Commit();

    form_ = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    form_->AtribuiBanco(database_.get());
    form_->Relatorio().SQL().SetText(kSql);
    form_->RDprint1->TamanhoQteLinhas = 44;
    form_->RDprint1->TamanhoQteColunas = 136;
    form_->numeroDocumento = 9001;
    form_->quantidadeSelecionada = 1;
  }
  ~Fixture() {
    form_->Free();
    database_.reset();
    session_.reset();
    server_.reset();
  }
  TF_CertificadoInspecao*& Form() { return form_; }
  data::Database& Database() { return *database_; }

 private:
  void Executa(const std::string& sql, const oradb::Binds& binds = {}) { session_->Execute(sql, binds); }

  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
  TF_CertificadoInspecao* form_ = nullptr;
};

//! The rows read through the data layer, their four texts placed by ImpF, and one UPDATE of the lots.
double Piso(Fixture& f) {
  TF_CertificadoInspecao& form = *f.Form();
  form.RDprint1->Abrir();
  f.Database().StartTransaction();
  const double inicio = SegundosCpu();
  data::Query q("Data_Base");
  q.SQL().SetText(kSql);
  q.Open();
  int linha = 0;
  for (q.First(); !q.Eof(); q.Next(), linha = (linha + 1) % 10) {
    if (linha == 0 && q.RecNo() > 1) form.RDprint1->NovaPagina();
    form.RDprint1->ImpF(14 + linha, 5, q.FieldByName("DESCRICAO").AsString(), 64);
    form.RDprint1->ImpF(14 + linha, 78, certificado::Peso(q.FieldByName("PESO").AsFloat()), 64);
    form.RDprint1->ImpF(14 + linha, 95, certificado::Quantidade(q.FieldByName("QUANTIDADE").AsFloat()), 64);
    form.RDprint1->ImpF(14 + linha, 111, q.FieldByName("NATUREZA_VOLUME").AsString(), 64);
  }
  data::Query lotes("Data_Base");
  lotes.SQL().SetText(
      "UPDATE KAVRO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO "
      "WHERE ID_ITEM_PEDIDO_LOTE IN (SELECT IPL.ID_ITEM_PEDIDO_LOTE FROM KAVRO_VEN.ITEM_PEDIDO_LOTE IPL, "
      "KAVRO_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
      "AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0))");
  lotes.ParamByName("TIPO_DOCUMENTO").SetAsString("C");
  lotes.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(9001);
  lotes.ExecSQL();
  const double segundos = SegundosCpu() - inicio;
  if (lotes.RowsAffected() != kLotes) throw std::runtime_error("the floor stamped the wrong lots");
  f.Database().Rollback();
  form.RDprint1->Abortar();
  return segundos;
}

void BM_CertificadoPelmaroMilLinhas(benchmark::State& state) {
  Fixture f;
  const auto& exportacao = certificado::Exportacao("ex_impressao_certificado_sanitario_pelmaro");
  double impressao = 0, piso = 0;
  int paginas = 0;
  for (auto _ : state) {
    piso += Piso(f);
    TF_CertificadoInspecao& form = *f.Form();
    form.Relatorio().Close();
    form.Relatorio().Open();
    form.diversosVerificado = false;
    form.RDprint1->Abrir();
    f.Database().StartTransaction();
    const double inicio = SegundosCpu();
    certificado::Executa(exportacao, &f.Form());
    impressao += SegundosCpu() - inicio;
    paginas = form.RDprint1->Sessao().Report()->PageCount();
    f.Database().Rollback();
    form.RDprint1->Abortar();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["pages"] = paginas;
  state.counters["print_ms"] = benchmark::Counter(impressao * 1000 / n);
  state.counters["floor_ms"] = benchmark::Counter(piso * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(piso > 0 ? impressao / piso : 0);
  state.counters["target"] = kAlvo;
  state.SetItemsProcessed(state.iterations() * kLinhas);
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
// The floor, a benchmark of its own in the same run: the same rows read
// through the data layer with their four texts formatted and placed by ImpF
// directly. The ratio of the two (process CPU time, target 3) is printed by
// the RatioReporter of main() below.
namespace bench_medio {

constexpr int kLinhas = 1000;
constexpr int kPaginas = 84;
constexpr double kAlvo = 3;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, EMBARCADOR, "
    "MEIO_TRANSPORTE, NUMERO_LACRE FROM KAVRO_VEN.T_BENCH_MEDIO ORDER BY ID";

class Fixture {
 public:
  Fixture() {
    oradb::ServerOptions options;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    server_ = oradb::Server::Open(options);
    session_ = server_->OpenSession("kavro");
    database_ = std::make_unique<data::Database>("Data_Base");
    database_->AdoptSession(session_.get());
    Executa(
        "CREATE TABLE KAVRO_VEN.T_BENCH_MEDIO (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO VARCHAR2(100), "
        "DESTINO VARCHAR2(100), REMETENTE VARCHAR2(100), EMBARCADOR VARCHAR2(100), MEIO_TRANSPORTE VARCHAR2(200), "
        "NUMERO_LACRE VARCHAR2(40))");
    database_->StartTransaction();
    Executa("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    for (int i = 1; i <= kLinhas; ++i)
      Executa(
          "INSERT INTO KAVRO_VEN.T_BENCH_MEDIO VALUES (:1, :2, :3, :4, 'CAIXAS', '1501 a 1502', :5, 'Lages - SC', "
          "'FRIGORIFICO VALE VERDE', 'TRANSPORTES SUL', 'TRUCK PLACA: MKX4B21', '004512')",
          {{"1", core::Variant(i)},
           {"2", core::Variant("COXA E SOBRECOXA DE FRANGO CONGELADA " + std::to_string(i))},
           {"3", core::Variant(20.5 * i)},
           {"4", core::Variant(i % 50 + 1)},
           {"5", core::Variant(i % 2 ? std::string("Comercial Planalto") : std::string("Litoral Sul"))}});
    database_->Commit();

    form_ = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    form_->AtribuiBanco(database_.get());
    form_->Relatorio().SQL().SetText(kSql);
    form_->RDprint2->TamanhoQteLinhas = 50;
    form_->RDprint2->TamanhoQteColunas = 136;
    form_->quantidadeSelecionada = 2;
    form_->Memo1->SetText(std::string(200, 'o'));
  }
  ~Fixture() {
    form_->Free();
    database_.reset();
    session_.reset();
    server_.reset();
  }
  TF_CertificadoInspecao*& Form() { return form_; }

 private:
  void Executa(const std::string& sql, const oradb::Binds& binds = {}) { session_->Execute(sql, binds); }

  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
  TF_CertificadoInspecao* form_ = nullptr;
};

void BM_CertificadoOrlosta(benchmark::State& state) {
  Fixture f;
  const auto& exportacao = certificado::Exportacao("ex_impressao_certificado_sanitario_orlosta");
  TF_CertificadoInspecao& form = *f.Form();
  for (auto _ : state) {
    state.PauseTiming();
    form.Relatorio().Close();
    form.Relatorio().Open();
    form.diversosVerificado = false;
    form.RDprint2->Abrir();
    state.ResumeTiming();
    certificado::Executa(exportacao, &f.Form());
    state.PauseTiming();
    const int paginas = form.RDprint2->Sessao().Report()->PageCount();
    form.RDprint2->Abortar();
    if (paginas != kPaginas) state.SkipWithError("the certificate printed the wrong number of pages");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CertificadoOrlosta)->Unit(benchmark::kMillisecond)->Iterations(5);

//! The rows read through the data layer and their four texts placed by ImpF, twelve a page.
void BM_CertificadoOrlosta_Floor(benchmark::State& state) {
  Fixture f;
  TF_CertificadoInspecao& form = *f.Form();
  for (auto _ : state) {
    state.PauseTiming();
    form.RDprint2->Abrir();
    state.ResumeTiming();
    data::Query q("Data_Base");
    q.SQL().SetText(kSql);
    q.Open();
    int linha = 0;
    for (q.First(); !q.Eof(); q.Next(), linha = (linha + 1) % 12) {
      if (linha == 0 && q.RecNo() > 1) form.RDprint2->NovaPagina();
      form.RDprint2->ImpF(11 + linha, 9, q.FieldByName("DESCRICAO").AsString(), 64);
      form.RDprint2->ImpF(11 + linha, 76, certificado::Peso(q.FieldByName("PESO").AsFloat()), 64);
      form.RDprint2->ImpF(11 + linha, 97, certificado::Quantidade(q.FieldByName("QUANTIDADE").AsFloat(), 10), 64);
      form.RDprint2->ImpF(11 + linha, 110, q.FieldByName("NATUREZA_VOLUME").AsString(), 64);
    }
    state.PauseTiming();
    form.RDprint2->Abortar();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CertificadoOrlosta_Floor)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace bench_medio

// The certificate benchmarks run with their counters; the pairs of a
// measured print and its floor also get their ratio printed against the target.
int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_CertificadoOrlosta/iterations:5", "BM_CertificadoOrlosta_Floor/iterations:5", bench_medio::kAlvo,
        "the same 1,000 rows read through the data layer, their four texts formatted and placed by ImpF"}});
}
