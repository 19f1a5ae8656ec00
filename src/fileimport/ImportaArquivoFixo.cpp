// The fixed-width layout file (format "F", ".TXT"): one box per line, the
// fields one after another in the layout's order, each as wide as its mask;
// a number field is as wide as its mask with or without its separators.
// There is no structure pass; characters after the last field are ignored.
#include <string>

#include "fileimport/ImportaArquivoLayout.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace fileimport {
namespace {

class ImportaArquivoFixo : public LeitorLayout {
 public:
  explicit ImportaArquivoFixo(int64_t idLayout) : LeitorLayout(idLayout, 60) {}

  std::string Extensao() const override { return ".TXT"; }
  std::string StatusConteudo() const override { return "Verificando integridade da estrutura do arquivo..."; }

  void VerificaEstrutura(ImportacaoArquivo&, const LinhaArquivo&) override {}

  void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    const int l = linha.numero - 1;
    GuardaLinha(imp, [&] {
      NovaLinha(l);
      int p = 1;
      for (const auto& campo : campos_) {
        const CampoFixo f = ProximoCampoFixo(linha.bytes, p, campo);
        if (!campo.Gravado()) continue;
        GravaCampo(imp, l, campo, core::Cp1252ToUtf8(f.lido), core::Cp1252ToUtf8(f.valor),
                   campo.TIPO_FORMATO == "REAL");
      }
      SalvaLinha();
    });
  }
};

}  // namespace
}  // namespace fileimport

FILEIMPORT_LEITOR(7, [](int64_t idLayout) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoFixo>(idLayout);
})
