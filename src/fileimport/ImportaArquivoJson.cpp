// The JSON layout file (format "J", ".JSON"): one array of objects, one box
// per object, the m-th member of an object feeding the m-th field of the
// layout whatever its name. A byte-order mark selects UTF-8 or UTF-16, else
// the bytes are Windows-1252. The text is parsed once, members kept in file
// order and a number taken as written in the file.
#include <iterator>
#include <string>
#include <vector>

#include "fileimport/ImportaArquivoLayout.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/net/Json.h"

namespace fileimport {
namespace {

struct Membro {
  std::string texto;    //!< a string's content, or a number as written
  const char* outro{};  //!< what the value is when it is neither a string nor a number
  std::string nome;     //!< the member's name, kept only with outro (for the message)
};
using Objeto = std::vector<Membro>;

// The input of the parser, noting how far it has read (for the line and
// column of a shape error).
struct Cursor {
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;
  const char* p = nullptr;
  const char** lido = nullptr;
  reference operator*() const {
    *lido = p;
    return *p;
  }
  Cursor& operator++() {
    ++p;
    return *this;
  }
  Cursor operator++(int) {
    Cursor c = *this;
    ++p;
    return c;
  }
  bool operator==(const Cursor& o) const { return p == o.p; }
  bool operator!=(const Cursor& o) const { return p != o.p; }
};

// Builds the objects of an array of objects of scalars. Depth 0 is the root,
// 1 an element, 2 a member's value; a list or object inside a member's value
// is deeper than the shape and stops the parse.
class Leitura : public nlohmann::json_sax<net::OrderedJson> {
 public:
  Leitura(const std::string& texto, std::vector<Objeto>& objetos) : texto_(texto), objetos_(objetos) {}

  const std::string& Erro() const { return erro_; }

  bool null() override { return Outro("null"); }
  bool boolean(bool v) override { return Outro(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return Texto(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Texto(std::to_string(v)); }
  bool number_float(number_float_t, const string_t& s) override { return Texto(s); }
  bool string(string_t& s) override { return Texto(s); }
  bool binary(binary_t&) override { return Outro("binário"); }

  bool start_object(std::size_t) override {
    if (profundidade_ == 0) return Falha("o arquivo JSON não é uma lista de objetos");
    if (profundidade_ == 1) objetos_.emplace_back();
    if (profundidade_ == 2) Outro("um objeto");
    if (profundidade_ >= 3) return Aninhado();
    ++profundidade_;
    return true;
  }
  bool end_object() override {
    --profundidade_;
    return true;
  }
  bool start_array(std::size_t) override {
    if (profundidade_ == 1) return Falha("o elemento " + std::to_string(objetos_.size() + 1) + " não é um objeto");
    if (profundidade_ == 2) Outro("uma lista");
    if (profundidade_ >= 3) return Aninhado();
    ++profundidade_;
    return true;
  }
  bool end_array() override {
    --profundidade_;
    return true;
  }
  bool key(string_t& k) override {
    if (profundidade_ == 2) {
      objetos_.back().emplace_back();
      chave_ = k;
    }
    return true;
  }
  bool parse_error(std::size_t posicao, const std::string&, const nlohmann::detail::exception& ex) override {
    std::string detalhe = ex.what();
    if (auto i = detalhe.find(": "); i != std::string::npos) detalhe = detalhe.substr(i + 2);
    erro_ = "O arquivo não é um JSON válido: " + Local(posicao) + ": " + detalhe;
    return false;
  }

  // Where the parser stopped: set by the cursor.
  const char* lido = nullptr;

 private:
  bool Texto(const std::string& s) {
    if (profundidade_ == 2) objetos_.back().back().texto = s;
    return Escalar();
  }
  bool Outro(const char* outro) {
    if (profundidade_ == 2) {
      objetos_.back().back().outro = outro;
      objetos_.back().back().nome = chave_;
    }
    return Escalar();
  }
  bool Escalar() {
    if (profundidade_ == 0) return Falha("o arquivo JSON não é uma lista de objetos");
    if (profundidade_ == 1) return Falha("o elemento " + std::to_string(objetos_.size() + 1) + " não é um objeto");
    return true;
  }
  bool Aninhado() {
    return Falha("listas ou objetos aninhados além de uma lista de objetos de valores");
  }
  bool Falha(const std::string& texto) {
    erro_ = "Arquivo JSON fora do padrão: " + texto + " (" +
            Local(lido ? static_cast<size_t>(lido - texto_.data()) + 1 : 0) + ").";
    return false;
  }
  // "linha L, coluna C" of the character at the 1-based position.
  std::string Local(size_t posicao) const {
    int linha = 1, coluna = 0;
    for (size_t i = 0; i < posicao && i < texto_.size(); ++i) {
      const auto ch = static_cast<unsigned char>(texto_[i]);
      if (ch == '\n') {
        ++linha;
        coluna = 0;
      } else if ((ch & 0xC0) != 0x80) {
        ++coluna;
      }
    }
    return "linha " + std::to_string(linha) + ", coluna " + std::to_string(coluna);
  }

  const std::string& texto_;
  std::vector<Objeto>& objetos_;
  int profundidade_ = 0;
  std::string chave_;
  std::string erro_;
};

class ImportaArquivoJson : public LeitorLayout {
 public:
  explicit ImportaArquivoJson(int64_t idLayout) : LeitorLayout(idLayout, 70) {}

  std::string Extensao() const override { return ".JSON"; }
  void VerificaEstrutura(ImportacaoArquivo&, const LinhaArquivo&) override {}
  void VerificaConteudo(ImportacaoArquivo&, const LinhaArquivo&) override {}

  std::optional<std::string> TextoArquivo(const ImportacaoArquivo&) const override {
    std::string saida;
    saida.reserve(memo_json_.size() + memo_json_.size() / 16);
    size_t inicio = 0;
    while (inicio < memo_json_.size()) {
      size_t fim = memo_json_.find('\n', inicio);
      const size_t proximo = fim == std::string::npos ? memo_json_.size() : fim + 1;
      if (fim == std::string::npos) fim = memo_json_.size();
      size_t corte = fim;
      if (corte > inicio && memo_json_[corte - 1] == '\r') --corte;
      saida.append(memo_json_, inicio, corte - inicio);
      saida += "\r\n";
      inicio = proximo;
    }
    return saida;
  }

  void Estrutura(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>&) override {
    memo_json_ = TextoDoArquivo(imp.Bytes());
    objetos_.clear();
    Leitura leitura(memo_json_, objetos_);
    const char* base = memo_json_.data();
    Cursor inicio{base, &leitura.lido}, fim{base + memo_json_.size(), &leitura.lido};
    if (!nlohmann::json::sax_parse(inicio, fim, &leitura) || !leitura.Erro().empty()) {
      objetos_.clear();
      throw core::Exception(leitura.Erro().empty() ? "O arquivo não é um JSON válido." : leitura.Erro());
    }
    // A list without objects holds no box, as a file without lines.
    if (objetos_.empty()) throw core::Exception(kTextoArquivoVazio);
    const size_t n = campos_.size();
    for (size_t i = 0; i < objetos_.size(); ++i) {
      if (objetos_[i].size() == n) continue;
      imp.GravaInconsistencia(0, static_cast<int>(i + 1), imp.NomeArquivo(), "Padrão", "",
                              " Layout fora do Padrão. Quantidade de Campos Fora do Layout ");
      imp.Avisos().erro("Erro", "Layout fora do Padrão. Quantidade de Campos Fora do Layout.");
      throw core::EAbort();
    }
  }

  void Conteudo(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>&) override {
    for (const auto& c : campos_) {
      if (c.Gravado() && c.QTD_CAMPO > 1) {
        imp.Avisos().erro("Erro", std::string("Campo ") + c.CAMPO_TABELA +
                                      " está duplicado! Verifique o Layout de Importação!");
        throw core::EAbort();
      }
    }
    CriaTabela();
    int l = 0;
    for (const Objeto& objeto : objetos_) {
      ++l;
      NovaLinha(l);
      for (size_t m = 0; m < campos_.size(); ++m) {
        const TCampoLayout& campo = campos_[m];
        const Membro& membro = objeto[m];
        // A value that is no text nor number refuses the file also in a member the layout drops.
        if (membro.outro)
          throw core::Exception("Objeto " + std::to_string(l) + ", membro \"" + membro.nome + "\": o valor (" +
                                membro.outro + ") não é um texto nem um número.");
        if (!campo.Gravado()) continue;
        GravaCampo(imp, l, campo, membro.texto, membro.texto);
      }
      SalvaLinha();
    }
    objetos_.clear();
    objetos_.shrink_to_fit();
  }

 private:
  // memoJSON's loading: a byte-order mark selects UTF-8 or UTF-16, else Windows-1252.
  static std::string TextoDoArquivo(const std::string& bytes) {
    std::string_view b(bytes);
    if (b.starts_with("\xEF\xBB\xBF")) return std::string(b.substr(3));
    if (b.starts_with("\xFF\xFE")) return core::Utf16ToUtf8(b.substr(2), false);
    if (b.starts_with("\xFE\xFF")) return core::Utf16ToUtf8(b.substr(2), true);
    return core::Cp1252ToUtf8(b);
  }

  std::string memo_json_;
  std::vector<Objeto> objetos_;
};

}  // namespace
}  // namespace fileimport

FILEIMPORT_LEITOR(4, [](int64_t idLayout) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoJson>(idLayout);
})
