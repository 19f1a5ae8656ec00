// Long memos outside the full template: the certificates that print Memo1's
// text line by line until it is used up, each printed once with a 100 kB and
// once with a 1 MB memo (words of six letters, a line break every 500
// characters) through its export, on the demo load's orders and invoices:
// the medium template's Calvindo certificate (the text after each invoice's
// last item, 126 characters a line on RDprint1, 'X' after it) and Dramen
// certificate (126 characters a line, then the temperature), the small
// template's Pelmaro certificate (the frame's slices, padded with '*') and
// the walk-in certificate (126 characters a line, 'X' after it). Every page
// the text fills closes with its data block.
//
// A slicing that copies the rest of the text for every line grows with the
// square of the text: ten times the text, a hundred times the time. The
// figure is the time per kB of the 1 MB print over that of the 100 kB print
// (process CPU time, the median of the rounds); linear slicing keeps it
// near 1 and the target is 1.5. Counters: ms_100k, ms_1m, pages_1m, ratio
// and target, printed with met / not met by RatioReporter.h.
#include <benchmark/benchmark.h>

#include <string>

#include "BancoDoBenchmark.h"
#include "RatioReporter.h"
#include "certprint/ExportacoesCertificado.h"
#include "hostforms/U_CertificadoInspecao.h"
#include "hostforms/U_CertificadoInspecaoAvulsa.h"
#include "platform/ui/Application.h"
#include "support/LibraryFixture.h"

namespace {

constexpr double kAlvo = 1.5;
constexpr size_t kCemKb = 100 * 1000;
constexpr size_t kUmMb = 1000 * 1000;

using bench::SegundosCpu;

//! A memo of bytes characters: words of six letters and a blank, CR LF every 500 characters.
std::string Memo(size_t bytes) {
  std::string texto;
  texto.reserve(bytes);
  for (size_t i = 0; texto.size() < bytes; ++i) {
    if (i % 500 == 498) {
      texto += "\r\n";
      ++i;
    } else {
      texto += (i % 7 == 6) ? ' ' : static_cast<char>('a' + i % 26);
    }
  }
  texto.resize(bytes);
  return texto;
}

//! The demo load (orders 2701 and 2702, invoices 1501 and 1502 with their
//! items and entry lots) and three walk-in products.
bench::BancoDoBenchmark& Banco() {
  return bench::PreparaBanco("bench_memo", "memo.db", [](testsupport::LibraryFixture& lib) {
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/01_demo.sql");
    lib.Server().RunScriptFile(PROJECT_SOURCE_DIR "/db/demo/27_certprint.sql");
    lib.Exec("DELETE FROM KAVRO_VEN.TEMP_CERTIFICADO_AVULSA");
    for (int i = 1; i <= 3; ++i)
      lib.Exec(
          "INSERT INTO KAVRO_VEN.TEMP_CERTIFICADO_AVULSA (ID_TEMP_CERTIFICADO_AVULSA, DESCRICAO, PESO, VOLUME, "
          "NATUREZA) VALUES (:I, 'PRODUTO ' || :I, 1234.5, 10, 'CAIXAS')",
          {{"I", core::Variant(i)}});
  });
}

//! One report row from DUAL with every column the medium and small layouts read.
constexpr const char* kSqlUmaLinha =
    "SELECT 'PRODUTO 1' DESCRICAO, 1234.5 PESO, 10 QUANTIDADE, 'CAIXAS' NATUREZA_VOLUME, '1501' NOTAS, "
    "'CLIENTE PLANALTO' CONSIGNATARIO, 'LAGES - SC' DESTINO, 'FRIGORIFICO VALE VERDE' REMETENTE, "
    "'TRANSPORTES SUL' EMBARCADOR, 'TRUCK PLACA: MKX4B21' MEIO_TRANSPORTE, '004512' NUMERO_LACRE, "
    "'18:40' HORA_LACRE, 'CONCORDIA - SC' PONTO_EMBARQUE, 'VALE VERDE - S.I.F 1234' ESTABELECIMENTO_ORIGEM, "
    "'VALE VERDE' MARCA, '1234' SIF, '1234' SIF_EMPRESA, 'VALE VERDE' NOME_FANTASIA, 'MKX4B21' PLACA_VEICULO, "
    "'CONCORDIA - SC' CIDADE, 1 CODIGO_EMPRESA, TO_DATE('15/12/2026', 'DD/MM/YYYY') DATA_EMISSAO, "
    "NULL OBSERVACAO_CERTIFICADO, NULL producao_validade_produto, 7 NUMERO_VOLUMES, 'SACOS' EMBALAGEM "
    "FROM DUAL";

//! The certificate form as the host hands it over: orders 2701 and 2702 in
//! key 0 and selected in DBGrid2, the company's queries open.
class Certificado {
 public:
  explicit Certificado(testsupport::LibraryFixture& lib) : lib_(lib) {
    lib.Exec("DELETE FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0");
    for (int p : {2701, 2702})
      lib.Exec("INSERT INTO KAVRO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, :N)", {{"N", core::Variant(p)}});
    form_ = ui::CreateForm<TF_CertificadoInspecao>(nullptr);
    form_->AtribuiBanco(&lib.Database());
    form_->quantidadeSelecionada = 2;
    form_->numeroDocumento = 4321;
    sqlProprio_ = form_->Relatorio().SQL().Text();
    form_->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form_->Q_Empresa->Open();
    form_->Q_Verifica_Imprime_Dados->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form_->Q_Verifica_Imprime_Dados->Open();
    form_->Q_Pedidos->ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(2701);
    form_->Q_Pedidos->Open();
    for (form_->Q_Pedidos->First(); !form_->Q_Pedidos->Eof(); form_->Q_Pedidos->Next())
      form_->DBGrid2->SelectedRows().SetCurrentRowSelected(true);
    form_->Q_Pedidos->First();
  }
  ~Certificado() { form_->Free(); }
  Certificado(const Certificado&) = delete;
  Certificado& operator=(const Certificado&) = delete;

  //! One print of the export with memo in Memo1 over sql (the form's own
  //! statement when empty), inside a transaction of the host's rolled back
  //! afterwards; its CPU time in seconds. paginas: the pages printed.
  double Imprime(const char* exportacao, const std::string& sql, const std::string& memo, int& paginas) {
    const certificado::ExportacaoCertificado& e = certificado::Exportacao(exportacao);
    form_->Memo1->SetText(memo);
    form_->Relatorio().Close();
    form_->Relatorio().SQL().SetText(sql.empty() ? sqlProprio_ : sql);
    form_->Relatorio().Open();
    form_->diversosVerificado = false;
    print::CharPrinter& rd = e.componente == 2 ? *form_->RDprint2 : *form_->RDprint1;
    rd.TamanhoQteLinhas = e.linhas;
    rd.TamanhoQteColunas = e.colunas;
    rd.Abrir();
    lib_.Database().StartTransaction();
    const double inicio = SegundosCpu();
    certificado::Executa(e, &form_);
    const double segundos = SegundosCpu() - inicio;
    paginas = rd.Sessao().Report()->PageCount();
    lib_.Database().Rollback();
    rd.Abortar();
    return segundos;
  }

 private:
  testsupport::LibraryFixture& lib_;
  TF_CertificadoInspecao* form_ = nullptr;
  std::string sqlProprio_;
};

//! The walk-in form filled as a person would, its product list open.
class Avulso {
 public:
  Avulso() {
    form_ = ui::CreateForm<TF_CertificadoInspecaoAvulsa>(nullptr);
    form_->AtribuiBanco(&Banco().lib->Database());
    ui::Edit* edits[] = {form_->Edit1, form_->Edit2,  form_->Edit3,  form_->Edit4,  form_->Edit5,
                         form_->Edit6, form_->Edit7,  form_->Edit8,  form_->Edit9,  form_->Edit10,
                         form_->Edit11, form_->Edit12, form_->Edit13, form_->Edit14, form_->Edit15};
    for (ui::Edit* edit : edits) edit->SetText("VALOR");
    form_->Q_Certificado_Avulsa->Open();
    form_->Q_Empresa->ParamByName("CODIGO_EMPRESA").SetAsInteger(1);
    form_->Q_Empresa->Open();
  }
  ~Avulso() { form_->Free(); }
  Avulso(const Avulso&) = delete;
  Avulso& operator=(const Avulso&) = delete;

  //! One print of the walk-in certificate with memo in Memo1; its CPU time in seconds.
  double Imprime(const std::string& memo, int& paginas) {
    const certificado::ExportacaoCertificado& e =
        certificado::Exportacao("ex_impressao_certificado_sanitario_avulso_calvindo");
    form_->Memo1->SetText(memo);
    form_->RDprint1->TamanhoQteLinhas = e.linhas;
    form_->RDprint1->TamanhoQteColunas = e.colunas;
    form_->RDprint1->Abrir();
    const double inicio = SegundosCpu();
    certificado::Executa(e, &form_);
    const double segundos = SegundosCpu() - inicio;
    paginas = form_->RDprint1->Sessao().Report()->PageCount();
    form_->RDprint1->Abortar();
    return segundos;
  }

 private:
  TF_CertificadoInspecaoAvulsa* form_ = nullptr;
};

//! Each iteration prints the 100 kB memo, then the 1 MB one (imprime(memo,
//! paginas) gives a print's CPU time); the counters compare their time per kB.
template <class F>
void CemKbContraUmMb(benchmark::State& state, F imprime) {
  const std::string cem = Memo(kCemKb), mega = Memo(kUmMb);
  double tempoCem = 0, tempoMega = 0;
  int paginasCem = 0, paginasMega = 0;
  for (auto _ : state) {
    tempoCem += imprime(cem, paginasCem);
    tempoMega += imprime(mega, paginasMega);
  }
  if (paginasMega <= paginasCem) state.SkipWithError("the 1 MB memo printed no more pages than the 100 kB one");
  const double n = static_cast<double>(state.iterations());
  const double porKbCem = tempoCem / (kCemKb / 1000.0), porKbMega = tempoMega / (kUmMb / 1000.0);
  state.counters["pages_1m"] = paginasMega;
  state.counters["ms_100k"] = benchmark::Counter(tempoCem * 1000 / n);
  state.counters["ms_1m"] = benchmark::Counter(tempoMega * 1000 / n);
  state.counters["ratio"] = benchmark::Counter(porKbCem > 0 ? porKbMega / porKbCem : 0);
  state.counters["target"] = kAlvo;
}

void BM_MemoCertificadoCalvindo(benchmark::State& state) {
  Certificado c(*Banco().lib);
  CemKbContraUmMb(state, [&c](const std::string& memo, int& paginas) {
    return c.Imprime("ex_impressao_certificado_sanitario_calvindo", "", memo, paginas);
  });
}
BENCHMARK(BM_MemoCertificadoCalvindo)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoCertificadoDramen(benchmark::State& state) {
  Certificado c(*Banco().lib);
  CemKbContraUmMb(state, [&c](const std::string& memo, int& paginas) {
    return c.Imprime("ex_impressao_certificado_sanitario_dramen", kSqlUmaLinha, memo, paginas);
  });
}
BENCHMARK(BM_MemoCertificadoDramen)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoCertificadoPelmaro(benchmark::State& state) {
  Certificado c(*Banco().lib);
  CemKbContraUmMb(state, [&c](const std::string& memo, int& paginas) {
    return c.Imprime("ex_impressao_certificado_sanitario_pelmaro", kSqlUmaLinha, memo, paginas);
  });
}
BENCHMARK(BM_MemoCertificadoPelmaro)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemoCertificadoAvulso(benchmark::State& state) {
  Avulso a;
  CemKbContraUmMb(state, [&a](const std::string& memo, int& paginas) { return a.Imprime(memo, paginas); });
}
BENCHMARK(BM_MemoCertificadoAvulso)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  const int falhas = bench::RunWithRatios(argc, argv, {});
  bench::LiberaBanco();
  return falhas;
}
