// Benchmark of the continuous entry-invoice layouts on a fresh database
// stand-in: a Tesquals invoice of 5,000 items (157 pages with carry lines
// and starred boxes) and a Fenlora invoice of 2,000 goods and 2,000 services
// (200 pages), each printed to text pages through the host's list-form
// component (preview on, so nothing is spooled; the printed flag is set and
// committed every run).
//
// Floors, measured in the same run: the same queries of each print opened on
// the same stand-in (header, items with their count; header, goods,
// services, services total and ISS) and every field of every row read. The
// ratio of each print's CPU time over its floor's (best of three) is printed
// at the end; the target is at most 3.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

constexpr int kItensTesquals = 5000;
constexpr int kProdutosFenlora = 2000;
constexpr int kServicosFenlora = 2000;
constexpr double kNotaTesquals = 1;
constexpr double kNotaFenlora = 2;

void Preenche(testsupport::LibraryFixture& lib) {
  lib.Exec("INSERT INTO KAVRO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Frigorífico Vale Verde')");
  lib.Exec("INSERT INTO KAVRO_VEN.ENTIDADE (ID_ENTIDADE, NOME, CODIGO_ENTIDADE, TIPO_ENTIDADE, CPF_CNPJ, ENDERECO,"
           " NUMERO, BAIRRO, CIDADE, CEP, FONE, UF, INSCRICAO_ESTADUAL) VALUES (123, 'Açougue São João', 123, 'J',"
           " '12.345.678/0001-95', 'Rua A', '10', 'Centro', 'Chapecó', '89801-000', '3322-1100', 'SC', '254.1')");
  lib.Exec("INSERT INTO KAVRO_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (123, 'Açougue', 123)");
  lib.Exec("INSERT INTO KAVRO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (123, 123)");
  lib.Exec("INSERT INTO KAVRO_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES (1, 'Compra')");
  lib.Exec("INSERT INTO KAVRO_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, NOME) VALUES ('1.101', 'Compra')");
  lib.Session().StartTransaction();
  for (double nota : {kNotaTesquals, kNotaFenlora})
    lib.Exec("INSERT INTO KAVRO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA,"
             " CODIGO_FORNECEDOR, CODIGO_CLIENTE, SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO,"
             " DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_TOTAL, FRETE, OBSERVACOES) VALUES (:1, :1, 1, 123, 123, 1, '1.101',"
             " SYSDATE, SYSDATE, 50000, 50000, 0, 'Recebido na doca 2.')",
             {{"1", core::Variant(nota)}});
  const int materiais = kItensTesquals + kServicosFenlora;
  for (int m = 1; m <= materiais; ++m)
    lib.Exec("INSERT INTO KAVRO_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (:1, :2, :3)",
             {{"1", core::Variant(m)},
              {"2", core::Variant("Material " + std::to_string(100000 + m))},
              {"3", core::Variant(m > kItensTesquals ? "S" : "P")}});
  int chave = 0;
  auto item = [&](double nota, int material) {
    ++chave;
    lib.Exec("INSERT INTO KAVRO_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, CODIGO_MATERIAL,"
             " SEQUENCIAL_MATERIAL, UNIDADE_ENTRADA, QUANTIDADE_UND, VALOR_UNITARIO_ITEM, VALOR_TOTAL,"
             " CODIGO_SITUACAO_TRIBUTARIA, ICMS, VALOR_IPI) VALUES (:1, :2, :3, :1, 'KG', 2.5, 4, 10, '000', 12, 0)",
             {{"1", core::Variant(chave)}, {"2", core::Variant(nota)}, {"3", core::Variant(material)}});
  };
  for (int i = 1; i <= kItensTesquals; ++i) item(kNotaTesquals, i);
  for (int i = 1; i <= kProdutosFenlora; ++i) item(kNotaFenlora, i);
  for (int i = 1; i <= kServicosFenlora; ++i) item(kNotaFenlora, kItensTesquals + i);
  lib.Session().Commit();
}

struct Ambiente {
  testsupport::LibraryFixture lib;
  testsupport::ScriptedInteraction ui;
  TF_Nota_Entrada_Lista lista;
  TF_Nota_Entrada form;
};
std::unique_ptr<Ambiente> ambiente;

Ambiente& Prepara() {
  if (!ambiente) {
    ambiente = std::make_unique<Ambiente>();
    Preenche(ambiente->lib);
    ambiente->lista.RDprint->SetTag(1);  // the printer was chosen before
  }
  return *ambiente;
}

//! Prints the invoice and returns the number of text pages it made.
size_t Imprime(void (*rotina)(ui::Component*, print::CharPrinter*, double), double nota) {
  Ambiente& a = Prepara();
  print::CharPrinter& rd = *a.lista.RDprint;
  rd.OpcoesPreview.Preview = true;
  rotina(&a.form, &rd, nota);
  a.ui.ClearRecords();
  const print::CharPrintReport* relatorio = rd.Sessao().LastReport();
  return relatorio ? relatorio->TextPages().size() : 0;
}

//! Opens q for the invoice and reads every field of every row; returns the rows.
int LeTudo(data::Query& q, double nota) {
  entryprint::AbreComNota(q, "SEQUENCIAL_NOTA_ENTRADA", nota);
  int linhas = 0;
  size_t bytes = 0;
  for (; !q.Eof(); q.Next()) {
    ++linhas;
    for (int f = 0; f < q.FieldCount(); ++f) bytes += q.Fields()[f].AsString().size();
  }
  benchmark::DoNotOptimize(bytes);
  return linhas;
}

void BM_Tesquals(benchmark::State& state) {
  for (auto _ : state)
    if (Imprime(ImprimeNotaEntradaTesqualsDaduradezadi, kNotaTesquals) < kItensTesquals / 32)
      state.SkipWithError("the print lost pages");
}
BENCHMARK(BM_Tesquals)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Tesquals_Floor(benchmark::State& state) {
  Prepara();
  for (auto _ : state) {
    data::Query cabecalho("Data_Base"), itens("Data_Base");
    entryprint::MontaCabecalho(cabecalho, entryprint::Parte::Cliente, "/*PRG #7955*/ ");
    entryprint::MontaItens(itens, "/*PRG #7955*/ ", false, true);
    if (LeTudo(cabecalho, kNotaTesquals) != 1 || LeTudo(itens, kNotaTesquals) != kItensTesquals)
      state.SkipWithError("the floor lost rows");
  }
}
BENCHMARK(BM_Tesquals_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fenlora(benchmark::State& state) {
  for (auto _ : state)
    if (Imprime(ImprimeNotaEntradaFenlora, kNotaFenlora) < kProdutosFenlora / 10)
      state.SkipWithError("the print lost pages");
}
BENCHMARK(BM_Fenlora)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Fenlora_Floor(benchmark::State& state) {
  Prepara();
  for (auto _ : state) {
    data::Query cabecalho("Data_Base"), produtos("Data_Base"), servicos("Data_Base"), total("Data_Base"),
        iss("Data_Base");
    entryprint::MontaCabecalho(cabecalho, entryprint::Parte::Fornecedor, "/*PRG #8153*/ ");
    entryprint::MontaItensFenlora(produtos, false);
    entryprint::MontaItensFenlora(servicos, true);
    total.SQL().Add("SELECT SUM(I.VALOR_TOTAL) TOTAL_SERVICO FROM KAVRO_MAT.ITEM_ENTRADA I, KAVRO_MAT.MATERIAL M"
                    " WHERE M.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"
                    " AND M.TIPO_MATERIAL = 'S'");
    iss.SQL().Add("SELECT SUM(NVL(T.IMPOSTO_CREDITADO,0)) VALOR_ISS FROM KAVRO_MAT.TRIBUTACAO_ENTRADA T"
                  " WHERE T.CODIGO_TIPO_IMPOSTO = 11 AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    if (LeTudo(cabecalho, kNotaFenlora) != 1 || LeTudo(produtos, kNotaFenlora) != kProdutosFenlora ||
        LeTudo(servicos, kNotaFenlora) != kServicosFenlora || LeTudo(total, kNotaFenlora) != 1 ||
        LeTudo(iss, kNotaFenlora) != 1)
      state.SkipWithError("the floor lost rows");
  }
}
BENCHMARK(BM_Fenlora_Floor)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const char* definicao =
      "the print's queries opened on the same stand-in, every field of every row read";
  const int falhas = bench::RunWithRatios(
      argc, argv,
      {{"BM_Tesquals/iterations:3", "BM_Tesquals_Floor/iterations:3", 3.0, definicao},
       {"BM_Fenlora/iterations:3", "BM_Fenlora_Floor/iterations:3", 3.0, definicao}});
  ambiente.reset();
  return falhas;
}
