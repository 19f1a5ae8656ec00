// U_Preview: the window that shows a designed report on screen before it is
// printed: page navigation, the page-number field, zoom, print, close and a
// status line. Callers create a TF_Preview, call Execute with their report and
// release the form afterwards; the report stays theirs.
//
// ReportViewer is the preview's viewer: it runs the report once per attached
// report, shows one page at a time in a scroll box whose bars follow the zoom,
// and tells the form when the page or its status changes. UI thread only.
#pragma once

#include <memory>
#include <string>

#include "framework/NumEdit.h"
#include "platform/data/DataSet.h"
#include "platform/print/Report.h"
#include "platform/ui/Form.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

//! The viewer of a designed report. Sizes are screen pixels (96 per inch);
//! the page stands in the scroll box with Spacing pixels around it.
class ReportViewer : public ui::ScrollBox {
 public:
  enum class ZoomSetting { PageWidth, WholePage, Percentage };

  //! One scroll bar of the viewer's scroll box. Position runs from 0 to
  //! Max() = Range - the client size (0 when the page fits).
  class ScrollBar {
   public:
    ScrollBar(const ReportViewer& viewer, bool vertical) : viewer_(viewer), vertical_(vertical) {}
    int Position() const { return position_; }
    //! Clamped to 0..Max().
    void SetPosition(int position);
    //! The page's size at the zoom plus the spacing on both sides; 0 without a page.
    int Range() const;
    int Max() const;
    //! At the end of its way (the bottom for the vertical bar).
    bool AtEnd() const { return position_ >= Max(); }
    int Increment = 8;

   private:
    const ReportViewer& viewer_;
    bool vertical_;
    int position_ = 0;
  };

  explicit ReportViewer(ui::Component* owner = nullptr);
  UI_CLASS_NAME("TReportViewer")

  print::Report* Report() const { return report_; }
  //! Attaches a report (not owned; nullptr detaches). Pages of the report
  //! attached before are dropped; the new one runs when first needed.
  void SetReport(print::Report* report);

  //! Runs the report to the screen, generating all its pages, unless this
  //! attachment has run already; shows the first page. Errors of the report
  //! propagate and leave the viewer without pages. Nothing without a report.
  void RunReport();
  //! Whether the attached report has run.
  bool Generated() const { return document_ != nullptr; }
  //! The generated pages (nullptr before the report runs).
  std::shared_ptr<print::ReportDocument> Document() const { return document_; }

  //! Pages of the report (running it when needed); 0 without a report.
  int PageCount();
  //! The page shown, 1-based; 0 when there is none.
  int AbsolutePageNo() const { return page_; }
  //! Text of the page shown ("" without one).
  std::string PageText() const;

  // Navigation runs the report first when it has not run. Moving to another
  // page shows it from its top and raises OnPageChange; a page number out of
  // range goes to the nearest page.
  void FirstPage();
  void PriorPage();
  void NextPage();
  void LastPage();
  void GotoPage(int page);

  ZoomSetting Zoom() const { return zoom_; }
  void SetZoomSetting(ZoomSetting zoom);
  int ZoomPercentage() const { return percentage_; }
  //! Sets a fixed zoom (ZoomSetting::Percentage); values below 1 count as 1.
  void SetZoomPercentage(int percentage);
  //! Screen pixels per point of the page at the current zoom.
  double Scale() const;

  //! Prints the attached report on the printer device (its print dialog
  //! applies); the report's device is put back afterwards. Errors of the
  //! printer propagate. Returns false when the print dialog was cancelled.
  bool Print();

  //! The status text ("Página 2 de 5"; "" before the report runs).
  const std::string& Status() const { return status_; }

  ScrollBar VertScrollBar{*this, true};
  ScrollBar HorzScrollBar{*this, false};
  //! Pixels between the page and the edges of the scroll box.
  int Spacing = 30;
  ui::Color PageColor = ui::clWindow;

  ui::NotifyEvent OnPageChange;
  ui::NotifyEvent OnStatusChange;

 private:
  void EnsureGenerated();
  void ShowPage(int page);
  void SetStatus(std::string status);
  const print::ReportPage* CurrentPage() const;

  print::Report* report_ = nullptr;
  std::shared_ptr<print::ReportDocument> document_;
  int page_ = 0;
  ZoomSetting zoom_ = ZoomSetting::PageWidth;
  int percentage_ = 100;
  std::string status_;
};

class TF_Preview : public ui::Form {
 public:
  explicit TF_Preview(ui::Component* owner = nullptr);
  //! Clears F_Preview when it points to this form.
  ~TF_Preview() override;
  UI_CLASS_NAME("TF_Preview")

  ReportViewer* ppViewer1;
  ui::Panel* Panel1;
  ui::Label* L_Status;
  ui::ToolBar* ToolBar1;
  ui::SpeedButton* B_Sair;
  ui::SpeedButton* B_Imprime;
  ui::ToolButton* ToolButton1;
  ui::Panel* Panel_Paginacao;
  ui::SpeedButton* SpeedButton3;
  ui::SpeedButton* SpeedButton4;
  ui::SpeedButton* SpeedButton5;
  ui::SpeedButton* SpeedButton6;
  TNumEdit* NumEdit1;
  ui::Panel* Panel_Zoom;
  ui::ComboBox* PelquinComboBox1;
  ui::PopupMenu* PopupMenu1;
  ui::MenuItem* Imprime1;
  ui::MenuItem* N1;
  ui::MenuItem* Irparapgina1;
  ui::MenuItem* Zoom1;
  ui::MenuItem* N2;
  ui::MenuItem* Sair1;

  //! The report has been run to the viewer in this show.
  bool Executed = false;

  //! Attaches report to the viewer and shows the form modally. The report
  //! stays attached after the form closes; errors of the report propagate.
  void Execute(print::Report& Report);

  void FormShow(ui::Component* sender);
  void B_SairClick(ui::Component* sender);
  void B_ImprimeClick(ui::Component* sender);
  //! Prints, like B_Imprime (no control of the form uses it).
  void SpeedButton1Click(ui::Component* sender);
  //! Closes, like B_Sair (no control of the form uses it).
  void SpeedButton2Click(ui::Component* sender);
  void SpeedButton3Click(ui::Component* sender);
  void SpeedButton4Click(ui::Component* sender);
  void SpeedButton5Click(ui::Component* sender);
  void SpeedButton6Click(ui::Component* sender);
  void ppViewer1PageChange(ui::Component* sender);
  void ppViewer1StatusChange(ui::Component* sender);
  //! The first entry of a show runs the report afresh (all pages), also when
  //! it stayed attached from the show before. Hiding the form gives the page
  //! field the focus again, so that every show enters it.
  void NumEdit1Enter(ui::Component* sender);
  //! Goes to the page typed in the field. A value that is not a whole number
  //! raises core::EConvertError.
  void NumEdit1Exit(ui::Component* sender);
  //! Paging and scrolling keys of the page field (see the table in U_Preview.cpp).
  void NumEdit1KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift);
  void PelquinComboBox1Change(ui::Component* sender);
  void Imprime1Click(ui::Component* sender);
  void Irparapgina1Click(ui::Component* sender);
  void Zoom1Click(ui::Component* sender);
  void Sair1Click(ui::Component* sender);
};

//! The preview being shown by the code that created it; nullptr otherwise.
extern TF_Preview* F_Preview;

//! Shows report in a new TF_Preview owned by owner, reached through F_Preview
//! while it shows, and frees the form afterwards, also when the report
//! fails; the failure propagates.
void MostraRelatorio(ui::Component* owner, print::Report& report);
//! The same for a register's own report over dados, which is closed
//! afterwards, also when the report fails.
void MostraRelatorio(ui::Component* owner, print::Report& report, data::DataSet& dados);
