// Every text of the form-method pages at its (line, column): the Sorvela
// certificate with its certificate block in both billing methods, and the
// Quibra, Sorvela and Nerbasco guides with the guide blocks the form prints,
// on a page of rows closed by its block, a last page with the closing line
// and the memo's lines, and a page whose rows end exactly at its end.
#include <gtest/gtest.h>

#include <functional>

#include "Posicoes.h"

namespace posicoes_metodo_form {

using namespace certtest;
namespace F = certtest::Formulario;

const std::string kEmpresaCidade = "Chapecó - SC";               // CIDADE of Q_Empresa
const std::string kEmpresaNome = "Frigorífico Vale Verde Ltda";  // NOME_EMPRESA of Q_Empresa
const std::string kAnterior = "CONSIGNATARIO ANTERIOR QUE O HOST GUARDOU NO FORMULARIO";
const std::string kObsGeral = "OBSERVACAO GERAL DA CARGA";
const std::string kMemo =
    "MEMO DO CORPO DO CERTIFICADO COM TEXTO LONGO QUE PASSA DA LARGURA DE UMA FATIA DA AREA DE ITENS E "
    "CONTINUA "
    "NA LINHA SEGUINTE ATE O FIM DESTA FRASE QUE TEM DUZENTOS CARACTERES CONTADOS UM A UM ATE AQUI ONDE "
    "ACABA";
const std::vector<std::string> kLinhas{"PRIMEIRA LINHA DO MEMO", "SEGUNDA LINHA DO MEMO"};
const std::string kObservacaoLinha = "OBSERVACAO DO PEDIDO DA LINHA NUMERO " + std::string(100, 'O');
constexpr int kColuna = 3;         // colunaInicial, added to every column of the blocks
const double kTotalPeso = 777.25;  // the host's totalPeso and totalQuantidade
const double kTotalQuantidade = 33;

std::string V(const char* coluna, int r) {
  return ValorLinha(coluna, r);
}

//! The S.I.F. numbers that Q_SIF lists for the print.
std::vector<std::string> Sifs(TF_CertificadoInspecao& form) {
  std::vector<std::string> sifs;
  form.Q_SIF->Close();
  form.Q_SIF->Open();
  for (form.Q_SIF->First(); !form.Q_SIF->Eof(); form.Q_SIF->Next())
    sifs.push_back(form.Q_SIF->FieldByName("SIF").AsString());
  return sifs;
}

struct Contexto {
  int r;                    // the row the report stands on
  double peso, quantidade;  // the totals the block prints
  std::vector<std::string> sifs;
};

//! Adds colunaInicial to the columns of cs.
void Soma(Pagina& p, std::vector<Cel> cs) {
  for (Cel& c : cs) p.push_back({c.linha, c.coluna + kColuna, c.texto});
}

// --- Sorvela certificate -------------------------------------------------------------

// Eleven rows and a memo of two slices: page 1 with ten rows, the block read
// from row 11 and "CONTINUA..." on the last row's line; page 2 with row 11,
// "FINALIZADO   ", the separator, the memo's slices and the block.
TEST(PosicoesMetodoForm, SorvelaCertificateBothBillingMethods) {
  struct Caso {
    const char* nome;
    bool metodoC;
    int idc;  // IMPRIME_DADOS_CERTIFICADO
  };
  for (const Caso& c : {Caso{"other billing, IDC 1", false, 1}, Caso{"METODO_C, IDC 0", true, 0},
                        Caso{"METODO_C, IDC 1", true, 1}, Caso{"other billing, IDC 0", false, 0}}) {
    Posicoes p(11, {{"OBSERVACAO_CERTIFICADO", "'" + kObservacaoLinha + "' || NR"}});
    TF_CertificadoInspecao& form = *p.f.form;
    p.f.MetodoC(c.metodoC);
    p.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V",
                 {{"V", core::Variant(c.idc)}});
    form.colunaInicial = kColuna;
    form.totalPeso = kTotalPeso;
    form.totalQuantidade = kTotalQuantidade;
    form.consignatarioAnterior = kAnterior;
    form.destinoAnterior = "DESTINO ANTERIOR";
    form.edObsGeral->SetText(kObsGeral);
    form.Memo1->SetText(kMemo);
    ASSERT_EQ(p.Imprime("ex_impressao_certificado_sanitario_sorvela"), "") << c.nome;
    ASSERT_EQ(p.Paginas(), 2) << c.nome;
    const std::vector<std::string> sifs = Sifs(form);
    ASSERT_FALSE(sifs.empty());
    const int s = c.metodoC ? -10 : 0;
    const bool idc = c.idc == 1;
    const auto bloco = [&](Pagina& pg, int r, int k) {
      // Under "METODO_C" the totals are the page's sums the layout wrote into the form.
      const double peso = c.metodoC ? 1234.5 * k : kTotalPeso, qtd = c.metodoC ? 12.0 * k : kTotalQuantidade;
      if (c.metodoC) {
        const std::string obs = kObservacaoLinha + std::to_string(r);
        Soma(pg, {{22, 80, "Totais"},
                  {22, 88, Direita(Numero(peso, 3), 15)},
                  {22, 107, Direita(Numero(qtd, 2), 12)},
                  {23, 25, V("NOTAS", r)},
                  {23, 75, F::kSerie},
                  {23, 129, F::kGraus},
                  {24, 5, kObsGeral},
                  {25, 28, V("PONTO_EMBARQUE", r)},
                  {25, 92, V("REMETENTE", r)},
                  {26, 27, "SORVELA"},
                  {26, 96, V("CONSIGNATARIO", 1)},
                  {27, 36, V("ESTABELECIMENTO_ORIGEM", r)},
                  {27, 93, V("EMBARCADOR", r)},
                  {27, 52, "S.I.F."},
                  {28, 27, V("MEIO_TRANSPORTE", r)},
                  {28, 88, V("DESTINO", r)},
                  {29, 74, obs.substr(0, 82)},
                  {30, 74, obs.substr(82, 82)},
                  {29, 39, F::kHora},
                  {30, 20, V("NUMERO_LACRE", r)},
                  {31, 93, F::kVias}});
        for (size_t i = 0; i < sifs.size(); ++i)
          Soma(pg, {{27, 58 + 5 * static_cast<int>(i), " " + sifs[i]}});
        if (idc)
          Soma(pg, {{26, 37, kEmpresaCidade},
                    {28, 47, "S.I.F. " + V("SIF", r)},
                    {34, 84, F::kDiaEmissao},
                    {34, 96, F::kMesEmissao},
                    {34, 125, F::kAnoEmissao}});
        else
          Soma(pg, {{33, 71, kEmpresaCidade},
                    {33, 109, F::kDiaEmissao},
                    {33, 121, F::kMesEmissao},
                    {33, 150, F::kAnoEmissao}});
      } else {
        Soma(pg, {{23, 77, Direita(Numero(peso, 3), 15)},
                  {23, 97, Direita(Numero(qtd, 2), 10)},
                  {23, 30, V("NOTAS", r)},
                  {23, 60, F::kSerie},
                  {23, 113, F::kGraus},
                  {25, 15, kObsGeral},
                  {27, 33, V("MARCA", r)},
                  {27, 103, kAnterior},
                  {29, 96, V("DESTINO", r)},
                  {30, 47, F::kHora},
                  {30, 100, V("NUMERO_LACRE", r)},
                  {31, 87, F::kVias},
                  {34, 94, F::kDiaEmissao},
                  {34, 106, F::kMesEmissao},
                  {34, 135, F::kAnoEmissao}});
        for (size_t i = 0; i < sifs.size(); ++i)
          Soma(pg, {{28, 52 + 5 * static_cast<int>(i), " " + sifs[i]}});
        if (idc)
          Soma(pg, {{26, 37, kEmpresaCidade},
                    {26, 103, kEmpresaNome},
                    {28, 47, "S.I.F. " + V("SIF", r)},
                    {28, 103, kEmpresaNome},
                    {29, 39, "Rodoviário - " + V("MEIO_TRANSPORTE", r)}});
        else
          Soma(pg, {{29, 35, V("MEIO_TRANSPORTE", r)}, {34, 55, kEmpresaCidade}});
      }
    };
    const auto produto = [&](Pagina& pg, int linha, int r) {
      pg.insert(pg.end(), {{linha, 20 + s, V("DESCRICAO", r)},
                           {linha, 98 + s, Direita(Numero(1234.5, 3), 15)},
                           {linha, 117 + s, Direita(Numero(12, 2), 12)},
                           {linha, 137 + s, V("NATUREZA_VOLUME", r)}});
    };
    Pagina primeira;
    for (int r = 1; r <= 10; ++r) produto(primeira, 11 + r, r);
    bloco(primeira, 11, 10);
    primeira.push_back({21, 140 + s, "CONTINUA..."});
    ConferePagina(p.Escritas(), 1, primeira, c.nome);
    Pagina ultima;
    produto(ultima, 12, 11);
    ultima.push_back({12, 140 + s, "FINALIZADO   "});
    ultima.push_back({13, 15 + s, std::string(89, '*')});
    ultima.push_back({14, 15 + s, kMemo.substr(0, 126)});
    ultima.push_back({15, 15 + s, kMemo.substr(126)});
    bloco(ultima, 11, 1);
    ConferePagina(p.Escritas(), 2, ultima, c.nome);
  }
}

// --- Guides ----------------------------------------------------------------------------

//! The guide blocks of the form outside "METODO_C", at row r: the first
//! (ImprimeDadosGuia) or the second (ImprimeDadosGuia2), whose embarkation
//! point to seal number lie two lines lower.
void DadosGuiaOutroMetodo(Pagina& p, int r, const std::vector<std::string>& sifs, bool guia2) {
  const int d = guia2 ? 2 : 0;
  Soma(p, {{23, 25, V("NOTAS", r)},
           {23, guia2 ? 49 : 55, F::kSerie},
           {23, 71, Direita(Numero(kTotalPeso, 3), 15)},
           {23, 92, Direita(Numero(kTotalQuantidade, 2), 9)},
           {23, 107, F::kGraus},
           {24 + d, 31, V("PONTO_EMBARQUE", r)},
           {24 + d, 95, V("REMETENTE", r)},
           {25 + d, 28, V("MARCA", r)},
           {25 + d, 98, kAnterior},
           {26 + d, guia2 ? 52 : 45, "S.I.F."},
           {26 + d, 97, V("EMBARCADOR", r)},
           {27 + d, 30, V("MEIO_TRANSPORTE", r)},
           {27 + d, 92, V("DESTINO", r)},
           {28 + d, 96, V("NUMERO_LACRE", r)},
           {guia2 ? 31 : 28, 40, F::kHora},
           {guia2 ? 32 : 29, 75, F::kVias},
           {33, 45, Direita(V("CIDADE", r), 24)},
           {33, 86, F::kDiaHoje},
           {33, 96, F::kMesHoje},
           {34, 125, F::kAnoHoje}});
  for (size_t i = 0; i < sifs.size(); ++i)
    Soma(p, {{26 + d, (guia2 ? 58 : 50) + 5 * static_cast<int>(i), " " + sifs[i]}});
}
void DadosGuia(Pagina& p, int r, const std::vector<std::string>& sifs) {
  DadosGuiaOutroMetodo(p, r, sifs, false);
}
void DadosGuia2(Pagina& p, int r, const std::vector<std::string>& sifs) {
  DadosGuiaOutroMetodo(p, r, sifs, true);
}
void DadosGuiaCurto(Pagina& p, int r, const std::vector<std::string>&) {
  Soma(p, {{22, 25, V("NOTAS", r)},
           {22, 49, F::kSerie},
           {22, 71, Direita(Numero(kTotalPeso, 3), 15)},
           {22, 92, Direita(Numero(kTotalQuantidade, 2), 9)},
           {22, 107, F::kGraus},
           {25, 31, V("PONTO_EMBARQUE", r)},
           {25, 95, V("REMETENTE", r)},
           {26, 31, "SORVELA"},
           {26, 95, kAnterior},
           {28, 31, V("ESTABELECIMENTO_ORIGEM", r)},
           {28, 95, V("EMBARCADOR", r)},
           {29, 30, V("MEIO_TRANSPORTE", r)},
           {29, 95, V("DESTINO", r)},
           {30, 40, V("HORA_LACRE", r)},
           {31, 40, F::kHora},
           {31, 96, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
           {33, 71, F::kVias},
           {36, 48, Direita(V("CIDADE", r), 24)},
           {36, 92, F::kDiaHoje},
           {36, 104, F::kMesHoje},
           {36, 134, F::kAnoHoje2}});
}
void DadosGuiaCurto2(Pagina& p, int r, const std::vector<std::string>&) {
  Soma(p, {{27, 26, V("NOTAS", r)},
           {27, 53, F::kSerie},
           {27, 80, Direita(Numero(kTotalPeso, 3), 15)},
           {27, 101, Direita(Numero(kTotalQuantidade, 2), 9)},
           {27, 116, F::kGraus},
           {29, 40, V("PONTO_EMBARQUE", r)},
           {29, 104, V("REMETENTE", r)},
           {30, 40, V("MARCA", r)},
           {30, 104, kAnterior},
           {31, 40, V("ESTABELECIMENTO_ORIGEM", r)},
           {31, 104, V("EMBARCADOR", r)},
           {32, 39, V("MEIO_TRANSPORTE", r)},
           {32, 104, V("DESTINO", r)},
           {33, 49, V("HORA_LACRE", r)},
           {33, 49, F::kHora},
           {33, 105, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
           {34, 89, F::kVias},
           {40, 49, Direita(V("CIDADE", r), 24)},
           {40, 99, F::kDiaHoje},
           {40, 113, F::kMesHoje},
           {40, 143, F::kAnoHoje2}});
}

//! The guide blocks under "METODO_C", at row r, after k rows on the page
//! (the sums the layout wrote into the form).
const std::string kObsLinhaSql = "'" + kObservacaoLinha + "' || NR";
void DadosGuiaMetodoC(Pagina& p, int r, int k, const std::vector<std::string>& sifs, bool guia2) {
  const std::string obs = kObservacaoLinha + std::to_string(r);
  Soma(p, {{23, 25, V("NOTAS", r)},
           {23, guia2 ? 49 : 55, F::kSerie},
           {23, 71, Direita(Numero(1234.5 * k, 3), 15)},
           {23, 92, Direita(Numero(12.0 * k, 2), 9)},
           {23, 107, F::kGraus},
           {24 + (guia2 ? 2 : 0), 31, V("PONTO_EMBARQUE", r)},
           {24 + (guia2 ? 2 : 0), 95, V("REMETENTE", r)},
           {25 + (guia2 ? 2 : 0), 28, V("MARCA", r)},
           {25 + (guia2 ? 2 : 0), 98, V("CONSIGNATARIO", 1)},
           {26 + (guia2 ? 2 : 0), 39, V("ESTABELECIMENTO_ORIGEM", r)},
           {26 + (guia2 ? 2 : 0), 97, V("EMBARCADOR", r)},
           {27 + (guia2 ? 2 : 0), 30, V("MEIO_TRANSPORTE", r)},
           {27 + (guia2 ? 2 : 0), 92, V("DESTINO", r)},
           {28 + (guia2 ? 2 : 0), 96, V("NUMERO_LACRE", r)},
           {guia2 ? 31 : 28, 40, F::kHora},
           {guia2 ? 31 : 29, 80, F::kVias},
           {guia2 ? 32 : 30, 15, obs.substr(0, 82)},
           {guia2 ? 33 : 31, 15, obs.substr(82, 82)},
           {guia2 ? 34 : 32, guia2 ? 45 : 25, Direita(V("CIDADE", r), 24)},
           {guia2 ? 34 : 32, guia2 ? 90 : 77, F::kDiaHoje},
           {guia2 ? 34 : 32, guia2 ? 100 : 95, F::kMesHoje},
           {guia2 ? 34 : 32, guia2 ? 130 : 126, F::kAnoHoje}});
  for (size_t i = 0; i < sifs.size(); ++i)
    Soma(p, {{26 + (guia2 ? 2 : 0), 52 + 5 * static_cast<int>(i), "," + sifs[i]}});
}

using Bloco = void (*)(Pagina&, int, const std::vector<std::string>&);

struct Guia {
  const char* nome;
  const char* exportacao;
  int idc;                  // IMPRIME_DADOS_CERTIFICADO (SOMA_FRETE_NOTA stays 0)
  int primeira, porPagina;  // 0 per page: no page break
  int cDescricao, cPeso, cQuantidade, cNatureza, cFecho;
  Bloco bloco;
};

const Guia kGuias[] = {
    {"Quibra guide, full block", "ex_ImpressaoGuiaTransitoQuibra", 0, 11, 12, 10, 68, 92, 108, 8, DadosGuia},
    {"Quibra guide, short block", "ex_ImpressaoGuiaTransitoQuibra", 1, 11, 12, 10, 68, 92, 108, 8,
     DadosGuiaCurto},
    {"Sorvela guide, full block", "ex_impressao_guia_transito_sorvela", 0, 13, 9, 10, 71, 92, 108, 8,
     DadosGuia2},
    {"Sorvela guide, short block", "ex_impressao_guia_transito_sorvela", 1, 13, 9, 10, 71, 92, 108, 8,
     DadosGuiaCurto},
};

Posicoes* Prepara(Posicoes& p, int idc) {
  TF_CertificadoInspecao& form = *p.f.form;
  p.f.MetodoC(false);
  p.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :V, SOMA_FRETE_NOTA = 0",
               {{"V", core::Variant(idc)}});
  form.colunaInicial = kColuna;
  form.totalPeso = kTotalPeso;
  form.totalQuantidade = kTotalQuantidade;
  form.consignatarioAnterior = kAnterior;
  form.destinoAnterior = "DESTINO ANTERIOR";
  return &p;
}

void Produto(Pagina& p, const Guia& g, int linha, int r) {
  p.insert(p.end(), {{linha, g.cDescricao, V("DESCRICAO", r)},
                     {linha, g.cPeso, Direita(Numero(1234.5, 3), 15)},
                     {linha, g.cQuantidade, Direita(Numero(12, 2), 9)},
                     {linha, g.cNatureza, V("NATUREZA_VOLUME", r)}});
}

// One row more than a page holds and a memo of two lines: page 1 with its
// rows and the block read from the row that opens page 2; page 2 with that
// row, the closing line, "OBS : " and the memo lines, and the block.
TEST(PosicoesMetodoForm, QuibraAndSorvelaGuidesFullPageAndLastPage) {
  for (const Guia& g : kGuias) {
    const int n = g.porPagina + 1;
    Posicoes p(n);
    Prepara(p, g.idc);
    p.f.form->Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]);
    ASSERT_EQ(p.Imprime(g.exportacao), "") << g.nome;
    ASSERT_EQ(p.Paginas(), 2) << g.nome;
    const std::vector<std::string> sifs = Sifs(*p.f.form);
    Pagina primeira;
    for (int r = 1; r <= g.porPagina; ++r) Produto(primeira, g, g.primeira + r - 1, r);
    g.bloco(primeira, n, sifs);
    ConferePagina(p.Escritas(), 1, primeira, g.nome);
    Pagina ultima;
    Produto(ultima, g, g.primeira, n);
    ultima.push_back({g.primeira + 1, g.cFecho, std::string(73, '*')});
    ultima.push_back({g.primeira + 2, 6, "OBS : "});
    ultima.push_back({g.primeira + 2, 6, "      " + kLinhas[0]});
    ultima.push_back({g.primeira + 3, 6, "      " + kLinhas[1]});
    g.bloco(ultima, n, sifs);
    ConferePagina(p.Escritas(), 2, ultima, g.nome);
  }
}

// Rows that fill the page exactly and an empty memo: no closing line, no
// second page; the block once, with the last row.
TEST(PosicoesMetodoForm, QuibraAndSorvelaGuidesRowsEndingAtThePagesEnd) {
  for (const Guia& g : kGuias) {
    Posicoes p(g.porPagina);
    Prepara(p, g.idc);
    ASSERT_EQ(p.Imprime(g.exportacao), "") << g.nome;
    ASSERT_EQ(p.Paginas(), 1) << g.nome;
    Pagina pagina;
    for (int r = 1; r <= g.porPagina; ++r) Produto(pagina, g, g.primeira + r - 1, r);
    g.bloco(pagina, g.porPagina, Sifs(*p.f.form));
    ConferePagina(p.Escritas(), 1, pagina, g.nome);
  }
}

// Under "METODO_C" the full blocks print the sums the rows wrote into the
// form, the origin, the S.I.F. list after commas, the row's observation in
// two lines and the city and date at their own places.
TEST(PosicoesMetodoForm, QuibraAndSorvelaGuidesFullBlockUnderMetodoC) {
  struct Caso {
    const char* nome;
    const char* exportacao;
    int primeira, porPagina, cPeso;
    bool guia2;
  };
  for (const Caso& c : {Caso{"Quibra guide", "ex_ImpressaoGuiaTransitoQuibra", 11, 12, 68, false},
                        Caso{"Sorvela guide", "ex_impressao_guia_transito_sorvela", 13, 9, 71, true}}) {
    const Guia g{c.nome, c.exportacao, 0, c.primeira, c.porPagina, 10, c.cPeso, 92, 108, 8, nullptr};
    const int n = g.porPagina + 1;
    Posicoes p(n, {{"OBSERVACAO_CERTIFICADO", kObsLinhaSql}});
    Prepara(p, 0);
    p.f.MetodoC(true);
    p.f.form->Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]);
    ASSERT_EQ(p.Imprime(g.exportacao), "") << g.nome;
    ASSERT_EQ(p.Paginas(), 2) << g.nome;
    const std::vector<std::string> sifs = Sifs(*p.f.form);
    Pagina primeira;
    for (int r = 1; r <= g.porPagina; ++r) Produto(primeira, g, g.primeira + r - 1, r);
    DadosGuiaMetodoC(primeira, n, g.porPagina, sifs, c.guia2);
    ConferePagina(p.Escritas(), 1, primeira, g.nome);
    Pagina ultima;
    Produto(ultima, g, g.primeira, n);
    ultima.push_back({g.primeira + 1, g.cFecho, std::string(73, '*')});
    ultima.push_back({g.primeira + 2, 6, "OBS : "});
    ultima.push_back({g.primeira + 2, 6, "      " + kLinhas[0]});
    ultima.push_back({g.primeira + 3, 6, "      " + kLinhas[1]});
    DadosGuiaMetodoC(ultima, n, 1, sifs, c.guia2);
    ConferePagina(p.Escritas(), 2, ultima, g.nome);
  }
}

// The Nerbasco guide: no page break, the closing line after the rows, the
// memo lines, and its short block once at the end.
TEST(PosicoesMetodoForm, NerbascoGuideOnePage) {
  const Guia g{"Nerbasco guide", "ex_impressao_guia_transito_nerbasco", 1, 15, 0, 7, 80, 101, 117, 6,
               DadosGuiaCurto2};
  Posicoes p(5);
  Prepara(p, g.idc);
  p.f.form->Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]);
  ASSERT_EQ(p.Imprime(g.exportacao), "");
  ASSERT_EQ(p.Paginas(), 1);
  Pagina pagina;
  for (int r = 1; r <= 5; ++r) Produto(pagina, g, 14 + r, r);
  pagina.push_back({20, 6, std::string(73, '*')});
  pagina.push_back({21, 6, "OBS : "});
  pagina.push_back({21, 6, "      " + kLinhas[0]});
  pagina.push_back({22, 6, "      " + kLinhas[1]});
  g.bloco(pagina, 5, {});
  ConferePagina(p.Escritas(), 1, pagina, g.nome);
}

}  // namespace posicoes_metodo_form
