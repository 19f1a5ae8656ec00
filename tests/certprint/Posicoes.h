// Posicoes: a print whose every source holds its own long value, and the
// check that a page holds exactly the expected texts at the expected
// (line, column), nothing more. The report query is made of n rows from
// DUAL; every text column of row r is its own prefix, r and its own suffix
// (ValorLinha), each longer than any cut a layout makes, and the form's
// edits, seal time, copies and emission date hold values of their own
// (Formulario). The clock reads 16/12/2026 10:30.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "CertificadoFixture.h"
#include "certprint/ExportacoesCertificado.h"
#include "platform/core/Exceptions.h"

namespace certtest {

//! A text column of the report: row r holds prefixo + r + sufixo.
struct ColunaPosicao {
  const char* nome;
  const char* prefixo;
  const char* sufixo;
};

inline const std::vector<ColunaPosicao>& ColunasPosicao() {
  static const std::vector<ColunaPosicao> colunas{
      {"DESCRICAO", "DESCRICAO DO PRODUTO ", " CORTADO EM CAIXAS DE PAPELAO ONDULADO"},
      {"NATUREZA_VOLUME", "NATUREZA ", " CX"},
      {"NOTAS", "NOTAS-", "-NF"},
      {"CONSIGNATARIO", "CONSIGNATARIO ", " COMERCIO DE ALIMENTOS DO PLANALTO LTDA"},
      {"DESTINO", "DESTINO ", " LAGES - SC"},
      {"REMETENTE", "REMETENTE ", " FRIGORIFICO VALE VERDE"},
      {"EMBARCADOR", "EMBARCADOR ", " TRANSPORTES SUL"},
      {"PONTO_EMBARQUE", "PONTO EMBARQUE ", " CONCORDIA - SC"},
      {"MARCA", "MARCA ", " VALE VERDE"},
      {"ESTABELECIMENTO_ORIGEM", "ORIGEM ", " ESTABELECIMENTO"},
      {"SIF", "SIF", "X"},
      {"SIF_EMPRESA", "SIFEMP", "Y"},
      {"NOME_FANTASIA", "FANTASIA ", " ALIMENTOS"},
      {"PLACA_VEICULO", "PLACA", "Z"},
      {"PLACAS", "PLACAS", " / REBOQUE"},
      {"MEIO_TRANSPORTE", "MEIO TRANSPORTE ", " CAMINHAO"},
      {"NUMERO_LACRE", "LACRE", "L"},
      {"HORA_LACRE", "HORA", "H"},
      {"CIDADE", "CIDADE DA LINHA ", " - SC"},
      {"EMBALAGEM", "EMBALAGEM ", " SC"},
  };
  return colunas;
}

//! Column nome of row r, as the report query holds it.
inline std::string ValorLinha(const std::string& nome, int r) {
  for (const ColunaPosicao& c : ColunasPosicao())
    if (nome == c.nome) return c.prefixo + std::to_string(r) + c.sufixo;
  return "?" + nome;
}

//! The report query of n rows; outras adds or replaces columns by SQL
//! expressions over the row number NR.
inline std::string SqlPosicoes(int n, const std::map<std::string, std::string>& outras = {}) {
  std::map<std::string, std::string> colunas{
      {"PESO", "1234.5"},
      {"QUANTIDADE", "12"},
      {"NUMERO_VOLUMES", "7"},
      {"OBSERVACAO_CERTIFICADO", "CAST(NULL AS VARCHAR2(10))"},
      {"producao_validade_produto", "CAST(NULL AS VARCHAR2(10))"},
      {"DATA_EMISSAO", "TO_DATE('07/08/2024', 'DD/MM/YYYY')"},
      {"SEQUENCIAL_PEDIDO", "2701"},
      {"SEQUENCIAL_PRODUTO", "2701"},
      {"CODIGO_EMPRESA", "1"},
  };
  for (const ColunaPosicao& c : ColunasPosicao())
    colunas[c.nome] = std::string("'") + c.prefixo + "' || NR || '" + c.sufixo + "'";
  for (const auto& [nome, expressao] : outras) colunas[nome] = expressao;
  std::string lista;
  for (const auto& [nome, expressao] : colunas) lista += (lista.empty() ? "" : ", ") + expressao + " " + nome;
  return "SELECT " + lista +
         " FROM (SELECT LEVEL NR FROM DUAL CONNECT BY LEVEL <= 60) WHERE NR <= " + std::to_string(n) +
         " ORDER BY NR";
}

//! The values the form's own controls hold in these prints.
namespace Formulario {
inline const std::string kSerie = "SERIE-7";
inline const std::string kGraus = "-18 GRAUS CELSIUS";  // edGrau1 + " " + edGrau2
inline const std::string kVias = "03";
inline const std::string kHora = "06:15:00";
// edit_data_emissao 05/03/2025; today 16/12/2026
inline const std::string kDiaEmissao = "05", kMesEmissao = "Março", kAnoEmissao = "2025", kAnoEmissao2 = "25";
inline const std::string kDiaHoje = "16", kMesHoje = "Dezembro", kAnoHoje = "2026", kAnoHoje2 = "26";
// The transfer tab, left unticked unless a test ticks it.
inline const std::string kAbaPonto = "ABA PONTO DE EMBARQUE DA TRANSFERENCIA";
inline const std::string kAbaRemetente = "ABA REMETENTE DA TRANSFERENCIA LTDA";
inline const std::string kAbaMarca = "ABA MARCA DA TRANSFERENCIA";
inline const std::string kAbaOrigem = "ABA ORIGEM DA TRANSFERENCIA";
inline const std::string kAbaEmbarcador = "ABA EMBARCADOR DA TRANSFERENCIA";
}  // namespace Formulario

//! x with the thousands '.' and decimal ',' of the client's locale, casas decimals.
inline std::string Numero(double x, int casas) {
  long long escala = 1;
  for (int i = 0; i < casas; ++i) escala *= 10;
  const long long inteiro = static_cast<long long>(x * static_cast<double>(escala) + 0.5);
  std::string parteInteira = std::to_string(inteiro / escala), decimais = std::to_string(inteiro % escala);
  decimais = std::string(static_cast<size_t>(casas) - decimais.size(), '0') + decimais;
  for (int i = static_cast<int>(parteInteira.size()) - 3; i > 0; i -= 3)
    parteInteira.insert(static_cast<size_t>(i), ".");
  return casas ? parteInteira + "," + decimais : parteInteira;
}

//! Characters (not bytes) of a UTF-8 text.
inline int Caracteres(const std::string& s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
//! s right-aligned to largura with blanks on the left.
inline std::string Direita(const std::string& s, int largura) {
  return std::string(static_cast<size_t>(std::max(0, largura - Caracteres(s))), ' ') + s;
}
//! s filled on the right with c up to largura.
inline std::string CompletaCom(const std::string& s, int largura, char c) {
  return s + std::string(static_cast<size_t>(std::max(0, largura - Caracteres(s))), c);
}

//! An expected text at (linha, coluna) of a page.
struct Cel {
  int linha, coluna;
  std::string texto;
  bool operator<(const Cel& o) const {
    return std::tie(linha, coluna, texto) < std::tie(o.linha, o.coluna, o.texto);
  }
  bool operator==(const Cel& o) const = default;
};
using Pagina = std::vector<Cel>;

//! What page p of the writes holds.
inline Pagina Escrito(const std::vector<print::CharPrintWrite>& escritas, int p) {
  Pagina real;
  for (const auto& w : escritas)
    if (w.page == p) real.push_back({w.line, w.column, w.text});
  return real;
}

inline std::string Lista(const Pagina& celulas) {
  std::string s;
  for (const Cel& c : celulas)
    s += "\n  " + std::to_string(c.linha) + "," + std::to_string(c.coluna) + " [" + c.texto + "]";
  return s;
}

//! Page p holds exactly esperado: every text at its (line, column), and no other write.
inline void ConferePagina(const std::vector<print::CharPrintWrite>& escritas, int p, Pagina esperado,
                          const std::string& caso) {
  Pagina real = Escrito(escritas, p);
  std::sort(real.begin(), real.end());
  std::sort(esperado.begin(), esperado.end());
  Pagina faltam, sobram;
  std::set_difference(esperado.begin(), esperado.end(), real.begin(), real.end(), std::back_inserter(faltam));
  std::set_difference(real.begin(), real.end(), esperado.begin(), esperado.end(), std::back_inserter(sobram));
  EXPECT_TRUE(faltam.empty() && sobram.empty())
      << caso << ", page " << p << "\n missing:" << Lista(faltam) << "\n unexpected:" << Lista(sobram);
}

inline int UltimaPagina(const std::vector<print::CharPrintWrite>& escritas) {
  int p = 0;
  for (const auto& w : escritas) p = std::max(p, w.page);
  return p;
}

//! A print on the certificate form: the report query of SqlPosicoes, the
//! form's controls at the values of Formulario, orders 2701 in key 0.
class Posicoes {
 public:
  explicit Posicoes(int n, const std::map<std::string, std::string>& outras = {},
                    const std::vector<int>& pedidos = {2701})
      : sql_(SqlPosicoes(n, outras)) {
    f.Pedidos(pedidos);
    TF_CertificadoInspecao& form = *f.form;
    form.quantidadeSelecionada = 1;
    form.numeroDocumento = 4321;
    form.edSerie->SetText("SERIE-7");
    form.edGrau1->SetText("-18");
    form.edGrau2->SetText("GRAUS CELSIUS");
    form.edVias->SetValue(3);
    form.PelquinDateTimeEdit3->SetTime(core::EncodeTime(6, 15, 0, 0));
    form.edit_data_emissao->SetDate(core::EncodeDate(2025, 3, 5));
    form.edtPontoEmbarque->SetText(Formulario::kAbaPonto);
    form.edtRemetente->SetText(Formulario::kAbaRemetente);
    form.edtMarca->SetText(Formulario::kAbaMarca);
    form.edtEstabelecimentoOrigem->SetText(Formulario::kAbaOrigem);
    form.edtEmbarcador->SetText(Formulario::kAbaEmbarcador);
  }

  //! Opens the queries and the export's report as the host does (every
  //! order of the load selected in DBGrid2 when selecionaPedidos) and calls
  //! the export; what it raised, as text ("" for none).
  std::string Imprime(const char* exportacao, bool selecionaPedidos = false) {
    const certificado::ExportacaoCertificado& e = certificado::Exportacao(exportacao);
    TF_CertificadoInspecao& form = *f.form;
    f.AbreConsultas(sql_);
    form.Q_Pedidos->ParamByName("SEQUENCIAL_ROMANEIO").SetAsInteger(2701);
    form.Q_Pedidos->Open();
    if (selecionaPedidos) {
      for (form.Q_Pedidos->First(); !form.Q_Pedidos->Eof(); form.Q_Pedidos->Next())
        form.DBGrid2->SelectedRows().SetCurrentRowSelected(true);
      form.Q_Pedidos->First();
    }
    form.diversosVerificado = false;
    print::CharPrinter* impressora = e.componente == 2 ? form.RDprint2 : form.RDprint1;
    impressora->TamanhoQteLinhas = e.linhas;
    impressora->TamanhoQteColunas = std::max(e.colunas, 160);
    impressora->Abrir();
    try {
      certificado::Executa(e, &f.variavel);
      return "";
    } catch (const core::EAbort&) {
      return "abort";
    } catch (const std::exception& ex) {
      return ex.what();
    }
  }
  const std::vector<print::CharPrintWrite>& Escritas() const { return f.Escritas(); }
  int Paginas() const { return UltimaPagina(Escritas()); }

  CertificadoFixture f;

 private:
  std::string sql_;
};

}  // namespace certtest
