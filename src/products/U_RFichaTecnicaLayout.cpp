// The two reports of TF_RFichaTecnica: their datasets, their bands and the
// rules that run while the bands print. A4, margins of 6.35 mm, sizes in
// inches. The main report prints one group per product, each on a new page;
// its detail is a column of blocks (sub-reports, each printed below the one
// before), which the layout configuration shows, hides and reorders per
// layout letter. The fiscal report prints the product's fiscal row and its
// pending fiscal changes.
#include <algorithm>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "framework/Consulta.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "products/U_RFichaTecnica.h"
#include "services/U_KAVRO.h"

namespace {

// ---- Datasets ---------------------------------------------------------------------------------

//! The product columns of Q_ProdutoPrincipal and Q_Produto; filtro selects the products.
std::string SqlProduto(const std::string& filtro) {
  // The inner query works out ID_HISTORICO_BLOQUEIO_MATERIAL for each product, and the outer one
  // uses that alias to find who approved the release, which a single SELECT level could not do.
  // filtro is pasted into the inner WHERE, so it has to address the product table as P and pass
  // its values as bind parameters. The concatenated columns become ready-to-print text: 2 and 4
  // pieces give "2 à 4 pças". A product without revisions gets revision 0, formatted as three
  // digits, and its creation date, or failing that its change date, as revision date.
  return
      "SELECT X.*,\n"
      "       (SELECT MAX(F.NOME) FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H, KAVRO_RH.FUNCIONARIO F\n"
      "         WHERE H.ID_HISTORICO_BLOQUEIO_MATERIAL = X.ID_HISTORICO_BLOQUEIO_MATERIAL\n"
      "           AND H.SITUACAO_APROVACAO = 'A' AND H.TIPO = 'D'\n"
      "           AND UPPER(F.USERNAME) = UPPER(H.USUARIO_APROVACAO)) NOME_USUARIO_APROVA\n"
      "  FROM (SELECT P.CODIGO_PRODUTO, P.SEQUENCIAL_PRODUTO, P.SIF, P.REGISTRO_ROTULO, P.DESCRICAO,\n"
      "               P.DESCRICAO_MINISTERIO, P.QUANTIDADE_MINIMA_PECAS, P.QUANTIDADE_MAXIMA_PECAS,\n"
      "               P.LIMITE_PESO_MINIMO, P.LIMITE_PESO_MAXIMO, P.DIAS_VALIDADE, P.ID_FICHA_TECNICA,\n"
      "               P.PESO_BRUTO, P.TIPO_EMBALAGEM_PRIMARIA, P.CARACTERISTICA_PRODUTO,\n"
      "               P.DESCRITIVO_EMBALAGEM_PRIMARIA, P.OBS_ADIC_EMBALAGEM_PRIMARIA,\n"
      "               P.DESCRITIVO_EMB_SECUNDARIA, P.OBS_ADIC_EMB_SECUNDARIA, P.INF_ADICIONAIS_FICHA,\n"
      "               P.TEMPERATURA_CONSERVACAO,\n"
      "               P.QUANTIDADE_MINIMA_PECAS || ' à ' || P.QUANTIDADE_MAXIMA_PECAS || ' pças' QTDE_PECAS_CAIXA,\n"
      "               P.PESO_PECA_MINIMO || ' kg à ' || P.PESO_PECA_MAXIMO || ' kg' CLASSIFICACAO_PESO_PECA,\n"
      "               P.PESO_BRUTO || ' kg' PESO_MEDIO_CAIXA,\n"
      "               'N/A' CONTRA_MARCA_CLIENTE,\n"
      "               'N/A' INFORMACOES_ADICIONAIS,\n"
      "               (SELECT E.CODIGO_EAN FROM KAVRO_VEN.PRODUTO_EAN E\n"
      "                 WHERE E.ID_PRODUTO_EAN = (SELECT MIN(E2.ID_PRODUTO_EAN) FROM KAVRO_VEN.PRODUTO_EAN E2\n"
      "                                            WHERE E2.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
      "                                              AND E2.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "                                              AND E2.PADRAO = '13')) GTIM_13,\n"
      "               (SELECT E.CODIGO_EAN FROM KAVRO_VEN.PRODUTO_EAN E\n"
      "                 WHERE E.ID_PRODUTO_EAN = (SELECT MIN(E2.ID_PRODUTO_EAN) FROM KAVRO_VEN.PRODUTO_EAN E2\n"
      "                                            WHERE E2.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO\n"
      "                                              AND E2.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
      "                                              AND E2.PADRAO = '14')) GTIM_14,\n"
      "               TRUNC(SYSDATE) DATA_EMISSAO,\n"
      "               TO_CHAR(NVL((SELECT MAX(R.NUMERO_REVISAO) FROM KAVRO_PCP.REVISAO_FICHA_TECNICA R\n"
      "                             WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO), 0), '000') NUMERO_REVISAO,\n"
      "               NVL((SELECT MAX(R.DATA_REVISAO) FROM KAVRO_PCP.REVISAO_FICHA_TECNICA R\n"
      "                     WHERE R.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO),\n"
      "                   NVL(P.DATA_CRIACAO, P.DATA_ALTERACAO)) DATA_REVISAO,\n"
      "               (SELECT MAX(F.NOME) FROM KAVRO_RH.FUNCIONARIO F\n"
      "                 WHERE UPPER(F.USERNAME) = UPPER(P.USUARIO_CRIACAO)) NOME_USUARIO_PD,\n"
      "               (SELECT MAX(H.ID_HISTORICO_BLOQUEIO_MATERIAL) FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H\n"
      "                 WHERE H.CODIGO_MATERIAL = P.CODIGO_MATERIAL\n"
      "                   AND H.DATA = (SELECT MAX(H2.DATA) FROM KAVRO_MAT.HISTORICO_BLOQUEIO_MATERIAL H2\n"
      "                                  WHERE H2.CODIGO_MATERIAL = P.CODIGO_MATERIAL)) ID_HISTORICO_BLOQUEIO_MATERIAL\n"
      "          FROM KAVRO_VEN.PRODUTO P\n"
      "         WHERE " + filtro + ") X\n"
      " ORDER BY X.CODIGO_PRODUTO";
}

// The given product and the product keys left under key 1 of KAVRO.CLAUSULA_IN.
const char* const kFiltroPrincipal =
    "(P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "            OR P.SEQUENCIAL_PRODUTO IN (SELECT C.NUMERO FROM KAVRO.CLAUSULA_IN C WHERE C.CHAVE = 1))";

// One row per description in another language, in the order the descriptions were keyed.
// NOME_COLUNA is the caption printed beside the text, so a language stored as INGLÊS prints as
// "Descrição Inglês". The join drops a description whose language is not in IDIOMA.
const char* const kSqlDescricaoIdiomas =
    "SELECT INITCAP('Descrição ' || I.DESCRICAO) NOME_COLUNA, PP.DESCRICAO_MINISTERIO\n"
    "  FROM KAVRO_VEN.PRODUTO_PCP PP, KAVRO_PCP.IDIOMA I\n"
    " WHERE PP.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "   AND I.ID_IDIOMA = PP.ID_IDIOMA\n"
    " ORDER BY PP.ID_PRODUTO_PCP";

// tipo is pasted into the SQL as a literal rather than bound, so it has to be a fixed code from
// this source, as "M" and "Q" in CriaConsultas are, and not text from a user or a table.
std::string SqlPadrao(const char* tipo) {
  return std::string(
             "SELECT P.DESCRICAO, P.REFERENCIA\n"
             "  FROM KAVRO_PCP.PADRAO_PRODUTO P\n"
             " WHERE P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
             "   AND P.TIPO_PADRAO = '") + tipo + "'\n ORDER BY P.ID_PADRAO_PRODUTO";
}

// Rows numbered by key; the first half (rounded up) on the left, the rest on the right.
const char* const kSqlInformacaoNutricional =
    "SELECT E.K LINHA, E.DESCRICAO DESCRICAO_1, E.QUANTIDADE QUANTIDADE_1, E.PERCENTUAL_DIARIO PERCENTUAL_DIARIO_1,\n"
    "       D.DESCRICAO DESCRICAO_2, D.QUANTIDADE QUANTIDADE_2, D.PERCENTUAL_DIARIO PERCENTUAL_DIARIO_2\n"
    "  FROM (SELECT ROW_NUMBER() OVER (ORDER BY T.ID_TABELA_NUTRICIONAL) K,\n"
    "               ROUND(COUNT(*) OVER () / 2) H, T.DESCRICAO, T.QUANTIDADE, T.PERCENTUAL_DIARIO\n"
    "          FROM KAVRO_VEN.TABELA_NUTRICIONAL T\n"
    "         WHERE T.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) E,\n"
    "       (SELECT ROW_NUMBER() OVER (ORDER BY T.ID_TABELA_NUTRICIONAL) K,\n"
    "               T.DESCRICAO, T.QUANTIDADE, T.PERCENTUAL_DIARIO\n"
    "          FROM KAVRO_VEN.TABELA_NUTRICIONAL T\n"
    "         WHERE T.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO) D\n"
    " WHERE E.K <= E.H\n"
    "   AND D.K(+) = E.K + E.H\n"
    " ORDER BY E.K";

// As in SqlPadrao, tipo becomes part of the statement and must stay a constant of the code: "PR",
// "EP" or "ES". Sorting by key keeps the photos in a stable order, which Fotos lays out two to a
// row.
std::string SqlImagens(const char* tipo) {
  return std::string(
             "SELECT I.ARQUIVO, I.DESCRICAO, I.NOME_ARQUIVO\n"
             "  FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA I\n"
             " WHERE I.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
             "   AND I.TIPO_IMAGEM = '") + tipo + "'\n ORDER BY I.ID_IMAGENS_FICHA_TECNICA";
}

// The sheet's items and, through every component, the items of the
// component's sheet at any depth. A sheet that reaches itself again stops
// there (NOCYCLE) instead of failing the report.
std::string SqlEmbalagem(const char* tipo) {
  // ROWNUM is taken inside the hierarchical query so that ORDEM keeps the order of the walk, which
  // the join to MATERIAL could otherwise lose. The tests on ESPECIE and TIPO_EMBALAGEM stay
  // outside: placed in CONNECT BY they would cut off the branch below a component that is not
  // itself packaging. A Null sheet key matches no starting row and gives an empty list. A material
  // reached by two paths is listed twice.
  return std::string(
             "SELECT M.CODIGO_MATERIAL, M.NOME\n"
             "  FROM (SELECT I.CODIGO_MATERIAL, I.ESPECIE, I.TIPO_EMBALAGEM, ROWNUM ORDEM\n"
             "          FROM KAVRO_PCP.FICHA_TECNICA_ITEM I\n"
             "         START WITH I.ID_FICHA_TECNICA = :ID_FICHA_TECNICA\n"
             "       CONNECT BY NOCYCLE I.ID_FICHA_TECNICA = PRIOR I.ID_FICHA_TECNICA_COMPONENTE) X,\n"
             "       KAVRO_MAT.MATERIAL M\n"
             " WHERE X.ESPECIE = 'E'\n"
             "   AND X.TIPO_EMBALAGEM = '") + tipo + "'\n"
             "   AND M.CODIGO_MATERIAL = X.CODIGO_MATERIAL\n"
             " ORDER BY X.ORDEM";
}

// "000" / "INCLUSÃO", then one row per revision number with its descriptions joined.
const char* const kSqlRevisao =
    "SELECT NUMERO_REVISAO, DESCRITIVO\n"
    "  FROM (SELECT -1 ORDEM, '000' NUMERO_REVISAO, 'INCLUSÃO' DESCRITIVO FROM DUAL\n"
    "        UNION ALL\n"
    "        SELECT R.NUMERO_REVISAO, TRIM(TO_CHAR(R.NUMERO_REVISAO, '000')),\n"
    "               REPLACE(REPLACE(LISTAGG(R.DESCRICAO, ',') WITHIN GROUP (ORDER BY R.ID_REVISAO_FICHA_TECNICA),\n"
    "                               ',', ';'), ';;', ';')\n"
    "          FROM KAVRO_PCP.REVISAO_FICHA_TECNICA R\n"
    "         WHERE R.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "           AND R.NUMERO_REVISAO IS NOT NULL\n"
    "         GROUP BY R.NUMERO_REVISAO)\n"
    " ORDER BY ORDEM";

// DECODE treats Null as equal to Null, so each text falls back to the bare description when its
// code is missing. Code 10 with description X gives "10 - X", while a Null code gives "X" and not
// " - X". The *_TEXTO aliases are the field names that CriaRelatorioFiscal binds.
const char* const kSqlProdutoFiscal =
    "SELECT V.*,\n"
    "       V.CODIGO_PRODUTO || ' - ' || V.DESCRICAO PRODUTO_TEXTO,\n"
    "       DECODE(V.CODIGO_CLASSIFICACAO_FISCAL, NULL, V.DESCRICAO_CLASSIFICACAO,\n"
    "              V.CODIGO_CLASSIFICACAO_FISCAL || ' - ' || V.DESCRICAO_CLASSIFICACAO) CLASSIFICACAO_FISCAL_TEXTO,\n"
    "       DECODE(V.CODIGO_GRUPO_ICMS, NULL, V.DESCRICAO_GRUPO_ICMS,\n"
    "              V.CODIGO_GRUPO_ICMS || ' - ' || V.DESCRICAO_GRUPO_ICMS) GRUPO_ICMS_TEXTO,\n"
    "       DECODE(V.CODIGO_TIPO_EFD, NULL, V.DESC_TIPO_EFD, V.CODIGO_TIPO_EFD || ' - ' || V.DESC_TIPO_EFD) TIPO_EFD_TEXTO,\n"
    "       DECODE(V.CODIGO_GENERO, NULL, V.DESC_GENERO, V.CODIGO_GENERO || ' - ' || V.DESC_GENERO) GENERO_TEXTO,\n"
    "       DECODE(V.CODIGO_CLASSIFICACAO, NULL, V.DESC_CLASSIFICACAO,\n"
    "              V.CODIGO_CLASSIFICACAO || ' - ' || V.DESC_CLASSIFICACAO) CLASSIFICACAO_EFD_TEXTO\n"
    "  FROM KAVRO_VEN.V_PRODUTO V\n"
    " WHERE V.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO";

// Only changes marked 'P' are listed. A Null situation is read as 'A' and so left out. The key in
// the ORDER BY settles the order of changes that carry the same date.
const char* const kSqlProdutoFiscalLog =
    "SELECT L.DATA_ALTERACAO, L.USUARIO_ALTERACAO, L.DESCRITIVO\n"
    "  FROM KAVRO_VEN.LOG_PRODUTO_FISCAL L\n"
    " WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO\n"
    "   AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P'\n"
    " ORDER BY L.DATA_ALTERACAO, L.ID_LOG_PRODUTO_FISCAL";

// ---- Layout -----------------------------------------------------------------------------------

constexpr double kMargem = 6.35 / 25.4;       // inches
// The margin is 0.25 inch, so this is 8.27 - 0.5 = 7.77. Positions inside the bands are counted
// from the left margin, and the fixed columns are chosen to fit: the right-hand header fields, for
// example, end at 5.55 + 1.3 + 0.05 + 0.85 = 7.75.
constexpr double kLargura = 8.27 - 2 * kMargem;  // A4 width between the margins
// Labels and fields are 0.18 high, which leaves a gap of 0.02 between rows at this pitch.
constexpr double kLinha = 0.2;                // one row of labelled fields
// Memo heights are estimated from a count of characters, not measured from the font. Changing the
// font size or the width of a memo sized by retornaTamanhoMemo means looking at this number again.
constexpr int kCaracteresPorLinha = 150;      // memo heights: characters per line
// Also the height a descriptive memo is created with, before its band rule gives it the real one.
constexpr double kAlturaLinhaMemo = 0.1667;   // and the height of one line

// Component names the band rules look up.
constexpr const char* kRegiaoProduto = "ppRegionProduto";
// Created hidden in CriaBlocoProduto. PosicionaBlocos shows it for the layout that prints
// descriptions by language in place of the product region.
constexpr const char* kIdiomas = "ppSubReportIdiomas";
// No layout flag touches this region, so the standards print under every letter. It serves as the
// reference point after which the characteristics are placed in one of the layouts.
constexpr const char* kPadrao = "RegionPadraoProduto";
constexpr const char* kNutricional = "ppSubReportTabelaNutricional";
// This block is never hidden by the layout; only its Top changes.
constexpr const char* kCaracteristicas = "ppSubReportCaracteristicasProduto";
// Besides being shown or hidden by PosicionaBlocos, the two material lists are looked up by
// AntesDoDescritivo, which reads their Visible flag to decide what follows the text. The names
// used at creation and at lookup must agree, since the lookups use the result without testing it
// for null.
constexpr const char* kListaPrimaria = "ppSubReportEmbalagemPrimariaMaterial";
constexpr const char* kListaSecundaria = "ppSubReportEmbalagemSecundariaMaterial";
constexpr const char* kRevisao = "ppSubReportRevisao";

//! A label and the field beside it.
struct CampoRotulado {
  const char* rotulo;
  // Serves as the data field and also as the tail of two component names, "lbl" + campo and "db" +
  // campo, so a field listed twice in one band would give two components the same name.
  const char* campo;
  double left = 0;
  double top = 0;
  // The field starts 0.05 after the label's width. With the defaults and left = 3.9 it begins at
  // 3.9 + 1.9 + 0.05 = 5.85 and ends at 7.75, just inside the print width.
  double larguraRotulo = 1.9;
  double larguraCampo = 1.9;
  const char* formato = "";
};

//! A check box on a field and its caption.
struct CaixaMarcada {
  const char* legenda;
  const char* campo;
  // The content of the field that ticks the box. Several boxes can share one field with different
  // values, as the three on TIPO_FRETE do with C, S and F, and then at most one of them is ticked.
  const char* valor = "1";
  double left = 0;
  double top = 0;
};

print::Label& Rotulo(print::Band& band, const std::string& nome, const std::string& texto, double left, double top,
                     double width, double size = 8, bool bold = false) {
  // The label is returned so that the caller can change what the defaults fix, such as the height
  // of 0.18 or the alignment. Such changes belong after this call, because SetBounds sets all four
  // measures here.
  auto& l = band.Add<print::Label>(nome);
  l.Caption = texto;
  l.SetBounds(left, top, width, 0.18);
  l.Font.size = size;
  l.Font.bold = bold;
  return l;
}

print::DBText& Campo(print::Band& band, const std::string& campo, double left, double top, double width,
                     print::ReportData* data = nullptr) {
  // The component is named after its field. Where the same field is placed by several blocks, the
  // caller has to rename it, as Fotos does.
  auto& t = band.Add<print::DBText>("db" + campo);
  t.DataField = campo;
  // Callers that leave data null are placing a field of the dataset their own report or sub-report
  // prints. Fields of another dataset need its rows passed explicitly.
  t.Data = data;
  t.SetBounds(left, top, width, 0.18);
  t.Font.size = 8;
  return t;
}

//! A block heading: bold capitals on a grey strip across the band.
print::Label& Titulo(print::Band& band, const std::string& nome, const std::string& texto, double top) {
  auto& l = Rotulo(band, nome, texto, 0, top, kLargura, 9, true);
  // The label has to be opaque for its background colour to show as the strip. Width is the full
  // band at this point; CriaBlocoRevisao narrows two of these headings afterwards to set them side
  // by side.
  l.Transparent = false;
  l.Color = print::kSilver;
  l.Alignment = print::TextAlignment::Center;
  l.Height = 0.2;
  return l;
}

// Each entry yields a bold label and a field on the same line. All entries of one call share data,
// so fields from different datasets need separate calls.
void CamposRotulados(print::Band& band, const std::vector<CampoRotulado>& campos, print::ReportData* data) {
  for (const CampoRotulado& c : campos) {
    Rotulo(band, std::string("lbl") + c.campo, c.rotulo, c.left, c.top, c.larguraRotulo, 8, true);
    Campo(band, c.campo, c.left + c.larguraRotulo + 0.05, c.top, c.larguraCampo, data).DisplayFormat = c.formato;
  }
}

void CaixasMarcadas(print::Band& band, const std::vector<CaixaMarcada>& caixas) {
  for (const CaixaMarcada& c : caixas) {
    // The value is part of the name because one field may have several boxes: TIPO_FRETE gives
    // ckbTIPO_FRETEC, ckbTIPO_FRETES and ckbTIPO_FRETEF.
    auto& box = band.Add<print::CheckBox>(std::string("ckb") + c.campo + c.valor);
    box.DataField = c.campo;
    box.CheckedValue = c.valor;
    // A box of 0.14 set 0.02 down is centred in the 0.18 height of its caption: 0.02 + 0.14 +
    // 0.02.
    box.SetBounds(c.left, c.top + 0.02, 0.14, 0.14);
    Rotulo(band, std::string("lblCkb") + c.campo + c.valor, c.legenda, c.left + 0.18, c.top, 2.3);
  }
}

//! A sub-report at top in band, on data when given (else a region printed once).
print::SubReport& Bloco(print::Band& band, const std::string& nome, double top, data::DataSet* dados = nullptr) {
  auto& s = band.Add<print::SubReport>(nome);
  // The height of 0.02 is a placeholder, since the content decides how much the block takes up on
  // the page. What counts among the blocks of a band is Top, which gives their order.
  s.SetBounds(0, top, kLargura, 0.02);
  s.ReopenPerRow = false;  // the layout configuration opens the blocks' datasets
  // The sub-report is tied to the dataset passed in, so the queries must exist before the layout
  // is built. A null pointer here does not fail: it quietly produces a region with no dataset.
  if (dados) s.SetDataSet(*dados);
  return s;
}

//! The photos of a block, two per row, each with its description.
print::SubReport& Fotos(print::Band& band, const std::string& nome, const std::string& titulo, double top,
                        data::DataSet& dados) {
  // Expects a dataset with the ARQUIVO and DESCRICAO columns that SqlImagens selects. The name
  // passed in is also the one AntesDoDescritivo uses to move the block.
  print::SubReport& s = Bloco(band, nome, top, &dados);
  s.Columns = 2;
  Titulo(s.GetBand(print::BandType::Title), "lbl" + nome, titulo, 0.05);
  s.GetBand(print::BandType::Title).Height = 0.3;
  print::Band& det = s.GetBand(print::BandType::Detail);
  det.Height = 2.25;
  auto& img = det.Add<print::Image>("img" + nome);
  img.DataField = "ARQUIVO";
  img.Mode = print::PictureMode::Proportional;
  // Half the width is 3.885, so the picture is 3.685 wide with 0.1 free on either side. It ends at
  // 1.9, the description runs from 1.95 to 2.13, and both fit the row height of 2.25.
  img.SetBounds(0.1, 0.05, kLargura / 2 - 0.2, 1.85);
  auto& desc = Campo(det, "DESCRICAO", 0.1, 1.95, kLargura / 2 - 0.2);
  // Campo would name this dbDESCRICAO in each of the three photo blocks. The block's own name
  // keeps them apart.
  desc.Name = "db" + nome + "Descricao";
  desc.Alignment = print::TextAlignment::Center;
  return s;
}

//! A descriptive block: heading, the memo in its frame, then the blocks below it.
print::Band& Descritivo(print::SubReport& bloco, const std::string& prefixo, const std::string& titulo,
                        const std::string& campo, print::ReportData* produto) {
  // The components are named "lbl", "shp" and "memo" plus prefixo, and AntesDoDescritivo finds the
  // frame and the memo by those names. Changing the pattern here means changing the names the
  // callers hand to that rule.
  print::Band& det = bloco.GetBand(print::BandType::Detail);
  det.Height = 0.5;
  Titulo(det, "lbl" + prefixo, titulo, 0);
  auto& moldura = det.Add<print::Shape>("shp" + prefixo);
  // Starts at the size of one line of text. The extra 0.0937 is the room the frame leaves around
  // the memo, and AntesDoDescritivo adds the same amount when it resizes both.
  moldura.SetBounds(0, 0.25, kLargura, kAlturaLinhaMemo + 0.0937);
  auto& memo = det.Add<print::Memo>("memo" + prefixo);
  memo.DataField = campo;
  // The block is a region without a dataset of its own, so the memo has to be told to read the
  // product's rows.
  memo.Data = produto;
  // AntesDoDescritivo sets the height before the band prints and places the next block by it. A
  // memo that also stretched by itself could disagree with that position.
  memo.Stretch = false;
  memo.Font.size = 7;
  memo.SetBounds(0.05, 0.25 + 0.04, kLargura - 0.1, kAlturaLinhaMemo);
  return det;
}

//! The page footer of both reports: the system's name, the user label
//! (lblUsuario + sufixo, filled at the report's start), the printing date
//! and the page number.
void RodapeDePagina(print::Report& r, const std::string& sufixo) {
  // sufixo is added to every component name, so the same footer can be told apart in the two
  // reports: "" for the main one and "Fiscal" for the other.
  print::Band& rodape = r.GetBand(print::BandType::PageFooter);
  rodape.Height = 0.3;
  auto& linha = rodape.Add<print::Shape>("shpRodape" + sufixo);
  linha.Type = print::ShapeType::TopLine;
  linha.SetBounds(0, 0, kLargura, 0.05);
  Rotulo(rodape, "lblSistema" + sufixo, "VOSTRALE Software", 0, 0.07, 1.6);
  // Left blank here. InicioRelatorio looks this label up by name and fills in the user when
  // printing starts.
  Rotulo(rodape, "lblUsuario" + sufixo, "", 1.7, 0.07, 2.6);
  Rotulo(rodape, "lblEmissao" + sufixo, "Emissão:", 4.5, 0.07, 0.6);
  const struct {
    const char* nome;
    print::SystemDataKind tipo;
    double left, width;
  } valores[] = {{.nome = "sdEmissao", .tipo = print::SystemDataKind::Date, .left = 5.1, .width = 1.0},
                 {.nome = "sdPagina", .tipo = print::SystemDataKind::PageNumber, .left = 7.0, .width = kLargura - 7.0}};
  Rotulo(rodape, "lblPagina" + sufixo, "Pag.:", 6.6, 0.07, 0.4);
  for (const auto& v : valores) {
    auto& valor = rodape.Add<print::SystemData>(v.nome + sufixo);
    valor.DataKind = v.tipo;
    valor.Font.size = 8;
    valor.SetBounds(v.left, 0.07, v.width, 0.18);
  }
}

//! The text of a field of the current row ("" for Null).
std::string TextoDe(data::DataSet& d, const std::string& campo) {
  // A closed or empty dataset has no row to read, so it is answered with an empty text. The band
  // rules can therefore measure the result without checking the dataset first.
  return d.Active() && !d.IsEmpty() ? d.FieldByName(campo).AsString() : std::string();
}

}  // namespace

// ---- Datasets ----------------------------------------------------------------------------------

void TF_RFichaTecnica::CriaConsultas() {
  // This query covers every product to print and drives the groups, while Q_Produto below holds
  // the one product of the current group. Both share SqlProduto, so a column added there reaches
  // the group header and footer as well as the blocks. Only names and SQL are given here; the
  // parameters of the detail queries are filled in by ConfiguraLayout, AbreDetalhes and the fiscal
  // detail rule. This has to run before CriaRelatorio and CriaRelatorioFiscal, which bind their
  // blocks to these objects.
  Q_ProdutoPrincipal = cadastro::Consulta("Q_ProdutoPrincipal", SqlProduto(kFiltroPrincipal));
  Q_Produto = cadastro::Consulta("Q_Produto", SqlProduto("P.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO"));
  Q_DescricaoIdiomas = cadastro::Consulta("Q_DescricaoIdiomas", kSqlDescricaoIdiomas);
  // The letter picks the standards: "M" for the microbiological list and "Q" two lines below for
  // the quality list, matching the headings in CriaBlocoPadroes.
  Q_PadraoMicrobiologico = cadastro::Consulta("Q_PadraoMicrobiologico", SqlPadrao("M"));
  Q_PadraoQualidade = cadastro::Consulta("Q_PadraoQualidade", SqlPadrao("Q"));
  Q_InformacaoNutricional = cadastro::Consulta("Q_InformacaoNutricional", kSqlInformacaoNutricional);
  Q_ImagensProduto = cadastro::Consulta("Q_ImagensProduto", SqlImagens("PR"));
  Q_ImagensEmbalagemPrimaria = cadastro::Consulta("Q_ImagensEmbalagemPrimaria", SqlImagens("EP"));
  Q_ImagensEmbalagemSecundaria = cadastro::Consulta("Q_ImagensEmbalagemSecundaria", SqlImagens("ES"));
  // Unlike the other detail queries, these two are keyed by the technical sheet (ID_FICHA_TECNICA)
  // and not by the product.
  Q_EmbalagemPrimaria = cadastro::Consulta("Q_EmbalagemPrimaria", SqlEmbalagem("P"));
  Q_EmbalagemSecundaria = cadastro::Consulta("Q_EmbalagemSecundaria", SqlEmbalagem("S"));
  Q_Revisao = cadastro::Consulta("Q_Revisao", kSqlRevisao);
  Q_ProdutoFiscal = cadastro::Consulta("Q_ProdutoFiscal", kSqlProdutoFiscal);
  Q_ProdutoFiscalLog = cadastro::Consulta("Q_ProdutoFiscalLog", kSqlProdutoFiscalLog);
}

// ---- Layout configuration ---------------------------------------------------------------------

namespace {

//! What a layout letter shows and opens.
struct ConfiguracaoLayout {
  // Compared exactly, so a lower-case letter does not match.
  const char* letra;
  bool regiaoProduto;
  bool idiomas;
  bool nutricional;
  // Covers both the primary and the secondary material list. As with the other flags,
  // PosicionaBlocos uses it to show the blocks and AbreDetalhes to open their datasets, so a block
  // that is shown has its data open.
  bool listasEmbalagem;
  bool revisao;
  //! The characteristics follow the standards region instead of the nutrition table.
  bool caracteristicasAposPadrao;
};

// E is the odd one out: languages instead of the product region, no nutrition table, and the
// characteristics moved up. C, F and P build on each other: F is C with the material lists, and P
// is F with the revision history. A new letter needs only a row here, provided it combines the
// existing blocks.
constexpr ConfiguracaoLayout kLayouts[] = {
    {.letra = "C", .regiaoProduto = true, .idiomas = false, .nutricional = true, .listasEmbalagem = false,
     .revisao = false, .caracteristicasAposPadrao = false},
    {.letra = "E", .regiaoProduto = false, .idiomas = true, .nutricional = false, .listasEmbalagem = false,
     .revisao = false, .caracteristicasAposPadrao = true},
    {.letra = "F", .regiaoProduto = true, .idiomas = false, .nutricional = true, .listasEmbalagem = true,
     .revisao = false, .caracteristicasAposPadrao = false},
    {.letra = "P", .regiaoProduto = true, .idiomas = false, .nutricional = true, .listasEmbalagem = true,
     .revisao = true, .caracteristicasAposPadrao = false},
};

// Returns null for an unknown letter. PosicionaBlocos and AbreDetalhes use the result unchecked
// and rely on ConfiguraLayout having tested it. The pointer refers to the constant table and stays
// valid.
const ConfiguracaoLayout* LayoutDaLetra(const std::string& letra) {
  for (const ConfiguracaoLayout& l : kLayouts)
    if (letra == l.letra) return &l;
  return nullptr;
}

// The blocks of the main detail, top to bottom (the characteristics move).
constexpr double kTopoProduto = 0.0, kTopoPadrao = 0.1, kTopoNutricional = 0.2, kTopoCaracteristicas = 0.3,
                 kTopoPrimaria = 0.4, kTopoSecundaria = 0.5, kTopoRevisao = 0.6;

}  // namespace

// Runs from the group header, once the main dataset stands on the product about to print and
// before its detail bands. The order matters: close the old rows, load the product, place the
// blocks, then open their data with keys read from the product.
void TF_RFichaTecnica::ConfiguraLayout(const std::string& tipo) {
  // All detail queries are closed, including those the layout will not open again, so that no rows
  // of the previous product remain and the parameters can be given new values. Q_ProdutoPrincipal
  // is left out because it drives the report and must keep its position.
  for (data::Query* q : {Q_DescricaoIdiomas.get(), Q_PadraoMicrobiologico.get(), Q_PadraoQualidade.get(),
                         Q_InformacaoNutricional.get(), Q_ImagensProduto.get(), Q_ImagensEmbalagemPrimaria.get(),
                         Q_ImagensEmbalagemSecundaria.get(), Q_EmbalagemPrimaria.get(), Q_EmbalagemSecundaria.get(),
                         Q_Revisao.get(), Q_Produto.get()})
    q->Close();
  Q_Produto->ParamByName("CODIGO_EMPRESA").SetValue(GetEmpresaAtual());
  // Takes the key from the row of the main dataset, which is what ties the blocks to the group
  // being printed.
  Q_Produto->ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_ProdutoPrincipal->FieldByName("SEQUENCIAL_PRODUTO").Value());
  Q_Produto->Open();
  // With an unknown letter the product itself is loaded, but the blocks keep their last placement
  // and the detail datasets stay closed.
  if (LayoutDaLetra(tipo) == nullptr) return;
  PosicionaBlocos(tipo);
  AbreDetalhes(tipo);
}

// Requires a letter found in kLayouts and a report already built by CriaRelatorio. Each flag is
// assigned in both directions, true or false, because the same components are reused for the next
// product and for a later print with another letter.
void TF_RFichaTecnica::PosicionaBlocos(const std::string& tipo) {
  const ConfiguracaoLayout& l = *LayoutDaLetra(tipo);
  print::Report& r = *Relatorio;
  r.FindComponent(kRegiaoProduto)->Visible = l.regiaoProduto;
  print::Component& idiomas = *r.FindComponent(kIdiomas);
  idiomas.Visible = l.idiomas;
  // The languages were created at 0.06, below the product region. In the layout that shows them
  // the region is hidden, so they move up into its place. No reset is needed for the other
  // letters, which hide the block.
  if (l.idiomas) idiomas.Top = 0;
  r.FindComponent(kNutricional)->Visible = l.nutricional;
  // The midpoint is 0.1 + (0.2 - 0.1) / 2 = 0.15, which falls between the standards at 0.1 and the
  // nutrition table at 0.2. Otherwise the block goes back to 0.3, after the nutrition table and
  // before the primary packaging at 0.4.
  r.FindComponent(kCaracteristicas)->Top =
      l.caracteristicasAposPadrao ? kTopoPadrao + (kTopoNutricional - kTopoPadrao) / 2 : kTopoCaracteristicas;
  // AntesDoDescritivo reads these two flags when the packaging bands print, so they have to be
  // settled before the detail starts.
  r.FindComponent(kListaPrimaria)->Visible = l.listasEmbalagem;
  r.FindComponent(kListaSecundaria)->Visible = l.listasEmbalagem;
  r.FindComponent(kRevisao)->Visible = l.revisao;
}

// Requires Q_Produto to be open on the current product, since both keys come from it, and the
// other queries to be closed, as ConfiguraLayout leaves them.
void TF_RFichaTecnica::AbreDetalhes(const std::string& tipo) {
  const ConfiguracaoLayout& l = *LayoutDaLetra(tipo);
  // These five feed blocks that every layout prints. The three added below are opened only when
  // the layout shows their block, which spares a query whose rows would not be printed.
  std::vector<data::Query*> porProduto = {Q_PadraoMicrobiologico.get(), Q_PadraoQualidade.get(),
                                          Q_ImagensProduto.get(), Q_ImagensEmbalagemPrimaria.get(),
                                          Q_ImagensEmbalagemSecundaria.get()};
  if (l.nutricional) porProduto.push_back(Q_InformacaoNutricional.get());
  if (l.idiomas) porProduto.push_back(Q_DescricaoIdiomas.get());
  if (l.revisao) porProduto.push_back(Q_Revisao.get());
  const core::Variant produto = Q_Produto->FieldByName("SEQUENCIAL_PRODUTO").Value();
  for (data::Query* q : porProduto) {
    q->ParamByName("SEQUENCIAL_PRODUTO").SetValue(produto);
    q->Open();
  }
  if (!l.listasEmbalagem) return;
  // A product without a technical sheet has a Null key here. The query then returns no rows, and
  // AntesDoDescritivo places the photos as for an empty list.
  const core::Variant ficha = Q_Produto->FieldByName("ID_FICHA_TECNICA").Value();
  for (data::Query* q : {Q_EmbalagemPrimaria.get(), Q_EmbalagemSecundaria.get()}) {
    q->ParamByName("ID_FICHA_TECNICA").SetValue(ficha);
    q->Open();
  }
}

// ---- Band rules ---------------------------------------------------------------------------------

double TF_RFichaTecnica::retornaTamanhoMemo(const std::string& pTexto, int pTamanhoLinha, double pAlturaLinha) {
  // Guards the division below. A line length of zero or less gives the height of one line.
  if (pTamanhoLinha <= 0) return kAlturaLinhaMemo;
  // Without this, the carriage return left at the end of each line would count as a character and
  // could push a line of exactly 150 over to a second one.
  std::string texto = core::StringReplace(pTexto, "\r\n", "\n");
  std::istringstream linhas(texto);
  int total = 0;
  for (std::string linha; std::getline(linhas, linha);) {
    const int n = static_cast<int>(core::Length(linha));
    // Rounds up, since a line that is too long wraps: 150 characters give (150 + 149) / 150 = 1
    // and 151 give 300 / 150 = 2.
    total += (n + pTamanhoLinha - 1) / pTamanhoLinha;
  }
  // A text with one line of 300 characters and one of 20 counts 2 + 1 = 3 lines, so with the
  // standard height the memo gets 3 * 0.1667 = 0.5001. An empty text gives 0.
  return total * pAlturaLinha;
}

void TF_RFichaTecnica::InicioRelatorio(print::Report& relatorio, const std::string& logo,
                                       const std::string& usuario) {
  // logo and usuario must name an image and a label of this very report. The casts and the use of
  // the results are unchecked, which is why each report passes the names it created.
  auto* imagem = static_cast<print::Image*>(relatorio.FindComponent(logo));
  // Tag marks that the logo was already fetched, so printing the same report again does not load
  // it a second time. It is set before the call, so a company without a logo is not asked for
  // again either. The mark sits on the image, hence each report loads its own copy.
  if (imagem->Visible && imagem->Tag == 0) {
    imagem->Tag = 1;
    // The company's logo is optional: without one the report prints without it.
    imagem->Picture = GetLogotipoEmpresa();
  }
  static_cast<print::Label*>(relatorio.FindComponent(usuario))->Caption = "Usuário: " + GetUsuarioBanco();
}

// A descriptive text sized to its lines in its frame; the next block starts
// below the frame, or where the frame was when there is no text.
void TF_RFichaTecnica::AntesDoDescritivo(print::Band& band, const std::string& campo, const std::string& memo,
                                         const std::string& moldura, const std::string& lista,
                                         const std::string& fotos) {
  // The names come from the block builders: memo and frame from Descritivo, list and photos from
  // Bloco and Fotos. An empty lista means the block has no material list, as with the
  // characteristics. Everything is recalculated each time the band prints, because the components
  // still carry the sizes and positions of the previous product.
  print::Component& m = *band.FindComponent(memo);
  print::Component& f = *band.FindComponent(moldura);
  print::Component* l = lista.empty() ? nullptr : band.FindComponent(lista);
  print::Component& p = *band.FindComponent(fotos);
  const std::string texto = TextoDe(*Q_Produto, campo);
  const bool listaVisivel = l != nullptr && l->Visible;
  // What comes directly below the text: the material list when the layout shows it, otherwise the
  // photos.
  print::Component& proximo = listaVisivel ? *l : p;
  // A text of blanks alone counts as no text, so no empty frame is printed.
  if (core::Trim(texto).empty()) {
    m.Visible = false;
    f.Visible = false;
    proximo.Top = f.Top;
  } else {
    // Switched back on explicitly, because the previous product may have had no text and left both
    // hidden.
    m.Visible = true;
    f.Visible = true;
    m.Height = retornaTamanhoMemo(texto, kCaracteresPorLinha, kAlturaLinhaMemo);
    f.Height = m.Height + 0.0937;
    // For a paragraph of 320 characters the memo takes 3 lines, 0.5001, and the frame 0.5938. With
    // the frame at 0.25 the next block starts at 0.25 + 0.5938 + 0.15 = 0.9938. A single line puts
    // it at 0.6604.
    proximo.Top = f.Top + f.Height + 0.15;
  }
  // Without a visible list the photos were the next block and already have their position.
  if (!listaVisivel) return;
  // The photos follow the material list, unless the list has no rows.
  data::DataSet* linhas = &static_cast<print::DataSetReportData*>(static_cast<print::SubReport*>(l)->Data())->DataSet();
  // Runs after the list has been placed, as it counts from the list's new Top. With the list at
  // 0.66 and its nominal height of 0.02, the photos go to 0.69, after it, or to 0.65, ahead of the
  // empty list. The dataset is open here because the flag that makes the list visible also opens
  // it.
  p.Top = linhas->IsEmpty() ? l->Top - 0.01 : l->Top + l->Height + 0.01;
}

void TF_RFichaTecnica::AntesDaRevisao(print::Band& band) {
  print::Component& memo = *band.FindComponent("memoRevisaoDescritivo");
  // Sizes the row to the description of the revision being printed. The rules, the base line and
  // the band below all derive from this height, so it has to be set first.
  memo.Height = retornaTamanhoMemo(TextoDe(*Q_Revisao, "DESCRITIVO"), kCaracteresPorLinha, kAlturaLinhaMemo);
  for (const char* regua : {"shpRevisaoEsquerda", "shpRevisaoMeio", "shpRevisaoDireita"})
    band.FindComponent(regua)->Height = memo.Height + 0.06;
  print::Component& base = *band.FindComponent("shpRevisaoBase");
  // For one line of text, with the memo at 0.03, the base line starts at 0.03 + 0.1667 + 0.05 -
  // 0.02 = 0.2267. That is also how long the vertical rules are (0.1667 + 0.06), so lines and
  // rules meet at any height.
  base.Top = memo.Top + memo.Height + 0.05 - base.Height;
  // Set at every row, so that the band shrinks again after a long description. In the one-line
  // case it is 0.2567, enough to hold the base line, which ends at 0.2467.
  band.Height = std::max(base.Top + base.Height, memo.Top + memo.Height + 0.06);
}

void TF_RFichaTecnica::AntesDaAlteracaoFiscal(print::Band& band) {
  print::Component& memo = *band.FindComponent("memoAlteracaoDescritivo");
  // The same approach as for the revisions, with the text taken from the change being printed.
  memo.Height =
      retornaTamanhoMemo(TextoDe(*Q_ProdutoFiscalLog, "DESCRITIVO"), kCaracteresPorLinha, kAlturaLinhaMemo);
  // The minimum of 0.2 keeps room for the user and the date beside the memo. One line needs 0.01 +
  // 0.1667 + 0.02 = 0.1967 and so gets 0.2, and two lines give 0.3634.
  band.Height = std::max(0.2, memo.Top + memo.Height + 0.02);
}

// ---- Main report ----------------------------------------------------------------------------------

void TF_RFichaTecnica::CriaRelatorio() {
  // Requires the queries made by CriaConsultas, which are bound here and in the block builders.
  // The builders only create components; what depends on the product or the layout letter is
  // decided by the OnBeforePrint rules while printing. Those rules capture this, so the form has
  // to outlive the report.
  Relatorio = std::make_unique<print::Report>("ppRelatorio", print::ReportUnits::Inches);
  print::Report& r = *Relatorio;
  r.Title = "Ficha Técnica";
  r.SetPaper(print::PaperSize::A4);
  r.PageMargins = {kMargem, kMargem, kMargem, kMargem};
  // The header prints "page of count", and the total is known only after a first pass through the
  // whole report.
  r.Passes = print::PassSetting::TwoPass;
  r.SetDataSet(*Q_ProdutoPrincipal);
  r.OnBeforePrint = [this](print::Report& rel) { InicioRelatorio(rel, "imgLogo", "lblUsuario"); };

  CriaGrupoProduto(r);
  print::Band& det = r.GetBand(print::BandType::Detail);
  // Holds the seven blocks, whose tops run from 0.0 to 0.6 with a nominal height of 0.02 each.
  det.Height = 0.7;
  // Has to come before the characteristics and the packaging, whose memos are bound to the rows
  // returned here.
  print::ReportData* dadosProduto = CriaBlocoProduto(det);
  CriaBlocoPadroes(det);
  CriaBlocoNutricao(det);
  CriaBlocoCaracteristicas(det, dadosProduto);
  CriaBlocosEmbalagem(det, dadosProduto);
  CriaBlocoRevisao(det);
  RodapeDePagina(r, "");
}

// One group per product, each on a new page, laid out for the layout being printed.
void TF_RFichaTecnica::CriaGrupoProduto(print::Report& r) {
  // Products are told apart by CODIGO_PRODUTO, which is also the order of the main query, so the
  // rows of a group arrive together.
  print::Group& grupo = r.AddGroup("CODIGO_PRODUTO", true);
  print::Band& cab = grupo.Header();
  cab.Height = 1.0;
  // The header prints before the detail of its product, which makes it the place to reload the
  // datasets and arrange the blocks. tipoRelatorio is read when the band prints and not when the
  // report is built, so a change of letter needs no rebuilding.
  cab.OnBeforePrint = [this](print::Band&, bool&) { ConfiguraLayout(tipoRelatorio); };
  auto& quadro = cab.Add<print::Shape>("shpCabecalho");
  quadro.SetBounds(0, 0, kLargura, 0.9);
  auto& logo = cab.Add<print::Image>("imgLogo");
  logo.Mode = print::PictureMode::Proportional;
  logo.SetBounds(0.05, 0.05, 1.5, 0.8);
  auto& titulo = Rotulo(cab, "lblTitulo", "FICHA TÉCNICA DE CORTES \"IN NATURA\"", 1.6, 0.35, 3.9, 12, true);
  titulo.Alignment = print::TextAlignment::Center;
  titulo.Height = 0.3;
  const std::vector<CampoRotulado> cabecalho = {
      {.rotulo = "DATA DE EMISSÃO", .campo = "DATA_EMISSAO", .left = 5.55, .top = 0.05, .larguraRotulo = 1.3,
       .larguraCampo = 0.85, .formato = "dd/mm/yyyy"},
      {.rotulo = "DATA DA REVISÃO", .campo = "DATA_REVISAO", .left = 5.55, .top = 0.27, .larguraRotulo = 1.3,
       .larguraCampo = 0.85, .formato = "dd/mm/yyyy"},
      {.rotulo = "NÚMERO DA REVISÃO", .campo = "NUMERO_REVISAO", .left = 5.55, .top = 0.49, .larguraRotulo = 1.3,
       .larguraCampo = 0.85},
  };
  // These fields belong to the main dataset, not to Q_Produto, so the header and the signatures in
  // the footer do not depend on the detail queries.
  CamposRotulados(cab, cabecalho, nullptr);
  Rotulo(cab, "lblPaginas", "PÁGINAS", 5.55, 0.71, 1.3, 8, true);
  auto& paginas = cab.Add<print::SystemData>("sdPaginas");
  paginas.DataKind = print::SystemDataKind::PageNofM;
  paginas.DisplayFormat = "{page} de {count}";
  paginas.Font.size = 8;
  // 6.9 is where the fields above start, 5.55 + 1.3 + 0.05, so the page count lines up with them.
  paginas.SetBounds(6.9, 0.71, 0.85, 0.18);

  // The signatures close each product: who created it, and who approved its release. A name not
  // found among the employees prints blank.
  print::Band& rodapeGrupo = grupo.Footer();
  rodapeGrupo.Height = 0.35;
  const std::vector<CampoRotulado> assinaturas = {
      {.rotulo = "Elaboração:", .campo = "NOME_USUARIO_PD", .left = 0, .top = 0.1, .larguraRotulo = 0.9,
       .larguraCampo = 2.8},
      {.rotulo = "Aprovado por:", .campo = "NOME_USUARIO_APROVA", .left = 3.9, .top = 0.1, .larguraRotulo = 1.0,
       .larguraCampo = 2.8},
  };
  CamposRotulados(rodapeGrupo, assinaturas, nullptr);
}

// The product block: the product region or the descriptions by language, then
// the labelled fields. Returns the product's rows, which later blocks read.
print::ReportData* TF_RFichaTecnica::CriaBlocoProduto(print::Band& det) {
  // Bound to Q_Produto, which ConfiguraLayout loads with the product of the current group.
  print::SubReport& produto = Bloco(det, "ppSubReportProduto", kTopoProduto, Q_Produto.get());
  print::ReportData* dadosProduto = produto.Data();
  print::Band& detProduto = produto.GetBand(print::BandType::Detail);
  // Six rows of fields start at 0.2, below the region and the languages, and 0.05 is left at the
  // end: 0.2 + 1.2 + 0.05 = 1.45.
  detProduto.Height = 0.2 + 6 * kLinha + 0.05;
  // The region is a sub-report on the product's rows as well, so that hiding one component removes
  // both descriptions and their labels together.
  print::SubReport& regiao = Bloco(detProduto, kRegiaoProduto, 0, Q_Produto.get());
  print::Band& detRegiao = regiao.GetBand(print::BandType::Detail);
  detRegiao.Height = 0.45;
  Rotulo(detRegiao, "lblDescricaoTipo", "Descrição de Tipo:", 0, 0.02, 1.9, 8, true);
  auto& ministerio = detRegiao.Add<print::Memo>("memoDescricaoMinisterio");
  ministerio.DataField = "DESCRICAO_MINISTERIO";
  ministerio.Font.size = 8;
  ministerio.SetBounds(1.95, 0.02, kLargura - 1.95, 0.18);
  Rotulo(detRegiao, "lblDescricaoIndustrial", "Descrição Industrial", 0, 0.22, 1.9, 8, true);
  auto& industrial = detRegiao.Add<print::Memo>("memoDescricaoIndustrial");
  industrial.DataField = "DESCRICAO";
  industrial.Font.size = 8;
  industrial.SetBounds(1.95, 0.22, kLargura - 1.95, 0.18);
  print::SubReport& idiomas = Bloco(detProduto, kIdiomas, 0.06, Q_DescricaoIdiomas.get());
  // Hidden until a layout asks for it. PosicionaBlocos then shows it at the top of the block.
  idiomas.Visible = false;
  print::Band& detIdiomas = idiomas.GetBand(print::BandType::Detail);
  detIdiomas.Height = 0.22;
  // The caption comes from the query, one per language, and is set in bold at the place where the
  // product region has its fixed labels.
  Campo(detIdiomas, "NOME_COLUNA", 0, 0.02, 1.9).Font.bold = true;
  auto& textoIdioma = detIdiomas.Add<print::Memo>("memoIdiomaDescricaoMinisterio");
  textoIdioma.DataField = "DESCRICAO_MINISTERIO";
  textoIdioma.Font.size = 8;
  textoIdioma.SetBounds(1.95, 0.02, kLargura - 1.95, 0.18);
  const double t = 0.2;
  CamposRotulados(detProduto,
                  {
                      {.rotulo = "Código Produto:", .campo = "CODIGO_PRODUTO", .left = 0, .top = t},
                      {.rotulo = "Registro SIF/DIPOA", .campo = "REGISTRO_ROTULO", .left = 0, .top = t + kLinha},
                      {.rotulo = "Classificação de Peso da Peça:", .campo = "CLASSIFICACAO_PESO_PECA", .left = 0,
                       .top = t + 2 * kLinha},
                      {.rotulo = "Qtde. Peças por Caixa:", .campo = "QTDE_PECAS_CAIXA", .left = 0,
                       .top = t + 3 * kLinha},
                      {.rotulo = "GTIN-13:", .campo = "GTIM_13", .left = 0, .top = t + 4 * kLinha},
                      {.rotulo = "Informações Adicionais:", .campo = "INFORMACOES_ADICIONAIS", .left = 0,
                       .top = t + 5 * kLinha},
                      {.rotulo = "Validade:", .campo = "DIAS_VALIDADE", .left = 3.9, .top = t},
                      {.rotulo = "Temp. de Conservação:", .campo = "TEMPERATURA_CONSERVACAO", .left = 3.9,
                       .top = t + kLinha},
                      {.rotulo = "Tipo de Embalagem Primária:", .campo = "TIPO_EMBALAGEM_PRIMARIA", .left = 3.9,
                       .top = t + 2 * kLinha},
                      {.rotulo = "Peso Médio por Caixa:", .campo = "PESO_MEDIO_CAIXA", .left = 3.9,
                       .top = t + 3 * kLinha},
                      {.rotulo = "GTIN-14:", .campo = "GTIM_14", .left = 3.9, .top = t + 4 * kLinha},
                      {.rotulo = "Contra Marca do Cliente:", .campo = "CONTRA_MARCA_CLIENTE", .left = 3.9,
                       .top = t + 5 * kLinha},
                  },
                  dadosProduto);
  // The rows belong to the sub-report created above, so the pointer is good as long as the report
  // exists.
  return dadosProduto;
}

// The standards: quality and microbiological, each a list of description and reference.
void TF_RFichaTecnica::CriaBlocoPadroes(print::Band& det) {
  // Created without a dataset: the region prints once, and the two lists inside it bring their own
  // rows.
  print::SubReport& padrao = Bloco(det, kPadrao, kTopoPadrao);
  print::Band& detPadrao = padrao.GetBand(print::BandType::Detail);
  detPadrao.Height = 0.6;
  const struct {
    const char* nome;
    const char* titulo;
    data::DataSet* dados;
    double top;
  } padroes[] = {{.nome = "ppSubReportPadraoQualidade", .titulo = "CARACTERÍSTICAS DA QUALIDADE",
                  .dados = Q_PadraoQualidade.get(), .top = 0},
                 {.nome = "ppSubReportPadraoMicrobiologico", .titulo = "PADRÃO MICROBIOLÓGICO",
                  .dados = Q_PadraoMicrobiologico.get(), .top = 0.3}};
  // Each list starts 0.22 below the top of its heading, which is 0.2 high: the headings are at 0
  // and 0.3, the lists at 0.22 and 0.52, inside the band height of 0.6.
  for (const auto& p : padroes) {
    Titulo(detPadrao, std::string("lbl") + p.nome, p.titulo, p.top);
    print::SubReport& lista = Bloco(detPadrao, p.nome, p.top + 0.22, p.dados);
    print::Band& linha = lista.GetBand(print::BandType::Detail);
    linha.Height = 0.2;
    // Both lists print DESCRICAO and REFERENCIA, so the components take the list's name to stay
    // distinct.
    auto& descricao = linha.Add<print::Memo>(std::string("memo") + p.nome + "Descricao");
    descricao.DataField = "DESCRICAO";
    descricao.Font.size = 8;
    descricao.SetBounds(0.05, 0.01, 3.8, 0.18);
    auto& referencia = linha.Add<print::Memo>(std::string("memo") + p.nome + "Referencia");
    referencia.DataField = "REFERENCIA";
    referencia.Font.size = 8;
    referencia.SetBounds(3.95, 0.01, kLargura - 3.95, 0.18);
  }
}

// The nutrition table, two halves per line.
void TF_RFichaTecnica::CriaBlocoNutricao(print::Band& det) {
  print::SubReport& nutricao = Bloco(det, kNutricional, kTopoNutricional, Q_InformacaoNutricional.get());
  print::Band& tituloNutricao = nutricao.GetBand(print::BandType::ColumnHeader);
  tituloNutricao.Height = 0.45;
  Titulo(tituloNutricao, "lblInformacaoNutricional", "INFORMAÇÃO NUTRICIONAL - PORÇÃO DE 100G (1/2 PRATO FUNDO)", 0.02);
  const double metade = kLargura / 2;
  // Each half is 3.885 wide and repeats the same offsets, 1.6 for the quantity and 3.0 for the
  // percentage. The rows below use the same figures and have to change along with these.
  for (int lado = 0; lado < 2; ++lado) {
    const std::string n = std::to_string(lado + 1);
    const double x = lado * metade;
    Rotulo(tituloNutricao, "lblQuantidadePorcao" + n, "Quantidade por porção", x + 1.6, 0.25, 1.35, 8, true);
    Rotulo(tituloNutricao, "lblVD" + n, "%VD**", x + 3.0, 0.25, 0.8, 8, true);
  }
  print::Band& linhaNutricao = nutricao.GetBand(print::BandType::Detail);
  linhaNutricao.Height = 0.2;
  // The suffix 1 or 2 selects the left or right columns of kSqlInformacaoNutricional. With 7
  // nutrients the query puts 4 on the left and 3 on the right, so on the last line the right half
  // is Null and prints blank.
  for (int lado = 0; lado < 2; ++lado) {
    const std::string n = std::to_string(lado + 1);
    const double x = lado * metade;
    Campo(linhaNutricao, "DESCRICAO_" + n, x + 0.05, 0.01, 1.5);
    Campo(linhaNutricao, "QUANTIDADE_" + n, x + 1.6, 0.01, 1.35);
    Campo(linhaNutricao, "PERCENTUAL_DIARIO_" + n, x + 3.0, 0.01, 0.8);
  }
  // The notes go in the summary, after the last row of the table, and explain the ** of the %VD
  // heading.
  print::Band& notas = nutricao.GetBand(print::BandType::Summary);
  notas.Height = 0.5;
  auto& nota = notas.Add<print::Memo>("memoNotasNutricao");
  nota.Lines =
      "** Valores Diários com base em uma dieta de 2.000 kcal ou 8.400 kJ. Seus valores diários podem ser "
      "maiores ou menores dependendo de suas necessidades energéticas.\n** Não estabelecidos";
  nota.Font.size = 7;
  nota.SetBounds(0.05, 0.05, kLargura - 0.1, 0.4);
}

// The product's characteristics and its photos.
void TF_RFichaTecnica::CriaBlocoCaracteristicas(print::Band& det, print::ReportData* dadosProduto) {
  // A region with no dataset. Its text comes from the product's rows, passed as dadosProduto, and
  // its photos from their own query.
  print::SubReport& caracteristicas = Bloco(det, kCaracteristicas, kTopoCaracteristicas);
  print::Band& detCaract = Descritivo(caracteristicas, "Caracteristicas", "CARACTERÍSTICAS PRODUTO",
                                      "CARACTERISTICA_PRODUTO", dadosProduto);
  Fotos(detCaract, "ppSubReportFotosProduto", "FOTOS", 0.45, *Q_ImagensProduto);
  // The empty name says there is no material list, so the photos follow the text directly. The
  // names must match those made by Descritivo with the prefix "Caracteristicas".
  detCaract.OnBeforePrint = [this](print::Band& b, bool&) {
    AntesDoDescritivo(b, "CARACTERISTICA_PRODUTO", "memoCaracteristicas", "shpCaracteristicas", "",
                      "ppSubReportFotosProduto");
  };
}

// Primary and secondary packaging: text, material list, photos.
void TF_RFichaTecnica::CriaBlocosEmbalagem(print::Band& det, print::ReportData* dadosProduto) {
  // The two packagings differ only in the names, texts and datasets of this table. A change to the
  // loop below applies to both.
  const struct {
    const char* bloco;
    const char* prefixo;
    const char* titulo;
    const char* campo;
    const char* lista;
    data::DataSet* materiais;
    const char* fotos;
    const char* tituloFotos;
    data::DataSet* imagens;
    double top;
  } embalagens[] = {
      {.bloco = "ppSubReportEmbalagemPrimaria", .prefixo = "EmbalagemPrimaria", .titulo = "EMBALAGEM PRIMÁRIA",
       .campo = "DESCRITIVO_EMBALAGEM_PRIMARIA", .lista = kListaPrimaria, .materiais = Q_EmbalagemPrimaria.get(),
       .fotos = "ppSubReportFotosEmbalagemPrimaria", .tituloFotos = "FOTOS",
       .imagens = Q_ImagensEmbalagemPrimaria.get(), .top = kTopoPrimaria},
      {.bloco = "ppSubReportEmbalagemSecundaria", .prefixo = "EmbalagemSecundaria", .titulo = "EMBALAGEM SECUNDÁRIA",
       .campo = "DESCRITIVO_EMB_SECUNDARIA", .lista = kListaSecundaria, .materiais = Q_EmbalagemSecundaria.get(),
       .fotos = "ppSubReportFotosEmbalagemSecundaria", .tituloFotos = "FOTO",
       .imagens = Q_ImagensEmbalagemSecundaria.get(), .top = kTopoSecundaria},
  };
  for (const auto& e : embalagens) {
    print::SubReport& bloco = Bloco(det, e.bloco, e.top);
    print::Band& detBloco = Descritivo(bloco, e.prefixo, e.titulo, e.campo, dadosProduto);
    // Created above the photos, 0.45 against 0.5, though AntesDoDescritivo recalculates both
    // positions before each print. The list stays hidden until the layout shows it.
    print::SubReport& lista = Bloco(detBloco, e.lista, 0.45, e.materiais);
    lista.Visible = false;
    print::Band& cabLista = lista.GetBand(print::BandType::ColumnHeader);
    cabLista.Height = 0.22;
    Rotulo(cabLista, std::string("lblCodigo") + e.prefixo, "CÓDIGO", 0.05, 0.02, 1.0, 8, true);
    Rotulo(cabLista, std::string("lblDescricao") + e.prefixo, "DESCRIÇÃO", 1.15, 0.02, 5.0, 8, true);
    print::Band& linha = lista.GetBand(print::BandType::Detail);
    linha.Height = 0.2;
    Campo(linha, "CODIGO_MATERIAL", 0.05, 0.01, 1.0);
    Campo(linha, "NOME", 1.15, 0.01, kLargura - 1.2);
    Fotos(detBloco, e.fotos, e.tituloFotos, 0.5, *e.imagens);
    // Copied into strings because the rule runs long after this loop. The lambda captures them by
    // value; a reference to e or to the table would be left dangling when the method returns.
    const std::string campo = e.campo, memo = std::string("memo") + e.prefixo, moldura = std::string("shp") + e.prefixo,
                      nomeLista = e.lista, fotos = e.fotos;
    detBloco.OnBeforePrint = [this, campo, memo, moldura, nomeLista, fotos](print::Band& b, bool&) {
      AntesDoDescritivo(b, campo, memo, moldura, nomeLista, fotos);
    };
  }
}

// The revision history.
void TF_RFichaTecnica::CriaBlocoRevisao(print::Band& det) {
  print::SubReport& revisao = Bloco(det, kRevisao, kTopoRevisao, Q_Revisao.get());
  // Hidden by default, like the material lists, and shown by the layout that includes the
  // revisions.
  revisao.Visible = false;
  print::Band& cabRevisao = revisao.GetBand(print::BandType::ColumnHeader);
  cabRevisao.Height = 0.25;
  // Titulo makes a heading as wide as the band. The two are cut to 0.8 and to the rest so that
  // they form one strip above the number and description columns.
  auto& tituloRevisao = Titulo(cabRevisao, "lblRevisao", "REVISÃO", 0.02);
  tituloRevisao.Width = 0.8;
  auto& tituloDescricao = Titulo(cabRevisao, "lblRevisaoDescricao", "DESCRIÇÃO", 0.02);
  tituloDescricao.Left = 0.8;
  tituloDescricao.Width = kLargura - 0.8;
  print::Band& linhaRevisao = revisao.GetBand(print::BandType::Detail);
  linhaRevisao.Height = 0.25;
  auto& numero = Campo(linhaRevisao, "NUMERO_REVISAO", 0.05, 0.03, 0.7);
  numero.Alignment = print::TextAlignment::Center;
  numero.Font.size = 7;
  auto& descritivo = linhaRevisao.Add<print::Memo>("memoRevisaoDescritivo");
  descritivo.DataField = "DESCRITIVO";
  // AntesDaRevisao sets the height, because the rules around the text have to grow by the same
  // amount.
  descritivo.Stretch = false;
  descritivo.Font.size = 7;
  descritivo.SetBounds(0.85, 0.03, kLargura - 0.9, kAlturaLinhaMemo);
  const struct {
    const char* nome;
    double left;
  } reguas[] = {{.nome = "shpRevisaoEsquerda", .left = 0},
                {.nome = "shpRevisaoMeio", .left = 0.8},
                {.nome = "shpRevisaoDireita", .left = kLargura}};
  // Each rule is 0.02 wide and shifted left by 0.01, which centres it on the column edge: 0, 0.8
  // and the right margin. AntesDaRevisao looks the three up by these names.
  for (const auto& g : reguas) {
    auto& v = linhaRevisao.Add<print::Shape>(g.nome);
    v.Type = print::ShapeType::VerticalLine;
    v.SetBounds(g.left - 0.01, 0, 0.02, kAlturaLinhaMemo + 0.06);
  }
  auto& base = linhaRevisao.Add<print::Shape>("shpRevisaoBase");
  base.Type = print::ShapeType::BottomLine;
  base.SetBounds(0, 0.2, kLargura, 0.02);
  // Runs for every row, as each description has its own height.
  linhaRevisao.OnBeforePrint = [this](print::Band& b, bool&) { AntesDaRevisao(b); };
}

// ---- Fiscal report --------------------------------------------------------------------------------

void TF_RFichaTecnica::CriaRelatorioFiscal() {
  // Needs Q_ProdutoFiscal and Q_ProdutoFiscalLog from CriaConsultas. This report has no groups and
  // no layout letters: its detail is fixed, and the list of changes is the one part whose size
  // varies.
  ppReportFiscal = std::make_unique<print::Report>("ppReportFiscal", print::ReportUnits::Inches);
  print::Report& r = *ppReportFiscal;
  r.Title = "Produtos - Fiscal";
  r.SetPaper(print::PaperSize::A4);
  r.PageMargins = {kMargem, kMargem, kMargem, kMargem};
  r.SetDataSet(*Q_ProdutoFiscal);
  // The names carry the suffix "Fiscal" used when the logo and the footer of this report are
  // created. InicioRelatorio looks them up here and not in the main report.
  r.OnBeforePrint = [this](print::Report& rel) { InicioRelatorio(rel, "imgLogoFiscal", "lblUsuarioFiscal"); };

  print::Band& titulo = r.GetBand(print::BandType::Title);
  titulo.Height = 0.9;
  auto& logo = titulo.Add<print::Image>("imgLogoFiscal");
  logo.Mode = print::PictureMode::Proportional;
  logo.SetBounds(0, 0, 1.5, 0.8);
  auto& nome = Rotulo(titulo, "lblTituloFiscal", "Produtos - Fiscal", 1.6, 0.3, kLargura - 3.2, 14, true);
  nome.Alignment = print::TextAlignment::Center;
  nome.Height = 0.3;

  print::Band& det = r.GetBand(print::BandType::Detail);
  // Turns a row number into a position, so linha(4) is 0.8. Rows 5, 12 and 17 hold the section
  // headings, and the fields and check boxes share the rest up to row 19. Inserting a row means
  // renumbering what follows, including the position of the list of changes.
  auto linha = [](int n) { return n * kLinha; };
  // Left edges of the second and third columns; the first starts at 0, the default of left. A
  // field in the third column can end at 5.2 + 1.1 + 0.05 + 1.4 = 7.75.
  constexpr double c2 = 2.6, c3 = 5.2;
  CamposRotulados(
      det,
      {
          {.rotulo = "Produto:", .campo = "PRODUTO_TEXTO", .top = linha(0), .larguraRotulo = 1.6, .larguraCampo = 6.1},
          {.rotulo = "Classificação Fiscal:", .campo = "CLASSIFICACAO_FISCAL_TEXTO", .top = linha(1),
           .larguraRotulo = 1.6, .larguraCampo = 6.1},
          {.rotulo = "Grupo ICMS:", .campo = "GRUPO_ICMS_TEXTO", .top = linha(2), .larguraRotulo = 1.6,
           .larguraCampo = 6.1},
          {.rotulo = "Número RECOPI:", .campo = "NUMERO_RECOPI", .left = c3, .top = linha(4), .larguraRotulo = 1.1,
           .larguraCampo = 1.4},
          {.rotulo = "Descrição Faturamento:", .campo = "DESCRICAO_FATURAMENTO", .top = linha(6),
           .larguraRotulo = 1.6, .larguraCampo = 6.1},
          {.rotulo = "Descrição Ministério:", .campo = "DESCRICAO_MINISTERIO", .top = linha(7), .larguraRotulo = 1.6,
           .larguraCampo = 6.1},
          {.rotulo = "NBM:", .campo = "NBM", .top = linha(9), .larguraRotulo = 0.5, .larguraCampo = 2.0},
          {.rotulo = "Código INAC:", .campo = "CODIGO_INAC", .left = c2, .top = linha(9), .larguraRotulo = 0.9,
           .larguraCampo = 1.6},
          {.rotulo = "HAM:", .campo = "HAM", .left = c3, .top = linha(9), .larguraRotulo = 0.5, .larguraCampo = 2.0},
          {.rotulo = "Crédito Presumido:", .campo = "CREDITO_PRESUMIDO", .top = linha(10), .larguraRotulo = 1.4,
           .larguraCampo = 1.1, .formato = "#,0.00;-#,0.00"},
          {.rotulo = "Tipo:", .campo = "TIPO_EFD_TEXTO", .top = linha(13), .larguraRotulo = 1.0, .larguraCampo = 6.7},
          {.rotulo = "Gênero", .campo = "GENERO_TEXTO", .top = linha(14), .larguraRotulo = 1.0, .larguraCampo = 6.7},
          {.rotulo = "Classificação:", .campo = "CLASSIFICACAO_EFD_TEXTO", .top = linha(15), .larguraRotulo = 1.0,
           .larguraCampo = 6.7},
          {.rotulo = "Código EX:", .campo = "CODIGO_EX_IPI", .top = linha(16), .larguraRotulo = 0.8,
           .larguraCampo = 1.7},
          {.rotulo = "Código do Serviço:", .campo = "CODIGO_LST", .left = c2, .top = linha(16),
           .larguraRotulo = 1.3, .larguraCampo = 1.2},
          {.rotulo = "Alíquota ICMS:", .campo = "ALIQUOTA_ICMS_INTERNO", .left = c3, .top = linha(16),
           .larguraRotulo = 1.1, .larguraCampo = 1.4, .formato = "0.00 %"},
          {.rotulo = "Código ANP:", .campo = "CODIGO_PRODUTO_ANP", .top = linha(18), .larguraRotulo = 0.9,
           .larguraCampo = 1.6},
          {.rotulo = "Descrição ANP:", .campo = "DESCRICAO_PRODUTO_ANP", .left = c2, .top = linha(18),
           .larguraRotulo = 1.1, .larguraCampo = 4.0},
          {.rotulo = "Percentual de Gás Natural p/ GLP:", .campo = "ANP_PERCENTUAL_MIXGN", .top = linha(19),
           .larguraRotulo = 2.3, .larguraCampo = 1.5},
      },
      nullptr);
  // A caption for the three TIPO_FRETE boxes on the same row. They start at 1.65, just after its
  // width of 1.6.
  Rotulo(det, "lblTipoFrete", "Tipo de Frete:", 0, linha(8), 1.6, 8, true);
  CaixasMarcadas(
      det, {
               {.legenda = "Destaca IPI Base de Cálculo Imposto", .campo = "DESTACA_IPI_BASE_CALCULO_ICMS",
                .top = linha(3)},
               {.legenda = "Substituição Tributária PIS/CONFINS", .campo = "SUBSTITUICAO_PIS_COFINS", .left = c2,
                .top = linha(3)},
               {.legenda = "Permite Desconto Diferença ICMS", .campo = "DESCONTA_DIFERENCA_ICMS", .left = c3,
                .top = linha(3)},
               {.legenda = "Substituição Tributária Retenção", .campo = "SUBSTITUICAO_RETENCAO", .top = linha(4)},
               {.legenda = "Papel Imune", .campo = "PAPEL_IMUNE", .left = c2, .top = linha(4)},
               {.legenda = "Carne", .campo = "TIPO_FRETE", .valor = "C", .left = 1.65, .top = linha(8)},
               {.legenda = "Sebo", .campo = "TIPO_FRETE", .valor = "S", .left = 2.65, .top = linha(8)},
               {.legenda = "Farinha", .campo = "TIPO_FRETE", .valor = "F", .left = 3.65, .top = linha(8)},
               {.legenda = "Comestível", .campo = "COMESTIVEL", .top = linha(11)},
               {.legenda = "Utiliza Pagamento de Imposto à Vista", .campo = "UTILIZA_PAGAMENTO_ICMS", .left = c2,
                .top = linha(11)},
               {.legenda = "Principal", .campo = "PRINCIPAL", .left = c3, .top = linha(11)},
           });
  Titulo(det, "lblFaturamento", "FATURAMENTO", linha(5));
  Titulo(det, "lblEFD", "EFD", linha(12));
  Titulo(det, "lblCombustivel", "COMBUSTÍVEL", linha(17));

  // The pending fiscal changes of the product printed.
  print::SubReport& alteracoes = Bloco(det, "ppSubReportAlteracoes", linha(20) + 0.1, Q_ProdutoFiscalLog.get());
  // The fields end with row 19, at 3.98. The changes start at 4.1 and the band is 4.2 high, which
  // leaves room for the placeholder height of the sub-report.
  det.Height = linha(20) + 0.2;
  print::Band& cabAlteracoes = alteracoes.GetBand(print::BandType::ColumnHeader);
  cabAlteracoes.Height = 0.45;
  Titulo(cabAlteracoes, "lblAlteracoes", "ALTERAÇÕES", 0);
  Rotulo(cabAlteracoes, "lblAlteracaoDescricao", "Descrição", 0.05, 0.24, 4.5, 8, true);
  Rotulo(cabAlteracoes, "lblAlteracaoUsuario", "Usuário", 4.7, 0.24, 1.5, 8, true);
  Rotulo(cabAlteracoes, "lblAlteracaoData", "Data", 6.3, 0.24, 1.4, 8, true);
  print::Band& linhaAlteracao = alteracoes.GetBand(print::BandType::Detail);
  linhaAlteracao.Height = 0.2;
  auto& descricao = linhaAlteracao.Add<print::Memo>("memoAlteracaoDescritivo");
  descricao.DataField = "DESCRITIVO";
  // AntesDaAlteracaoFiscal gives both the memo and the band their height, row by row.
  descricao.Stretch = false;
  descricao.Font.size = 7;
  descricao.SetBounds(0.05, 0.01, 4.5, kAlturaLinhaMemo);
  Campo(linhaAlteracao, "USUARIO_ALTERACAO", 4.7, 0.01, 1.5).Font.size = 7;
  auto& data = Campo(linhaAlteracao, "DATA_ALTERACAO", 6.3, 0.01, 1.4);
  data.DisplayFormat = "dd/mm/yyyy hh:nn";
  data.Font.size = 7;
  linhaAlteracao.OnBeforePrint = [this](print::Band& b, bool&) { AntesDaAlteracaoFiscal(b); };
  // The sub-report does not reopen its dataset by itself, as Bloco turns that off, so the changes
  // of the product on the current row are loaded here, before the band and the list in it print.
  // The query is closed first so that it runs again with the new key.
  det.OnBeforePrint = [this](print::Band&, bool&) {
    Q_ProdutoFiscalLog->Close();
    Q_ProdutoFiscalLog->ParamByName("SEQUENCIAL_PRODUTO").SetValue(
        Q_ProdutoFiscal->FieldByName("SEQUENCIAL_PRODUTO").Value());
    Q_ProdutoFiscalLog->Open();
  };

  // The suffix has to match the lblUsuarioFiscal given to InicioRelatorio above.
  RodapeDePagina(r, "Fiscal");
}
