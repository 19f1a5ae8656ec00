// ImpressaoTeste: one print of the certificate tests: the fixture's form with
// the orders in key 0, a report query of n chosen rows (LinhasRelatorio) and
// document number 4321, an export run on it, and the texts of a page's cell.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "CertificadoFixture.h"
#include "LinhasRelatorio.h"
#include "certprint/ExportacoesCertificado.h"

namespace certtest {

using Textos = std::vector<std::string>;

struct ImpressaoTeste {
  explicit ImpressaoTeste(int n, const std::map<std::string, std::string>& trocas = {},
                          const std::vector<int>& pedidos = {2701}) {
    f.Pedidos(pedidos);
    f.Abre(SqlLinhas(n, trocas));
    f.form->numeroDocumento = 4321;
  }
  //! Runs the export on the form.
  void Imprime(const char* exportacao) { certificado::Executa(certificado::Exportacao(exportacao), &f.variavel); }
  Textos Em(int pagina, int linha, int coluna) const { return NaPagina(f, pagina, linha, coluna); }
  int Paginas() const { return certtest::Paginas(f); }
  std::vector<std::string> TextoPaginas() const { return f.form->RDprint1->Sessao().Report()->TextPages(); }
  //! Line linha of page pagina as printed (what later writes left of earlier ones), "" when absent.
  std::string Linha(int pagina, int linha) const {
    const auto paginas = TextoPaginas();
    if (pagina < 1 || pagina > static_cast<int>(paginas.size())) return "";
    std::string texto = paginas[static_cast<size_t>(pagina - 1)];
    size_t inicio = 0;
    for (int l = 1; l < linha; ++l) {
      inicio = texto.find('\n', inicio);
      if (inicio == std::string::npos) return "";
      ++inicio;
    }
    return texto.substr(inicio, texto.find('\n', inicio) - inicio);
  }
  //! Line linha of page pagina cut to the length of esperado, so that it
  //! equals esperado when the line begins with it; the whole line when
  //! esperado is "" (a blank line).
  std::string InicioLinha(int pagina, int linha, const std::string& esperado) const {
    const std::string impressa = Linha(pagina, linha);
    return esperado.empty() ? impressa : impressa.substr(0, esperado.size());
  }

  CertificadoFixture f;
};

inline std::string Repete(char c, int n) { return std::string(static_cast<size_t>(n), c); }

}  // namespace certtest
