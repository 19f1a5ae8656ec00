// The photos of the product, of its primary and of its secondary packing
// (one dataset reopened by page, rows edited in the grid, the picture a PNG
// chosen by the "Nome Arquivo" button and stored as a blob), and the PDF
// document of the product's technical sheet, shown as a link. A photo row
// and its picture are written in one transaction; a picture is opened from
// a copy in the private temporary folder under its cleaned name; the
// document is copied there from its path or address before it is opened.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/Recusa.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Interaction.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/ArquivoTemporario.h"
#include "services/U_KAVRO.h"

namespace {

constexpr const char* kFiltroPng = "All (*.png)|*.png;|Portable Network Graphics (*.png)|*.png";
constexpr const char* kSemFichaTecnica = "É necessário existir uma ficha técnica relacionada ao produto!";

// Returns at most n bytes. The buffer is cut to what was really read, so a file of 5 bytes gives 5
// when 12 are asked for, and a file that cannot be opened gives an empty string instead of an
// exception.
std::string PrimeirosBytes(const std::string& caminho, size_t n) {
  std::ifstream in(caminho, std::ios::binary);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// Searching backwards from position 0 can match only at the start, so this is a prefix test and
// does not scan the rest of the content.
bool AssinaturaPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

// Throws when the file cannot be opened, rather than returning an empty string that
// Q_ImagemFichaTecnicaAfterPost would store as the picture.
std::string LeArquivo(const std::string& caminho) {
  std::ifstream in(caminho, std::ios::binary);
  if (!in) throw core::Exception("Cannot read the file \"" + caminho + "\"");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Accepts both kinds of separator. For a plain "a.png" nothing is found, and npos + 1 wraps to 0,
// so the whole text is returned.
std::string NomeDoArquivo(const std::string& caminho) { return caminho.substr(caminho.find_last_of("/\\") + 1); }

}  // namespace

// Decides the type by the first bytes and turns to the extension only when no signature matches.
// An empty result means unknown: a text file named "x.png" gives an empty string, while one named
// "x.pdf" gives "PDF". SelecionaArquivoFoto relies on "PNG" being returned for real PNG content
// only.
std::string TF_ProdutosDetalhe::RetornaTipoImagem(const std::string& caminho) {
  // Twelve bytes cover the longest test below, WEBP, whose second mark occupies bytes 8 to 11.
  const std::string bytes = PrimeirosBytes(caminho, 12);
  if (bytes.empty()) return {};
  // The casts are needed because char may be signed: the byte 0xFF would then be -1 and never
  // equal 0xFF.
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8)
    return "JPEG";
  if (bytes.rfind("BM", 0) == 0) return "BMP";
  if (AssinaturaPng(bytes)) return "PNG";
  if (bytes.rfind("GIF87a", 0) == 0 || bytes.rfind("GIF89a", 0) == 0) return "GIF";
  // The explicit length 4 keeps the zero byte in each signature. Without it "MM\0*" would end at
  // "MM" and any content starting with those two letters would pass as TIFF.
  if (bytes.rfind(std::string("II*\0", 4), 0) == 0 || bytes.rfind(std::string("MM\0*", 4), 0) == 0) return "TIFF";
  if (bytes.size() >= 12 && bytes.rfind("RIFF", 0) == 0 && bytes.compare(8, 4, "WEBP") == 0) return "WEBP";
  // Any other content goes by its extension, but only the content makes a PNG.
  const size_t ponto = caminho.find_last_of('.');
  const size_t barra = caminho.find_last_of("/\\");
  // A dot before the last separator belongs to a folder name, so "dir.v2/foto" has no extension.
  if (ponto == std::string::npos || (barra != std::string::npos && ponto < barra)) return {};
  const std::string extensao = core::AnsiUpperCase(caminho.substr(ponto + 1));
  return extensao == "PNG" ? std::string() : extensao;
}

// --- Pages and controls --------------------------------------------------------------------------

void TF_ProdutosDetalhe::CriaFotos() {
  // One entry for each photo page. The members are pointers to the form's own fields, so the loop
  // can fill them in as it creates the controls.
  struct Pagina {
    ui::Panel* painel;
    ui::TabSheet* aba;
    const char* grade;
    ui::GridView** membroGrade;
    const char* botoes[3];
    ui::SpeedButton** membros[3];
  };
  const Pagina paginas[] = {
      {pnlBotoesFotoProduto,
       tabCaracteristicasProduto,
       "grdFotos",
       &grdFotos,
       {"btnAdicionarFotoProduto", "btnAlterarFotoProduto", "btnExcluirFotoProduto"},
       {&btnAdicionarFotoProduto, &btnAlterarFotoProduto, &btnExcluirFotoProduto}},
      {pnlBotoesFotoEmbalagemPrimaria,
       tabFichaEmbalagemPrimaria,
       "grdEmbalensFoto",
       &grdEmbalensFoto,
       {"btnAddEmbalagensFoto", "btnAlteraEmbalagensFoto", "btnExcluiEmbalagensFoto"},
       {&btnAddEmbalagensFoto, &btnAlteraEmbalagensFoto, &btnExcluiEmbalagensFoto}},
      {pnlBotoesFotoEmbalagemSecundaria,
       tabFichaEmbalagemSecundaria,
       "cxGridEmbalagemSecundaria",
       &cxGridEmbalagemSecundaria,
       {"SpeedButton6", "SpeedButton7", "SpeedButton9"},
       {&SpeedButton6, &SpeedButton7, &SpeedButton9}},
  };
  const char* const legendas[] = {"Adicionar", "Modificar", "Excluir"};
  const std::function<void(ui::Component*)> acoes[] = {
      [this](ui::Component* s) { AdicionaFotoClick(s); },
      [this](ui::Component* s) { ModificaFotoClick(s); },
      [this](ui::Component* s) { ExcluiFotoClick(s); },
  };
  // Must follow the order of the pages above, because the same index picks the page and its open
  // button. These buttons are only wired here, so they have to be created earlier.
  ui::SpeedButton* const abrir[] = {btnAbrirFotoProduto, btnAbrirFotoEmbalagemPrimaria,
                                    btnAbrirFotoEmbalagemSecundaria};
  for (size_t i = 0; i < std::size(paginas); ++i) {
    const Pagina& p = paginas[i];
    for (int b = 0; b < 3; ++b) *p.membros[b] = BotaoDaAba(p.botoes[b], legendas[b], p.painel, acoes[b]);
    abrir[i]->OnClick = [this](ui::Component* s) { AbreFotoClick(s); };
    auto* g = ui::New<ui::GridView>(this, p.grade);
    g->SetParent(p.aba);
    g->SetAlign(ui::Align::Client);
    // All three grids show the same dataset, so there is only one current photo row and one
    // pending picture at a time, whichever page is in front.
    g->SetDataSource(ImagemFichaTecnica.Source);
    ui::GridColumn* descricao = g->CreateColumn(std::string(p.grade) + "DESCRICAO");
    descricao->Caption = "Descrição";
    descricao->FieldName = "DESCRICAO";
    ui::GridColumn* arquivo = g->CreateColumn(std::string(p.grade) + "NOME_ARQUIVO");
    arquivo->Caption = "Nome Arquivo";
    arquivo->FieldName = "NOME_ARQUIVO";
    arquivo->Kind = ui::ColumnKind::Button;
    arquivo->OnButtonClick = [this](ui::Component* s) { SelecionaArquivoFoto(s); };
    // Leaving the grid posts a row still being edited, which runs the checks of BeforePost and
    // then writes the row and its picture.
    g->OnExit = [this](ui::Component*) {
      if (Q_ImagemFichaTecnica()->Editing()) Q_ImagemFichaTecnica()->Post();
    };
    *p.membroGrade = g;
    // The menu entries refer to the buttons, so they can be built only after the loop above has
    // created them.
    MenuDaGrade(g, {{"Adiciona", *p.membros[0]},
                    {"Modifica", *p.membros[1]},
                    {"Exclui", *p.membros[2]},
                    {"Abrir Imagem", abrir[i]}});
  }
  // The two events split the work: BeforePost refuses an incomplete row, and AfterPost sends the
  // accepted one to the database.
  ImagemFichaTecnica.Query->BeforePost = [this](data::DataSet& ds) { Q_ImagemFichaTecnicaBeforePost(ds); };
  ImagemFichaTecnica.Query->AfterPost = [this](data::DataSet& ds) { Q_ImagemFichaTecnicaAfterPost(ds); };

  btnAdicDocumento = BotaoDaAba("btnAdicDocumento", "+", tabInsumos, [this](ui::Component* s) { btnAdicDocumentoClick(s); });
  btnExcDocumento = BotaoDaAba("btnExcDocumento", "-", tabInsumos, [this](ui::Component* s) { btnExcDocumentoClick(s); });
  lblNomeDocumento->SetParent(tabInsumos);
  lblNomeDocumento->OnClick = [this](ui::Component* s) { lblNomeDocumentoClick(s); };
  lblNomeDocumento->OnMouseEnter = [this](ui::Component*) {
    lblNomeDocumento->SetCursor(ui::crHandPoint);
    lblNomeDocumento->FontRef().Style.Bold = true;
    lblNomeDocumento->FontRef().Style.Underline = true;
  };
  lblNomeDocumento->OnMouseLeave = [this](ui::Component*) {
    lblNomeDocumento->SetCursor(ui::crDefault);
    lblNomeDocumento->FontRef().Style.Bold = false;
    // The underline stays on when the mouse leaves, so the caption still looks like a link; only
    // the bold type and the cursor are undone.
    lblNomeDocumento->FontRef().Style.Underline = true;
  };
  lblNomeDocumento->OnMouseDown = [this](ui::Component*, ui::MouseButton, ui::ShiftState, int, int) {
    lblNomeDocumento->FontRef().Color = ui::clRed;
  };
  lblNomeDocumento->OnMouseUp = [this](ui::Component*, ui::MouseButton, ui::ShiftState, int, int) {
    lblNomeDocumento->FontRef().Color = ui::clNavy;
  };
}

ui::GridView* TF_ProdutosDetalhe::GradeDeFotos() const {
  // Any page other than the first two yields the grid of the secondary packing.
  const ui::TabSheet* aba = pgFichaTecnica->ActivePage();
  if (aba == tabCaracteristicasProduto) return grdFotos;
  if (aba == tabFichaEmbalagemPrimaria) return grdEmbalensFoto;
  return cxGridEmbalagemSecundaria;
}

// --- Photo rows ------------------------------------------------------------------------------------

void TF_ProdutosDetalhe::PreparaFoto() {
  // The product is saved first, so that the photo row has a stored product to belong to.
  GravaProdutoAntesDoFilho();
  // An open edit has to be posted before the two members below are reset: its AfterPost still
  // needs the flag and the path to store the picture chosen for that row.
  if (Q_ImagemFichaTecnica()->Editing()) Q_ImagemFichaTecnica()->Post();
  alterouImagem = false;
  caminhoFisicoImagem.clear();
}

// After the preparation the focus moves to the visible grid, since the new row is filled in there
// and not in a dialog.
void TF_ProdutosDetalhe::AdicionaFotoClick(ui::Component* sender) {
  AcaoNaGrade(sender, *Q_ImagemFichaTecnica(), 'N', [this] {
    PreparaFoto();
    FocaSePossivel(GradeDeFotos());
  });
}

void TF_ProdutosDetalhe::ModificaFotoClick(ui::Component* sender) {
  AcaoNaGrade(sender, *Q_ImagemFichaTecnica(), 'A', [this] { PreparaFoto(); });
}

// Deleting needs no picture state, so only the product is saved beforehand.
void TF_ProdutosDetalhe::ExcluiFotoClick(ui::Component* sender) {
  AcaoNaGrade(sender, *Q_ImagemFichaTecnica(), 'E', [this] { GravaProdutoAntesDoFilho(); });
}

void TF_ProdutosDetalhe::SelecionaArquivoFoto(ui::Component*) {
  ui::GridView* grade = GradeDeFotos();
  // A file can be chosen only while the grid accepts edits; otherwise the button in the column
  // does nothing.
  if (grade == nullptr || !grade->Editing || !grade->Enabled()) return;
  ui::OpenDialog dialogo(this);
  dialogo.Filter = kFiltroPng;
  if (!dialogo.Execute()) return;
  const std::string caminho = dialogo.FileName;
  // With the error code argument a path that cannot be examined gives false instead of throwing,
  // and is treated as if nothing had been chosen.
  std::error_code erro;
  if (!std::filesystem::is_regular_file(caminho, erro)) return;
  caminhoFisicoImagem = caminho;
  alterouImagem = true;
  const std::string tipo = RetornaTipoImagem(caminho);
  if (tipo != "PNG") {
    // A file that only claims ".png" (or has no extension) is named by its content when known.
    ui::MessageDlg("É possível inserir somente imagens com extensão (.PNG). " +
                       (tipo.empty() ? std::string("O arquivo selecionado não é uma imagem reconhecida.")
                                     : "A imagem selecionada é (." + tipo + ")."),
                   ui::MsgType::Confirmation, ui::mbOK);
    // Taking back the flag is enough: the path is read only while the flag is set, so the refused
    // file is not stored.
    alterouImagem = false;
    return;
  }
  data::Query& q = *Q_ImagemFichaTecnica();
  // The button can be pressed on a row that is only being shown, which must enter edit state
  // before its field is assigned. The row receives just the file name; the full path stays in
  // caminhoFisicoImagem until the post.
  if (!q.Editing()) q.Edit();
  q.FieldByName("NOME_ARQUIVO").SetAsString(NomeDoArquivo(caminho));
}

// Both texts are trimmed first, so a value made only of spaces is refused like an empty one. The
// description is checked before the file name, so a row lacking both reports the description
// first.
void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaBeforePost(data::DataSet& ds) {
  if (core::Trim(ds.FieldByName("DESCRICAO").AsString()).empty())
    cadastro::Recusa("Atenção! É Obrigatório Informar a Descrição da Foto. Por favro verifique.",
                      ui::MsgType::Warning);
  if (core::Trim(ds.FieldByName("NOME_ARQUIVO").AsString()).empty())
    cadastro::Recusa("Atenção! É Obrigatório Informar a Foto do Produto. Por favro verifique.", ui::MsgType::Warning);
}

// The row and its picture are two statements: both run in one transaction,
// so a failure leaves neither a row without its picture nor a changed row
// with half its change; the grid then shows the database's rows again.
void TF_ProdutosDetalhe::Q_ImagemFichaTecnicaAfterPost(data::DataSet& ds) {
  data::Query& q = *Q_ImagemFichaTecnica();
  data::Database& db = *q.GetDatabase();
  // If a transaction is already running, this method joins it and neither commits nor rolls back;
  // that is left to whoever started it.
  const bool propria = !db.InTransaction();
  if (propria) db.StartTransaction();
  try {
    // The row goes first, because the UPDATE below finds it by its key and would change nothing
    // for a new row that is not yet in the table.
    q.ApplyUpdates();
    if (alterouImagem) {
      data::Query imagem("Data_Base");
      imagem.SQL().SetText(
          "UPDATE KAVRO_PCP.IMAGENS_FICHA_TECNICA SET ARQUIVO = :ARQUIVO WHERE ID_IMAGENS_FICHA_TECNICA = :ID");
      // The file is read now, not when it was chosen, so it must still be at its path. If it
      // cannot be opened, the exception leads to the rollback below and the row is undone with it.
      imagem.ParamByName("ARQUIVO").SetAsBlob(LeArquivo(caminhoFisicoImagem));
      imagem.ParamByName("ID").SetValue(ds.FieldByName("ID_IMAGENS_FICHA_TECNICA").Value());
      imagem.ExecSQL();
    }
    if (propria) db.Commit();
  } catch (...) {
    // The transaction is tested again because the failure may already have ended it. The exception
    // is passed on after the cleanup, so the caller learns that nothing was saved.
    if (propria && db.InTransaction()) db.Rollback();
    q.CancelUpdates();
    throw;
  }
  // Pending changes are marked as done only after the database work has succeeded; doing so
  // earlier would leave nothing to cancel on a failure.
  q.CommitUpdates();
  // Without this reset, the next post of any row would store the same picture again under that
  // row's key.
  alterouImagem = false;
}

void TF_ProdutosDetalhe::AbreFotoClick(ui::Component* sender) {
  // The state is checked only when the sender is a button; for any other sender the cast gives
  // null and the action goes on.
  if (auto* b = dynamic_cast<ui::SpeedButton*>(sender); b != nullptr && !b->Enabled()) return;
  data::Query& q = *Q_ImagemFichaTecnica();
  // The picture is read back from the database, so a row in edit must be posted first for a newly
  // chosen picture to be found.
  if (q.Editing()) q.Post();
  // A closed or empty dataset has no current row to read, so the key becomes null and the method
  // ends in the message below.
  const core::Variant chave = q.Active() && !q.IsEmpty() ? q.FieldByName("ID_IMAGENS_FICHA_TECNICA").Value()
                                                          : core::Variant::Null();
  if (!chave.IsClear() && chave.AsFloat() > 0) {
    data::Query leitura("Data_Base");
    leitura.SQL().SetText(
        "SELECT NOME_ARQUIVO, ARQUIVO FROM KAVRO_PCP.IMAGENS_FICHA_TECNICA WHERE ID_IMAGENS_FICHA_TECNICA = :ID");
    leitura.ParamByName("ID").SetValue(chave);
    leitura.Open();
    if (!leitura.IsEmpty() && !leitura.FieldByName("ARQUIVO").IsNull()) {
      const std::string copia = GravaArquivoTemporario(leitura.FieldByName("NOME_ARQUIVO").AsString(),
                                                       leitura.FieldByName("ARQUIVO").Value().AsString());
      ui::CurrentInteraction().OpenDocument(copia);
      return;
    }
  }
  // Reached in every case without a picture: no row, a key that is null or not positive, a row no
  // longer in the table, or an empty blob.
  ui::MessageDlg("Atenção! Não foi possivem abrir a imagem ou imagem não localizada. Por favro verifique.",
                 ui::MsgType::Warning, ui::mbOK);
}

// --- The technical sheet's document ---------------------------------------------------------------

void TF_ProdutosDetalhe::ExigeFichaTecnica() {
  // The check uses the text in the control, so a code just typed counts. Callers go on as if a
  // sheet were present, which relies on Recusa not returning.
  if (!core::Trim(edtFichaTecnica->Text()).empty()) return;
  FocaSePossivel(edtFichaTecnica);
  cadastro::Recusa(kSemFichaTecnica, ui::MsgType::Error);
}

// Brings the link and the product row to the same path. The caption shows just the file name, or
// "Nenhum" when there is none, and lblNomeDocumentoClick tests for that very word. The row is
// written only if it is already being edited; showing a document does not start an edit.
void TF_ProdutosDetalhe::MostraDocumento(const std::string& caminho) {
  data::Query& p = Produto();
  lblNomeDocumento->SetCaption(caminho.empty() ? "Nenhum" : NomeDoArquivo(caminho));
  if (!p.Editing()) return;
  if (caminho.empty())
    p.FieldByName("CAMINHO_DOCUMENTO").Clear();
  else
    p.FieldByName("CAMINHO_DOCUMENTO").SetAsString(caminho);
}

// Stores the path of the chosen PDF in the technical sheet, not its content, so the file has to
// stay where it is. The table is updated directly, and the product row follows through
// MostraDocumento only after that has worked.
void TF_ProdutosDetalhe::btnAdicDocumentoClick(ui::Component*) {
  ExigeFichaTecnica();
  ui::OpenDialog dialogo(this);
  dialogo.Filter = "SomentePDF|*.pdf";
  if (!dialogo.Execute()) return;
  const std::string caminho = dialogo.FileName;
  std::error_code erro;
  if (!std::filesystem::is_regular_file(caminho, erro)) cadastro::Recusa("O arquivo não foi encontrado!", ui::MsgType::Error);
  lblNomeDocumento->SetCaption(NomeDoArquivo(caminho));
  try {
    data::Query q("Data_Base");
    q.SQL().SetText(
        "UPDATE KAVRO_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = :CAMINHO WHERE CODIGO_FICHA_TECNICA = :CODIGO");
    q.ParamByName("CAMINHO").SetAsString(caminho);
    q.ParamByName("CODIGO").SetAsString(core::Trim(edtFichaTecnica->Text()));
    q.ExecSQL();
  } catch (const std::exception& e) {
    // On a database error the link returns to "Nenhum", because the caption had already been set
    // to the new name before the update.
    MostraDocumento("");
    ui::MessageDlg(std::string("Erro ao Anexar o Arquivo. Por favor verifique.") + e.what(), ui::MsgType::Error,
                   ui::mbOK);
    return;
  }
  MostraDocumento(caminho);
}

// Removes only the stored path; the file itself is not touched. A failing update throws before
// MostraDocumento, so the link still shows the document.
void TF_ProdutosDetalhe::btnExcDocumentoClick(ui::Component*) {
  ExigeFichaTecnica();
  data::Query q("Data_Base");
  q.SQL().SetText("UPDATE KAVRO_PCP.FICHA_TECNICA SET CAMINHO_DOCUMENTO = NULL WHERE CODIGO_FICHA_TECNICA = :CODIGO");
  q.ParamByName("CODIGO").SetValue(Produto().FieldByName("CODIGO_FICHA_TECNICA").Value());
  q.ExecSQL();
  MostraDocumento("");
}

// The caption decides what a click does: "Nenhum" starts the choice of a document, and any other
// name opens a copy of the one on record.
void TF_ProdutosDetalhe::lblNomeDocumentoClick(ui::Component*) {
  if (core::Trim(edtFichaTecnica->Text()).empty()) {
    lblNomeDocumento->SetCaption("Nenhum");
    // The text is known to be blank here, so this call always ends in the refusal and the lines
    // below are not reached.
    ExigeFichaTecnica();
  }
  if (lblNomeDocumento->Caption() == "Nenhum") {
    btnAdicDocumentoClick(btnAdicDocumento);
    return;
  }
  AbreCopiaDoDocumento(Produto().FieldByName("CAMINHO_DOCUMENTO").AsString(), lblNomeDocumento->Caption());
}
