#include "fileimport/ImportaArquivoLayout.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace fileimport {

void LeitorLayout::Prepara(ImportacaoArquivo& imp) {
  campos_ = Q_CamposLayout(imp.Sessao(), id_layout_);
  conversor_ = std::make_unique<ConversorCampos>(imp.Sessao());
}

void LeitorLayout::Conteudo(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>& linhas) {
  CriaTabela();
  tamanhos_celulas_.reserve(linhas.size() * colunas_.size());
  // The stored texts take about the file's own bytes (a date gains its two
  // separators): their room is made once, so the rows are never copied while
  // they grow. Room never written is never touched and costs no memory.
  size_t bytes = 0;
  for (const auto& linha : linhas) bytes += linha.bytes.size();
  textos_linhas_.reserve(bytes + 2 * tamanhos_celulas_.capacity());
  LeitorArquivo::Conteudo(imp, linhas);
}

void LeitorLayout::CriaTabela() {
  tabela_.Close();
  tabela_.ClearFieldDefs();
  colunas_.clear();
  for (const auto& c : campos_) {
    if (!c.Gravado()) continue;
    tabela_.AddFieldDef(c.CAMPO_TABELA, data::FieldType::String, largura_);
    colunas_.push_back(&c);
  }
  tabela_.CreateDataSet();
  textos_linhas_.clear();
  tamanhos_celulas_.clear();
  quantidade_linhas_ = 0;
  linha_atual_.assign(colunas_.size(), std::string());
  textos_data_.clear();
}

void LeitorLayout::NovaLinha(int) {
  for (std::string& celula : linha_atual_) celula.clear();
}

void LeitorLayout::SalvaLinha() {
  for (const std::string& celula : linha_atual_) {
    textos_linhas_.append(celula);
    tamanhos_celulas_.push_back(static_cast<uint16_t>(celula.size()));
  }
  ++quantidade_linhas_;
}

void LeitorLayout::FalhaLinha(ImportacaoArquivo& imp, const std::string& erro) {
  imp.Avisos().status("");
  throw core::Exception("Falha ao importar o arquivo. Verifique se o arquivo possui cabeçalho!\rErro: " + erro +
                        "\rProcessamento Cancelado !");
}

void LeitorLayout::GravaCampo(ImportacaoArquivo& imp, int linha, const TCampoLayout& campo, const std::string& lido,
                              const std::string& valor, bool convertido) {
  // A value that cannot be converted raises the conversion's own error.
  std::string texto;
  bool zero = false;
  if (campo.TIPO_FORMATO == "DATA") {
    std::string& chave = chave_data_;  // reused: a date already seen costs no allocation
    chave.assign(campo.FORMATO);
    chave += '\n';
    chave += valor;
    auto it = textos_data_.find(chave);
    if (it == textos_data_.end()) {
      const core::Variant d = conversor_->ConverteValorCampo(valor, "DATA", campo.FORMATO);
      it = textos_data_.emplace(chave, core::FormatDateTime("dd/mm/yyyy", d.AsDateTime())).first;
    }
    texto = it->second;
  } else if (campo.TIPO_FORMATO == "REAL") {
    bool lido_numero = false;  // the text is read back below unless the number is at hand
    if (convertido) {
      texto = valor;
    } else {
      const core::Variant v = conversor_->ConverteValorCampo(valor, "REAL", campo.FORMATO);
      if (v.IsString()) {
        texto = v.AsString();
      } else {
        // Its text reads back as zero exactly when the number is zero.
        texto = TextoNumero(v.AsFloat());
        zero = v.AsFloat() == 0;
        lido_numero = true;
      }
    }
    // Read as the box insert reads it; a text that is no number fails there.
    double numero = 0;
    if (!lido_numero) zero = NumeroPonto(texto, numero) && numero == 0;
  } else {
    texto = conversor_->ConverteValorCampo(valor, campo.TIPO_FORMATO, campo.FORMATO).AsString();
  }
  // A text no longer in bytes than the width is no longer in characters.
  if (texto.size() > static_cast<size_t>(largura_) && core::Length(texto) > largura_)
    imp.FalhaConversao(LinhaArquivo{linha, {}}, campo.CAMPO_LAYOUT,
                       "'" + texto + "' tem mais de " + std::to_string(largura_) + " caracteres");
  for (size_t i = 0; i < colunas_.size(); ++i)
    if (colunas_[i] == &campo) linha_atual_[i] = texto;
  ValidaLinhaLayout(imp, linha, campo.CAMPO_TABELA, texto, lido, zero);
}

void LeitorLayout::Insere(ImportacaoArquivo& imp, const std::vector<LinhaArquivo>&, int64_t idArquivo) {
  int produto = -1;
  for (size_t i = 0; i < colunas_.size(); ++i)
    if (std::strcmp(colunas_[i]->CAMPO_TABELA, "CODIGO_PRODUTO_ARQUIVO") == 0) produto = static_cast<int>(i);
  core::FormatSettings fs = core::DefaultFormatSettings();
  fs.DateSeparator = '/';
  fs.ShortDateFormat = "dd/mm/yyyy";
  std::unordered_map<std::string, core::TDateTime> datas;  // each stored date text read once
  std::vector<std::pair<const char*, core::Variant>> valores;
  // The kind of each column, decided once: text, date or number.
  enum class Tipo { Texto, Data, Real };
  std::vector<Tipo> tipos;
  for (const TCampoLayout* c : colunas_)
    tipos.push_back(std::strcmp(c->CAMPO_TABELA, "NUMERO_CAIXA") == 0 ? Tipo::Texto  // always as text
                    : c->TIPO_FORMATO == "DATA"                       ? Tipo::Data
                    : c->TIPO_FORMATO == "REAL"                       ? Tipo::Real
                                                                      : Tipo::Texto);
  // The row's texts are read where they are stored; a number or a date is
  // converted from a reused buffer.
  std::vector<std::string_view> linha(colunas_.size());
  std::string texto;
  size_t inicio = 0;
  const uint16_t* tamanho = tamanhos_celulas_.data();
  for (size_t l = 0; l < quantidade_linhas_; ++l) {
    for (std::string_view& celula : linha) {
      celula = std::string_view(textos_linhas_).substr(inicio, *tamanho);
      inicio += *tamanho++;
    }
    valores.clear();
    for (size_t i = 0; i < colunas_.size(); ++i) {
      core::Variant v;
      if (tipos[i] == Tipo::Texto) {
        v = core::Variant(linha[i]);
      } else if (tipos[i] == Tipo::Data) {
        texto.assign(linha[i]);
        auto it = datas.find(texto);
        if (it == datas.end()) it = datas.emplace(texto, core::StrToDate(texto, fs)).first;
        v = core::Variant::FromDateTime(it->second);
      } else {
        texto.assign(linha[i]);
        double numero = 0;
        if (!NumeroPonto(texto, numero))  // cannot be bound: fails as the insert does
          imp.FalhaGravacaoItens("'" + texto + "' is not a valid floating point value");
        v = core::Variant(numero);
      }
      valores.emplace_back(colunas_[i]->CAMPO_TABELA, std::move(v));
    }
    int64_t sequencial = 0;
    if (produto >= 0) {
      const std::string codigo = core::Trim(linha[static_cast<size_t>(produto)]);
      const auto seq = imp.SequencialProduto(codigo);
      if (!seq)  // the supplier's mapping went away during the import
        throw core::Exception("Produto (" + codigo +
                              ") não configurado para o fornecedor (Cadastro de Materiais -> Aba Compra -> Grupo "
                              "Fornecedores)!");
      sequencial = *seq;
    }
    valores.emplace_back("SEQUENCIAL_PRODUTO", sequencial);
    imp.InsereCaixa(idArquivo, std::move(valores));
  }
}

int PosicaoDelimitador(int n, std::string_view linha, char delimitador) {
  if (n < 0) return 0;
  if (n == 0) n = 1;
  int achados = 0;
  size_t anterior = 0;  // index after the (n-1)-th delimiter
  for (size_t i = 0; i < linha.size(); ++i) {
    if (linha[i] != delimitador) continue;
    if (++achados == n) return static_cast<int>(i - anterior) + 1;
    anterior = i + 1;
  }
  return 0;
}

std::string ProximoCampoDelimitado(std::string_view linha, size_t& p, char delimitador) {
  std::string campo;
  ++p;  // past the delimiter that ended the previous field (p counts from 1)
  if (p > linha.size()) return campo;
  size_t fim = linha.find(delimitador, p - 1);
  if (fim == std::string_view::npos) fim = linha.size();
  const std::string_view bruto = linha.substr(p - 1, fim - (p - 1));
  p = fim + 1;
  // Control characters are dropped; a field without them is taken whole.
  auto controle = [](char ch) { return static_cast<unsigned char>(ch) < 32; };
  if (std::none_of(bruto.begin(), bruto.end(), controle)) return std::string(bruto);
  campo.reserve(bruto.size());
  for (char ch : bruto)
    if (!controle(ch)) campo += ch;
  return campo;
}

std::string ExtraiCampoDelimitado(int n, std::string_view linha, char delimitador) {
  if (n < 1) n = 1;
  size_t inicio = 0;
  int achados = 0;
  for (size_t i = 0; i < linha.size(); ++i) {
    if (linha[i] != delimitador) continue;
    ++achados;
    if (achados == n) return std::string(linha.substr(inicio, i - inicio));
    inicio = i + 1;
  }
  return std::string(linha.substr(inicio));
}

std::string CampoCsv(int coluna, std::string_view linha) {
  if (coluna < 0 || coluna > 9) coluna = 0;
  return ExtraiCampoDelimitado(coluna + 1, linha, ';');
}

CampoFixo ProximoCampoFixo(std::string_view linha, int& p, const TCampoLayout& campo) {
  auto corte = [&](int largura) -> std::string {
    if (p < 1 || largura <= 0 || static_cast<size_t>(p - 1) >= linha.size()) return "";
    return std::string(linha.substr(static_cast<size_t>(p - 1), static_cast<size_t>(largura)));
  };
  CampoFixo f;
  const std::string c = corte(campo.TAMANHO);
  const bool separador = c.find_first_of(",.") != std::string::npos;
  if (campo.TIPO_FORMATO != "REAL") {
    f.lido = f.valor = c;
    p += campo.QTDE_FIXO;
  } else {
    f.lido = corte(separador ? campo.TAMANHO : campo.QTDE_FIXO);
    std::string digitos;
    for (char ch : f.lido)
      if (ch != ',' && ch != '.') digitos += ch;
    if (!digitos.empty())  // blanks are no number
      f.valor = TextoNumero(core::StrToFloat(digitos) * FatorMascara(campo.FORMATO));
    p += separador ? campo.TAMANHO : campo.QTDE_FIXO;
  }
  if (f.valor.empty()) f.valor = "0";
  return f;
}

std::string RemoveZerosEsquerda(const std::string& texto) {
  const size_t primeiro = texto.find_first_not_of('0');
  if (primeiro == std::string::npos) return texto;
  return texto.substr(primeiro);
}

}  // namespace fileimport
