// print-cert, the host stand-in's certificate print: the headless program
// (dlopen, its own database from db/ with the demo data) against the same
// print run in the test's process, and the refusals of its command line.
#include "host/ImpressaoCertificadoHost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CertificadoFixture.h"
#include "certprint/ExportacoesCertificado.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so comparisons are byte for byte. A file that cannot be opened yields an empty
// string rather than an error, so a missing result.txt shows up as a failed comparison in the
// tests.
std::string Le(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// status is the exit code, or -1 when the command did not exit normally. saida is the "out"
// subfolder; its parent holds the whole run, and the caller has to remove that parent.
struct Execucao {
  int status;
  fs::path saida;
};

//! Runs host_standin with a database and an output folder of its own.
Execucao HostStandIn(const std::string& nome, const std::string& argumentos) {
  // The process id and nome keep parallel test processes and successive cases apart. Clearing the
  // folder first stops leftovers under a reused id from passing as new output.
  const fs::path pasta = fs::temp_directory_path() / ("certprint_test_" + std::to_string(::getpid()) + "_" + nome);
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  // argumentos goes to the shell unquoted so that it splits into words, which means callers must
  // quote paths themselves. The fixed --now keeps the clock out of the output, and stdout is
  // stored beside "out", not in it.
  const std::string comando = std::string("'") + PROJECT_BINARY_DIR + "/src/host/host_standin' --db '" +
                              (pasta / "db").string() + "' --out '" + (pasta / "out").string() +
                              "' --now '16/12/2026 10:30:00' " + argumentos + " > '" + (pasta / "stdout").string() +
                              "' 2>&1";
  const int status = std::system(comando.c_str());
  // std::system returns a wait status, not the exit code; on Linux an exit code of 2 comes back as
  // 512, hence the macros.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, pasta / "out"};
}

std::vector<std::string> PaginasGravadas(const fs::path& saida) {
  std::vector<std::string> paginas;
  // Page numbers are padded to three digits, so 7 gives page-007.txt and 12 gives page-012.txt.
  // Reading stops at the first gap, so a missing page shortens the vector and fails the
  // comparison.
  for (int i = 1; fs::exists(saida / ("page-" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".txt")); ++i)
    paginas.push_back(Le(saida / ("page-" + std::string(i < 10 ? "00" : "0") + std::to_string(i) + ".txt")));
  return paginas;
}

TEST(PrintCert, TheHeadlessPrintIsTheOneMadeInProcess) {
  const fs::path formulario = fs::temp_directory_path() / ("certprint_test_form_" + std::to_string(::getpid()));
  {
    // The temporary stream is closed at the end of this statement, so the settings are on disk
    // before either print reads them. The doubled backslash in Memo1 writes a literal \n, keeping
    // that setting on one line.
    std::ofstream(formulario) << "# settings\nPelquinRadioGroup1=2\nnumeroDocumento=9001\nedVias=2\n"
                                 "PelquinDateTimeEdit3=18:45\nMemo1=linha um\\nlinha dois\nMemo1.largura=30\n";
  }
  for (const char* exportacao :
       {"ex_impressao_guia_transito_sorvela", "ex_impressao_certificado_sanitario_orlosta",
        "ex_impressao_certificado_sanitario_avulso_calvindo", "ex_impressao_certificado_sanitario_vastori",
        "ex_impressao_guia_transito_vastori"}) {
    // An avulso export runs without a form on both sides and must report 0 selected orders instead
    // of 2.
    const bool avulso = certificado::Exportacao(exportacao).Avulso();
    const auto headless = HostStandIn(exportacao, std::string("print-cert ") + exportacao +
                                                      " --orders 2701,2702" +
                                                      (avulso ? "" : " --form '" + formulario.string() + "'"));

    certtest::CertificadoFixture f;
    // Must mirror the command line above: same export, same orders and same settings file, or the
    // two prints are not comparable.
    host::PedidoImpressao pedido{exportacao, {2701, 2702}, avulso ? host::AjustesFormulario{}
                                                                   : host::LeAjustes(formulario.string()), ""};
    const host::ResultadoImpressao local = host::ImprimeCertificado(
        f.lib.Session(), pedido,
        [&](void* form) { certificado::Executa(certificado::Exportacao(exportacao), form); });

    // A result other than "ok" is not a failure in itself; the headless run must then exit with 1
    // and report the same text.
    EXPECT_EQ(headless.status, local.resultado == "ok" ? 0 : 1) << exportacao;
    EXPECT_EQ(Le(headless.saida / "result.txt"), local.resultado + "\n") << exportacao;
    EXPECT_EQ(PaginasGravadas(headless.saida), local.paginas) << exportacao;
    const std::string resumo = Le(headless.saida / "summary.txt");
    EXPECT_NE(resumo.find("result: " + local.resultado + "\n"), std::string::npos) << resumo;
    EXPECT_EQ(local.pedidosSelecionados, avulso ? 0 : 2) << exportacao;
    EXPECT_NE(resumo.find("orders selected: " + std::to_string(local.pedidosSelecionados) + "\n"),
              std::string::npos);
    EXPECT_NE(resumo.find("lots stamped: " + std::to_string(local.lotesMarcados.size()) + "\n"), std::string::npos);
    for (const auto& [campo, valor] : local.campos)
      EXPECT_NE(resumo.find("  " + campo + "=" + valor + "\n"), std::string::npos) << campo;
    for (const auto& lote : local.lotesMarcados) EXPECT_NE(resumo.find("  lot " + lote + "\n"), std::string::npos);
    // The whole document: its text pages with a form feed between them, and its PDF.
    std::string documento;
    // The form feed only separates: pages A and B give "A\fB", and a single page has none.
    for (size_t i = 0; i < local.paginas.size(); ++i) documento += (i ? "\f" : "") + local.paginas[i];
    // The PDF must exist exactly when there is text, so a print without pages must leave none.
    EXPECT_EQ(fs::exists(headless.saida / (std::string(exportacao) + ".pdf")), !documento.empty()) << exportacao;
    if (!documento.empty()) { EXPECT_EQ(Le(headless.saida / (std::string(exportacao) + ".txt")), documento); }
    for (const auto& arquivo : fs::directory_iterator(headless.saida))
      EXPECT_NE(arquivo.path().extension(), ".part") << arquivo.path();
    fs::remove_all(headless.saida.parent_path());
  }
  fs::remove(formulario);
}

// Status 2 is expected for missing, malformed or repeated --orders, and status 1 for an unknown
// export, order or form member. result.txt still carries the message; summary.txt must be absent.
TEST(PrintCert, RefusesWhatItCannotPrintAndWritesNothing) {
  const fs::path formulario = fs::temp_directory_path() / ("certprint_test_bad_" + std::to_string(::getpid()));
  { std::ofstream(formulario) << "numeroDocumento=9\nedSerie=1\nedNaoExiste=2\n"; }
  const fs::path numero = formulario.string() + "-numero";
  { std::ofstream(numero) << "numeroDocumento=9\n"; }
  struct Caso {
    std::string argumentos;
    int status;
    std::string erro;
  };
  const Caso casos[] = {
      {"print-cert Ex_F_Produtos --orders 2701", 1, "is not one of the certificate and guide exports"},
      {"print-cert ex_impressao_guia_transito_sorvela", 2, "print-cert needs --orders"},
      {"print-cert ex_impressao_guia_transito_sorvela --orders 27x", 2, "--orders takes a whole number"},
      {"print-cert ex_impressao_guia_transito_sorvela --orders 2701,2702,2701", 2, "names order 2701 twice"},
      {"print-cert ex_impressao_guia_transito_sorvela --orders 99 --form '" + numero.string() + "'", 1,
       "order 99 does not exist"},
      {"print-cert ex_impressao_guia_transito_sorvela --orders 2701 --form '" + formulario.string() + "'", 1,
       "the form has no member edNaoExiste"},
  };
  // Numbers the cases so each gets its own folder, recusa1 to recusa6.
  int n = 0;
  for (const auto& caso : casos) {
    const auto r = HostStandIn("recusa" + std::to_string(++n), caso.argumentos);
    EXPECT_EQ(r.status, caso.status) << caso.argumentos;
    // Matches a fragment, so the message may have other text around it; a missing result.txt reads
    // as empty and fails here.
    EXPECT_NE(Le(r.saida / "result.txt").find(caso.erro), std::string::npos) << Le(r.saida / "result.txt");
    EXPECT_FALSE(fs::exists(r.saida / "summary.txt")) << caso.argumentos;
    fs::remove_all(r.saida.parent_path());
  }
  fs::remove(formulario);
  fs::remove(numero);
}

}  // namespace
