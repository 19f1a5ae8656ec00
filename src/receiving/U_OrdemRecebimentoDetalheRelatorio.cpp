// The pre-receiving sheet of the receiving-order detail form ("&Pré-Recebimento"):
// the order's programmed products with empty ruled cells for the quantity and
// the temperature, filled in by hand at the dock. A4, all margins 6.35 mm;
// the order, sender, document, carrier and plate in the header; the user, the
// emission date and time and "page of pages" in the footer. The report is
// shown in a preview owned by the form; no error of it ever leaves the
// button: each becomes one warning.
#include <exception>
#include <string>

#include "framework/U_Preview.h"
#include "platform/print/Report.h"
#include "platform/ui/Dialogs.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "services/U_KAVRO.h"

namespace {

// One row per programmed item; the entity and the carrier are optional.
const char* const kSqlRelatorio =
    "SELECT R.ID_RECEPCAO_PRODUTO,\n"
    "       E.CODIGO_ENTIDADE || ' - ' || E.NOME REMETENTE,\n"
    "       NVL(TO_CHAR(R.NUMERO_NOTA_ENTRADA), TO_CHAR(R.NUMERO_ROMANEIO)) ||\n"
    "         DECODE(R.SERIE, NULL, NULL, ' - ' || R.SERIE) DOCUMENTO,\n"
    "       T.SEQUENCIAL_TRANSPORTADORA || ' - ' || T.RAZAO_SOCIAL TRANSPORTADORA,\n"
    "       R.PLACA_VEICULO, P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO\n"
    "  FROM KAVRO_VEN.RECEPCAO_PRODUTO R, KAVRO_VEN.RECEPCAO_ITEM_PROGRAMADO IP, KAVRO_VEN.PRODUTO P,\n"
    "       KAVRO_VEN.ENTIDADE E, KAVRO_VEN.TRANSPORTADORA T\n"
    " WHERE R.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO\n"
    "   AND IP.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO\n"
    "   AND P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "   AND E.ID_ENTIDADE(+) = R.ID_ENTIDADE\n"
    "   AND T.SEQUENCIAL_TRANSPORTADORA(+) = R.SEQUENCIAL_TRANSPORTADORA\n"
    " ORDER BY P.DESCRICAO";

// The height is fixed at 5; a caller that needs another changes it through the returned reference,
// as the title does with 8. The same reference lets a caption be made bold in the statement that
// creates it.
print::Label& Rotulo(print::Band& band, const std::string& nome, const std::string& texto, double left, double top,
                     double width) {
  auto& l = band.Add<print::Label>(nome);
  l.Caption = texto;
  l.SetBounds(left, top, width, 5);
  return l;
}

// The component is named after its field, PLACA_VEICULO becoming dbPLACA_VEICULO, so placing one
// field twice would repeat a name.
print::DBText& Campo(print::Band& band, const std::string& campo, double left, double top, double width) {
  auto& t = band.Add<print::DBText>("db" + campo);
  t.DataField = campo;
  t.SetBounds(left, top, width, 5);
  return t;
}

}  // namespace

// Lays the sheet out without needing any data: fields are bound by name, and Q_Relatorio gets its
// text here but is opened only by B_PreRecebimentoClick. RelatorioBeforePrint finds imgLogo and
// lblUsuario by the names given here, so a rename has to be made in both places.
void TF_OrdemRecebimentoDetalhe::CriaRelatorio() {
  Q_Relatorio->SQL().SetText(kSqlRelatorio);
  B_PreRecebimento->OnClick = [this](ui::Component* s) { B_PreRecebimentoClick(s); };

  Relatorio = std::make_unique<print::Report>("Relatorio");
  print::Report& r = *Relatorio;
  r.Title = "Pré-Recebimento";
  r.SetPaper(print::PaperSize::A4);
  r.PageMargins = {6.35, 6.35, 6.35, 6.35};
  r.SetDataSet(*Q_Relatorio);
  r.OnBeforePrint = [this](print::Report& rel) { RelatorioBeforePrint(rel); };
  // Taken after the paper and margins are set, since it depends on them: A4 is 210 mm wide, and
  // two margins of 6.35 leave 197.3.
  const double largura = r.PrintableWidth();
  // Columns: product, description, then the two cells written by hand.
  const double xProduto = 0, xDescricao = 27, xQuantidade = 131, xTemperatura = 165;
  // A gap of 2 separates the columns: the quantity cell is 165 - 2 - 131 = 32 wide, and the
  // temperature cell takes what is left up to the right margin, 197.3 - 165 = 32.3.
  const double wQuantidade = xTemperatura - 2 - xQuantidade, wTemperatura = largura - xTemperatura;

  print::Band& cabecalho = r.GetBand(print::BandType::PageHeader);
  cabecalho.Height = 47;
  auto& logo = cabecalho.Add<print::Image>("imgLogo");
  logo.Mode = print::PictureMode::Proportional;
  logo.SetBounds(0, 0, 40, 16);
  auto& titulo = Rotulo(cabecalho, "lblTitulo", "Pré-Recebimento", 0, 4, largura);
  titulo.Font.size = 16;
  titulo.Font.bold = true;
  titulo.Alignment = print::TextAlignment::Center;
  titulo.AlignToBand = true;
  titulo.Height = 8;
  Rotulo(cabecalho, "lblOrdem", "Ordem Recebimento:", 0, 20, 39).Font.bold = true;
  // The header has no query of its own. Its fields come from the item rows, each of which repeats
  // the same order, sender, document, carrier and plate, so whichever row is current gives the
  // same header.
  Campo(cabecalho, "ID_RECEPCAO_PRODUTO", 40, 20, 40);
  Rotulo(cabecalho, "lblPlaca", "Placa:", 131, 20, 24).Font.bold = true;
  Campo(cabecalho, "PLACA_VEICULO", 156, 20, largura - 156);
  Rotulo(cabecalho, "lblRemetente", "Remetente:", 0, 26, 39).Font.bold = true;
  Campo(cabecalho, "REMETENTE", 40, 26, 89);
  Rotulo(cabecalho, "lblDocumento", "Documento:", 131, 26, 24).Font.bold = true;
  Campo(cabecalho, "DOCUMENTO", 156, 26, largura - 156);
  Rotulo(cabecalho, "lblTransportadora", "Transportadora:", 0, 32, 39).Font.bold = true;
  Campo(cabecalho, "TRANSPORTADORA", 40, 32, largura - 40);
  // Headings use the same left and width expressions as the detail band's cells, so they stay
  // aligned when a column constant changes. The description gets 131 - 2 - 27 = 102.
  const struct {
    const char* nome;
    const char* texto;
    double left, width;
  } colunas[] = {{"lblProduto", "Produto", xProduto, xDescricao - 2},
                 {"lblDescricao", "Descrição", xDescricao, xQuantidade - 2 - xDescricao},
                 {"lblQuantidade", "Quantidade", xQuantidade, wQuantidade},
                 {"lblTemperatura", "Temperatura", xTemperatura, wTemperatura}};
  for (const auto& c : colunas) Rotulo(cabecalho, c.nome, c.texto, c.left, 40, c.width).Font.bold = true;
  auto& linhaColunas = cabecalho.Add<print::Shape>("shpColunas");
  linhaColunas.Type = print::ShapeType::BottomLine;
  // Only the bottom edge is drawn, at 39 + 7 = 46: just under the headings, which end at 45, and
  // still inside the band's height of 47.
  linhaColunas.SetBounds(0, 39, largura, 7);

  print::Band& detalhe = r.GetBand(print::BandType::Detail);
  detalhe.Height = 9;
  Campo(detalhe, "CODIGO_PRODUTO", xProduto, 2, xDescricao - 2);
  Campo(detalhe, "DESCRICAO_PRODUTO", xDescricao, 2, xQuantidade - 2 - xDescricao);
  auto& quantidade = detalhe.Add<print::Shape>("shpQuantidade");
  // From 1 to 8 in a band of 9, which leaves 1 free above and below so that the cells of
  // consecutive rows do not touch.
  quantidade.SetBounds(xQuantidade, 1, wQuantidade, 7);
  auto& temperatura = detalhe.Add<print::Shape>("shpTemperatura");
  temperatura.SetBounds(xTemperatura, 1, wTemperatura, 7);

  print::Band& rodape = r.GetBand(print::BandType::PageFooter);
  rodape.Height = 9;
  auto& linhaRodape = rodape.Add<print::Shape>("shpRodape");
  linhaRodape.Type = print::ShapeType::TopLine;
  linhaRodape.SetBounds(0, 0, largura, 2);
  Rotulo(rodape, "lblSistema", "VOSTRALE Software", 0, 2, 40);
  // Left empty here; RelatorioBeforePrint writes the user into it.
  Rotulo(rodape, "lblUsuario", "", 42, 2, 60);
  Rotulo(rodape, "lblEmissao", "Emissão:", 104, 2, 16);
  auto& emissao = rodape.Add<print::SystemData>("sdEmissao");
  emissao.DataKind = print::SystemDataKind::DateTime;
  emissao.SetBounds(120, 2, 40, 5);
  auto& pagina = rodape.Add<print::SystemData>("sdPagina");
  pagina.DataKind = print::SystemDataKind::PageNofM;
  pagina.DisplayFormat = "Página {page} de {count}";
  pagina.Alignment = print::TextAlignment::Right;
  // Ends at the right margin and starts at 197.3 - 36 = 161.3, just clear of the emission date,
  // which ends at 160.
  pagina.SetBounds(largura - 36, 2, 36, 5);
}

// Fills in what the layout leaves open. Both components are cast without a check and used at once,
// so they must exist in the report with exactly these names and types.
void TF_OrdemRecebimentoDetalhe::RelatorioBeforePrint(print::Report& report) {
  auto* logo = static_cast<print::Image*>(report.FindComponent("imgLogo"));
  if (logo->Visible && logo->Tag == 0) {
    // Tag marks that the logo was already requested. It is set before the attempt, so a failed
    // load is not repeated at the next printing, and a loaded picture is kept for later previews.
    logo->Tag = 1;
    try {
      logo->Picture = GetLogotipoEmpresa();
    } catch (const std::exception&) {
      // Printed without the logo.
    }
  }
  // Unlike the logo, the user is asked for again at each printing.
  static_cast<print::Label*>(report.FindComponent("lblUsuario"))->Caption = "Usuário: " + GetUsuarioBanco();
}

// Reruns the query for the header's current order at each click, so the sheet shows the programmed
// items as stored now. The try covers everything from the query to the preview, which turns a
// failure in any of these steps into the warning.
void TF_OrdemRecebimentoDetalhe::B_PreRecebimentoClick(ui::Component*) {
  try {
    // Closed first so that the new order number takes effect: a query left open would still hold
    // the previous order's rows.
    Q_Relatorio->Close();
    Q_Relatorio->ParamByName("ID_RECEPCAO_PRODUTO").SetValue(Cabecalho().FieldByName("ID_RECEPCAO_PRODUTO").Value());
    Q_Relatorio->Open();
    Relatorio->Device = print::DeviceType::Screen;
    MostraRelatorio(this, *Relatorio);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Falha na geração do Relatório. (") + e.what() + ").", ui::MsgType::Warning, ui::mbOK);
  }
}
