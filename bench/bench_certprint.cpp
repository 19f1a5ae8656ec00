// Benchmark of a certificate of 1,000 product lines through the layouts'
// shared steps on a fresh database stand-in: the rows with their page breaks
// (VerificaDiversos and its configuration read after every row), the
// observation slices and the filling, at the small template's numbers. The
// floor is the same report query opened and walked without printing; the
// counter "ratio" is the print's time over the floor's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "certprint/CertificadoComum.h"
#include "platform/data/Database.h"
#include "platform/oradb/Session.h"

namespace {

constexpr int kLinhas = 1000;
constexpr const char* kSql =
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO "
    "FROM KAVRO_VEN.T_BENCH_CERT ORDER BY ID";

class Fixture {
 public:
  Fixture() {
    oradb::ServerOptions options;
    options.schemaFolder = PROJECT_SOURCE_DIR "/db";
    server_ = oradb::Server::Open(options);
    session_ = server_->OpenSession("kavro");
    database_ = std::make_unique<data::Database>("Data_Base");
    database_->AdoptSession(session_.get());
    session_->Execute(
        "CREATE TABLE KAVRO_VEN.T_BENCH_CERT (ID NUMBER(10), DESCRICAO VARCHAR2(100), PESO NUMBER(15,3), "
        "QUANTIDADE NUMBER(15,3), NATUREZA_VOLUME VARCHAR2(30), NOTAS VARCHAR2(30), CONSIGNATARIO VARCHAR2(100), "
        "DESTINO VARCHAR2(100))");
    session_->Execute("INSERT INTO KAVRO.CONFIG_KAVRO (ID_CONFIG) VALUES (1)");
    database_->StartTransaction();
    for (int i = 1; i <= kLinhas; ++i)
      session_->Execute(
          "INSERT INTO KAVRO_VEN.T_BENCH_CERT VALUES (:1, :2, :3, :4, 'CAIXAS', '1501 a 1502', :5, 'Lages - SC')",
          {{"1", core::Variant(i)},
           {"2", core::Variant("COXA E SOBRECOXA DE FRANGO CONGELADA " + std::to_string(i))},
           {"3", core::Variant(20.5 * i)},
           {"4", core::Variant(i % 50 + 1)},
           {"5", core::Variant(i % 2 ? std::string("Comercial Planalto") : std::string("Litoral Sul"))}});
    database_->Commit();
    form_ = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    form_->AtribuiBanco(database_.get());
    form_->Relatorio().SQL().SetText(kSql);
  }
  ~Fixture() {
    form_->Free();
    database_.reset();
    session_.reset();
    server_.reset();
  }
  TF_CertificadoInspecao*& Form() { return form_; }

 private:
  std::unique_ptr<oradb::Server> server_;
  std::unique_ptr<oradb::Session> session_;
  std::unique_ptr<data::Database> database_;
  TF_CertificadoInspecao* form_ = nullptr;
};

double Segundos(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double Piso(TF_CertificadoInspecao& form) {
  const auto inicio = std::chrono::steady_clock::now();
  data::Query& q = form.Relatorio();
  q.Close();
  q.Open();
  double soma = 0;
  for (q.First(); !q.Eof(); q.Next())
    soma += q.FieldByName("PESO").AsFloat() + q.FieldByName("QUANTIDADE").AsFloat() +
            static_cast<double>(q.FieldByName("DESCRICAO").AsString().size());
  benchmark::DoNotOptimize(soma);
  return Segundos(std::chrono::steady_clock::now() - inicio);
}

void BM_CertificadoMilLinhas(benchmark::State& state) {
  Fixture f;
  double impressao = 0, piso = 0;
  for (auto _ : state) {
    piso += Piso(*f.Form());
    const auto inicio = std::chrono::steady_clock::now();
    TF_CertificadoInspecao& form = *f.Form();
    form.Relatorio().Close();
    form.Relatorio().Open();
    form.diversosVerificado = false;
    form.RDprint1->Abrir();
    certificado::GeometriaItens g;
    g.primeiraLinha = 12;
    g.itensPorPagina = 20;
    g.colunaDescricao = 5;
    g.colunaPeso = 76;
    g.colunaQuantidade = 96;
    g.colunaNatureza = 115;
    g.larguraFatia = 126;
    certificado::ImpressaoCertificado imp(&f.Form(), g, [](certificado::ImpressaoCertificado& i, certificado::Quebra) {
      i.FechaPaginaPadrao([&i] { i.Imp(36, 70, certificado::Peso(i.somaPeso)); }, 33, 124);
    });
    const auto ref = certificado::LeValoresReferencia(form, false);
    imp.ImprimeLinhas(ref);
    imp.ImprimeObservacao({std::string(300, 'x')});
    imp.PreencheAreaItens();
    imp.Conclui();
    benchmark::DoNotOptimize(form.RDprint1->Sessao().Report()->PageCount());
    form.RDprint1->Abortar();
    impressao += Segundos(std::chrono::steady_clock::now() - inicio);
  }
  state.counters["print_ms"] = benchmark::Counter(impressao * 1000 / static_cast<double>(state.iterations()));
  state.counters["floor_ms"] = benchmark::Counter(piso * 1000 / static_cast<double>(state.iterations()));
  state.counters["ratio"] = benchmark::Counter(piso > 0 ? impressao / piso : 0);
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CertificadoMilLinhas)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
