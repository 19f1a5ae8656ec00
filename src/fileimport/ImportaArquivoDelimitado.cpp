// The delimited layout files: ";" (layout formats "P", ".TXT", and "E", a
// spreadsheet's ".CSV") and "," (format "T", ".TXT"). One box per line, one
// field per layout descriptor, every line a data line (counted from 0).
#include <string>

#include "fileimport/ImportaArquivoLayout.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"

namespace fileimport {
namespace {

// Only splits and checks lines; the row table, the conversions and the box insert come from
// LeitorLayout.
class ImportaArquivoDelimitado : public LeitorLayout {
 public:
  ImportaArquivoDelimitado(int64_t idLayout, char delimitador) : LeitorLayout(idLayout, 60), d_(delimitador) {}

  // Depends on the fields Prepara loads: before that, or for a layout without fields, the answer
  // is ".TXT". The first field's format speaks for the whole layout.
  std::string Extensao() const override {
    if (d_ == ';' && !campos_.empty() && campos_.front().FORMATO_LAYOUT == "E") return ".CSV";
    return ".TXT";
  }

  void VerificaEstrutura(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    const int n = static_cast<int>(campos_.size());
    const std::string q = std::string("\"") + d_ + "\"";
    const std::string esperado = std::to_string(n - 1);
    // With n = 3, "a;b" has too few delimiters, "a;b;c" passes, and "a;b;c;" is refused because
    // PosicaoDelimitador finds a third one.
    int delimitadores = 0;
    for (char ch : linha.bytes) delimitadores += ch == d_;
    std::string texto;
    if (delimitadores == 0)
      texto = "Layout fora do Padrão. Náo encontrado Delimitador " + q;
    else if (delimitadores < n - 1)
      texto = "Layout fora do Padrão. Quantidade de Delimitador Necessários Não Encontrado (" + esperado + ")";
    else if (PosicaoDelimitador(n, linha.bytes, d_) > 0)
      texto = "Layout fora do Padrão. Quantidade de Delimitador Superior ao Necessários (" + esperado + ")";
    else
      return;
    imp.GravaInconsistencia(0, linha.numero - 1, imp.NomeArquivo(), "Padrão", "", " " + texto + " ");
    imp.Avisos().erro("Erro", texto);
    throw core::EAbort();
  }

  void VerificaConteudo(ImportacaoArquivo& imp, const LinhaArquivo& linha) override {
    const int l = linha.numero - 1;
    GuardaLinha(imp, [&] {
      NovaLinha(l);
      // Starts at 0 because ProximoCampoDelimitado steps forward before reading. For "ab;c" the
      // first call leaves p at 3, the delimiter's place counted from 1, and the next reads from 4.
      size_t p = 0;
      static const std::string zero = "0";
      for (const auto& campo : campos_) {
        // Must run for dropped fields too, or the later fields would take their neighbours' texts.
        std::string lido = ProximoCampoDelimitado(linha.bytes, p, d_);
        if (!campo.Gravado()) continue;  // read past, never converted
        if (!core::IsAscii(lido)) lido = core::Cp1252ToUtf8(lido);
        // An empty field is converted as "0", but the empty text goes along as read, so the
        // validation can still tell it from a written zero.
        GravaCampo(imp, l, campo, lido, lido.empty() ? zero : lido);
      }
      // Reached only when each field was stored; an error before it leaves no partial row in the
      // table.
      SalvaLinha();
    });
  }

 private:
  char d_;
};

// Serves both ";" formats; Extensao tells them apart by the layout.
class ImportaArquivoPontoVirgula : public ImportaArquivoDelimitado {
 public:
  explicit ImportaArquivoPontoVirgula(int64_t idLayout) : ImportaArquivoDelimitado(idLayout, ';') {}
};

class ImportaArquivoVirgula : public ImportaArquivoDelimitado {
 public:
  explicit ImportaArquivoVirgula(int64_t idLayout) : ImportaArquivoDelimitado(idLayout, ',') {}
};

}  // namespace
}  // namespace fileimport

FILEIMPORT_LEITOR(5, [](int64_t idLayout) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoPontoVirgula>(idLayout);
})
FILEIMPORT_LEITOR(6, [](int64_t idLayout) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoVirgula>(idLayout);
})
