// Benchmark of a full-template certificate of 1,000 product lines (56 pages
// of the edible geometry) through the Vastori certificate export on a fresh
// database stand-in, inside a transaction of the host's that is rolled back
// after each run: the edible check, the stamp block of every row,
// VerificaDiversos with its configuration read after every row, the page
// breaks with their data blocks, the filler lines and the last block.
//
// The floor, measured in the same run on the same database file: what a
// capable programmer writes without the system, raw SQLite with prepared
// statements and plain C++: the report's rows read once, each row's entry
// lots stamped (the cursor's SELECT and one UPDATE per lot), the
// configuration read once, and the same page lines (product lines, data
// blocks, filler lines) written to a text buffer. Both sides are process CPU
// time. Counters: print_ms, floor_ms, ratio and target (2.5), printed with
// met / not met by bench/RatioReporter.h.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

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

double SegundosCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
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
    if (form_) form_->Free();
    database_.reset();
    session_.reset();
    server_.reset();
    Remove();
  }
  TF_CertificadoInspecao*& Form() { return form_; }
  data::Database& Database() { return *database_; }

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
};

//! An export printed against its floor, once per iteration: the floor's
//! time, then the export on the form's RDprint1 inside a host transaction
//! rolled back afterwards (process CPU time of the call). Counters: pages,
//! print_ms, floor_ms, ratio and target.
template <class F>
void ImpressaoContraPiso(benchmark::State& state, F& f, const char* nome, double (*piso)(F&), int linhas,
                         double alvo) {
  const auto& exportacao = certificado::Exportacao(nome);
  double impressao = 0, tempoPiso = 0;
  int paginas = 0;
  for (auto _ : state) {
    tempoPiso += piso(f);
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
  state.counters["floor_ms"] = benchmark::Counter(tempoPiso * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(tempoPiso > 0 ? impressao / tempoPiso : 0);
  state.counters["target"] = alvo;
  state.SetItemsProcessed(state.iterations() * linhas);
}

//! Where a floor places a template's product lines.
struct ColunasPiso {
  int primeiraLinha, porPagina, descricao, peso, quantidade, natureza;
  int larguraQuantidade = 9;
};

//! A floor's product lines: the rows of sql read through the data layer and
//! their four texts (description, weight, quantity, kind) formatted and
//! placed by ImpF in font 64, porPagina a page.
void LinhasPorImpF(print::CharPrinter& rd, const char* sql, const ColunasPiso& c) {
  data::Query q("Data_Base");
  q.SQL().SetText(sql);
  q.Open();
  int linha = 0;
  for (q.First(); !q.Eof(); q.Next(), linha = (linha + 1) % c.porPagina) {
    if (linha == 0 && q.RecNo() > 1) rd.NovaPagina();
    rd.ImpF(c.primeiraLinha + linha, c.descricao, q.FieldByName("DESCRICAO").AsString(), 64);
    rd.ImpF(c.primeiraLinha + linha, c.peso, certificado::Peso(q.FieldByName("PESO").AsFloat()), 64);
    rd.ImpF(c.primeiraLinha + linha, c.quantidade,
            certificado::Quantidade(q.FieldByName("QUANTIDADE").AsFloat(), c.larguraQuantidade), 64);
    rd.ImpF(c.primeiraLinha + linha, c.natureza, q.FieldByName("NATUREZA_VOLUME").AsString(), 64);
  }
}

class Fixture : public BancoComFormulario {
 public:
  Fixture()
      : BancoComFormulario(core::CurrentEnv().TempFolder() + "/bench-certprint-" + std::to_string(getpid()) +
                           ".db") {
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
  ~Fixture() {
    if (raw_) sqlite3_close(raw_);
  }
  //! A plain SQLite connection to the same file.
  sqlite3* Raw() {
    if (!raw_) {
      sqlite3_open(Caminho().c_str(), &raw_);
      sqlite3_exec(raw_, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    }
    return raw_;
  }

 private:
  sqlite3* raw_ = nullptr;
};

// ---- The raw floor ----

//! A number with "." every three digits and "," before its decimals, as the print writes it.
std::string Numero(double valor, int casas) {
  char bruto[64];
  std::snprintf(bruto, sizeof bruto, "%.*f", casas, valor);
  std::string inteira = bruto, decimais;
  if (casas > 0) {
    decimais = "," + inteira.substr(inteira.size() - static_cast<size_t>(casas));
    inteira.resize(inteira.size() - static_cast<size_t>(casas) - 1);
  }
  std::string r;
  const size_t sinal = inteira[0] == '-' ? 1 : 0;
  for (size_t i = sinal; i < inteira.size(); ++i) {
    if (i > sinal && (inteira.size() - i) % 3 == 0) r += '.';
    r += inteira[i];
  }
  return (sinal ? "-" : "") + r + decimais;
}

std::string AlinhaDireita(const std::string& texto, size_t largura) {
  return texto.size() >= largura ? texto : std::string(largura - texto.size(), ' ') + texto;
}

//! A page of 66 lines of 160 columns, written to the buffer when it closes.
struct PaginaTexto {
  std::vector<std::string> linhas = std::vector<std::string>(66, std::string(160, ' '));
  void Imp(int linha, int coluna, const std::string& texto) {
    std::string& l = linhas[static_cast<size_t>(linha - 1)];
    const size_t de = static_cast<size_t>(coluna - 1);
    if (de < l.size())
      l.replace(de, std::min(texto.size(), l.size() - de), texto, 0, std::min(texto.size(), l.size() - de));
  }
  void Fecha(std::string& saida) {
    for (std::string& l : linhas) {
      saida += l;
      saida += '\n';
      l.assign(160, ' ');
    }
    saida += '\f';
  }
};

sqlite3_stmt* Prepara(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
    throw std::runtime_error(sqlite3_errmsg(db));
  return st;
}

std::string Texto(sqlite3_stmt* st, int coluna) {
  const unsigned char* p = sqlite3_column_text(st, coluna);
  return p ? std::string(reinterpret_cast<const char*>(p),
                         static_cast<size_t>(sqlite3_column_bytes(st, coluna)))
           : std::string();
}

//! The certificate's work on raw SQLite and plain C++; its CPU time in seconds.
double Piso(Fixture& f) {
  sqlite3* db = f.Raw();
  const double inicio = SegundosCpu();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* relatorio =
      Prepara(db,
              "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, "
              "REMETENTE, EMBARCADOR, "
              "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACAS, NUMERO_LACRE, DATA_EMISSAO, "
              "OBSERVACAO_CERTIFICADO, "
              "SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO FROM \"KAVRO_VEN.T_BENCH_CERT\" ORDER BY ID");
  sqlite3_stmt* lotes =
      Prepara(db,
              "SELECT LE.ID_LOTE_ENTRADA FROM \"KAVRO_FIS.EMPRESA\" E, \"KAVRO_VEN.PEDIDO\" P, "
              "\"KAVRO_VEN.ITEM_PEDIDO\" IP, "
              "\"KAVRO_VEN.ITEM_PEDIDO_LOTE\" IPL, \"KAVRO_PCP.LOTE_ENTRADA\" LE WHERE E.CODIGO_EMPRESA = "
              "P.CODIGO_EMPRESA "
              "AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO AND IP.SEQUENCIAL_ITEM_PEDIDO = "
              "IPL.SEQUENCIAL_ITEM_PEDIDO "
              "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND CAST(E.SIF AS TEXT) = LE.CODIGO_SIF "
              "AND IP.SEQUENCIAL_PEDIDO = ?1 AND IP.SEQUENCIAL_PRODUTO = ?2");
  sqlite3_stmt* marca = Prepara(db,
                                "UPDATE \"KAVRO_PCP.LOTE_ENTRADA\" SET TIPO_DOCUMENTO = ?1, NUMERO_DOCUMENTO "
                                "= ?2 WHERE ID_LOTE_ENTRADA = ?3");
  sqlite3_stmt* config = Prepara(db, "SELECT CALCULO_FATURAMENTO FROM \"KAVRO.CONFIG_KAVRO\"");
  while (sqlite3_step(config) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_int(config, 0));

  constexpr int kPrimeira = 16, kPorPagina = 18;
  std::string saida;
  saida.reserve(60 * 67 * 161);
  PaginaTexto pagina;
  int linha = kPrimeira, marcados = 0;
  double somaPeso = 0, somaQuantidade = 0;
  // The data block of a page: the report row's texts at their places, and the page's totals.
  auto bloco = [&](sqlite3_stmt* r) {
    for (int c = 4; c <= 14; ++c) pagina.Imp(40 + c, 8 + (c % 2) * 70, Texto(r, c));
    pagina.Imp(36, 80, AlinhaDireita(Numero(somaPeso, 3), 15));
    pagina.Imp(36, 103, AlinhaDireita(Numero(somaQuantidade, 0), 10));
    pagina.Fecha(saida);
    somaPeso = somaQuantidade = 0;
  };
  int impressos = 0;
  while (sqlite3_step(relatorio) == SQLITE_ROW) {
    sqlite3_bind_int64(lotes, 1, sqlite3_column_int64(relatorio, 17));
    sqlite3_bind_int64(lotes, 2, sqlite3_column_int64(relatorio, 18));
    while (sqlite3_step(lotes) == SQLITE_ROW) {
      sqlite3_bind_text(marca, 1, "C", 1, SQLITE_STATIC);
      sqlite3_bind_int(marca, 2, 9001);
      sqlite3_bind_int64(marca, 3, sqlite3_column_int64(lotes, 0));
      if (sqlite3_step(marca) == SQLITE_DONE) ++marcados;
      sqlite3_reset(marca);
    }
    sqlite3_reset(lotes);
    if (impressos++ > 0 && linha - kPrimeira == kPorPagina) {
      bloco(relatorio);
      linha = kPrimeira;
    }
    const double peso = sqlite3_column_double(relatorio, 1), quantidade = sqlite3_column_double(relatorio, 2);
    pagina.Imp(linha, 8, Texto(relatorio, 0));
    pagina.Imp(linha, 80, AlinhaDireita(Numero(peso, 3), 15));
    pagina.Imp(linha, 103, AlinhaDireita(Numero(quantidade, 0), 10));
    pagina.Imp(linha, 122, Texto(relatorio, 3));
    somaPeso += peso;
    somaQuantidade += quantidade;
    ++linha;
  }
  for (; linha - kPrimeira < kPorPagina; ++linha) pagina.Imp(linha, 8, std::string(120, 'x'));
  sqlite3_reset(relatorio);
  sqlite3_step(relatorio);
  bloco(relatorio);
  for (sqlite3_stmt* st : {relatorio, lotes, marca, config}) sqlite3_finalize(st);
  sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  const double segundos = SegundosCpu() - inicio;
  if (marcados != kLinhas || saida.size() < static_cast<size_t>(kLinhas) * 161 / kPorPagina * 66)
    throw std::runtime_error("the floor did not stamp every row's lot or write the pages");
  benchmark::DoNotOptimize(saida);
  return segundos;
}

void BM_CertificadoCompletoMilLinhas(benchmark::State& state) {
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
    "SELECT DESCRICAO, PESO, QUANTIDADE, NATUREZA_VOLUME, NOTAS, CONSIGNATARIO, DESTINO, REMETENTE, "
    "EMBARCADOR, "
    "PONTO_EMBARQUE, MARCA, ESTABELECIMENTO_ORIGEM, SIF, PLACA_VEICULO, NUMERO_LACRE "
    "FROM KAVRO_VEN.T_BENCH_PEQUENO ORDER BY ID";

class Fixture : public BancoComFormulario {
 public:
  Fixture() {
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

//! The rows read through the data layer, their four texts placed by ImpF, and one UPDATE of the lots.
double Piso(Fixture& f) {
  TF_CertificadoInspecao& form = *f.Form();
  form.RDprint1->Abrir();
  f.Database().StartTransaction();
  const double inicio = SegundosCpu();
  LinhasPorImpF(
      *form.RDprint1, kSql,
      {.primeiraLinha = 14, .porPagina = 10, .descricao = 5, .peso = 78, .quantidade = 95, .natureza = 111});
  data::Query lotes("Data_Base");
  lotes.SQL().SetText(
      "UPDATE KAVRO_PCP.LOTE_ENTRADA SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO, NUMERO_DOCUMENTO = "
      ":NUMERO_DOCUMENTO "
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
// The floor, a benchmark of its own in the same run: the same rows read
// through the data layer with their four texts formatted and placed by ImpF
// directly. The ratio of the two (process CPU time, target 3) is printed by
// the RatioReporter of main() below.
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
  Fixture() {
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
BENCHMARK(BM_CertificadoOrlosta)->Unit(benchmark::kMillisecond)->Iterations(kIteracoes);

//! The rows read through the data layer and their four texts placed by ImpF, twelve a page.
void BM_CertificadoOrlosta_Floor(benchmark::State& state) {
  Fixture f;
  TF_CertificadoInspecao& form = *f.Form();
  for (auto _ : state) {
    state.PauseTiming();
    form.RDprint2->Abrir();
    state.ResumeTiming();
    LinhasPorImpF(*form.RDprint2, kSql,
                  {.primeiraLinha = 11,
                   .porPagina = 12,
                   .descricao = 9,
                   .peso = 76,
                   .quantidade = 97,
                   .natureza = 110,
                   .larguraQuantidade = 10});
    state.PauseTiming();
    form.RDprint2->Abortar();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kLinhas);
}
BENCHMARK(BM_CertificadoOrlosta_Floor)->Unit(benchmark::kMillisecond)->Iterations(kIteracoes);

}  // namespace bench_medio

// The certificate benchmarks run with their counters; the pairs of a
// measured print and its floor also get their ratio printed against the target.
int main(int argc, char** argv) {
  return bench::RunWithRatios(
      argc, argv,
      {{"BM_CertificadoOrlosta/iterations:20", "BM_CertificadoOrlosta_Floor/iterations:20", bench_medio::kAlvo,
        "the same 1,000 rows read through the data layer, their four texts formatted and placed by ImpF"}});
}
