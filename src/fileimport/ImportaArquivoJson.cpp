// The JSON layout file (format "J", ".JSON"): one array of objects, one box
// per object, the m-th member of an object feeding the m-th field of the
// layout whatever its name. A byte-order mark selects UTF-8 or UTF-16, else
// the bytes are Windows-1252. Members are kept in file order and a number is
// taken as written in the file. The text is read twice where it stands: the
// structure pass checks the whole file's shape and member counts, the content
// pass hands one object at a time to the row table, so no parsed form of the
// whole file is ever held and an import holds a small multiple of the file's
// size.
#include <algorithm>
#include <functional>
#include <iterator>
#include <string_view>
#include <string>
#include <vector>

#include "fileimport/ImportaArquivoLayout.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Text.h"
#include "platform/net/Json.h"

namespace fileimport {
namespace {

// One member of an object as the parser gave it.
struct Membro {
  std::string texto;    //!< a string's content, or a number as written
  const char* outro{};  //!< what the value is when it is neither a string nor a number
  std::string nome;     //!< the member's name, kept only with outro (for the message)
};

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

// Reads an array of objects of scalars, handing each object to aoLer once
// its members are read (aoLer may raise to stop the reading). Depth 0 is the
// root, 1 an element, 2 a member's value; a list or object inside a member's
// value is deeper than the shape and stops the parse.
class Leitura : public nlohmann::json_sax<net::OrderedJson> {
 public:
  using AoLer = std::function<void(const Membro* membros, size_t quantidade)>;
  Leitura(std::string_view texto, AoLer aoLer) : texto_(texto), ao_ler_(std::move(aoLer)) {}

  const std::string& Erro() const { return erro_; }
  //! The objects begun so far.
  size_t Objetos() const { return objetos_; }

  bool null() override { return Outro("null"); }
  bool boolean(bool v) override { return Outro(v ? "true" : "false"); }
  bool number_integer(number_integer_t v) override { return Texto(std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Texto(std::to_string(v)); }
  bool number_float(number_float_t, const string_t& s) override { return Texto(s); }
  bool string(string_t& s) override { return Texto(s); }
  bool binary(binary_t&) override { return Outro("binário"); }

  bool start_object(std::size_t) override {
    if (profundidade_ == 0) return Falha("o arquivo JSON não é uma lista de objetos");
    if (profundidade_ == 1) {
      ++objetos_;
      usados_ = 0;
    }
    if (profundidade_ == 2) Outro("um objeto");
    if (profundidade_ >= 3) return Aninhado();
    ++profundidade_;
    return true;
  }
  bool end_object() override {
    if (--profundidade_ == 1) ao_ler_(membros_.data(), usados_);
    return true;
  }
  bool start_array(std::size_t) override {
    if (profundidade_ == 1) return Falha("o elemento " + std::to_string(objetos_ + 1) + " não é um objeto");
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
      // The members' slots are reused from object to object.
      if (usados_ == membros_.size()) membros_.emplace_back();
      Membro& m = membros_[usados_++];
      m.texto.clear();
      m.outro = nullptr;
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
    if (profundidade_ == 2) membros_[usados_ - 1].texto = s;
    return Escalar();
  }
  bool Outro(const char* outro) {
    if (profundidade_ == 2) {
      membros_[usados_ - 1].outro = outro;
      membros_[usados_ - 1].nome = chave_;
    }
    return Escalar();
  }
  bool Escalar() {
    if (profundidade_ == 0) return Falha("o arquivo JSON não é uma lista de objetos");
    if (profundidade_ == 1)
      return Falha("o elemento " + std::to_string(objetos_ + 1) + " não é um objeto");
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

  std::string_view texto_;
  AoLer ao_ler_;
  std::vector<Membro> membros_;  // the current object's members: the first usados_
  size_t usados_ = 0;
  size_t objetos_ = 0;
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

  // The insert reads the row table: the file's bytes become the text, in
  // place unless they must be converted.
  std::optional<std::string> TextoArquivo(ImportacaoArquivo& imp) const override {
    std::string texto = imp.EntregaBytes();
    if (PrecisaConversao(texto))
      texto = Converte(texto);
    else if (texto.starts_with(kMarcaUtf8))
      texto.erase(0, kMarcaUtf8.size());
    TerminaLinhasEmCrLf(texto);
    return texto;
  }

  void Estrutura(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>&) override {
    // The whole file is read before any object is judged: a fault of shape
    // anywhere refuses the file before a count of members does.
    const size_t n = campos_.size();
    size_t foraDoLayout = 0;  // the first object whose members are not one per field (1-based)
    lidos_ = 0;
    // A list without objects is a file without boxes: it is stored (an empty
    // file, without a line, is the frame's refusal).
    Le(imp, [&](const Membro*, size_t membros) {
      ++lidos_;
      if (!foraDoLayout && membros != n) foraDoLayout = lidos_;
    });
    if (!foraDoLayout) return;
    imp.GravaInconsistencia(0, static_cast<int>(foraDoLayout), imp.NomeArquivo(), "Padrão", "",
                            " Layout fora do Padrão. Quantidade de Campos Fora do Layout ");
    imp.Avisos().erro("Erro", "Layout fora do Padrão. Quantidade de Campos Fora do Layout.");
    throw core::EAbort();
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
    tamanhos_celulas_.reserve(lidos_ * colunas_.size());
    // Every object has one member per field (Estrutura).
    int l = 0;
    Le(imp, [&](const Membro* membros, size_t) {
      ++l;
      NovaLinha(l);
      for (size_t m = 0; m < campos_.size(); ++m) {
        const TCampoLayout& campo = campos_[m];
        const Membro& membro = membros[m];
        // A value that is no text nor number refuses the file also in a member the layout drops.
        if (membro.outro)
          throw core::Exception("Objeto " + std::to_string(l) + ", membro \"" + membro.nome + "\": o valor (" +
                                membro.outro + ") não é um texto nem um número.");
        if (!campo.Gravado()) continue;
        GravaCampo(imp, l, campo, membro.texto, membro.texto);
      }
      SalvaLinha();
    });
    textos_linhas_.shrink_to_fit();  // held until the insert: no room to grow is kept
  }

 private:
  static constexpr std::string_view kMarcaUtf8 = "\xEF\xBB\xBF";

  // memoJSON's loading: a byte-order mark selects UTF-8 or UTF-16, else the
  // bytes are Windows-1252. UTF-8 after its mark, and plain ASCII, are the
  // text as they stand.
  static bool PrecisaConversao(std::string_view b) {
    if (b.starts_with(kMarcaUtf8)) return false;
    if (b.starts_with("\xFF\xFE") || b.starts_with("\xFE\xFF")) return true;
    return std::any_of(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  }
  static std::string Converte(std::string_view b) {
    if (b.starts_with("\xFF\xFE")) return core::Utf16ToUtf8(b.substr(2), false);
    if (b.starts_with("\xFE\xFF")) return core::Utf16ToUtf8(b.substr(2), true);
    return core::Cp1252ToUtf8(b);
  }

  // The file row keeps the text with every line ending in CR LF: a line that
  // ends in LF alone gains the CR, and the last line, when it has no end, gets
  // one. Made from the end backwards, in place when the buffer has the room.
  static void TerminaLinhasEmCrLf(std::string& t) {
    size_t crs = 0;
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == '\n' && (i == 0 || t[i - 1] != '\r')) ++crs;
    const std::string_view fim = t.empty() || t.back() == '\n' ? "" : t.back() == '\r' ? "\n" : "\r\n";
    const size_t n = t.size(), total = n + crs + fim.size();
    if (total == n) return;
    if (total > t.capacity()) {  // no room: a copy, as large as the text
      std::string maior;
      maior.reserve(total);
      maior = t;
      t.swap(maior);
    }
    t.resize(total);
    size_t de = n, para = total;
    for (size_t k = fim.size(); k > 0; --k) t[--para] = fim[k - 1];
    while (de > 0) {
      const char c = t[--de];
      t[--para] = c;
      if (c == '\n' && (de == 0 || t[de - 1] != '\r')) t[--para] = '\r';
    }
  }

  // Parses the file's text (where it stands, or a converted copy), handing
  // each object to aoLer; returns the number of objects. A fault of syntax or
  // shape raises its message.
  static size_t Le(const ImportacaoArquivo& imp, Leitura::AoLer aoLer) {
    const std::string_view bytes = imp.Bytes();
    const bool converte = PrecisaConversao(bytes);
    const std::string convertido = converte ? Converte(bytes) : std::string();
    const std::string_view texto = converte                        ? std::string_view(convertido)
                                   : bytes.starts_with(kMarcaUtf8) ? bytes.substr(kMarcaUtf8.size())
                                                                   : bytes;
    Leitura leitura(texto, std::move(aoLer));
    Cursor inicio{texto.data(), &leitura.lido}, fim{texto.data() + texto.size(), &leitura.lido};
    if (!nlohmann::json::sax_parse(inicio, fim, &leitura) || !leitura.Erro().empty())
      throw core::Exception(leitura.Erro().empty() ? "O arquivo não é um JSON válido." : leitura.Erro());
    return leitura.Objetos();
  }

  size_t lidos_ = 0;  // the objects of the file (Estrutura)
};

}  // namespace
}  // namespace fileimport

FILEIMPORT_LEITOR(4, [](int64_t idLayout) -> std::unique_ptr<fileimport::LeitorArquivo> {
  return std::make_unique<fileimport::ImportaArquivoJson>(idLayout);
})
