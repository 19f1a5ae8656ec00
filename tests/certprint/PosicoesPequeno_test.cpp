// Every text of the small-template pages at its (line, column): the product
// lines, the page's data block, "CONTINUA...", the observation slices and
// fill lines (or the closing line and memo lines), page after page, for
// every member and page shape, on a report whose every value is its own.
#include <gtest/gtest.h>

#include <functional>

#include "Posicoes.h"

namespace posicoes_pequeno {

using namespace certtest;
namespace F = certtest::Formulario;

const std::string kEmpresaCidade = "Chapecó - SC";  // CIDADE of Q_Empresa
const std::string kObsGeral = "OBSERVACAO GERAL DA CARGA";
// The memo is 146 characters long. With "OBS: " and the texts joined to it, it comes to 232 or 230
// characters, which makes two slices at the widths 125 to 132. For the Brintova members, which
// join nothing else, it comes to 151, one more than their width of 150, so the second slice starts
// with a single character of text. A change to its length can change the number of slices and of
// fill lines the pages expect.
const std::string kMemo =
    "MEMO DO CORPO DO CERTIFICADO COM TEXTO LONGO QUE PASSA DA LARGURA DE UMA FATIA DA AREA DE ITENS E "
    "CONTINUA "
    "NA LINHA SEGUINTE ATE O FIM DESTA FRASE";
const std::string kPedido = "Produto mantido a -18 graus durante todo o transporte.";  // DBMemo1, order 2701
// The Cassilandia test joins these two with a line break and expects each on its own page line,
// whereas kMemo has no break and is cut by width alone.
const std::vector<std::string> kMemoLinhas{"PRIMEIRA LINHA DO MEMO", "SEGUNDA LINHA DO MEMO"};

//! The source of an item of a data block.
enum class Item {
  Notas,
  Serie,
  Peso,
  Qtd3,
  Qtd2,
  Graus,
  Ponto,
  // The Ref items take the value of row 1 whatever page they print on; the Linha items take the
  // row r given to Texto. In a block read from row 11, RemetenteRef expects the sender of row 1
  // and RemetenteLinha the sender of row 11. With the transfer tab ticked, both expect the same
  // text.
  RemetenteRef,
  RemetenteLinha,
  Marca,
  ConsignatarioRef,
  Consignatario34,
  Origem,
  EmbarcadorRef,
  EmbarcadorLinha,
  Rodoviario,
  RodoviarioSo,
  Meio,
  Destino,
  Hora,
  Lacre,
  Vias,
  CidadeVirgula,
  Cidade24,
  EmpresaVirgula30,
  DiaEmissao,
  MesEmissao,
  AnoEmissao2,
  AnoEmissao4,
  DiaHoje,
  MesHoje,
  AnoHoje2,
  EmbarcadorSo,         // the reference shipper, whether the transfer tab is ticked or not
  ConsignatarioEdit34,  // the reference consignee whole, or the override's first 34 characters
};

// The overrides of the form, when a print uses them with the transfer tab ticked.
const std::string kNotas = "NOTAS DIGITADAS NO FORMULARIO 1501 A 1502";
// Fifty characters, so that the cut at 34 shows: the shortened items expect it to end in "NO
// FORMULAR".
const std::string kConsignatario = "CONSIGNATARIO DIGITADO NO FORMULARIO COMERCIO LTDA";
const std::string kDestino = "DESTINO DIGITADO NO FORMULARIO - SC";
// Typed into edit_remetente, but no item expects it: with the tab ticked, both sender items expect
// F::kAbaRemetente instead.
const std::string kRemetente = "REMETENTE DIGITADO NO FORMULARIO";
// Expected through EmbarcadorSo alone. The other two shipper items expect the tab's own
// F::kAbaEmbarcador, so the two sources cannot be mistaken for each other.
const std::string kEmbarcador = "EMBARCADOR DIGITADO NO FORMULARIO";

// Line and column are absolute places on the page. Nothing is added to the column, as no test in
// this namespace sets colunaInicial.
struct Posto {
  int linha, coluna;
  Item item;
};

//! What a block prints: at the row r on which the report stands, with the
//! page sums of k rows; with aba, the overrides filled and the transfer tab ticked.
std::string Texto(Item item, int r, int k, bool aba) {
  // Only items that the form can override return here. The rest, such as the series, the sums, the
  // seal and the dates, leave this switch through default and get their usual value from the next
  // one. An override added to the print needs a case here, or the block goes on expecting the
  // report's value.
  if (aba) switch (item) {
      case Item::Notas:
        return kNotas;
      case Item::Ponto:
        return F::kAbaPonto;
      case Item::RemetenteRef:
      case Item::RemetenteLinha:
        return F::kAbaRemetente;
      case Item::Marca:
        return F::kAbaMarca;
      case Item::ConsignatarioRef:
        return kConsignatario;
      case Item::Consignatario34:
      case Item::ConsignatarioEdit34:
        return kConsignatario.substr(0, 34);
      case Item::Origem:
        return F::kAbaOrigem;
      case Item::EmbarcadorRef:
      case Item::EmbarcadorLinha:
        return F::kAbaEmbarcador;
      case Item::EmbarcadorSo:
        return kEmbarcador;
      case Item::Destino:
        return kDestino;
      default:
        break;
    }
  switch (item) {
    case Item::EmbarcadorSo:
      return ValorLinha("EMBARCADOR", 1);
    case Item::ConsignatarioEdit34:
      return ValorLinha("CONSIGNATARIO", 1);
    case Item::Notas:
      return ValorLinha("NOTAS", r);
    case Item::Serie:
      return F::kSerie;
    case Item::Peso:
      // The sum is worked out from k because each row weighs 1234.5 and counts 12. A page of ten
      // rows expects 12345 and 120, and a last page with one row expects 1234.5 and 12: the sums
      // are the page's, not the report's.
      return Direita(Numero(1234.5 * k, 3), 15);
    case Item::Qtd3:
      return Direita(Numero(12.0 * k, 3), 9);
    case Item::Qtd2:
      return Direita(Numero(12.0 * k, 2), 9);
    case Item::Graus:
      return F::kGraus;
    case Item::Ponto:
      return ValorLinha("PONTO_EMBARQUE", r);
    case Item::RemetenteRef:
      return ValorLinha("REMETENTE", 1);
    case Item::RemetenteLinha:
      return ValorLinha("REMETENTE", r);
    case Item::Marca:
      return ValorLinha("MARCA", r);
    case Item::ConsignatarioRef:
      return ValorLinha("CONSIGNATARIO", 1);
    case Item::Consignatario34:
      // The cut applies to the report's value too, unlike ConsignatarioEdit34, which leaves that
      // value whole and shortens only the typed one.
      return ValorLinha("CONSIGNATARIO", 1).substr(0, 34);
    case Item::Origem:
      return ValorLinha("ESTABELECIMENTO_ORIGEM", r);
    case Item::EmbarcadorRef:
      return ValorLinha("EMBARCADOR", 1);
    case Item::EmbarcadorLinha:
      return ValorLinha("EMBARCADOR", r);
    case Item::Rodoviario:
      // The plate comes from row r and is not overridden by the transfer tab. RodoviarioSo is the
      // same word without the plate.
      return "RODOVIARIO - " + ValorLinha("PLACA_VEICULO", r);
    case Item::RodoviarioSo:
      return "RODOVIARIO";
    case Item::Meio:
      return ValorLinha("MEIO_TRANSPORTE", r);
    case Item::Destino:
      return ValorLinha("DESTINO", r);
    case Item::Hora:
      return F::kHora;
    case Item::Lacre:
      return ValorLinha("NUMERO_LACRE", r);
    case Item::Vias:
      return F::kVias;
    case Item::CidadeVirgula:
      // The comma is added before the alignment, so it takes one of the 24 columns and the city
      // ends one column further left than in Cidade24.
      return Direita(ValorLinha("CIDADE", r) + ",", 24);
    case Item::Cidade24:
      return Direita(ValorLinha("CIDADE", r), 24);
    case Item::EmpresaVirgula30:
      return Direita(kEmpresaCidade + ",", 30);
    case Item::DiaEmissao:
      return F::kDiaEmissao;
    case Item::MesEmissao:
      return F::kMesEmissao;
    case Item::AnoEmissao2:
      return F::kAnoEmissao2;
    case Item::AnoEmissao4:
      return F::kAnoEmissao;
    case Item::DiaHoje:
      return F::kDiaHoje;
    case Item::MesHoje:
      return F::kMesHoje;
    case Item::AnoHoje2:
      return F::kAnoHoje2;
  }
  // Each enumerator has its own case above, and the switch has no default, so a compiler that
  // checks enum switches can report a new item left without one. Without that warning, such an
  // item would expect an empty text.
  return "";
}

//! Fills the override edits and ticks the transfer tab.
void Sobrepoe(TF_CertificadoInspecao& form) {
  // Call this before Imprime. Nothing undoes the edits or the tick afterwards; the tests build a
  // new Posicoes for each case instead.
  form.edit_notas->SetText(kNotas);
  form.edit_consignatario->SetText(kConsignatario);
  form.edit_destino->SetText(kDestino);
  form.edit_remetente->SetText(kRemetente);
  form.edit_embarcador->SetText(kEmbarcador);
  form.CheckBox2->SetChecked(true);
}

// Adds to the page and clears nothing, so a caller can put together product lines, a common block
// and extra items with several calls. r picks the row of the values and k the number of rows
// summed; the two are independent, as on a first page, where the block is read from the next
// page's row.
void Bloco(Pagina& pagina, const std::vector<Posto>& postos, int r, int k, bool aba = false) {
  for (const Posto& p : postos) pagina.push_back({p.linha, p.coluna, Texto(p.item, r, k, aba)});
}

//! A member of the small template and one of its page shapes.
struct Membro {
  // The table below fills these fields by position, and many neighbours are plain ints. A field
  // inserted in the middle would shift the values after it, often without a compile error, so add
  // new ones at the end with a default.
  const char* nome;
  const char* exportacao;
  int modeloGuia = 0;
  bool naoComestivel = false;  // order 2703 (inedible products only)
  int primeira, porPagina;     // first item line; product lines per page
  int itens;                   // item lines the observation and fill lines use
  int cDescricao, cPeso, cQuantidade, cNatureza;
  int largQuantidade = 9;  // ",0.00" row quantity, right-aligned
  int largPeso = 15;
  std::optional<Cel> continua;  // its text is "CONTINUA..."
  int cObservacao, largObservacao;
  std::string observacao;  // the joined text before "OBS: "
  std::vector<Posto> bloco;
  //! With the transfer tab ticked: the block, where it differs, and the items it adds.
  std::optional<std::vector<Posto>> blocoAba = std::nullopt;
  // Added to the block instead of replacing it, which saves a second copy of a whole table when
  // the tab brings just one more item.
  std::vector<Posto> soComAba = {};
};

using P = Posto;
using I = Item;

// Data blocks, from the tables of positions and sources.
const std::vector<Posto> kBlocoPelmaroCertificado{
    {24, 20, I::Notas},        {24, 54, I::Serie},         {24, 78, I::Peso},
    {24, 95, I::Qtd3},         {24, 111, I::Graus},        {26, 25, I::Ponto},
    {26, 93, I::RemetenteRef}, {27, 24, I::Marca},         {27, 94, I::ConsignatarioRef},
    {28, 28, I::Origem},       {28, 93, I::EmbarcadorRef}, {29, 25, I::Rodoviario},
    {29, 92, I::Destino},      {30, 29, I::Hora},          {30, 93, I::Lacre},
    {31, 61, I::Vias},         {33, 95, I::DiaEmissao},    {33, 105, I::MesEmissao},
    {33, 134, I::AnoEmissao2}};
const std::vector<Posto> kBlocoPelmaroGuia0{{25, 25, I::Notas},
                                            {25, 57, I::Serie},
                                            {25, 70, I::Peso},
                                            {25, 90, I::Qtd3},
                                            {25, 110, I::Graus},
                                            {27, 32, I::Ponto},
                                            {27, 92, I::RemetenteRef},
                                            {28, 30, I::Marca},
                                            {28, 97, I::ConsignatarioRef},
                                            {29, 37, I::Origem},
                                            {29, 95, I::EmbarcadorLinha},
                                            {30, 30, I::RodoviarioSo},
                                            {30, 55, I::EmbarcadorSo},
                                            {30, 90, I::Destino},
                                            {31, 39, I::Hora},
                                            {31, 92, I::Lacre},
                                            {33, 78, I::Vias},
                                            {35, 50, I::CidadeVirgula},
                                            {35, 95, I::DiaEmissao},
                                            {35, 108, I::MesEmissao},
                                            {35, 134, I::AnoEmissao2}};
const std::vector<Posto> kBlocoPelmaroGuia2{
    {29, 32, I::Notas},        {29, 63, I::Serie},          {29, 70, I::Peso},
    {29, 90, I::Qtd3},         {29, 114, I::Graus},         {31, 27, I::Ponto},
    {31, 98, I::RemetenteRef}, {33, 26, I::Marca},          {33, 103, I::ConsignatarioRef},
    {35, 35, I::Origem},       {35, 102, I::EmbarcadorRef}, {37, 28, I::Rodoviario},
    {37, 97, I::Destino},      {39, 36, I::Hora},           {39, 100, I::Lacre},
    {41, 75, I::Vias},         {49, 50, I::CidadeVirgula},  {49, 92, I::DiaEmissao},
    {49, 103, I::MesEmissao},  {49, 134, I::AnoEmissao2}};
const std::vector<Posto> kBlocoPelvoCertificado{
    {24, 25, I::Notas},        {24, 55, I::Serie},         {24, 75, I::Peso},
    {24, 95, I::Qtd3},         {24, 120, I::Graus},        {26, 25, I::Ponto},
    {26, 87, I::RemetenteRef}, {27, 23, I::Marca},         {27, 89, I::Consignatario34},
    {28, 32, I::Origem},       {28, 88, I::EmbarcadorRef}, {29, 25, I::Rodoviario},
    {29, 84, I::Destino},      {30, 32, I::Hora},          {30, 87, I::Lacre},
    {31, 64, I::Vias},         {34, 87, I::DiaEmissao},    {34, 95, I::MesEmissao},
    {34, 132, I::AnoEmissao2}};
// Only the brand's column differs between the two uses, so it is the parameter; every other place
// is shared and has to be changed only once.
std::vector<Posto> PelvoGuia(int marca) {
  return {{24, 33, I::Notas},         {24, 64, I::Serie},          {24, 75, I::Peso},
          {24, 95, I::Qtd3},          {24, 119, I::Graus},         {25, 36, I::Ponto},
          {25, 100, I::RemetenteRef}, {26, marca, I::Marca},       {26, 104, I::ConsignatarioEdit34},
          {27, 44, I::Origem},        {27, 102, I::EmbarcadorRef}, {28, 36, I::Rodoviario},
          {28, 97, I::Destino},       {29, 45, I::Hora},           {29, 101, I::Lacre},
          {30, 87, I::Vias},          {33, 38, I::CidadeVirgula},  {33, 84, I::DiaEmissao},
          {33, 95, I::MesEmissao},    {33, 132, I::AnoEmissao2}};
}
// The brand: column 34 for MARCA, 30 for the transfer tab's.
const std::vector<Posto> kBlocoPelvoGuia = PelvoGuia(34), kBlocoPelvoGuiaAba = PelvoGuia(30);
// Sender and shipper follow row r here, while the consignee stays with row 1. The date is today's,
// not the issue date that the Pelmaro and Pelvo blocks expect.
const std::vector<Posto> kBlocoQuessalGuia{{26, 20, I::Notas},
                                           {26, 53, I::Serie},
                                           {26, 77, I::Peso},
                                           {26, 97, I::Qtd3},
                                           {26, 114, I::Graus},
                                           {28, 34, I::Ponto},
                                           {28, 90, I::RemetenteLinha},
                                           {29, 34, I::Marca},
                                           {29, 90, I::ConsignatarioRef},
                                           {30, 34, I::Origem},
                                           {30, 90, I::EmbarcadorLinha},
                                           {31, 34, I::Rodoviario},
                                           {31, 90, I::Destino},
                                           {32, 34, I::Hora},
                                           {32, 90, I::Lacre},
                                           {34, 70, I::Vias},
                                           {36, 95, I::DiaHoje},
                                           {36, 108, I::MesHoje},
                                           {36, 131, I::AnoHoje2}};
// Quessal certificate, edible (shift -4, block from line 25).
const std::vector<Posto> kBlocoQuessalComestivel{{25, 22, I::Notas},
                                                 {25, 55, I::Serie},
                                                 {25, 72, I::Peso},
                                                 {25, 92, I::Qtd3},
                                                 {25, 109, I::Graus},
                                                 {27, 33, I::Ponto},
                                                 {28, 33, I::Marca},
                                                 {29, 33, I::Origem},
                                                 {30, 33, I::Rodoviario},
                                                 {31, 33, I::Hora},
                                                 {31, 89, I::Lacre},
                                                 {27, 89, I::RemetenteLinha},
                                                 {28, 89, I::ConsignatarioRef},
                                                 {29, 89, I::EmbarcadorLinha},
                                                 {30, 89, I::Destino},
                                                 {33, 71, I::Vias},
                                                 {35, 62, I::EmpresaVirgula30},
                                                 {35, 94, I::DiaHoje},
                                                 {35, 107, I::MesHoje},
                                                 {35, 130, I::AnoHoje2}};
// Quessal certificate, inedible: no embarkation point, brand, origin, transport, copies or city.
const std::vector<Posto> kBlocoQuessalNaoComestivel{{25, 22, I::Notas},
                                                    {25, 55, I::Serie},
                                                    {25, 76, I::Peso},
                                                    {25, 96, I::Qtd3},
                                                    {25, 113, I::Graus},
                                                    {31, 33, I::Hora},
                                                    {31, 89, I::Lacre},
                                                    {27, 89, I::RemetenteLinha},
                                                    {28, 89, I::ConsignatarioRef},
                                                    {29, 89, I::EmbarcadorLinha},
                                                    {30, 89, I::Destino},
                                                    {35, 75, I::DiaHoje},
                                                    {35, 103, I::MesHoje},
                                                    {35, 121, I::AnoHoje2}};
// The Brintova certificate and guide, one block at the same places; outside
// "METODO_C": no origin, no quantity total.
const std::vector<Posto> kBlocoBrintova{{38, 20, I::Notas},         {38, 78, I::Serie},
                                        {38, 93, I::Peso},          {38, 130, I::Graus},
                                        {41, 29, I::Ponto},         {41, 96, I::RemetenteRef},
                                        {42, 28, I::Marca},         {42, 98, I::ConsignatarioRef},
                                        {43, 95, I::EmbarcadorRef}, {44, 28, I::Meio},
                                        {44, 93, I::Destino},       {45, 43, I::Hora},
                                        {46, 25, I::Lacre},         {47, 94, I::Vias},
                                        {51, 67, I::Cidade24},      {51, 115, I::DiaEmissao},
                                        {51, 124, I::MesEmissao},   {51, 152, I::AnoEmissao4}};

// Two separators make this text two characters longer than the next one: 227 against 225. The
// Pelmaro and Pelvo certificates expect this form, the guides of both and the Quessal members the
// other. The strings and blocks must stay above kMembros, which copies them while the file's
// globals are initialised in order.
const std::string kJuntoComBrancos = kObsGeral + " " + kMemo + " " + kPedido;
const std::string kJuntoSemBrancos = kObsGeral + kMemo + kPedido;

const Membro kMembros[] = {
    {"Pelmaro certificate", "ex_impressao_certificado_sanitario_pelmaro", 0, false, 14, 10, 10, 5, 78, 95,
     111, 9, 15, Cel{25, 125, "CONTINUA..."}, 5, 132, kJuntoComBrancos, kBlocoPelmaroCertificado},
    {"Pelmaro guide, modeloGuia 0", "ex_impressao_guia_transito_pelmaro", 0, false, 15, 9, 9, 8, 70, 90, 110,
     9, 15, Cel{26, 125, "CONTINUA..."}, 8, 128, kJuntoSemBrancos, kBlocoPelmaroGuia0},
    {"Pelmaro guide, modeloGuia 1", "ex_impressao_guia_transito_pelmaro", 1, false, 16, 12, 12, 8, 70, 90,
     114, 9, 15, Cel{30, 125, "CONTINUA..."}, 8, 128, kJuntoSemBrancos, kBlocoPelmaroGuia2},
    {"Pelvo Alimentos certificate", "ex_impressao_certificado_sanitario_pelvo_alimentos", 0, false, 12, 11,
     11, 7, 75, 95, 120, 9, 15, Cel{25, 125, "CONTINUA..."}, 7, 130, kJuntoComBrancos,
     kBlocoPelvoCertificado},
    {"Pelvo Alimentos guide, modeloGuia 0", "ex_impressao_guia_transito_pelvo_alimentos", 0, false, 12, 12,
     12, 13, 75, 95, 119, 9, 15, Cel{24, 125, "CONTINUA..."}, 13, 125, kJuntoSemBrancos, kBlocoPelvoGuia,
     kBlocoPelvoGuiaAba},
    {"Pelvo Alimentos guide, modeloGuia 1", "ex_impressao_guia_transito_pelvo_alimentos", 1, false, 12, 12,
     12, 13, 75, 95, 119, 9, 15, Cel{24, 125, "CONTINUA..."}, 13, 125, kJuntoSemBrancos, kBlocoPelvoGuia,
     kBlocoPelvoGuiaAba},
    {"Quessal guide", "ex_ImpressaoGuiaTransitoQuessal", 0, false, 15, 10, 10, 5, 77, 97, 114, 9, 15,
     Cel{26, 125, "CONTINUA..."}, 5, 132, kJuntoSemBrancos, kBlocoQuessalGuia},
    {"Brintova guide",
     "ex_impressao_guia_transito_brintova",
     0,
     false,
     15,
     21,
     22,
     7,
     93,
     113,
     130,
     9,
     15,
     Cel{36, 135, "CONTINUA..."},
     7,
     150,
     kMemo,
     kBlocoBrintova,
     std::nullopt,
     {{43, 35, I::Origem}}},
    {"Quessal certificate, edible", "ex_impressao_certificado_sanitario_quessal", 0, false, 15, 10, 10, 4, 72,
     92, 109, 9, 15, Cel{25, 124, "CONTINUA..."}, 4, 132, kJuntoSemBrancos, kBlocoQuessalComestivel},
    {"Quessal certificate, inedible", "ex_impressao_certificado_sanitario_quessal", 0, true, 12, 12, 12, 4,
     76, 96, 113, 9, 15, Cel{25, 124, "CONTINUA..."}, 4, 132, kJuntoSemBrancos, kBlocoQuessalNaoComestivel},
    {"Brintova certificate",
     "ex_impressao_certificado_sanitario_brintova",
     0,
     false,
     15,
     22,
     22,
     7,
     93,
     113,
     130,
     12,
     15,
     Cel{36, 135, "CONTINUA..."},
     7,
     150,
     kMemo,
     kBlocoBrintova,
     std::nullopt,
     {{43, 35, I::Origem}}},
};

// The amounts are the same for every row, so only the description and the nature of the volume
// tell rows apart. A row printed on the wrong line shows up through these two.
void Produto(Pagina& pagina, const Membro& m, int linha, int r) {
  pagina.push_back({linha, m.cDescricao, ValorLinha("DESCRICAO", r)});
  pagina.push_back({linha, m.cPeso, Direita(Numero(1234.5, 3), m.largPeso)});
  pagina.push_back({linha, m.cQuantidade, Direita(Numero(12, 2), m.largQuantidade)});
  pagina.push_back({linha, m.cNatureza, ValorLinha("NATUREZA_VOLUME", r)});
}

// One page more than a full page of rows, with an observation of two
// slices: page 1 holds a full page of product lines, the block read from
// the row that opens page 2 and "CONTINUA..."; page 2 the last row, the
// observation slices, the fill lines and the last row's block.
// Once with the report's values, once with the form's overrides and the
// transfer tab ticked.
TEST(PosicoesPequeno, EveryMemberFirstPageAndLastPageWithObservationAndFillLines) {
  // A failed ASSERT_EQ ends the whole test, so the members after it, and the pass with overrides
  // if it has not begun, do not run. The case name in the message tells how far it got.
  for (bool aba : {false, true})
    for (const Membro& m : kMembros) {
      const std::string caso = std::string(m.nome) + (aba ? ", overrides" : "");
      const std::vector<Posto>& bloco = aba && m.blocoAba ? *m.blocoAba : m.bloco;
      // One row too many is the smallest report that forces a second page. It leaves a single
      // product line there, and the rest of the item area to the observation.
      const int n = m.porPagina + 1;
      Posicoes p(n);
      // Both Quessal certificates go through the same export and differ in the order selected, so
      // the order must be set up before the print.
      if (m.naoComestivel) {
        p.f.PedidoNaoComestivel();
        p.f.Pedidos({2703});
      }
      TF_CertificadoInspecao& form = *p.f.form;
      form.modeloGuia = m.modeloGuia;
      form.edObsGeral->SetText(kObsGeral);
      form.Memo1->SetText(kMemo);
      if (aba) Sobrepoe(form);
      // Takes the block already chosen for this pass and adds the items that print only with the
      // tab, such as the Brintova origin at (43, 35).
      const auto blocoEm = [&](Pagina& pagina, int r, int k) {
        Bloco(pagina, bloco, r, k, aba);
        if (aba) Bloco(pagina, m.soComAba, r, k, aba);
      };
      ASSERT_EQ(p.Imprime(m.exportacao), "") << caso;
      ASSERT_EQ(p.Paginas(), 2) << caso;

      Pagina primeira;
      for (int r = 1; r <= m.porPagina; ++r) Produto(primeira, m, m.primeira + r - 1, r);
      // The row and the count come apart here. For the Pelmaro certificate the block reads its
      // values from row 11 but sums the ten rows printed above it; the last page reads row 11
      // again and sums one row.
      blocoEm(primeira, n, m.porPagina);
      if (m.continua) primeira.push_back(*m.continua);
      ConferePagina(p.Escritas(), 1, primeira, caso);

      Pagina ultima;
      Produto(ultima, m, m.primeira, n);
      std::string texto = "OBS: " + m.observacao;
      int linha = m.primeira + 1;
      for (; !texto.empty(); ++linha) {
        ultima.push_back(
            {linha, m.cObservacao, CompletaCom(texto.substr(0, m.largObservacao), m.largObservacao, '*')});
        // The size test is needed because substr throws when its start lies beyond the end, as it
        // would after a last slice shorter than the width.
        texto = texto.size() > static_cast<size_t>(m.largObservacao) ? texto.substr(m.largObservacao) : "";
      }
      for (; linha < m.primeira + m.itens; ++linha)
        ultima.push_back({linha, m.cObservacao, std::string(static_cast<size_t>(m.largObservacao), '*')});
      blocoEm(ultima, n, 1);
      ConferePagina(p.Escritas(), 2, ultima, caso);
    }
}

// The Brintova certificate and guide with a validity line under every row:
// eleven rows of two lines fill a page; "CONTINUA..." on the last validity
// line (certificate) or on the line below it (guide).
TEST(PosicoesPequeno, BrintovaValidityLines) {
  struct Caso {
    const char* nome;
    int membro;  // index in kMembros
    int linhaContinua;
  };
  for (const Caso& c : {Caso{"Brintova certificate", 10, 36}, Caso{"Brintova guide", 7, 37}}) {
    const Membro& m = kMembros[c.membro];
    // Guards the fixed indexes: if kMembros is reordered, the test stops here instead of comparing
    // one member's pages with another's layout.
    ASSERT_EQ(std::string(m.nome), c.nome);
    // The text without the blanks that the report's column has at both ends, so the pages are
    // expected to show it trimmed.
    const auto validade = [](int r) {
      return "VALIDADE DO LOTE " + std::to_string(r) + " PRODUZIDO EM 01/12/2026";
    };
    Posicoes p(
        12, {{"producao_validade_produto", "'  VALIDADE DO LOTE ' || NR || ' PRODUZIDO EM 01/12/2026  '"}});
    p.f.form->CheckBox1->SetChecked(true);
    p.f.form->Memo1->SetText(kMemo);
    ASSERT_EQ(p.Imprime(m.exportacao), "") << c.nome;
    ASSERT_EQ(p.Paginas(), 2) << c.nome;
    Pagina primeira;
    // Each row takes two lines: row 1 is on 15 with its validity on 16, and row 11 is on 35 with
    // its validity on 36. The block's sums still count eleven rows, not 22 lines.
    for (int r = 1; r <= 11; ++r) {
      Produto(primeira, m, 13 + 2 * r, r);
      primeira.push_back({14 + 2 * r, 7, CompletaCom(validade(r), 150, '*')});
    }
    Bloco(primeira, m.bloco, 12, 11);
    primeira.push_back({c.linhaContinua, 135, "CONTINUA..."});
    ConferePagina(p.Escritas(), 1, primeira, c.nome);
    Pagina ultima;
    Produto(ultima, m, 15, 12);
    ultima.push_back({16, 7, CompletaCom(validade(12), 150, '*')});
    std::string texto = "OBS: " + kMemo;
    int linha = 17;
    for (; !texto.empty(); ++linha) {
      ultima.push_back({linha, 7, CompletaCom(texto.substr(0, 150), 150, '*')});
      texto = texto.size() > 150 ? texto.substr(150) : "";
    }
    for (; linha <= 36; ++linha) ultima.push_back({linha, 7, std::string(150, '*')});
    Bloco(ultima, m.bloco, 12, 1);
    ConferePagina(p.Escritas(), 2, ultima, c.nome);
  }
}

// The Quibra Cassilandia guide: no continuation note; after the rows a
// closing line and the memo's lines, each page's block on fixed lines;
// both billing methods.
TEST(PosicoesPequeno, QuibraCassilandiaGuideBothBillingMethods) {
  struct Caso {
    bool metodoC;
    std::vector<Posto> bloco;
    bool aba = false;  // the overrides filled and the transfer tab ticked
  };
  // The items that keep their place in all three cases. The origin, the copies, the city and the
  // date move or disappear with the billing method, so each case lists its own.
  const std::vector<Posto> comuns{
      {24, 20, I::Notas},         {24, 50, I::Serie},  {24, 68, I::Peso},
      {24, 91, I::Qtd2},          {24, 107, I::Graus}, {26, 21, I::Ponto},
      {26, 84, I::RemetenteRef},  {27, 20, I::Marca},  {27, 85, I::ConsignatarioRef},
      {28, 84, I::EmbarcadorRef}, {29, 20, I::Meio},   {29, 79, I::Destino},
      {30, 31, I::Hora},          {30, 83, I::Lacre}};
  Caso casos[] = {
      {false,
       {{31, 59, I::Vias},
        {35, 40, I::Cidade24},
        {35, 81, I::DiaEmissao},
        {35, 91, I::MesEmissao},
        {36, 120, I::AnoEmissao4}}},
      {true,
       {{28, 22, I::Origem},
        {31, 55, I::Vias},
        {34, 20, I::Cidade24},
        {34, 70, I::DiaEmissao},
        {34, 90, I::MesEmissao},
        {34, 115, I::AnoEmissao2}}},
      // Ticked, the transfer tab's origin prints also outside "METODO_C".
      {false,
       {{28, 22, I::Origem},
        {31, 59, I::Vias},
        {35, 40, I::Cidade24},
        {35, 81, I::DiaEmissao},
        {35, 91, I::MesEmissao},
        {36, 120, I::AnoEmissao4}},
       true},
  };
  const std::string obsLinha = "OBSERVACAO DO PEDIDO DA LINHA NUMERO " + std::string(100, 'O');
  // Taken by reference and not const, because the common items are appended to the case's own
  // block.
  for (Caso& c : casos) {
    const std::string caso =
        std::string(c.metodoC ? "METODO_C" : "other billing") + (c.aba ? ", overrides" : "");
    c.bloco.insert(c.bloco.end(), comuns.begin(), comuns.end());
    Posicoes p(13, {{"OBSERVACAO_CERTIFICADO", "'" + obsLinha + "' || NR"}});
    p.f.MetodoC(c.metodoC);
    if (c.aba) Sobrepoe(*p.f.form);
    p.f.form->Memo1->SetText(kMemoLinhas[0] + "\r\n" + kMemoLinhas[1]);
    ASSERT_EQ(p.Imprime("ex_impressao_guia_transito_quibra_cassilandia"), "") << caso;
    ASSERT_EQ(p.Paginas(), 2) << caso;
    // The S.I.F. list of the block: the orders' inspection numbers of Q_SIF.
    std::vector<std::string> sifs;
    p.f.form->Q_SIF->Close();
    p.f.form->Q_SIF->Open();
    for (p.f.form->Q_SIF->First(); !p.f.form->Q_SIF->Eof(); p.f.form->Q_SIF->Next())
      sifs.push_back(p.f.form->Q_SIF->FieldByName("SIF").AsString());
    // With an empty list the loops below would add nothing, and the test would pass without having
    // checked any inspection number's place.
    ASSERT_FALSE(sifs.empty());
    const auto bloco = [&](Pagina& pagina, int r, int k) {
      // Under "METODO_C" the sums are the form's, which the last printed row
      // wrote: the same as the page's here.
      Bloco(pagina, c.bloco, r, k, c.aba);
      if (c.metodoC) {
        // Each number has a five-column slot: the first at 47, the second at 52. The comma is part
        // of the text and comes before the first number as well.
        for (size_t i = 0; i < sifs.size(); ++i)
          pagina.push_back({28, 47 + 5 * static_cast<int>(i), "," + sifs[i]});
        // The prefix has 137 characters, so with row 13 the text has 139: a slice of 82 and one of
        // 57. The row number falls at the end of the second slice, so both lines are needed to
        // show which row was read.
        const std::string obs = obsLinha + std::to_string(r);
        pagina.push_back({32, 10, obs.substr(0, 82)});
        pagina.push_back({33, 10, obs.substr(82, 82)});
      } else {
        pagina.push_back({28, 28, "S.I.F."});
        for (size_t i = 0; i < sifs.size(); ++i)
          pagina.push_back({28, 33 + 5 * static_cast<int>(i), " " + sifs[i]});
      }
    };
    Pagina primeira;
    // Serves only to give Produto its columns and default widths. The line is passed in at each
    // call, and there is no continuation note or observation width to set.
    const Membro m{"", "", 0, false, 11, 12, 12, 2, 68, 92, 108};
    for (int r = 1; r <= 12; ++r) Produto(primeira, m, 10 + r, r);
    bloco(primeira, 13, 12);
    ConferePagina(p.Escritas(), 1, primeira, caso);
    Pagina ultima;
    Produto(ultima, m, 11, 13);
    ultima.push_back({12, 2, std::string(76, '*')});
    ultima.push_back({13, 6, "OBS : "});
    // The six leading blanks are as wide as "OBS : ", which is written at the same position, so
    // the memo's text starts right after the label and the second memo line aligns under the
    // first.
    ultima.push_back({13, 6, "      " + kMemoLinhas[0]});
    ultima.push_back({14, 6, "      " + kMemoLinhas[1]});
    bloco(ultima, 13, 1);
    ConferePagina(p.Escritas(), 2, ultima, caso);
  }
}

}  // namespace posicoes_pequeno
