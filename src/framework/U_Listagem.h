// U_Listagem: the plain listing that the print button of a browse form of the
// older generation prints from its data grid, on the page template
// TF_Relatorio_Default (A4 portrait, 10 mm margins, 718 pixels of band width;
// the logo and the title in the page header; the issue date and the page
// number in the page footer). The listing is not designed in advance: one
// column per visible grid column is added at run time, and a grid wider than
// the page turns it to landscape; columns that still do not fit are left out.
//
// The listing's rows are the grid's dataset, not owned. Used from the UI
// thread, like the report it holds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/data/DataSet.h"
#include "platform/print/Report.h"
#include "platform/ui/Component.h"
#include "platform/ui/DBGrids.h"

//! One column of a listing as the grids describe it.
struct TColunaListagem {
  std::string titulo;
  std::string campo;
  int largura = 0;  //!< pixels
  print::TextAlignment alinhamentoTitulo = print::TextAlignment::Left;
  print::TextAlignment alinhamento = print::TextAlignment::Left;
};

//! The page template of the older listings. Geometry is in pixels.
class TF_Relatorio_Default : public ui::Component {
 public:
  explicit TF_Relatorio_Default(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TF_Relatorio_Default")

  std::unique_ptr<print::Report> QuickRep;
  print::Band* QRBand2;     //!< page header
  print::Image* QRImage1;   //!< the company logo, loaded once per report
  print::Label* QRLabel1;   //!< the title, at the band's right edge
  print::Shape* QRShape1;   //!< the header's line
  print::Band* QRBand4;     //!< page footer
  print::Shape* QRShape2;   //!< the footer's line
  print::Label* QRLabel4;
  print::Label* QRLabel5;   //!< "Emissão:"
  print::SystemData* QRSysData1;
  print::Label* QRLabel6;   //!< "Página:"
  print::SystemData* QRSysData2;

  //! Loads the company logo into QRImage1 once (its Tag turns 1); a logo that
  //! cannot be read leaves the image empty.
  void F_Relatorio_DefaultBeforePrint(print::Report& sender);
  //! Shows the print preview (through the Interaction). Errors of the rows propagate.
  void Preview();

 protected:
  //! Adds the column to the column-header and detail bands, turns the page to
  //! landscape once when it does not fit a portrait page (the footer's date
  //! and page fields move right by 328 pixels), and takes it out again when it
  //! still does not fit.
  void AdicionaColuna(print::Band& cabecalho, print::Band& detalhe, const TColunaListagem& coluna);
  //! Turns the page to landscape and moves the footer's date and page fields.
  void ViraPaisagem();
};

//! Loads the company logo into the image once per report (Tag 0 -> 1), when
//! the image shows; any failure leaves it empty.
void CarregaLogotipo(print::Image& imagem);

class TF_Listagem : public TF_Relatorio_Default {
 public:
  explicit TF_Listagem(ui::Component* owner = nullptr);
  ~TF_Listagem() override;
  UI_CLASS_NAME("TF_Listagem")

  print::Band* ColumnHeaderBand1;
  print::Band* DetailBand1;

  //! Builds the listing from the grid's visible columns: the title's
  //! alignment for the caption, the column's for the field. A grid without a
  //! dataset gives an empty listing.
  void CriaRelatorio(ui::DBGrid* Grid);
};

//! The listing of the running print button, nullptr otherwise.
extern TF_Listagem* F_Listagem;
