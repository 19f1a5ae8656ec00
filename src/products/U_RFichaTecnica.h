// U_RFichaTecnica: TF_RFichaTecnica, the technical-sheet report of a product
// ("Ficha Técnica"). It prints one product's sheet in five layouts: the main
// report ppRelatorio in the commercial, export, plant and research and
// development layouts, and the fiscal report ppReportFiscal.
//
// Two uses: interactive (the product detail form presets the product, hides
// the product search and shows the form; each ticked layout gives its own
// preview or print job, in the order of the boxes) and silent (gerarPDF
// writes one layout of one product as a PDF file in the private temporary
// folder and returns its name, for the block flow to attach).
//
// The main report prints every product of its list Q_ProdutoPrincipal (the
// given product and the product keys under key 1 of KAVRO.CLAUSULA_IN), one
// group per product on a new page; the group header lays the page out for
// the layout being printed (ConfiguraLayout). The report's layout and its band
// rules live in U_RFichaTecnicaLayout.cpp.
//
// The two refusals of a print show their warning and raise the silent abort;
// errors of the database or of the report reach the caller. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/C_Print_Form5.h"
#include "framework/NumEdit.h"
#include "platform/core/Variant.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/StdCtrls.h"

//! The five layouts of the sheet, in the order of the form's boxes.
enum TLayoutType { ltComercial, ltExportacao, ltFabrica, ltPD, ltFiscal };

//! The report letter of a layout: 'C', 'E', 'F', 'P' or 'I'.
char LetraDoLayout(TLayoutType layout);

class TF_RFichaTecnica : public TF_Print_Form5 {
 public:
  explicit TF_RFichaTecnica(ui::Component* owner = nullptr);
  //! Clears F_RFichaTecnica when it points to this form.
  ~TF_RFichaTecnica() override;
  UI_CLASS_NAME("TF_RFichaTecnica")

  // --- Controls -------------------------------------------------------------------------
  ui::Panel* pnlProduto;
  ui::Label* lblProduto;
  TNumEdit* edtProduto;
  ui::SpeedButton* btnProduto;
  ui::Label* txtProduto;
  ui::Panel* pnlTipoRelatorio;
  ui::CheckBox* ckbLayoutComercial;
  ui::CheckBox* ckbLayoutExportacao;
  ui::CheckBox* ckbLayoutFabrica;
  ui::CheckBox* ckbLayoutPD;
  ui::CheckBox* ckbLayoutFiscal;

  // --- Datasets (see the report's layout unit for what each holds) ----------------------
  std::unique_ptr<data::Query> Q_ProdutoPrincipal;
  std::unique_ptr<data::Query> Q_Produto;
  std::unique_ptr<data::Query> Q_DescricaoIdiomas;
  std::unique_ptr<data::Query> Q_PadraoMicrobiologico;
  std::unique_ptr<data::Query> Q_PadraoQualidade;
  std::unique_ptr<data::Query> Q_InformacaoNutricional;
  std::unique_ptr<data::Query> Q_ImagensProduto;
  std::unique_ptr<data::Query> Q_ImagensEmbalagemPrimaria;
  std::unique_ptr<data::Query> Q_ImagensEmbalagemSecundaria;
  std::unique_ptr<data::Query> Q_EmbalagemPrimaria;
  std::unique_ptr<data::Query> Q_EmbalagemSecundaria;
  std::unique_ptr<data::Query> Q_Revisao;
  std::unique_ptr<data::Query> Q_ProdutoFiscal;
  std::unique_ptr<data::Query> Q_ProdutoFiscalLog;

  //! The main report (commercial, export, plant, R&D); also the base's ppRelatorio.
  std::unique_ptr<print::Report> Relatorio;
  //! The fiscal report.
  std::unique_ptr<print::Report> ppReportFiscal;

  //! The product's SEQUENCIAL_PRODUTO; 0 or Null when none.
  core::Variant vSequencialProduto;
  //! The letter of the layout being printed (of the last run afterwards).
  std::string tipoRelatorio;

  // --- Interface --------------------------------------------------------------------------
  void setSequencialProduto(const core::Variant& pSequencialProduto);
  //! true shows the product search, clears the code, the product and its
  //! description and sets the height to 266; false hides it (height 266
  //! less the panel's height), leaving the preset product in place.
  void habilitaPesquisaProduto(bool ativar);
  //! Prints one layout of one product, without any dialog, to the PDF file
  //! "Produto" + key + ".pdf" of the private temporary folder and returns
  //! its full name. The file is written under a temporary name and renamed
  //! when complete, replacing an earlier one; a failure (no temporary folder,
  //! the database, the report) removes both and propagates, so no partial or
  //! stale file is left to attach. The caller owns the file.
  std::string gerarPDF(const core::Variant& pSequencialProduto, TLayoutType layout);
  //! Lays the main report out for a layout letter ('C', 'E', 'F', 'P'):
  //! reopens Q_Produto for the current row of Q_ProdutoPrincipal, shows,
  //! hides and places the blocks and opens the letter's datasets. Any other
  //! letter stops after Q_Produto: the details stay closed.
  void ConfiguraLayout(const std::string& tipo);
  //! The height of a memo holding pTexto: each line counts its length in
  //! characters divided by pTamanhoLinha, rounded up (an empty line counts
  //! nothing); the total times pAlturaLinha.
  static double retornaTamanhoMemo(const std::string& pTexto, int pTamanhoLinha, double pAlturaLinha);

  // --- Handlers ----------------------------------------------------------------------------
  //! The base's creation (the click guard), then the product search shown.
  void FormCreate(ui::Component* sender);
  //! "Visualiza" and "Imprime": one run per ticked layout, in the boxes' order.
  void B_VisualizaClick(ui::Component* sender);
  void btnProdutoClick(ui::Component* sender);
  void edtProdutoExit(ui::Component* sender);

 private:
  void CriaControles();
  void CriaConsultas();
  void CriaRelatorio();
  void CriaGrupoProduto(print::Report& relatorio);
  print::ReportData* CriaBlocoProduto(print::Band& detalhe);
  void CriaBlocoPadroes(print::Band& detalhe);
  void CriaBlocoNutricao(print::Band& detalhe);
  void CriaBlocoCaracteristicas(print::Band& detalhe, print::ReportData* produto);
  void CriaBlocosEmbalagem(print::Band& detalhe, print::ReportData* produto);
  void CriaBlocoRevisao(print::Band& detalhe);
  void CriaRelatorioFiscal();
  void ValidaProdutoInformado();
  void ValidaLayoutSelecionado();
  //! Chooses and prepares the report of a letter: the main one with its
  //! product list reopened, or the fiscal one with its product row.
  print::Report& PreparaRelatorio(const std::string& letra);
  void ExecutaRelatorio(ui::Component* sender, print::Report& relatorio);
  void AbreDetalhes(const std::string& tipo);
  void PosicionaBlocos(const std::string& tipo);
  void InicioRelatorio(print::Report& relatorio, const std::string& logo, const std::string& usuario);
  void AntesDoDescritivo(print::Band& band, const std::string& campo, const std::string& memo,
                         const std::string& moldura, const std::string& lista, const std::string& fotos);
  void AntesDaRevisao(print::Band& band);
  void AntesDaAlteracaoFiscal(print::Band& band);
};

//! The report form while one is open; cleared when it is freed.
extern TF_RFichaTecnica* F_RFichaTecnica;
