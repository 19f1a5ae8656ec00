/*
 * Shows a report on screen, page by page. ReportViewer generates the pages and keeps the page,
 * zoom and scroll state; TF_Preview surrounds it with buttons, a page field, a zoom list and menu
 * shortcuts that forward to it. MostraRelatorio creates the form and Execute attaches the report,
 * which runs when the page field gets the focus during the modal show. The viewer answers through
 * OnPageChange and OnStatusChange, which refresh the page field and the status label. Executed,
 * cleared in FormShow, limits that focus-driven run to one per show.
 */
#include "framework/U_Preview.h"

#include <algorithm>
#include <cmath>

#include "framework/BarraDeFerramentas.h"
#include "platform/core/Format.h"

TF_Preview* F_Preview = nullptr;

namespace {

// 96 pixels and 72 points to the inch: a page 600 points wide takes 800 pixels at 100%.
constexpr double kPixelsPerPoint = 96.0 / 72.0;
//! Steps of a Page Up or Page Down inside a page.
constexpr int kPageSteps = 10;

}  // namespace

// --- ReportViewer ----------------------------------------------------------------------

void ReportViewer::ScrollBar::SetPosition(int position) { position_ = std::clamp(position, 0, Max()); }

int ReportViewer::ScrollBar::Range() const {
  const print::ReportPage* page = viewer_.CurrentPage();
  if (page == nullptr) return 0;
  double size = vertical_ ? page->Height() : page->Width();
  // A page 840 points high at 4/3 pixels per point gives 1120, plus 2 * 30 of spacing: 1180. In a
  // viewer 678 pixels high, Max() is then 502.
  return static_cast<int>(std::lround(size * viewer_.Scale())) + 2 * viewer_.Spacing;
}

int ReportViewer::ScrollBar::Max() const {
  int client = vertical_ ? viewer_.Height() : viewer_.Width();
  // The floor of 0 covers a page smaller than the window and keeps the bounds in order for
  // std::clamp in SetPosition, whose result is undefined when the upper bound is below the lower.
  return std::max(0, Range() - client);
}

ReportViewer::ReportViewer(ui::Component* owner) : ui::ScrollBox(owner) {
  SetColor(ui::clBtnShadow);
  SetTabStop(false);
}

void ReportViewer::SetReport(print::Report* report) {
  report_ = report;
  // Dropped even when the same report is attached again; NumEdit1Enter relies on this to force a
  // new run. With no document, Max() is 0, so both bars below return to 0.
  document_.reset();
  page_ = 0;
  VertScrollBar.SetPosition(0);
  HorzScrollBar.SetPosition(0);
  SetStatus("");
}

void ReportViewer::RunReport() {
  if (report_ == nullptr || document_ != nullptr) return;
  // If Generate throws, document_ stays null, so a later call tries again instead of taking the
  // report as run.
  document_ = report_->Generate();
  // ShowPage ignores a request for the page already shown, so page_ must be 0 for page 1 to set
  // the status and raise OnPageChange.
  page_ = 0;
  ShowPage(1);
}

void ReportViewer::EnsureGenerated() { RunReport(); }

int ReportViewer::PageCount() {
  EnsureGenerated();
  return document_ != nullptr ? document_->PageCount() : 0;
}

const print::ReportPage* ReportViewer::CurrentPage() const {
  if (document_ == nullptr || page_ < 1 || page_ > document_->PageCount()) return nullptr;
  return &document_->Page(page_ - 1);
}

std::string ReportViewer::PageText() const {
  const print::ReportPage* page = CurrentPage();
  return page != nullptr ? page->Text() : std::string();
}

void ReportViewer::ShowPage(int page) {
  // A document without pages must stop here: the clamp below would get an upper bound of 0 under a
  // lower bound of 1.
  if (document_ == nullptr || document_->PageCount() == 0) return;
  page = std::clamp(page, 1, document_->PageCount());
  // PriorPage on page 1 asks for 0, which is clamped to 1 and ends here, with the scroll position
  // kept and no event raised.
  if (page == page_) return;
  page_ = page;
  VertScrollBar.SetPosition(0);
  // Setting the bar to its own position clamps it to the new page's width and otherwise keeps the
  // sideways scroll. It must follow the change of page_, which Max() depends on.
  HorzScrollBar.SetPosition(HorzScrollBar.Position());
  SetStatus("Página " + std::to_string(page_) + " de " + std::to_string(document_->PageCount()));
  if (OnPageChange) OnPageChange(this);
}

void ReportViewer::FirstPage() {
  EnsureGenerated();
  ShowPage(1);
}

void ReportViewer::PriorPage() {
  EnsureGenerated();
  ShowPage(page_ - 1);
}

void ReportViewer::NextPage() {
  EnsureGenerated();
  // On a report not yet run, EnsureGenerated has already shown page 1, so the first call ends on
  // page 2 if there is one.
  ShowPage(page_ + 1);
}

void ReportViewer::LastPage() {
  EnsureGenerated();
  if (document_ != nullptr) ShowPage(document_->PageCount());
}

void ReportViewer::GotoPage(int page) {
  EnsureGenerated();
  ShowPage(page);
}

void ReportViewer::SetZoomSetting(ZoomSetting zoom) {
  zoom_ = zoom;
  // Max() already follows the new zoom here, so a position beyond the end of a shrunken page is
  // pulled back.
  VertScrollBar.SetPosition(VertScrollBar.Position());
  HorzScrollBar.SetPosition(HorzScrollBar.Position());
}

void ReportViewer::SetZoomPercentage(int percentage) {
  percentage_ = std::max(1, percentage);
  SetZoomSetting(ZoomSetting::Percentage);
}

double ReportViewer::Scale() const {
  const print::ReportPage* page = CurrentPage();
  double natural = kPixelsPerPoint;
  // Without a usable page there is nothing to fit, so the fit modes also fall back to the
  // percentage, and the divisions below cannot meet a zero size.
  if (zoom_ == ZoomSetting::Percentage || page == nullptr || page->Width() <= 0 || page->Height() <= 0)
    return natural * percentage_ / 100.0;
  // A viewer 1024 pixels wide leaves 1024 - 2 * 30 = 964 for the page. The minimum of 1 keeps the
  // scale positive when the window is narrower than its spacing.
  double toWidth = std::max(1, Width() - 2 * Spacing) / page->Width();
  if (zoom_ == ZoomSetting::PageWidth) return toWidth;
  double toHeight = std::max(1, Height() - 2 * Spacing) / page->Height();
  return std::min(toWidth, toHeight);
}

bool ReportViewer::Print() {
  if (report_ == nullptr) return false;
  // The report belongs to the caller, so its device is remembered and put back on both the normal
  // and the failing path.
  const print::DeviceType device = report_->Device;
  report_->Device = print::DeviceType::Printer;
  try {
    bool printed = report_->Print();
    report_->Device = device;
    return printed;
  } catch (...) {
    report_->Device = device;
    throw;
  }
}

void ReportViewer::SetStatus(std::string status) {
  if (status == status_) return;
  status_ = std::move(status);
  if (OnStatusChange) OnStatusChange(this);
}

// --- TF_Preview ------------------------------------------------------------------------

TF_Preview::TF_Preview(ui::Component* owner) : ui::Form(owner) {
  SetName("F_Preview");
  SetCaption("Visualização");
  SetWindowState(ui::WindowState::wsMaximized);
  SetPosition(ui::Position::poScreenCenter);
  SetBounds(0, 0, 1024, 738);

  ToolBar1 = ui::New<ui::ToolBar>(this, "ToolBar1");
  ToolBar1->SetParent(this);
  ToolBar1->SetAlign(ui::Align::Top);
  ToolBar1->SetBounds(0, 0, 1024, 40);

  auto botao = [this](const char* name, ui::Control* parent, const char* caption, const char* hint) {
    return barra::Botao(this, name, parent, caption, hint, {.plano = true, .mostraDica = true});
  };
  B_Sair = botao("B_Sair", ToolBar1, "&Sair", "Fechar a janela");
  B_Sair->OnClick = [this](ui::Component* s) { B_SairClick(s); };
  B_Imprime = botao("B_Imprime", ToolBar1, "&Imprime", "Imprimir o relatório");
  B_Imprime->OnClick = [this](ui::Component* s) { B_ImprimeClick(s); };
  ToolButton1 = barra::Separador(this, "ToolButton1", ToolBar1, ui::ToolButtonStyle::tbsDivider);

  Panel_Paginacao = ui::New<ui::Panel>(this, "Panel_Paginacao");
  Panel_Paginacao->SetParent(ToolBar1);
  Panel_Paginacao->SetCaption("Paginação");
  SpeedButton3 = botao("SpeedButton3", Panel_Paginacao, "", "Primeira página");
  SpeedButton3->OnClick = [this](ui::Component* s) { SpeedButton3Click(s); };
  SpeedButton4 = botao("SpeedButton4", Panel_Paginacao, "", "Página anterior");
  SpeedButton4->OnClick = [this](ui::Component* s) { SpeedButton4Click(s); };
  SpeedButton5 = botao("SpeedButton5", Panel_Paginacao, "", "Próxima página");
  SpeedButton5->OnClick = [this](ui::Component* s) { SpeedButton5Click(s); };
  SpeedButton6 = botao("SpeedButton6", Panel_Paginacao, "", "Última página");
  SpeedButton6->OnClick = [this](ui::Component* s) { SpeedButton6Click(s); };
  NumEdit1 = ui::New<TNumEdit>(this, "NumEdit1");
  NumEdit1->SetParent(Panel_Paginacao);
  NumEdit1->SetAlignment(ui::taCenter);
  // NumEdit1Exit converts the value with StrToInt, which takes whole numbers, so the field has no
  // decimals.
  NumEdit1->SetDecimals(0);
  NumEdit1->SetShowSeparator(true);
  NumEdit1->SetValue(1);
  NumEdit1->SetHint("Ir para a página ...");
  NumEdit1->SetShowHint(true);
  NumEdit1->OnEnter = [this](ui::Component* s) { NumEdit1Enter(s); };
  NumEdit1->OnExit = [this](ui::Component* s) { NumEdit1Exit(s); };
  NumEdit1->OnKeyDown = [this](ui::Component* s, ui::Word& key, ui::ShiftState shift) {
    NumEdit1KeyDown(s, key, shift);
  };

  Panel_Zoom = ui::New<ui::Panel>(this, "Panel_Zoom");
  Panel_Zoom->SetParent(ToolBar1);
  Panel_Zoom->SetCaption("Zoom");
  PelquinComboBox1 = ui::New<ui::ComboBox>(this, "PelquinComboBox1");
  PelquinComboBox1->SetParent(Panel_Zoom);
  PelquinComboBox1->Style = ui::ComboBoxStyle::csDropDownList;
  PelquinComboBox1->SetHint("Zoom");
  PelquinComboBox1->SetShowHint(true);
  // PelquinComboBox1Change picks the zoom by position in this list, so a change of order or length
  // must be made there too.
  for (const char* item : {"Largura da Página", "Página Inteira", "Tamanho Normal", "10%", "25%", "50%", "75%",
                           "100%", "150%"})
    PelquinComboBox1->Items().Add(item);
  PelquinComboBox1->OnChange = [this](ui::Component* s) { PelquinComboBox1Change(s); };

  Panel1 = ui::New<ui::Panel>(this, "Panel1");
  Panel1->SetParent(this);
  Panel1->SetAlign(ui::Align::Bottom);
  Panel1->SetBounds(0, 718, 1024, 20);
  L_Status = ui::New<ui::Label>(this, "L_Status");
  L_Status->SetParent(Panel1);
  L_Status->SetCaption("...");

  ppViewer1 = ui::New<ReportViewer>(this, "ppViewer1");
  ppViewer1->SetParent(this);
  ppViewer1->SetAlign(ui::Align::Client);
  // The top of 40 and height of 678 end at 718, where Panel1 begins; its 20 pixels complete the
  // form's 738.
  ppViewer1->SetBounds(0, 40, 1024, 678);
  ppViewer1->OnPageChange = [this](ui::Component* s) { ppViewer1PageChange(s); };
  ppViewer1->OnStatusChange = [this](ui::Component* s) { ppViewer1StatusChange(s); };

  PopupMenu1 = ui::New<ui::PopupMenu>(this, "PopupMenu1");
  Imprime1 = PopupMenu1->AddItem("Imprime1", "Imprime", ui::ShortCut(ui::Key('P'), ui::ssCtrl),
                                 [this](ui::Component* s) { Imprime1Click(s); });
  N1 = PopupMenu1->AddItem("N1", "-");
  Irparapgina1 = PopupMenu1->AddItem("Irparapgina1", "Ir para página ...", ui::ShortCut(ui::Key('G'), ui::ssCtrl),
                                     [this](ui::Component* s) { Irparapgina1Click(s); });
  Zoom1 = PopupMenu1->AddItem("Zoom1", "Zoom", ui::ShortCut(ui::Key('Z'), ui::ssCtrl),
                              [this](ui::Component* s) { Zoom1Click(s); });
  N2 = PopupMenu1->AddItem("N2", "-");
  Sair1 = PopupMenu1->AddItem("Sair1", "Sair", ui::ShortCut(ui::VK_ESCAPE),
                              [this](ui::Component* s) { Sair1Click(s); });
  SetPopupMenu(PopupMenu1);

  // The page field holds the focus when the form shows, so the paging keys work at once.
  SetActiveControl(NumEdit1);
  OnShow = [this](ui::Component* s) { FormShow(s); };
  // A form shown again keeps its focused control without entering it anew;
  // the page field is given the focus afresh so that every show enters it
  // and runs the report.
  OnHide = [this](ui::Component*) {
    SetActiveControl(nullptr);
    SetActiveControl(NumEdit1);
  };
}

TF_Preview::~TF_Preview() {
  if (F_Preview == this) F_Preview = nullptr;
}

// Only attaches the report; it runs inside ShowModal, once the page field is entered.
void TF_Preview::Execute(print::Report& Report) {
  ppViewer1->SetReport(&Report);
  ShowModal();
}

void MostraRelatorio(ui::Component* owner, print::Report& report) {
  F_Preview = ui::CreateForm<TF_Preview>(owner);
  // The destructor releases the form on a normal return and while an exception unwinds. It is
  // declared after the creation, so a failed creation leaves it nothing to do.
  struct Libera {
    ~Libera() { ui::Component::FreeGlobalInCleanup(F_Preview); }
  } libera;
  F_Preview->Execute(report);
}

void MostraRelatorio(ui::Component* owner, print::Report& report, data::DataSet& dados) {
  try {
    MostraRelatorio(owner, report);
  } catch (...) {
    dados.Close();
    throw;
  }
  // Outside the try, so that an error from this Close does not lead to a second one in the
  // handler. The form is already freed by now.
  dados.Close();
}

void TF_Preview::FormShow(ui::Component*) {
  // Must happen before the page field is entered: with the flag still true from an earlier show,
  // NumEdit1Enter would return without running the report.
  Executed = false;
  PelquinComboBox1->SetItemIndex(0);  // the viewer starts at page width
}

void TF_Preview::B_SairClick(ui::Component*) { Close(); }

void TF_Preview::B_ImprimeClick(ui::Component*) { ppViewer1->Print(); }

void TF_Preview::SpeedButton1Click(ui::Component*) { ppViewer1->Print(); }

void TF_Preview::SpeedButton2Click(ui::Component*) { Close(); }

void TF_Preview::SpeedButton3Click(ui::Component*) { ppViewer1->FirstPage(); }

void TF_Preview::SpeedButton4Click(ui::Component*) { ppViewer1->PriorPage(); }

void TF_Preview::SpeedButton5Click(ui::Component*) { ppViewer1->NextPage(); }

void TF_Preview::SpeedButton6Click(ui::Component*) { ppViewer1->LastPage(); }

// Typing 99 on page 1 of a 5-page report makes ShowPage clamp to 5, and this writes the 5 back
// over the typed number.
void TF_Preview::ppViewer1PageChange(ui::Component*) { NumEdit1->SetValue(ppViewer1->AbsolutePageNo()); }

void TF_Preview::ppViewer1StatusChange(ui::Component*) { L_Status->SetCaption(ppViewer1->Status()); }

void TF_Preview::NumEdit1Enter(ui::Component*) {
  // Coming back from the zoom list enters the field again; without this check that would
  // regenerate the report and jump to page 1.
  if (Executed) return;
  // Every show runs the report afresh, also when it stays attached from the
  // show before: its data may have changed since.
  ppViewer1->SetReport(ppViewer1->Report());
  ppViewer1->RunReport();
  // Set after the run, so a report that failed is tried again at the next entry.
  Executed = true;
}

void TF_Preview::NumEdit1Exit(ui::Component*) {
  ppViewer1->GotoPage(core::StrToInt(core::FloatToStr(NumEdit1->Value())));
}

// Keys of the page field:
//   Enter            go to the typed page
//   Page Up          scrolled down: up 10 steps; at the top: previous page, at its bottom
//   Page Down        not at the bottom: down 10 steps; at the bottom: next page, at its top
//   Ctrl+End / End   last page / bottom of the page
//   Ctrl+Home / Home first page / top of the page
//   Left, Right      one horizontal step;  Up, Down: one vertical step
// These keys are spent here; any other passes on to the field.
void TF_Preview::NumEdit1KeyDown(ui::Component* sender, ui::Word& key, ui::ShiftState shift) {
  ReportViewer::ScrollBar& vert = ppViewer1->VertScrollBar;
  ReportViewer::ScrollBar& horz = ppViewer1->HorzScrollBar;
  // An exact comparison: Ctrl together with Shift does not count as Ctrl, so Ctrl+Shift+End
  // scrolls to the bottom instead of changing page.
  const bool soCtrl = shift == ui::ssCtrl;
  switch (key) {
    case ui::VK_RETURN:
      NumEdit1Exit(sender);
      break;
    case ui::VK_PRIOR:
      if (vert.Position() > 0) {
        // With the default increment of 8 this moves 80 pixels. From position 50 it is clamped to
        // 0, and it takes another Page Up to reach the previous page.
        vert.SetPosition(vert.Position() - kPageSteps * vert.Increment);
      } else if (ppViewer1->AbsolutePageNo() > 1) {
        ppViewer1->PriorPage();
        // PriorPage leaves the page at its top, and Max() depends on the page shown, so the jump
        // to the bottom comes after it.
        vert.SetPosition(vert.Max());
      }
      break;
    case ui::VK_NEXT:
      // A page that fits the window has Max() of 0 and counts as at its end, so Page Down turns
      // the page at once.
      if (!vert.AtEnd()) {
        vert.SetPosition(vert.Position() + kPageSteps * vert.Increment);
      } else if (ppViewer1->AbsolutePageNo() < ppViewer1->PageCount()) {
        ppViewer1->NextPage();
        vert.SetPosition(0);
      }
      break;
    case ui::VK_END:
      if (soCtrl)
        ppViewer1->LastPage();
      else
        vert.SetPosition(vert.Max());
      break;
    case ui::VK_HOME:
      if (soCtrl)
        ppViewer1->FirstPage();
      else
        vert.SetPosition(0);
      break;
    case ui::VK_LEFT:
      horz.SetPosition(horz.Position() - horz.Increment);
      break;
    case ui::VK_RIGHT:
      horz.SetPosition(horz.Position() + horz.Increment);
      break;
    case ui::VK_UP:
      vert.SetPosition(vert.Position() - vert.Increment);
      break;
    case ui::VK_DOWN:
      vert.SetPosition(vert.Position() + vert.Increment);
      break;
    default:
      return;
  }
  // Reached also when nothing moved, such as Page Up at the top of page 1, so the field does not
  // act on the key either.
  key = 0;
}

void TF_Preview::PelquinComboBox1Change(ui::Component*) {
  // Indexed by list position minus 2: position 3, "10%", reads entry 1, which is 10, and position
  // 8, "150%", reads entry 6. With no item selected the index is -1 and the zoom stays as it is.
  static constexpr int kPercentages[] = {100, 10, 25, 50, 75, 100, 150};  // from "Tamanho Normal" on
  const int i = PelquinComboBox1->ItemIndex();
  if (i == 0)
    ppViewer1->SetZoomSetting(ReportViewer::ZoomSetting::PageWidth);
  else if (i == 1)
    ppViewer1->SetZoomSetting(ReportViewer::ZoomSetting::WholePage);
  else if (i >= 2 && i <= 8)
    ppViewer1->SetZoomPercentage(kPercentages[i - 2]);
  if (NumEdit1->CanFocus()) NumEdit1->SetFocus();
}

void TF_Preview::Imprime1Click(ui::Component*) { B_Imprime->Click(); }

void TF_Preview::Irparapgina1Click(ui::Component*) { NumEdit1->SetFocus(); }

void TF_Preview::Zoom1Click(ui::Component*) { PelquinComboBox1->SetFocus(); }

void TF_Preview::Sair1Click(ui::Component*) { B_SairClick(Sair1); }
