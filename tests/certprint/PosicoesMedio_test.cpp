// Every text of the medium-template pages at its (line, column): a page
// whose rows fill the item area and close it with the data block (and
// "CONTINUA..." where the member prints it), then a last page with one row,
// the closing line, the observation lines and the final block; for every
// member that prints the host's report query, on a report whose every value
// is its own. The guides that replace the report query take the demo load.
#include <gtest/gtest.h>

#include <functional>

#include "Posicoes.h"

namespace posicoes_medio {

using namespace certtest;
namespace F = certtest::Formulario;

const std::string kEmpresaCidade = "Chapecó - SC";               // CIDADE of Q_Empresa
const std::string kEmpresaNome = "Frigorífico Vale Verde Ltda";  // NOME_EMPRESA of Q_Empresa
// Printed after the memo with one blank between, both in kJuntoPedido and in the Calvindo
// certificate's observation. Its 54 characters decide how many slices the joined text fills.
const std::string kPedido =
    "Produto mantido a -18 graus durante todo o transporte.";  // OBSERVACAO_CERTIFICADO of order 2701
//! A memo of one paragraph, 200 characters.
const std::string kMemo =
    "MEMO DO CORPO DO CERTIFICADO COM TEXTO LONGO QUE PASSA DA LARGURA DE UMA FATIA DA AREA DE ITENS E "
    "CONTINUA "
    "NA LINHA SEGUINTE ATE O FIM DESTA FRASE QUE TEM DUZENTOS CARACTERES CONTADOS UM A UM ATE AQUI ONDE "
    "ACABA";
//! A memo of two short lines without blanks (what Justifica leaves as it is).
const std::vector<std::string> kLinhas{"PRIMEIRA-LINHA-DO-MEMO", "SEGUNDA-LINHA-DO-MEMO"};

// The row argument matters. The blocks ask for row 1 where the form keeps the first row's value
// for the whole report, and for row r where it reads the row current when the block is printed.
// Swapping the two would still fit a one-row report, so the two-page tests are what tells them
// apart.
std::string V(const char* coluna, int r) {
  return ValorLinha(coluna, r);
}
// The weight of k rows at 1234.5 each, used both for a single item (k = 1) and for a page total:
// 13 rows make 16048.5. largura must match the field of the member under test, since it goes into
// the expected text.
std::string Peso(int k, int largura = 15) {
  return Direita(Numero(1234.5 * k, 3), largura);
}
// The quantity of k rows at 12 each, so 13 rows make 156. Lumbrava counts 7 per row and builds its
// own text instead.
std::string Qtd(int k, int largura) {
  return Direita(Numero(12.0 * k, 2), largura);
}
// Takes off blanks alone. Carriage returns and line feeds stay, which is why the Calvindo guide's
// slices strip them in a second step.
std::string Trim(std::string s) {
  while (!s.empty() && s.front() == ' ') s.erase(0, 1);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
//! Characters de to ate (1-based, inclusive) of s, as far as s reaches.
std::string Trecho(const std::string& s, size_t de, size_t ate) {
  // The test on de comes first because substr throws when it starts past the end. An end past the
  // text is harmless: on 266 characters, 253 to 378 gives the last 14. de must be at least 1, or
  // de - 1 wraps around.
  return de > s.size() ? "" : s.substr(de - 1, ate - de + 1);
}

// Tells a block whether another page follows. Only the Dramen certificate's block looks at it, to
// leave the totals off a page that continues; the other blocks leave the parameter unnamed.
enum class Onde { Quebra, Final };

//! A member and its two-page shape.
struct Membro {
  // Labels the failure messages, and is also compared in the test to pick out the OrlostaNorte
  // guide, so renaming that entry switches its filter off.
  const char* nome;
  // The export name handed to Imprime, which selects the member that prints.
  const char* exportacao;
  int primeira, porPagina;
  // Adds the expected cells of report row r on the given line of the page.
  std::function<void(Pagina&, int linha, int r)> produto;
  // Adds the data block. r is the report row its values are read from and k the number of rows its
  // totals cover; they differ on a page that breaks, where r is already the next page's row.
  std::function<void(Pagina&, int r, int k, Onde)> bloco;
  std::optional<std::pair<int, int>> continua;  // (line, column) of "CONTINUA..." on page 1
  //! What follows the last row on page 2, from line l on.
  std::function<void(Pagina&, int l)> depois;
  // Sets up the form before printing. It may stay empty, so the test checks it first: calling an
  // empty std::function throws.
  std::function<void(TF_CertificadoInspecao&)> prepara = {};
};

// Builds the row printer for the members that share the four-column layout: description, weight,
// quantity and kind of volume at columns d, p, q and n. The lambda captures by value because the
// parameters are gone by the time it runs. Pradomi and Lumbrava write their own, having a cut
// description or other columns.
auto Produto(int d, int p, int q, int n, int largQ, int largP = 15) {
  return [=](Pagina& pg, int linha, int r) {
    pg.push_back({linha, d, V("DESCRICAO", r)});
    pg.push_back({linha, p, Peso(1, largP)});
    pg.push_back({linha, q, Qtd(1, largQ)});
    pg.push_back({linha, n, V("NATUREZA_VOLUME", r)});
  };
}

//! The slices of the medium template: 1 to w when the trimmed length passes
//! 1, w + 1 to 2w past w, 2w + 1 to 3w past 2w + 1; each trimmed.
std::vector<std::string> Fatias(const std::string& texto, size_t w) {
  // The thresholds use the trimmed length, but the slices are cut from the untrimmed text, so
  // leading blanks would shift every cut without raising the count.
  const size_t l = Trim(texto).size();
  std::vector<std::string> fatias;
  // An empty text, or one of a single character, gives no slice and therefore takes no line on the
  // page.
  if (l > 1) fatias.push_back(Trim(Trecho(texto, 1, w)));
  if (l > w) fatias.push_back(Trim(Trecho(texto, w + 1, 2 * w)));
  // The limit is 2w + 1, not 2w: at width 126 a text of 253 characters still gives two slices, and
  // 254 are needed for the third.
  if (l > 2 * w + 1) fatias.push_back(Trim(Trecho(texto, 2 * w + 1, 3 * w)));
  // Three slices are the most there can be. At width 86 the 266 characters of kJuntoPedido are
  // covered up to 258, and the last 8 are expected nowhere.
  return fatias;
}

// Must stay below kMemo and kPedido: constants of one source file are initialised in the order
// they are written, and this one reads both.
const std::string kJuntoPedido = Trim(kMemo + " " + kPedido);

// The table that drives the two-page test, one entry for each member. A layout change in a member
// needs its numbers changed here, and the OrlostaNorte guide's block is written out a second time
// in the test of its memo lines.
std::vector<Membro> Membros() {
  using P = Pagina;
  // The entries are filled by position, in the order of Membro's fields, so a new field belongs at
  // the end or in every entry.
  return {
      {"Orlosta certificate", "ex_impressao_certificado_sanitario_orlosta", 11, 12,
       Produto(9, 76, 97, 110, 10),
       [](P& p, int r, int k, Onde) {
         // On page 1 this is called with r = 13 and k = 12: invoice, transport, destination and
         // seal come from row 13, while weight and quantity add up the 12 rows printed, 14814 and
         // 144. Sender, consignee and shipper stay those of row 1.
         p.insert(p.end(), {{24, 22, V("NOTAS", r)},
                            {24, 52, F::kSerie},
                            {24, 76, Peso(k)},
                            {24, 97, Qtd(k, 10)},
                            {24, 116, F::kGraus},
                            {26, 86, V("REMETENTE", 1)},
                            {27, 86, V("CONSIGNATARIO", 1)},
                            {28, 86, V("EMBARCADOR", 1)},
                            {29, 29, V("MEIO_TRANSPORTE", r)},
                            {29, 86, V("DESTINO", r)},
                            {30, 30, F::kHora},
                            {30, 86, V("NUMERO_LACRE", r)},
                            {31, 61, F::kVias},
                            {34, 76, F::kDiaHoje},
                            {34, 86, F::kMesHoje},
                            {34, 126, F::kAnoHoje2}});
       },
       std::pair{22, 124},
       [](P& p, int l) {
         p.push_back({l++, 9, std::string(73, '*')});
         for (const std::string& f : Fatias(kMemo, 126)) p.push_back({l++, 9, f});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kMemo); }},
      {"Dramen certificate", "ex_impressao_certificado_sanitario_dramen", 15, 10, Produto(6, 68, 92, 110, 10),
       [](P& p, int r, int k, Onde onde) {
         const std::string remetente = V("SIF_EMPRESA", 1) + " - " + V("REMETENTE", 1);
         p.insert(p.end(), {{25, 22, V("NOTAS", r)},
                            {25, 52, F::kSerie},
                            {27, 90, remetente},
                            {28, 90, V("CONSIGNATARIO", 1)},
                            {28, 28, V("NOME_FANTASIA", r) + " - S.I.F.: " + V("SIF_EMPRESA", r)},
                            {29, 35, V("ESTABELECIMENTO_ORIGEM", r)},
                            {29, 90, remetente},
                            {30, 52, V("PLACA_VEICULO", r)},
                            {30, 90, V("DESTINO", r)},
                            {31, 35, F::kHora},
                            {31, 90, V("NUMERO_LACRE", r)},
                            {33, 71, F::kVias},
                            {35, 54, V("PONTO_EMBARQUE", r).substr(0, 21)},
                            {35, 92, F::kDiaEmissao},
                            {35, 102, F::kMesEmissao},
                            {35, 132, F::kAnoEmissao2}});
         // The totals belong to the last page alone. With one row there, they are 1234.5 and 12;
         // page 1 is expected to show no weight or quantity in its block.
         if (onde == Onde::Final) p.insert(p.end(), {{25, 68, Peso(k)}, {25, 92, Qtd(k, 10)}});
       },
       std::pair{24, 124},
       [](P& p, int l) {
         p.push_back({l++, 6, std::string(73, '*')});
         for (std::string t = kJuntoPedido; Trim(t).size() >= 2; t = t.size() > 126 ? t.substr(126) : "")
           p.push_back({l++, 6, Trim(t.substr(0, 126))});
         p.push_back({l, 6, "Temp.: " + F::kGraus});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kMemo); }},
      {"Dramen Para certificate", "ex_impressao_certificado_sanitario_dramen_para", 15, 14,
       Produto(4, 66, 85, 108, 10),
       [](P& p, int r, int k, Onde) {
         // The row 1 prefix for both name lines, 32 and 34, whichever row the rest of the block is
         // read from.
         const std::string sif = V("SIF_EMPRESA", 1) + " - ";
         p.insert(p.end(), {{30, 23, V("NOTAS", r)},
                            {30, 53, F::kSerie},
                            {30, 66, Peso(k)},
                            {30, 85, Qtd(k, 10)},
                            {32, 88, sif + V("REMETENTE", 1)},
                            {33, 88, V("CONSIGNATARIO", 1)},
                            {34, 36, V("ESTABELECIMENTO_ORIGEM", r)},
                            {34, 88, sif + V("REMETENTE", 1)},
                            {35, 50, V("PLACA_VEICULO", r)},
                            {35, 88, V("DESTINO", r)},
                            {36, 35, F::kHora},
                            {36, 88, V("NUMERO_LACRE", r)},
                            {40, 75, F::kDiaEmissao},
                            {40, 98, F::kMesEmissao},
                            {40, 125, F::kAnoEmissao}});
       },
       std::pair{28, 122},
       [](P& p, int l) {
         p.push_back({l++, 4, std::string(73, '*')});
         for (const std::string& f : Fatias(kJuntoPedido, 126)) p.push_back({l++, 4, f});
         p.push_back({l, 4, "Temp.: " + F::kGraus});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kMemo); }},
      {"Pradomi certificate", "ex_impressao_certificado_sanitario_pradomi", 12, 10,
       [](P& p, int linha, int r) {
         // The description is cut to 50 characters, which from column 4 end at 53, clear of the
         // weight at column 55. Shorter descriptions pass whole, as substr stops at the end of the
         // text.
         p.insert(p.end(), {{linha, 4, V("DESCRICAO", r).substr(0, 50)},
                            {linha, 55, Peso(1, 10)},
                            {linha, 66, Qtd(1, 7)},
                            {linha, 78, V("NATUREZA_VOLUME", r)}});
       },
       [](P& p, int r, int, Onde) {
         p.insert(p.end(), {{24, 12, V("NOTAS", r)},
                            {24, 45, F::kSerie},
                            {24, 75, F::kGraus},
                            {26, 18, V("REMETENTE", 1)},
                            {26, 56, V("CONSIGNATARIO", 1)},
                            {27, 17, "PRADOMI - SIF " + V("SIF", r)},
                            {28, 23, "PRADOMI"},
                            {28, 56, kEmpresaNome},
                            {29, 18, V("PLACA_VEICULO", r)},
                            {29, 53, V("DESTINO", r)},
                            {30, 24, F::kHora},
                            {31, 13, V("NUMERO_LACRE", r)},
                            {32, 55, "3"},
                            {34, 47, V("PONTO_EMBARQUE", r).substr(0, 21)},
                            {34, 66, F::kDiaEmissao},
                            {34, 71, F::kMesEmissao},
                            {34, 89, F::kAnoEmissao2}});
       },
       std::pair{22, 4},
       [](P& p, int l) {
         p.push_back({l++, 3, std::string(90, '*')});
         for (const std::string& f : Fatias(kJuntoPedido, 86)) p.push_back({l++, 4, f});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kMemo); }},
      {"Halvestro guide", "ex_impressao_guia_transito_halvestro", 14, 10, Produto(6, 70, 90, 110, 9),
       [](P& p, int r, int k, Onde) {
         // Sender and shipper follow row r here, unlike most certificates above, while the
         // consignee stays that of row 1. The date cells 14, Novembro and 26 correspond to the
         // DATA_FATURAMENTO of 14/11/2026 that the test writes before printing, so the two must
         // change together.
         p.insert(p.end(), {{24, 25, V("NOTAS", r)},
                            {24, 52, F::kSerie},
                            {24, 70, Peso(k)},
                            {24, 90, Qtd(k, 9)},
                            {24, 110, "Temp.: " + F::kGraus},
                            {27, 31, V("PONTO_EMBARQUE", r).substr(0, 21)},
                            {27, 90, V("REMETENTE", r)},
                            {28, 25, "HALVESTRO - S.I.F.: 6184"},
                            {28, 90, V("CONSIGNATARIO", 1)},
                            {29, 35, V("ESTABELECIMENTO_ORIGEM", r)},
                            {29, 90, V("EMBARCADOR", r)},
                            {30, 50, V("PLACA_VEICULO", r)},
                            {30, 90, V("DESTINO", r)},
                            {31, 39, F::kHora},
                            {31, 90, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
                            {32, 80, "3"},
                            {35, 33, Direita(kEmpresaCidade, 30)},
                            {35, 88, "14"},
                            {35, 99, "Novembro"},
                            {35, 126, "26"}});
       },
       std::nullopt,
       [](P& p, int l) {
         // Moves l to the line after the asterisks; the label on the next statement then leaves l
         // where it is.
         p.push_back({l++, 6, std::string(74, '*')});
         p.push_back({l, 6, "OBS:"});
         for (const std::string& linha : kLinhas) p.push_back({l++, 12, " " + linha});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]); }},
      {"Lumbrava guide", "ex_impressao_guia_transito_lumbrava", 19, 19,
       [](P& p, int linha, int r) {
         // Lumbrava prints EMBALAGEM where the others print NATUREZA_VOLUME, and its quantity is 7
         // a row, not 12, so Qtd cannot be used for it.
         p.insert(p.end(), {{linha, 4, V("DESCRICAO", r)},
                            {linha, 73, Peso(1)},
                            {linha, 95, Direita(Numero(7, 2), 9)},
                            {linha, 115, V("EMBALAGEM", r)}});
       },
       [](P& p, int r, int k, Onde) {
         p.insert(p.end(), {{39, 19, V("NOTAS", r)},
                            {39, 56, F::kSerie},
                            {39, 73, Peso(k)},
                            {39, 95, Direita(Numero(7.0 * k, 2), 10)},
                            {42, 23, V("PONTO_EMBARQUE", r)},
                            {42, 84, V("REMETENTE", 1)},
                            {44, 23, "LUMBRAVA"},
                            {44, 88, V("CONSIGNATARIO", 1)},
                            {46, 33, "S.I.F.: 7351"},
                            {46, 88, V("EMBARCADOR", 1)},
                            {48, 26, V("MEIO_TRANSPORTE", r)},
                            {48, 84, V("DESTINO", r)},
                            {50, 23, F::kHora},
                            {50, 84, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
                            {51, 71, F::kVias},
                            {54, 66, V("CIDADE", r).substr(0, 20)},
                            {54, 97, F::kDiaEmissao},
                            {54, 107, F::kMesEmissao},
                            {54, 127, F::kAnoEmissao}});
       },
       std::nullopt,
       [](P& p, int l) {
         // The asterisks begin at column 2, two columns before the label and six before the memo
         // lines.
         p.push_back({l++, 2, std::string(78, '*')});
         p.push_back({l, 4, "OBS:"});
         for (const std::string& linha : kLinhas) p.push_back({l++, 8, " " + linha});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]); }},
      {"Dramen guide", "ex_impressao_guia_transito_dramen", 15, 10, Produto(6, 70, 90, 110, 9),
       [](P& p, int r, int k, Onde) {
         // The number before sender and shipper is read from row r while the names are those of
         // row 1. On page 1 that joins row 11's number to row 1's name, which is what is expected
         // here.
         p.insert(p.end(), {{25, 22, V("NOTAS", r)},
                            {25, 52, F::kSerie},
                            {25, 70, Peso(k)},
                            {25, 90, Qtd(k, 9)},
                            {25, 110, "Temp.: " + F::kGraus},
                            {27, 90, V("SIF_EMPRESA", r) + " - " + V("REMETENTE", 1)},
                            {28, 25, V("NOME_FANTASIA", r) + " - S.I.F.: " + V("SIF_EMPRESA", r)},
                            {28, 90, V("CONSIGNATARIO", 1)},
                            {29, 35, V("ESTABELECIMENTO_ORIGEM", r)},
                            {29, 90, V("SIF_EMPRESA", r) + " - " + V("EMBARCADOR", 1)},
                            {30, 50, V("PLACA_VEICULO", r)},
                            {30, 90, V("DESTINO", r)},
                            {31, 35, F::kHora},
                            {31, 90, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
                            {35, 54, V("PONTO_EMBARQUE", r).substr(0, 21)},
                            {35, 91, F::kDiaEmissao},
                            {35, 103, F::kMesEmissao},
                            {35, 132, F::kAnoEmissao2}});
       },
       std::nullopt,
       [](P& p, int l) {
         p.push_back({l++, 6, std::string(74, '*')});
         p.push_back({l, 6, "OBS:"});
         for (const std::string& linha : kLinhas) p.push_back({l++, 12, " " + linha});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]); }},
      {"Dramen Para guide", "ex_impressao_guia_transito_dramen_para", 15, 14, Produto(4, 66, 85, 108, 9),
       [](P& p, int r, int k, Onde) {
         // The item quantity is 9 wide but the total is 10 wide. The temperature stands on the
         // totals' line at column 108, under the kind of volume.
         p.insert(p.end(), {{30, 23, V("NOTAS", r)},
                            {30, 53, F::kSerie},
                            {30, 108, "Temp.: " + F::kGraus},
                            {30, 66, Peso(k)},
                            {30, 85, Qtd(k, 10)},
                            {32, 88, V("SIF_EMPRESA", r) + " - " + V("REMETENTE", 1)},
                            {33, 88, V("CONSIGNATARIO", 1)},
                            {34, 90, V("SIF_EMPRESA", r) + " - " + V("EMBARCADOR", 1)},
                            {35, 50, V("PLACA_VEICULO", r)},
                            {35, 88, V("DESTINO", r)},
                            {36, 35, F::kHora},
                            {36, 88, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
                            {40, 75, F::kDiaEmissao},
                            {40, 98, F::kMesEmissao},
                            {40, 125, F::kAnoEmissao}});
       },
       std::nullopt,
       [](P& p, int l) {
         // Same arrangement as the Dramen guide, with the label at column 4 and the memo lines at
         // column 10.
         p.push_back({l++, 4, std::string(74, '*')});
         p.push_back({l, 4, "OBS:"});
         for (const std::string& linha : kLinhas) p.push_back({l++, 10, " " + linha});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText(kLinhas[0] + "\r\n" + kLinhas[1]); }},
      {"OrlostaNorte guide", "ex_impressao_guia_transito_orlostanorte", 11, 12, Produto(9, 76, 97, 110, 10),
       [](P& p, int r, int k, Onde) {
         // The quantity total starts at column 96, one to the left of the item quantities at 97.
         // Sender and shipper are read from row r, the consignee from row 1.
         p.insert(p.end(), {{24, 22, V("NOTAS", r)},
                            {24, 52, F::kSerie},
                            {24, 76, Peso(k)},
                            {24, 96, Qtd(k, 10)},
                            {24, 116, F::kGraus},
                            {26, 86, V("REMETENTE", r)},
                            {27, 86, V("CONSIGNATARIO", 1)},
                            {28, 30, V("ESTABELECIMENTO_ORIGEM", r)},
                            {28, 86, V("EMBARCADOR", r)},
                            {29, 28, V("MEIO_TRANSPORTE", r)},
                            {29, 86, V("DESTINO", r)},
                            {30, 30, F::kHora},
                            {30, 86, V("NUMERO_LACRE", r) + " / S.I.F " + V("SIF", r)},
                            {31, 61, F::kVias},
                            {34, 78, F::kDiaHoje},
                            {34, 88, F::kMesHoje},
                            {34, 128, F::kAnoHoje2}});
       },
       std::nullopt,
       // The memo's lines follow from its own word wrap (the control's width): only
       // their column is pinned here, by the filter below.
       [](P& p, int l) {
         // Only the closing asterisks are expected; l is not advanced because nothing further is
         // added.
         p.push_back({l, 9, std::string(74, '*')});
       },
       [](TF_CertificadoInspecao& f) { f.Memo1->SetText("MEMO"); }},
  };
}

// One row more than a page holds: page 1 with a full item area, its block
// read from the row that opens page 2 (and "CONTINUA..." on its last item
// line where the member prints it); page 2 with that row, the closing line,
// the observation lines and the final block.
TEST(PosicoesMedio, EveryMemberFullPageAndLastPage) {
  // ASSERT_EQ leaves the whole test function, so after a failed print or page count the members
  // further down the table are not run.
  for (const Membro& m : Membros()) {
    // One row over the page capacity is the smallest report that forces a break and still leaves a
    // last page with an item on it.
    const int n = m.porPagina + 1;
    // A new fixture for each member, so that memo and writes of one do not reach the next.
    Posicoes p(n);
    // The billing date of company 1.
    p.f.lib.Exec("UPDATE KAVRO_VEN.PARAMETROS SET DATA_FATURAMENTO = TO_DATE('14/11/2026', 'DD/MM/YYYY')");
    if (m.prepara) m.prepara(*p.f.form);
    // Printing must come before Paginas() and Escritas() are read; an empty result is the expected
    // outcome, and anything else is shown with the member's name.
    ASSERT_EQ(p.Imprime(m.exportacao), "") << m.nome;
    ASSERT_EQ(p.Paginas(), 2) << m.nome;
    Pagina primeira;
    // Row 1 falls on the first item line itself, hence the minus one: for Orlosta rows 1 to 12 lie
    // on 11 to 22.
    for (int r = 1; r <= m.porPagina; ++r) m.produto(primeira, m.primeira + r - 1, r);
    // Values from row n, the one that opens page 2, but totals over the porPagina rows already
    // printed.
    m.bloco(primeira, n, m.porPagina, Onde::Quebra);
    if (m.continua) primeira.push_back({m.continua->first, m.continua->second, "CONTINUA..."});
    ConferePagina(p.Escritas(), 1, primeira, m.nome);

    Pagina ultima;
    m.produto(ultima, m.primeira, n);
    m.depois(ultima, m.primeira + 1);
    // The count is 1 and not n, because the totals start again on each page.
    m.bloco(ultima, n, 1, Onde::Final);
    // A copy, so that texts can be taken out for one member before the comparison.
    std::vector<print::CharPrintWrite> escritas = p.Escritas();
    if (std::string(m.nome) == "OrlostaNorte guide")
      std::erase_if(escritas, [&](const print::CharPrintWrite& w) {
        return w.page == 2 && w.column == 9 && w.line > m.primeira + 1 && w.line < 24;
      });
    ConferePagina(escritas, 2, ultima, m.nome);
  }
}

}  // namespace posicoes_medio

namespace posicoes_medio {

// --- The Orlosta guide, on its own statement over the load ----------------------------

//! The demo load's order 2701 with n products of its own (codes 2801 on,
//! 1234,5 kg and 12 boxes each) and the company, client and load holding
//! values of their own; order 2702's invoice without items.
void CargaPropria(Posicoes& p, int n) {
  // Every value written here appears literally in the expected pages below, so a change of wording
  // must be made in both places.
  auto& lib = p.f.lib;
  // Clears the items of all invoices before inserting, so that the page counts depend on n alone.
  lib.Exec("DELETE FROM KAVRO_VEN.ITEM_SAIDA_PRODUTO");
  lib.Exec(
      "UPDATE KAVRO_FIS.EMPRESA SET RAZAO_SOCIAL = 'RAZAO SOCIAL DA EMPRESA EMITENTE FRIGORIFICO LTDA', "
      "CIDADE = 'CIDADE DA EMPRESA EMITENTE', ESTABELECIMENTO_ORIGEM = 'ESTABELECIMENTO DE ORIGEM DA "
      "EMPRESA' "
      "WHERE CODIGO_EMPRESA = 1");
  lib.Exec(
      "UPDATE KAVRO_FIN.CLIENTE SET RAZAO_SOCIAL = 'CONSIGNATARIO CLIENTE DO PLANALTO COMERCIO LTDA', "
      "CIDADE = 'CIDADE DO CLIENTE DESTINO' WHERE CODIGO_CLIENTE = 2701");
  lib.Exec(
      "UPDATE KAVRO_VEN.ROMANEIO SET NUMERO_LACRE = 'LACRE-DO-ROMANEIO-004512' WHERE SEQUENCIAL_ROMANEIO = "
      "2701");
  for (int i = 1; i <= n; ++i) {
    // One number serves as product, product code and item: i = 1 gives 2801 in all three.
    // DuasNotas relies on this to divide the items by their number.
    const oradb::Binds b{{"P", core::Variant(2800 + i)}};
    lib.Exec(
        "INSERT INTO KAVRO_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
        "DESCRICAO_CERTIFICADO, "
        "ESPECIE_VOLUME, COMESTIVEL, SIF) VALUES (:P, :P, 'CORTE', 'DESCRICAO CERTIFICADO DO PRODUTO ' || :P "
        "|| "
        "' CORTE ESPECIAL', 'ESPECIE ' || :P, 1, 1234)",
        b);
    // All items go to invoice record 2701. The weight and quantity are those that Peso(1) and
    // Qtd(1) expect.
    lib.Exec(
        "INSERT INTO KAVRO_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
        "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (:P, 2701, :P, 12, 1234.5)",
        b);
  }
}

// The first column of the first row as text. The statement has to return a row, because at()
// throws on an empty result.
std::string Consulta(Posicoes& p, const std::string& sql) {
  return p.f.lib.Exec(sql).rows.at(0).at(0).AsString();
}

// Sixteen rows and a short memo (two reserved lines): page 1 with 13 rows,
// the '*' row and the "Obs:" line, and the block read from row 14; page 2
// with three rows, the observation again and lines of 'X' to the end of the
// item area, and the final block; with and without "DIVERSOS".
TEST(PosicoesMedio, OrlostaGuideReservedLinesFillingAndBlockWithAndWithoutDiversos) {
  const std::string memo = "OBSERVACAO CURTA DA GUIA DE TRANSITO ORLOSTA";
  // The second pass differs only in the form's selection fields, and each pass builds its own
  // fixture and load.
  for (bool diversos : {false, true}) {
    const std::string caso = diversos ? "DIVERSOS" : "one consignee";
    Posicoes p(1);
    CargaPropria(p, 16);
    TF_CertificadoInspecao& form = *p.f.form;
    form.Memo1->SetText(memo);
    if (diversos) {
      // Two selected orders together with an earlier consignee and destination that differ from
      // the current ones; in this state the expected texts become "DIVERSOS".
      form.quantidadeSelecionada = 2;
      form.consignatarioAnterior = "OUTRO CONSIGNATARIO";
      form.destinoAnterior = "OUTRO DESTINO";
    }
    ASSERT_EQ(p.Imprime("ex_impressao_guia_transito_orlosta"), "") << caso;
    ASSERT_EQ(p.Paginas(), 2) << caso;
    // Asks the database with the same function and wording as the expected text, so the demo
    // load's vehicle does not have to be written out here.
    const std::string meio = Consulta(
        p,
        "SELECT SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(CODIGO_VEICULO),1,100)||' PLACA: '||PLACA_VEICULO "
        "FROM KAVRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 2701");
    const std::string empresa = "RAZAO SOCIAL DA EMPRESA EMITENTE FRIGORIFICO LTDA";
    const auto produto = [](Pagina& pg, int linha, int i) {
      const std::string codigo = std::to_string(2800 + i);
      pg.insert(pg.end(), {{linha, 5, "DESCRICAO CERTIFICADO DO PRODUTO " + codigo + " CORTE ESPECIAL"},
                           {linha, 76, Peso(1)},
                           {linha, 96, Qtd(1, 9)},
                           {linha, 115, "ESPECIE " + codigo}});
    };
    // Takes only the row count, since all products share one order and the other values do not
    // vary by row. Totals are 16048.5 and 156 for 13 rows, 3703.5 and 36 for 3. "DIVERSOS" stands
    // at column 86 for the destination, the city at 84.
    const auto bloco = [&](Pagina& pg, int k) {
      pg.insert(pg.end(),
                {{27, 18, "1501"},
                 {27, 58, F::kSerie},
                 {27, 76, Peso(k)},
                 {27, 96, Qtd(k, 9)},
                 {27, 122, F::kGraus},
                 {29, 28, "CIDADE DA EMPRESA EMITENTE - SC"},
                 {29, 84, empresa},
                 {31, 28, "CARIMBO OFICIAL"},
                 {31, 84, diversos ? "DIVERSOS" : "CONSIGNATARIO CLIENTE DO PLANALTO COMERCIO LTDA"},
                 {32, 35, "ESTABELECIMENTO DE ORIGEM DA EMPRESA"},
                 {32, 86, empresa},
                 {34, 33, meio},
                 diversos ? Cel{34, 86, "DIVERSOS"} : Cel{34, 84, "CIDADE DO CLIENTE DESTINO - SC"},
                 {35, 35, F::kHora},
                 {35, 84, "LACRE-DO-ROMANEIO-004512 / S.I.F 1234"},
                 {37, 74, F::kVias},
                 {39, 72, "CIDADE DA EMPRESA EMITENTE"},
                 {39, 98, F::kDiaEmissao},
                 {39, 110, F::kMesEmissao},
                 {39, 128, F::kAnoEmissao}});
    };
    // The label and memo make 48 characters, and 78 of 'X' fill the line up to 126.
    const std::string obs = CompletaCom("Obs:" + memo, 126, 'X');
    Pagina primeira;
    for (int i = 1; i <= 13; ++i) produto(primeira, 11 + i, i);
    primeira.push_back({25, 5, std::string(126, '*')});
    primeira.push_back({26, 5, obs});
    bloco(primeira, 13);
    ConferePagina(p.Escritas(), 1, primeira, caso);
    Pagina ultima;
    for (int i = 14; i <= 16; ++i) produto(ultima, i - 2, i);
    ultima.push_back({15, 5, std::string(126, '*')});
    ultima.push_back({16, 5, obs});
    // Ten filled lines, 17 to 26, close the area down to the block.
    for (int l = 17; l <= 26; ++l) ultima.push_back({l, 5, std::string(126, 'X')});
    bloco(ultima, 3);
    ConferePagina(p.Escritas(), 2, ultima, caso);
  }
}

}  // namespace posicoes_medio

namespace posicoes_medio {

// --- The members that print one invoice after the other --------------------------------

//! CargaPropria with 18 products: 2801 to 2816 on invoice 1501 (order 2701,
//! client 2701), 2817 and 2818 on invoice 1502 (order 2702, client 2702).
void DuasNotas(Posicoes& p) {
  // Has to come first: it deletes all items and inserts the 18 that the next statement divides.
  CargaPropria(p, 18);
  p.f.lib.Exec(
      "UPDATE KAVRO_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_NOTA_SAIDA = 2702 WHERE SEQUENCIAL_ITEM_SAIDA > "
      "2816");
  p.f.lib.Exec(
      "UPDATE KAVRO_FIN.CLIENTE SET RAZAO_SOCIAL = 'CONSIGNATARIO CLIENTE DO LITORAL DISTRIBUIDORA SA', "
      "CIDADE = 'CIDADE DO SEGUNDO CLIENTE' WHERE CODIGO_CLIENTE = 2702");
  p.f.Pedidos({2701, 2702});
  // One selected order, which keeps the single-consignee case. A test for "DIVERSOS" must set its
  // own values after this call.
  p.f.form->quantidadeSelecionada = 1;
}

// This and the next constants repeat the texts written by CargaPropria and DuasNotas.
const std::string kEmpresa = "RAZAO SOCIAL DA EMPRESA EMITENTE FRIGORIFICO LTDA";
const std::string kCliente1 = "CONSIGNATARIO CLIENTE DO PLANALTO COMERCIO LTDA";
const std::string kDestino1 = "CIDADE DO CLIENTE DESTINO - SC", kDestino2 = "CIDADE DO SEGUNDO CLIENTE - SC";
const std::string kLacre = "LACRE-DO-ROMANEIO-004512";
std::string DescricaoProduto(int i) {
  return "DESCRICAO CERTIFICADO DO PRODUTO " + std::to_string(2800 + i) + " CORTE ESPECIAL";
}
std::string Especie(int i) {
  return "ESPECIE " + std::to_string(2800 + i);
}
// The limit of 16 mirrors the item number 2816 in DuasNotas.
std::string Nota(int i) {
  return i <= 16 ? "1501" : "1502";
}
std::string DestinoDe(int i) {
  return i <= 16 ? kDestino1 : kDestino2;
}
// Reads the load of order 2701 alone; the same text is expected in the blocks of both invoices.
std::string Meio(Posicoes& p) {
  return Consulta(
      p,
      "SELECT SUBSTR(KAVRO_FRO.DESCRICAO_EQUIPAMENTO(CODIGO_VEICULO),1,100)||' PLACA: '||PLACA_VEICULO "
      "FROM KAVRO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 2701");
}

//! The block of the certificates printed invoice after invoice at row i,
//! after k rows, with the invoice number nota, the quantity total at column
//! cQuantidade and the date (day, month name, year).
void BlocoPorNota(Pagina& pg, const std::string& meio, int i, int k, const std::string& nota, int cQuantidade,
                  const std::vector<std::string>& data) {
  // Row i decides only the destination; the consignee stays kCliente1 for either invoice. The
  // invoice number is a separate argument because a block closing an invoice shows the old number
  // beside the next row's destination. data needs three entries, as the index is not checked.
  pg.insert(pg.end(), {{24, 22, nota},
                       {24, 52, F::kSerie},
                       {24, 76, Peso(k)},
                       {24, cQuantidade, Qtd(k, 10)},
                       {24, 116, F::kGraus},
                       {26, 86, kEmpresa},
                       {27, 86, kCliente1},
                       {28, 86, kEmpresa},
                       {29, 29, meio},
                       {29, 86, DestinoDe(i)},
                       {30, 30, F::kHora},
                       {30, 86, kLacre},
                       {31, 61, F::kVias},
                       {34, 76, data[0]},
                       {34, 86, data[1]},
                       {34, 126, data[2]}});
}

// 18 rows on two invoices (16 and 2): page 1 with 12 rows, the block read
// from row 13 and "CONTINUA..."; page 2 with the invoice's other 4 rows and
// the block of the invoice that ends (its number, the next invoice's row);
// page 3 with the second invoice, the closing line, the memo's slices and the
// final block.
TEST(PosicoesMedio, OrlostaNorteCertificateInvoiceAfterInvoice) {
  Posicoes p(1);
  DuasNotas(p);
  p.f.form->Memo1->SetText(kMemo);
  ASSERT_EQ(p.Imprime("ex_impressao_certificado_sanitario_orlostanorte", true), "");
  ASSERT_EQ(p.Paginas(), 3);
  const std::string meio = Meio(p);
  const auto linha = [&](Pagina& pg, int l, int i) {
    pg.insert(pg.end(),
              {{l, 9, DescricaoProduto(i)}, {l, 76, Peso(1)}, {l, 97, Qtd(1, 10)}, {l, 110, Especie(i)}});
  };
  // The total's column is 96 although the item quantities stand at 97.
  const auto bloco = [&](Pagina& pg, int i, int k, const std::string& nota) {
    BlocoPorNota(pg, meio, i, k, nota, 96, {F::kDiaHoje, F::kMesHoje, F::kAnoHoje2});
  };
  Pagina p1, p2, p3;
  for (int i = 1; i <= 12; ++i) linha(p1, 10 + i, i);
  // Row 13 still belongs to invoice 1501, so this break comes from the full page and not from a
  // change of invoice.
  bloco(p1, 13, 12, Nota(13));
  p1.push_back({22, 124, "CONTINUA..."});
  ConferePagina(p.Escritas(), 1, p1, "page of 12 rows");
  for (int i = 13; i <= 16; ++i) linha(p2, i - 2, i);
  // Row 17 gives the destination of the second client while the number stays 1501. The totals
  // cover rows 13 to 16: 4938 and 48. No asterisks or memo are expected here, as those come only
  // after the last row.
  bloco(p2, 17, 4, "1501");
  ConferePagina(p.Escritas(), 2, p2, "the end of invoice 1501");
  linha(p3, 11, 17);
  linha(p3, 12, 18);
  p3.push_back({13, 9, std::string(73, '*')});
  int l = 14;
  for (const std::string& f : Fatias(kMemo, 126)) p3.push_back({l++, 9, f});
  bloco(p3, 18, 2, "1502");
  ConferePagina(p.Escritas(), 3, p3, "invoice 1502");
}

// The same rows: after the 10th row of a page the two reserved lines (the
// '*' row and the observation); after an invoice's last row the observation
// again and 'X' lines to the end of the item area; a full page closed with
// "CONTINUA..." on line 23; an invoice change with the ending invoice's number.
TEST(PosicoesMedio, CalvindoCertificateReservedObservationLinesAndInvoiceBreaks) {
  Posicoes p(1);
  DuasNotas(p);
  const std::string memo = "MEMO CURTO";
  p.f.form->Memo1->SetText(memo);
  ASSERT_EQ(p.Imprime("ex_impressao_certificado_sanitario_calvindo", true), "");
  ASSERT_EQ(p.Paginas(), 3);
  const std::string meio = Meio(p);
  const auto linha = [&](Pagina& pg, int l, int i) {
    pg.insert(pg.end(),
              {{l, 9, DescricaoProduto(i)}, {l, 76, Peso(1)}, {l, 97, Qtd(1, 10)}, {l, 110, Especie(i)}});
  };
  // Unlike the OrlostaNorte certificate, the total is at column 97 and the date is the issue date.
  const auto bloco = [&](Pagina& pg, int i, int k, const std::string& nota) {
    BlocoPorNota(pg, meio, i, k, nota, 97, {F::kDiaEmissao, F::kMesEmissao, F::kAnoEmissao2});
  };

  // The observation of an order's row: the memo and the order's certificate observation.
  const std::string obs2701 = CompletaCom("Obs:" + memo + " " + kPedido, 126, 'X');
  const auto observacao = [](Pagina& pg, int de, const std::string& obs) {
    pg.push_back({de, 9, std::string(126, '*')});
    pg.push_back({de + 1, 9, obs});
    for (int l = de + 2; l <= 22; ++l) pg.push_back({l, 9, std::string(126, 'X')});
  };
  Pagina p1, p2, p3;
  for (int i = 1; i <= 10; ++i) linha(p1, 10 + i, i);
  observacao(p1, 21, obs2701);
  bloco(p1, 11, 10, "1501");
  p1.push_back({23, 124, "CONTINUA..."});
  ConferePagina(p.Escritas(), 1, p1, "page 1");
  for (int i = 11; i <= 16; ++i) linha(p2, i, i);
  observacao(p2, 17, obs2701);
  // Six rows of invoice 1501, 7407 and 72, again with the destination of row 17.
  bloco(p2, 17, 6, "1501");
  ConferePagina(p.Escritas(), 2, p2, "page 2");
  linha(p3, 11, 17);
  linha(p3, 12, 18);
  observacao(p3, 13, obs2701);  // built again from the last row of invoice 1501
  bloco(p3, 18, 2, "1502");
  ConferePagina(p.Escritas(), 3, p3, "page 3");
}

// The Calvindo guide with an empty memo: 15 rows and the page block read
// from row 16; row 16 and the block of the invoice that ends; the second
// invoice, the closing line and the final page block; with and without
// "DIVERSOS".
TEST(PosicoesMedio, CalvindoGuidePageBlockInvoiceBlockAndFinalBlock) {
  for (bool diversos : {false, true}) {
    const std::string caso = diversos ? "DIVERSOS" : "one consignee";
    Posicoes p(1);
    DuasNotas(p);
    TF_CertificadoInspecao& form = *p.f.form;
    // Set after DuasNotas, which puts quantidadeSelecionada back to 1.
    if (diversos) {
      form.quantidadeSelecionada = 2;
      form.consignatarioAnterior = "OUTRO CONSIGNATARIO";
      form.destinoAnterior = "OUTRO DESTINO";
    }
    ASSERT_EQ(p.Imprime("ex_impressao_guia_transito_calvindovindo", true), "") << caso;
    ASSERT_EQ(p.Paginas(), 3) << caso;
    const std::string meio = Meio(p);
    const std::string consignatario = diversos ? "DIVERSOS" : kCliente1;
    const auto linha = [&](Pagina& pg, int l, int i) {
      pg.insert(pg.end(),
                {{l, 5, DescricaoProduto(i)}, {l, 76, Peso(1)}, {l, 96, Qtd(1, 9)}, {l, 115, Especie(i)}});
    };
    const auto blocoPagina = [&](Pagina& pg, int i, int k) {
      pg.insert(pg.end(), {{27, 18, Nota(i)},
                           {27, 58, F::kSerie},
                           {27, 122, F::kGraus},
                           {27, 76, Peso(k)},
                           {27, 96, Qtd(k, 9)},
                           {29, 28, "CIDADE DA EMPRESA EMITENTE - SC"},
                           {29, 84, kEmpresa},
                           {31, 28, "CARIMBO OFICIAL"},
                           {31, 84, consignatario},
                           {32, 35, "ESTABELECIMENTO DE ORIGEM DA EMPRESA"},
                           {32, 86, kEmpresa},
                           {34, 33, meio},
                           diversos ? Cel{34, 86, "DIVERSOS"} : Cel{34, 84, DestinoDe(i)},
                           {35, 35, F::kHora},
                           {35, 84, kLacre + " / S.I.F 1234"},
                           {37, 74, F::kVias},
                           {39, 98, F::kDiaHoje},
                           {39, 110, F::kMesHoje},
                           {39, 128, F::kAnoHoje}});
    };
    Pagina p1, p2, p3;
    for (int i = 1; i <= 15; ++i) linha(p1, 11 + i, i);
    blocoPagina(p1, 16, 15);
    ConferePagina(p.Escritas(), 1, p1, caso + ", page 1");
    linha(p2, 12, 16);
    p2.insert(p2.end(), {{24, 22, "1501"},
                         {24, 52, F::kSerie},
                         {24, 76, Peso(1)},
                         {24, 97, Qtd(1, 10)},
                         {24, 116, F::kGraus},
                         {26, 86, kEmpresa},
                         {27, 86, consignatario},
                         {28, 86, kEmpresa},
                         {29, 29, meio},
                         {29, 86, diversos ? "DIVERSOS" : kDestino2},
                         {30, 30, F::kHora},
                         {30, 86, kLacre},
                         {31, 61, F::kVias},
                         {34, 76, F::kDiaHoje},
                         {34, 86, F::kMesHoje},
                         {34, 126, F::kAnoHoje2}});
    ConferePagina(p.Escritas(), 2, p2, caso + ", page 2");
    linha(p3, 12, 17);
    linha(p3, 13, 18);
    // With an empty memo the asterisks are the last text before the block; no "OBS:" is expected.
    p3.push_back({14, 5, std::string(74, '*')});
    blocoPagina(p3, 18, 2);
    ConferePagina(p.Escritas(), 3, p3, caso + ", page 3");
  }
}

}  // namespace posicoes_medio

namespace posicoes_medio {

//! A memo of n hard lines of 40 characters without blanks (no word wrap
//! breaks them, and Justifica leaves them as they are).
std::vector<std::string> LinhasSemBrancos(int n) {
  // LINHA-1-DO-MEMO- has 16 characters and takes 24 '#' to reach 40; the number keeps the lines
  // distinct, so a missing or swapped line shows.
  std::vector<std::string> linhas;
  for (int i = 1; i <= n; ++i)
    linhas.push_back(CompletaCom("LINHA-" + std::to_string(i) + "-DO-MEMO-", 40, '#'));
  return linhas;
}
// Joins the first n lines with a line break between them and none at the end; n must not exceed
// linhas.size(). Ten lines of 40 make 400 + 9 * 2 = 418 characters.
std::string Junta(const std::vector<std::string>& linhas, size_t n) {
  std::string texto;
  for (size_t i = 0; i < n; ++i) texto += (i ? "\r\n" : "") + linhas[i];
  return texto;
}

// The OrlostaNorte guide's memo lines: the first eight of the memo, each
// after a blank, "OBS:" on the first, from the line after the closing line.
TEST(PosicoesMedio, OrlostaNorteGuideMemoLines) {
  // Nine lines where eight are expected, so the limit itself is tested.
  const std::vector<std::string> linhas = LinhasSemBrancos(9);
  Posicoes p(1);
  p.f.form->Memo1->SetText(Junta(linhas, linhas.size()));
  ASSERT_EQ(p.Imprime("ex_impressao_guia_transito_orlostanorte"), "");
  ASSERT_EQ(p.Paginas(), 1);
  Pagina pagina;
  pagina.insert(pagina.end(), {{11, 9, V("DESCRICAO", 1)},
                               {11, 76, Peso(1)},
                               {11, 97, Qtd(1, 10)},
                               {11, 110, V("NATUREZA_VOLUME", 1)},
                               {12, 9, std::string(74, '*')},
                               {13, 9, "OBS:"}});
  for (int i = 0; i < 8; ++i) pagina.push_back({13 + i, 9, " " + linhas[static_cast<size_t>(i)]});
  pagina.insert(pagina.end(), {{24, 22, V("NOTAS", 1)},
                               {24, 52, F::kSerie},
                               {24, 76, Peso(1)},
                               {24, 96, Qtd(1, 10)},
                               {24, 116, F::kGraus},
                               {26, 86, V("REMETENTE", 1)},
                               {27, 86, V("CONSIGNATARIO", 1)},
                               {28, 30, V("ESTABELECIMENTO_ORIGEM", 1)},
                               {28, 86, V("EMBARCADOR", 1)},
                               {29, 28, V("MEIO_TRANSPORTE", 1)},
                               {29, 86, V("DESTINO", 1)},
                               {30, 30, F::kHora},
                               {30, 86, V("NUMERO_LACRE", 1) + " / S.I.F " + V("SIF", 1)},
                               {31, 61, F::kVias},
                               {34, 78, F::kDiaHoje},
                               {34, 88, F::kMesHoje},
                               {34, 128, F::kAnoHoje2}});
  ConferePagina(p.Escritas(), 1, pagina, "OrlostaNorte guide");
}

// The Calvindo guide's observation: ten memo lines, "OBS:" on the first and
// on the first line of a new page, the memo's text in five slices of 126
// at column 9; the passes after the fifth only take their line.
TEST(PosicoesMedio, CalvindoGuideObservationSlices) {
  // Twelve lines, two more than the memo keeps, so the expected text has to be cut to ten.
  const std::vector<std::string> linhas = LinhasSemBrancos(12);
  Posicoes p(1);
  CargaPropria(p, 2);
  p.f.form->Memo1->SetText(Junta(linhas, linhas.size()));
  ASSERT_EQ(p.Imprime("ex_impressao_guia_transito_calvindovindo", true), "");
  ASSERT_EQ(p.Paginas(), 2);
  // What the memo keeps: its first ten lines.
  const std::string texto = Junta(linhas, 10);
  const auto fatia = [&](size_t de) {
    std::string f = Trim(Trecho(texto, de, de + 125));
    while (!f.empty() && (f.back() == '\r' || f.back() == '\n')) f.pop_back();
    for (char& ch : f)
      if (ch == '\r' || ch == '\n') ch = ' ';
    return f;
  };
  const std::string meio = Meio(p);
  const auto bloco = [&](Pagina& pg, int k) {
    pg.insert(pg.end(), {{27, 18, "1501"},
                         {27, 58, F::kSerie},
                         {27, 122, F::kGraus},
                         {27, 76, Peso(k)},
                         {27, 96, Qtd(k, 9)},
                         {29, 28, "CIDADE DA EMPRESA EMITENTE - SC"},
                         {29, 84, kEmpresa},
                         {31, 28, "CARIMBO OFICIAL"},
                         {31, 84, kCliente1},
                         {32, 35, "ESTABELECIMENTO DE ORIGEM DA EMPRESA"},
                         {32, 86, kEmpresa},
                         {34, 33, meio},
                         {34, 84, kDestino1},
                         {35, 35, F::kHora},
                         {35, 84, kLacre + " / S.I.F 1234"},
                         {37, 74, F::kVias},
                         {39, 98, F::kDiaHoje},
                         {39, 110, F::kMesHoje},
                         {39, 128, F::kAnoHoje}});
  };
  Pagina primeira;
  for (int i = 1; i <= 2; ++i)
    primeira.insert(primeira.end(), {{11 + i, 5, DescricaoProduto(i)},
                                     {11 + i, 76, Peso(1)},
                                     {11 + i, 96, Qtd(1, 9)},
                                     {11 + i, 115, Especie(i)}});
  primeira.push_back({14, 5, std::string(74, '*')});
  primeira.push_back({15, 5, "OBS:"});
  for (int k = 0; k < 5; ++k) primeira.push_back({15 + k, 9, fatia(1 + 126 * static_cast<size_t>(k))});
  bloco(primeira, 2);
  ConferePagina(p.Escritas(), 1, primeira, "Calvindo guide, page 1");
  Pagina segunda{{12, 5, "OBS:"}};
  // No rows were printed on this page, so the totals are those of zero rows, while the other
  // values are still expected in full.
  bloco(segunda, 0);
  ConferePagina(p.Escritas(), 2, segunda, "Calvindo guide, page 2");
}

}  // namespace posicoes_medio
