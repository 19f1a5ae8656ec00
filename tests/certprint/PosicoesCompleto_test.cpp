// Every text of the full-template pages at its (line, column), for every
// member in both geometries, on a print of three page shapes: the first page
// with its reserved observation lines and a break inside the rows, the last
// page of rows whose observation runs past the item area, and the page the
// closing loop adds for the rest of it; each with its data block.
#include <gtest/gtest.h>

#include "Posicoes.h"

namespace posicoes_completo {

using namespace certtest;
namespace F = certtest::Formulario;

const std::string kEmpresaCidade = "Chapecó - SC";  // CIDADE of Q_Empresa
const std::string kMemo = "MEMO DO CORPO";
//! OBSERVACAO_CERTIFICADO of row r: with the memo, 121 to 240 characters (two reserved lines).
std::string ObservacaoLinha(int r) {
  return "OBSERVACAO DA LINHA " + std::to_string(r) + " " + std::string(150, 'O');
}
const std::string kObservacaoSql = "'OBSERVACAO DA LINHA ' || NR || ' ' || RPAD('O', 150, 'O')";

enum class Item {
  Notas,
  Serie,
  Peso,
  Qtd,
  Graus,
  Ponto,
  Remetente,
  Marca,
  Consignatario,
  Origem,
  Embarcador,
  Transporte,
  Destino,
  Hora,
  Lacre,
  Vias,
  Cidade,
  Dia,
  Mes,
  Ano
};
using I = Item;

struct Posto {
  int linha, coluna;
  Item item;
};

//! The block of a geometry, in the order of the rows of the data block.
std::vector<Posto> Bloco(const std::vector<std::pair<int, int>>& posicoes) {
  const Item ordem[] = {I::Notas,      I::Serie,      I::Peso,    I::Qtd,           I::Graus,
                        I::Ponto,      I::Remetente,  I::Marca,   I::Consignatario, I::Origem,
                        I::Embarcador, I::Transporte, I::Destino, I::Hora,          I::Lacre,
                        I::Vias,       I::Cidade,     I::Dia,     I::Mes,           I::Ano};
  std::vector<Posto> bloco;
  for (size_t i = 0; i < posicoes.size(); ++i)
    bloco.push_back({posicoes[i].first, posicoes[i].second, ordem[i]});
  return bloco;
}

enum class Onde { QuebraLinhas, QuebraFechamento, Final };
enum class Data { Emissao, Hoje, HojeNasQuebras };

struct Geometria {
  int primeira, porPagina;
  int cDescricao, cPeso, cQuantidade, cNatureza;
  std::vector<Posto> bloco;
  //! A block's own column for an item at one of the three places, with or
  //! without the overrides (0: the table's).
  std::function<int(Onde, Item, bool)> excecao = {};
  Data data = Data::Emissao;  // the date of the blocks when IMPRIME_DADOS_CERTIFICADO is not 1
  bool ano148 = false;        // the last block's Year at 148 when IMPRIME_DADOS_CERTIFICADO is 1
};

struct Membro {
  const char* nome;
  const char* exportacao;
  Geometria comestivel, naoComestivel;
  int largFatia = 120;
  std::string remetente = "";  // a fixed sender
  bool consignatario36 = false;
  bool placaVeiculo = false;  // "ROD: " + PLACA_VEICULO instead of PLACAS
  bool ano2 = false;
};

// The overrides of the form and the transfer tab, when a print uses them.
const std::string kNotas = "NOTAS DIGITADAS NO FORMULARIO 1501 A 1502";
const std::string kConsignatario = "CONSIGNATARIO DIGITADO NO FORMULARIO COMERCIO LTDA";
const std::string kDestino = "DESTINO DIGITADO NO FORMULARIO - SC";
const std::string kRemetente = "REMETENTE DIGITADO NO FORMULARIO";
const std::string kEmbarcador = "EMBARCADOR DIGITADO NO FORMULARIO";

//! With aba: the override edits filled and the transfer tab ticked.
std::string Texto(const Membro& m, const Geometria& g, Item item, int r, int k, Onde onde, bool aba,
                  bool idc) {
  if (aba) switch (item) {
      case I::Notas:
        return kNotas;
      case I::Ponto:
        return F::kAbaPonto;
      case I::Remetente:
        return F::kAbaRemetente;
      case I::Marca:
        return F::kAbaMarca;
      case I::Consignatario:
        return m.consignatario36 ? kConsignatario.substr(0, 36) : kConsignatario;
      case I::Origem:
        return F::kAbaOrigem;
      case I::Embarcador:
        return F::kAbaEmbarcador;
      case I::Destino:
        return kDestino;
      default:
        break;
    }
  const bool hoje = !idc && (g.data == Data::Hoje || (g.data == Data::HojeNasQuebras && onde != Onde::Final));
  switch (item) {
    case I::Notas:
      return ValorLinha("NOTAS", r);
    case I::Serie:
      return F::kSerie;
    case I::Peso:
      return Direita(Numero(1234.5 * k, 3), 15);
    case I::Qtd:
      return Direita(Numero(12.0 * k, 2), 10);
    case I::Graus:
      return F::kGraus;
    case I::Ponto:
      return ValorLinha("PONTO_EMBARQUE", r);
    case I::Remetente:
      return m.remetente.empty() ? ValorLinha("REMETENTE", 1) : m.remetente;
    case I::Marca:
      return ValorLinha("MARCA", r);
    case I::Consignatario: {
      const std::string c = ValorLinha("CONSIGNATARIO", 1);
      return m.consignatario36 ? c.substr(0, 36) : c;
    }
    case I::Origem:
      return ValorLinha("ESTABELECIMENTO_ORIGEM", r);
    case I::Embarcador:
      return ValorLinha("EMBARCADOR", 1);
    case I::Transporte:
      return "ROD: " + ValorLinha(m.placaVeiculo ? "PLACA_VEICULO" : "PLACAS", r);
    case I::Destino:
      return ValorLinha("DESTINO", r);
    case I::Hora:
      return F::kHora;
    case I::Lacre:
      return ValorLinha("NUMERO_LACRE", r);
    case I::Vias:
      return F::kVias;
    case I::Cidade:
      return Direita(kEmpresaCidade, 30);
    case I::Dia:
      return hoje ? F::kDiaHoje : F::kDiaEmissao;
    case I::Mes:
      return hoje ? F::kMesHoje : F::kMesEmissao;
    case I::Ano:
      return hoje ? (m.ano2 ? F::kAnoHoje2 : F::kAnoHoje) : (m.ano2 ? F::kAnoEmissao2 : F::kAnoEmissao);
  }
  return "";
}

void BlocoEm(Pagina& pagina, const Membro& m, const Geometria& g, Onde onde, int r, int k, bool aba,
             bool idc) {
  for (const Posto& p : g.bloco) {
    int outra = g.excecao ? g.excecao(onde, p.item, aba) : 0;
    if (g.ano148 && idc && onde == Onde::Final && p.item == I::Ano) outra = 148;
    pagina.push_back({p.linha, outra ? outra : p.coluna, Texto(m, g, p.item, r, k, onde, aba, idc)});
  }
}

void Produto(Pagina& pagina, const Geometria& g, int linha, int r) {
  pagina.push_back({linha, g.cDescricao, ValorLinha("DESCRICAO", r)});
  pagina.push_back({linha, g.cPeso, Direita(Numero(1234.5, 3), 15)});
  pagina.push_back({linha, g.cQuantidade, Direita(Numero(12, 2), 10)});
  pagina.push_back({linha, g.cNatureza, ValorLinha("NATUREZA_VOLUME", r)});
}

// Positions of the tables, per member and geometry.
const std::vector<Posto> kVastoriCertificadoComestivel =
    Bloco({{35, 30},  {35, 60},  {35, 80}, {35, 103}, {35, 122}, {37, 37},  {37, 106},
           {39, 37},  {39, 106}, {41, 49}, {41, 106}, {43, 36},  {43, 106}, {45, 49},
           {45, 106}, {47, 99},  {50, 64}, {50, 101}, {50, 115}, {50, 150}});
const std::vector<Posto> kVastoriCertificadoNaoComestivel =
    Bloco({{34, 30},  {34, 60},  {34, 78}, {34, 100}, {34, 120}, {36, 37},  {36, 106},
           {38, 37},  {38, 106}, {40, 49}, {40, 106}, {42, 36},  {42, 106}, {45, 49},
           {45, 106}, {47, 95},  {49, 62}, {49, 101}, {49, 115}, {49, 150}});
const std::vector<Posto> kVastoriGuiaComestivel =
    Bloco({{36, 30},  {36, 60},  {36, 80}, {36, 103}, {36, 122}, {38, 37},  {38, 107},
           {40, 37},  {40, 107}, {42, 49}, {42, 107}, {44, 37},  {44, 107}, {47, 49},
           {47, 107}, {49, 104}, {51, 64}, {51, 101}, {51, 115}, {51, 150}});
const std::vector<Posto> kVastoriGuiaNaoComestivel =
    Bloco({{35, 30},  {35, 60},  {35, 80}, {35, 103}, {35, 122}, {37, 37},  {37, 107},
           {39, 37},  {39, 107}, {42, 49}, {42, 107}, {44, 36},  {44, 107}, {46, 49},
           {46, 107}, {48, 104}, {50, 64}, {50, 101}, {50, 115}, {50, 150}});
std::vector<Posto> Vivuzezo(int remetente, int transporte, int cidade) {
  return Bloco({{29, 30},        {29, 60},         {29, 85},        {29, 106},       {29, 132},
                {33, 37},        {33, remetente},  {35, 37},        {35, remetente}, {37, 40},
                {37, remetente}, {39, transporte}, {39, remetente}, {41, 49},        {41, remetente},
                {43, 85},        {47, cidade},     {47, 101},       {47, 117},       {47, 150}});
}
std::vector<Posto> Zuvezoze(int graus, int cidade) {
  return Bloco({{38, 30},  {38, 60},  {38, 77},     {38, 100}, {38, graus}, {40, 37},  {40, 110},
                {42, 37},  {42, 112}, {44, 40},     {44, 112}, {46, 34},    {46, 112}, {48, 49},
                {48, 112}, {50, 90},  {53, cidade}, {53, 101}, {53, 117},   {53, 150}});
}
const std::vector<Posto> kTesqual = Bloco(
    {{33, 18}, {33, 41}, {33, 68}, {33, 86}, {33, 115}, {36, 22}, {36, 83}, {38, 22}, {38, 83}, {40, 32},
     {40, 83}, {42, 25}, {42, 83}, {44, 42}, {44, 83},  {46, 81}, {49, 33}, {49, 73}, {49, 83}, {49, 123}});
const std::vector<Posto> kSolmecaComestivel =
    Bloco({{35, 34},  {35, 64},  {35, 84}, {35, 107}, {35, 126}, {37, 41},  {37, 110},
           {39, 41},  {39, 110}, {41, 53}, {41, 110}, {43, 40},  {43, 110}, {45, 53},
           {45, 110}, {47, 103}, {49, 57}, {49, 96},  {49, 112}, {49, 146}});
const std::vector<Posto> kSolmecaNaoComestivel =
    Bloco({{34, 34},  {34, 64},  {34, 82}, {34, 104}, {34, 124}, {36, 41},  {36, 110},
           {38, 41},  {38, 110}, {40, 53}, {40, 110}, {42, 40},  {42, 110}, {45, 53},
           {45, 110}, {47, 99},  {49, 66}, {49, 105}, {49, 119}, {49, 154}});
const std::vector<Posto> kPirandelComestivel =
    Bloco({{37, 30},  {37, 60},  {37, 80}, {37, 103}, {37, 122}, {40, 37},  {40, 106},
           {41, 37},  {41, 110}, {43, 49}, {43, 110}, {44, 36},  {44, 106}, {44, 49},
           {45, 106}, {47, 88},  {53, 64}, {53, 101}, {53, 115}, {53, 150}});
const std::vector<Posto> kPirandelNaoComestivel =
    Bloco({{36, 30},  {36, 60},  {36, 78}, {36, 100}, {39, 120}, {39, 37},  {39, 106},
           {41, 37},  {41, 106}, {43, 49}, {43, 106}, {45, 36},  {45, 106}, {45, 49},
           {47, 110}, {50, 88},  {53, 52}, {53, 86},  {53, 105}, {53, 140}});

const Geometria kNerbasco{16, 18, 8, 80, 103, 122, kVastoriCertificadoComestivel};
const Geometria kNerbascoGuiaComestivel{
    16, 18, 8, 80, 103, 122, kVastoriCertificadoComestivel, {}, Data::Emissao, true};

const std::vector<Membro>& Membros() {
  static const std::vector<Membro> membros{
      {"Vastori certificate",
       "ex_impressao_certificado_sanitario_vastori",
       {16, 18, 8, 80, 103, 122, kVastoriCertificadoComestivel},
       {19, 14, 8, 78, 100, 119, kVastoriCertificadoNaoComestivel}},
      {"Vastori guide",
       "ex_impressao_guia_transito_vastori",
       {17, 18, 8, 80, 103, 122, kVastoriGuiaComestivel, {}, Data::Emissao, true},
       {17, 17, 8, 80, 103, 122, kVastoriGuiaNaoComestivel}},
      {"Vivuzezo certificate",
       "ex_impressao_certificado_sanitario_vastori_vivuzezo",
       {17, 12, 8, 85, 106, 130, Vivuzezo(106, 34, 64)},
       {17, 12, 8, 85, 106, 130, Vivuzezo(106, 34, 62)},
       120,
       "",
       false,
       true},
      {"Vivuzezo guide",
       "ex_impressao_guia_transito_vastori_vivuzezo",
       {17, 12, 8, 85, 106, 130, Vivuzezo(107, 34, 64), {}, Data::Emissao, true},
       {17, 12, 8, 85, 106, 130, Vivuzezo(107, 37, 64)},
       120,
       "",
       false,
       true},
      {"Nerbasco certificate", "ex_ImpressaoCertificadoSanitarioVastoriNerbasco", kNerbasco, kNerbasco},
      {"Nerbasco guide", "ex_ImpressaoGuiaTransitoVastoriNerbasco", kNerbascoGuiaComestivel, kNerbasco},
      {"Zuvezoze certificate",
       "ex_impressao_certificado_sanitario_vastori_zuvezoze",
       {20, 16, 8, 77, 100, 130, Zuvezoze(132, 64),
        // The last block moves the seal number, and the destination unless edit_destino gives it.
        [](Onde onde, Item item, bool aba) {
          return onde == Onde::Final && ((item == I::Destino && !aba) || item == I::Lacre) ? 115 : 0;
        }},
       {20, 16, 8, 77, 100, 130, Zuvezoze(130, 62),
        // The break inside the rows moves the seal number, the last block the
        // consignee unless edit_consignatario gives it.
        [](Onde onde, Item item, bool aba) {
          return (onde == Onde::QuebraLinhas && item == I::Lacre) ||
                         (onde == Onde::Final && item == I::Consignatario && !aba)
                     ? 115
                     : 0;
        }},
       120,
       "",
       true,
       false,
       true},
      {"Tesqual guide",
       "ex_impressao_guia_transito_tesqual",
       {17, 14, 1, 68, 86, 108, kTesqual},
       {17, 14, 1, 68, 86, 108, kTesqual},
       131},
      {"Solmeca certificate",
       "ex_impressao_certificado_sanitario_solmeca",
       {18, 16, 12, 84, 107, 126, kSolmecaComestivel, {}, Data::Hoje},
       {18, 14, 12, 82, 104, 123, kSolmecaNaoComestivel, {}, Data::Hoje}},
      {"Pirandel certificate",
       "ex_impressao_certificado_sanitario_pirandel",
       {20, 16, 8, 80, 103, 122, kPirandelComestivel, {}, Data::HojeNasQuebras},
       {24, 11, 8, 78, 100, 119, kPirandelNaoComestivel},
       120,
       "FRIGORIFICO PIRANDEL LTDA",
       false,
       true},
  };
  return membros;
}

//! The observation text of row r cut in slices of largura, each trimmed.
std::vector<std::string> Fatias(int r, int largura) {
  const std::string texto = kMemo + " " + ObservacaoLinha(r);
  std::vector<std::string> fatias;
  for (size_t i = 0; i < texto.size(); i += static_cast<size_t>(largura)) {
    std::string f = texto.substr(i, static_cast<size_t>(largura));
    while (!f.empty() && f.front() == ' ') f.erase(0, 1);
    while (!f.empty() && f.back() == ' ') f.pop_back();
    fatias.push_back(f);
  }
  return fatias;
}

// Two reserved observation lines and 2 (N - 2) + 1 rows: page 1 holds N - 2
// rows and the first row's observation below them, then the block of the
// break inside the rows; page 2 the other N - 1 rows, which pass the
// boundary, the last row's first slice on the last item line and the block
// of the closing loop's break; page 3 filler lines down to the boundary, the
// second slice, a blank last item line and the final block with totals of 0.
// With the report's values and IMPRIME_DADOS_CERTIFICADO 0; with the form's
// overrides and the transfer tab ticked; and with IMPRIME_DADOS_CERTIFICADO 1.
TEST(PosicoesCompleto, EveryMemberBothGeometriesRowsObservationAndTheClosingLoopsPage) {
  struct Variante {
    bool aba, idc;
  };
  for (const Membro& m : Membros())
    for (const Variante v : {Variante{false, false}, Variante{true, false}, Variante{false, true}})
      for (bool comestivel : {true, false}) {
        const bool aba = v.aba, idc = v.idc;
        const Geometria& g = comestivel ? m.comestivel : m.naoComestivel;
        const std::string caso = std::string(m.nome) + (comestivel ? ", edible" : ", inedible") +
                                 (aba ? ", overrides" : "") + (idc ? ", IMPRIME_DADOS_CERTIFICADO 1" : "");
        const int k = 2, acima = g.porPagina - k, n = 2 * acima + 1;
        Posicoes p(n,
                   {{"OBSERVACAO_CERTIFICADO", kObservacaoSql},
                    {"SEQUENCIAL_PEDIDO", comestivel ? "2701" : "2703"},
                    {"SEQUENCIAL_PRODUTO", comestivel ? "2701" : "2702"}},
                   {comestivel ? 2701 : 2703});
        if (!comestivel) p.f.PedidoNaoComestivel();
        p.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V",
                     {{"V", core::Variant(idc ? 1 : 0)}});
        p.f.form->Memo1->SetText(kMemo);
        if (aba) {
          TF_CertificadoInspecao& form = *p.f.form;
          form.edit_notas->SetText(kNotas);
          form.edit_consignatario->SetText(kConsignatario);
          form.edit_destino->SetText(kDestino);
          form.edit_remetente->SetText(kRemetente);
          form.edit_embarcador->SetText(kEmbarcador);
          form.EdtSIF->SetText("9876");
          form.CheckBox2->SetChecked(true);
        }
        ASSERT_EQ(p.Imprime(m.exportacao), "") << caso;
        ASSERT_EQ(p.Paginas(), 3) << caso;
        const int ultimaItem = g.primeira + g.porPagina - 1;

        Pagina primeira;
        for (int r = 1; r <= acima; ++r) Produto(primeira, g, g.primeira + r - 1, r);
        const auto fatias1 = Fatias(1, m.largFatia);
        ASSERT_EQ(fatias1.size(), 2u);
        primeira.push_back({ultimaItem - 1, g.cDescricao, fatias1[0]});
        primeira.push_back({ultimaItem, g.cDescricao, fatias1[1]});
        BlocoEm(primeira, m, g, Onde::QuebraLinhas, acima + 1, acima, aba, idc);
        ConferePagina(p.Escritas(), 1, primeira, caso);

        Pagina segunda;
        for (int r = acima + 1; r <= n; ++r) Produto(segunda, g, g.primeira + r - acima - 1, r);
        const auto fatias = Fatias(n, m.largFatia);
        segunda.push_back({ultimaItem, g.cDescricao, fatias[0]});
        BlocoEm(segunda, m, g, Onde::QuebraFechamento, n, acima + 1, aba, idc);
        ConferePagina(p.Escritas(), 2, segunda, caso);

        Pagina terceira;
        for (int linha = g.primeira; linha <= ultimaItem - k; ++linha)
          terceira.push_back({linha, g.cDescricao, std::string(static_cast<size_t>(m.largFatia), 'x')});
        terceira.push_back({ultimaItem - 1, g.cDescricao, fatias[1]});
        terceira.push_back({ultimaItem, g.cDescricao, ""});  // the text is used up: an empty line
        BlocoEm(terceira, m, g, Onde::Final, n, 0, aba, idc);
        ConferePagina(p.Escritas(), 3, terceira, caso);
      }
}

}  // namespace posicoes_completo
