// The traceability spreadsheet import of the receiving-order detail form and
// its layout report. The file is read by LeitorPlanilha (no spreadsheet
// program); every row is checked column by column and inserted through
// Q_ImportaItens with ORIGEM 'I'. The deletion of an earlier import, the rows
// and the stamp of the file on the order all run in one transaction, so a
// file is imported completely or not at all and a failed import leaves the
// earlier one in place. An empty cell carries the value of the nearest
// earlier row of the same file; each import starts from empty values.
// UI thread only.
#include <algorithm>
#include <memory>
#include <string>

#include "framework/Consulta.h"
#include "framework/Recusa.h"
#include "framework/U_Preview.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/print/Report.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "receiving/LeitorPlanilha.h"
#include "receiving/U_OrdemRecebimentoDetalhe.h"
#include "receiving/U_OrdemRecebimentoRotinas.h"
#include "services/U_KAVRO.h"

using recebimento::Erro;

namespace {

// The headings row 1 must have, in this order; the cell numbers in ImportaLinhaRastreada are
// positions in this list counted from 1. Accented letters must match exactly: "especie" is
// refused, and so is "ESPÉCIE", as its capital É differs from the é here.
const char* const kCabecalhos[13] = {"SEQUENCIA", "BANDA", "PRODUTO", "SIF",  "DATA ABATE", "Espécie",
                                     "IDADE",     "PH",    "Raça",    "SEXO", "DIA",        "Maturação",
                                     "Desclassificação Manual"};

//! A lookup statement run once per row; the query is kept for the whole import.
class Consulta {
 public:
  explicit Consulta(const char* sql) : q_(cadastro::Consulta("", sql)) {}
  //! The first column of the first row for the bound value; Null without a row.
  core::Variant Valor(const char* parametro, const core::Variant& valor) {
    q_->Close();
    q_->ParamByName(parametro).SetValue(valor);
    q_->Open();
    // Taken before the close, because Fields() reads the row of the open query.
    const core::Variant v = q_->IsEmpty() ? core::Variant() : q_->Fields()[0].Value();
    q_->Close();
    return v;
  }
  // For a statement with more than one parameter, which Valor cannot bind; SequenciaAbateImportada
  // uses it.
  data::Query& Query() { return *q_; }

 private:
  std::unique_ptr<data::Query> q_;
};

//! The values an empty cell leaves as they were: the nearest earlier row's.
struct ValoresAnteriores {
  // These seven columns are the ones carried from row to row. BANDA, PRODUTO, PH and Maturação go
  // in null when their cell is empty, and SIF falls back on the order. Each value starts empty, so
  // a column blank since row 2 is inserted as null.
  core::Variant dataAbate, especie, idade, raca, sexo, dia, desclassificacao;
};

}  // namespace

// --- Lookups, counts, delete and stamp --------------------------------------------------------------------

struct TF_OrdemRecebimentoDetalhe::ConsultasImportacao {
  // A code whose product has another tipo_classificacao counts as not found, so its row is
  // refused.
  Consulta produto{
      "SELECT sequencial_produto FROM kavro_ven.produto WHERE Upper(codigo_produto) = Upper(:codigo_produto) "
      "AND tipo_classificacao = 'CCO'"};
  Consulta especie{"SELECT id_especie_gado FROM kavro_pec.especie_gado WHERE Upper(descricao) = Upper(:descricao_especie)"};
  Consulta idade{"SELECT id_idade FROM kavro_pec.idade WHERE Upper(descricao) = Upper(:descricao_idade)"};
  Consulta raca{"SELECT id_raca FROM kavro_pec.raca WHERE Upper(descricao) = Upper(:descricao_raca)"};
  // An inactive reason is not found either, and the row that names it is refused.
  Consulta desclassificacao{
      "SELECT sigla FROM kavro_pec.motivo_desclassificacao WHERE Upper(descricao) = "
      "Upper(:descricao_desclassificacao) AND ativo = 1"};
  // Counts imported rows alone; the same sequence on a row of another ORIGEM is no repetition.
  Consulta sequencia{
      "SELECT count(1) qtde FROM kavro_pcp.recepcao_item_rastreado WHERE origem = 'I' "
      "AND sequencia_abate = :sequencia_abate AND id_recepcao_produto = :id_recepcao_produto"};
};

// Returns 0 when the code is not found, which the caller turns into a refusal. Like the other
// lookups below, it needs importacao_, which ImportaRastreadosExcel creates and its cleanup drops,
// so it can be called only while an import runs.
double TF_OrdemRecebimentoDetalhe::BuscaSequencialProduto(const std::string& codigoProduto) {
  const core::Variant v = importacao_->produto.Valor("codigo_produto", core::Variant(codigoProduto));
  return v.IsClear() ? 0 : v.AsFloat();
}

double TF_OrdemRecebimentoDetalhe::BuscaIdEspecie(const std::string& descricao) {
  const core::Variant v = importacao_->especie.Valor("descricao_especie", core::Variant(descricao));
  return v.IsClear() ? 0 : v.AsFloat();
}

double TF_OrdemRecebimentoDetalhe::BuscaIdIdade(const std::string& descricao) {
  const core::Variant v = importacao_->idade.Valor("descricao_idade", core::Variant(descricao));
  return v.IsClear() ? 0 : v.AsFloat();
}

double TF_OrdemRecebimentoDetalhe::BuscaIdRaca(const std::string& descricao) {
  const core::Variant v = importacao_->raca.Valor("descricao_raca", core::Variant(descricao));
  return v.IsClear() ? 0 : v.AsFloat();
}

// Here "not found" is an empty text instead of 0, since the result is a sigla and not an id.
std::string TF_OrdemRecebimentoDetalhe::BuscaSiglaDesclassificacao(const std::string& descricao) {
  return importacao_->desclassificacao.Valor("descricao_desclassificacao", core::Variant(descricao)).AsString();
}

// Tells whether the order already has an imported row with this sequence. An earlier import is
// deleted before the first row is checked, so a hit means that the file itself repeats the number.
bool TF_OrdemRecebimentoDetalhe::SequenciaAbateImportada(double sequencia, double idRecepcaoProduto) {
  data::Query& q = importacao_->sequencia.Query();
  q.Close();
  q.ParamByName("sequencia_abate").SetAsFloat(sequencia);
  q.ParamByName("id_recepcao_produto").SetAsFloat(idRecepcaoProduto);
  q.Open();
  // Read before the close, while the count's row is still there.
  const bool repetida = q.FieldByName("qtde").AsFloat() > 0;
  q.Close();
  return repetida;
}

// Decides whether the user is asked to overwrite and whether the deletion runs. It builds its own
// query, so it works before importacao_ exists.
bool TF_OrdemRecebimentoDetalhe::ExistemRastreadosImportados(double idRecepcaoProduto) {
  auto q = cadastro::Consulta("",
                              "SELECT COUNT(RI.ORIGEM) QTD_IMPORTADOS FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO RI\n"
                              " WHERE RI.ORIGEM = 'I' AND RI.ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(idRecepcaoProduto);
  q->Open();
  return q->FieldByName("QTD_IMPORTADOS").AsFloat() > 0;
}

// Rows of the order with another ORIGEM stay. It does not commit: the caller's transaction decides
// whether the deletion holds.
void TF_OrdemRecebimentoDetalhe::ExcluiRastreadosImportados(double idRecepcaoProduto) {
  auto q = cadastro::Consulta("",
                              "DELETE FROM KAVRO_PCP.RECEPCAO_ITEM_RASTREADO\n"
                              " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO AND ORIGEM = 'I'");
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(idRecepcaoProduto);
  q->ExecSQL();
}

// Keeps the whole file on the order, with the user and the server's date. It runs after the last
// row, so a file with a refused row is not stamped.
void TF_OrdemRecebimentoDetalhe::GravaArquivoRastreados(const std::string& arquivo, double idRecepcaoProduto) {
  auto q = cadastro::Consulta("",
                              "UPDATE KAVRO_VEN.RECEPCAO_PRODUTO\n"
                              "   SET ARQUIVO_RASTREADOS = :ARQUIVO, USUARIO_IMPORTACAO_RASTREADOS = :USUARIO,\n"
                              "       DATA_IMPORTACAO_RASTREADOS = :DATA\n"
                              " WHERE ID_RECEPCAO_PRODUTO = :ID_RECEPCAO_PRODUTO");
  // The content is loaded from disk here, apart from the reading that parsed the rows, so the file
  // must still be at this path when the rows are done.
  q->ParamByName("ARQUIVO").LoadFromFile(arquivo, data::FieldType::Blob);
  q->ParamByName("USUARIO").SetAsString(GetUsuarioBanco());
  q->ParamByName("DATA").SetAsDateTime(GetDataServidor());
  q->ParamByName("ID_RECEPCAO_PRODUTO").SetAsFloat(idRecepcaoProduto);
  q->ExecSQL();
}

// --- The import ------------------------------------------------------------------------------------------

std::string TF_OrdemRecebimentoDetalhe::DetectaPlanilha(const std::string& arquivo) {
  // Each recognised format gives the same "Excel"; the caller only tells it from "NENHUM".
  return planilha::DetectaFormato(arquivo) == planilha::Formato::Nenhum ? "NENHUM" : "Excel";
}

void TF_OrdemRecebimentoDetalhe::Btn_ImportaExcelClick(ui::Component*) {
  data::Query& c = Cabecalho();
  // A header still being edited goes through PreGravaCabecalho before its fields are read for the
  // check below.
  if (CabecalhoEditando()) PreGravaCabecalho(true);
  if (c.FieldByName("UTILIZA_SEQUENCIA_PECA_BANDA").AsInteger() != 1) {
    // There is no return after this call: the code relies on Recusa not coming back.
    cadastro::Recusa("O campo Identificar peça por Seq/Banda deve estar marcado. Por favor, verifique!");
  }
  // Reopens Q_RastreabilidadeAbate on each way out from here on: a "no", a cancelled file dialog,
  // an unknown format, an exception or a finished import. A refusal above leaves before the guard
  // exists and reopens nothing.
  struct Reabre {
    data::Query& q;
    ~Reabre() { data::ReopenInCleanup(q); }
  } reabre{*Q_RastreabilidadeAbate};
  if (ui::MessageDlg("Deseja fazer a Importação dos Itens de Rastreabilidade de Abate?", ui::MsgType::Confirmation,
                     ui::mbYesNo) != ui::mrYes)
    return;
  if (!Dlg_ImportaExcel->Execute()) return;
  const std::string arquivo = Dlg_ImportaExcel->FileName;
  if (DetectaPlanilha(arquivo) == "NENHUM") {
    ui::App().MessageBox(
        "Não existe nenhum Software necessário para importar a Planilha!\nVerifique a instalação do Microsoft Office "
        "ou OpenOffice",
        ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONERROR);
    return;
  }
  ImportaRastreadosExcel(arquivo, c.FieldByName("ID_RECEPCAO_PRODUTO").AsFloat());
}

namespace {

// Ends the current row and with it the import: ImportaRastreadosExcel catches the exception, puts
// its own heading before the text and throws again. As it does not return, the checks that call it
// need no else.
[[noreturn]] void FalhaLinha(const std::string& texto) { throw core::Exception(texto); }

//! A cell's text as a message shows it: a long text is cut to its first characters.
std::string Trecho(const std::string& texto) {
  // A text of 40 characters is shown whole; one of 41 is shown as its first 40 and "...".
  constexpr int kCaracteres = 40;
  return core::Length(texto) <= kCaracteres ? texto : core::Copy(texto, 1, kCaracteres) + "...";
}

// Fails on a text that is no number instead of using a default, so a typing error stops the import
// and is not stored as 0. Callers test for an empty cell first.
double Numero(const std::string& texto) {
  double valor = 0;
  if (!core::TryStrToFloat(texto, valor))
    throw core::EConvertError("'" + Trecho(texto) + "' is not a valid floating point value");
  return valor;
}

// The date counterpart of Numero, with the same refusal.
core::TDateTime DataHora(const std::string& texto) {
  core::TDateTime valor = 0;
  if (!core::TryStrToDateTime(texto, valor))
    throw core::EConvertError("'" + Trecho(texto) + "' is not a valid date and time");
  return valor;
}

}  // namespace

// Asks, reads the workbook and checks its headings before any change to the database; then
// deletes, inserts and stamps, and commits last. Failures leave as exceptions, and the Fim guard
// undoes what was done.
void TF_OrdemRecebimentoDetalhe::ImportaRastreadosExcel(const std::string& arquivo, double idRecepcaoProduto) {
  // Kept in a variable because the answer is needed twice: for the question here and for the
  // deletion inside the transaction.
  const bool sobrepoe = ExistemRastreadosImportados(idRecepcaoProduto);
  if (sobrepoe && ui::MessageDlg("Deseja sobrepor informações do Grid?", ui::MsgType::Confirmation, ui::mbYesNo) !=
                      ui::mrYes)
    throw core::EAbort();

  data::Database& db = *data::Database::Find("Data_Base");
  Q_Transacao->SQL().SetText("select 1 from dual");
  Q_Transacao->Open();
  // However it ends, the queries close; what was not committed is rolled back.
  struct Fim {
    // Runs on success too; by then the commit has ended the transaction.
    TF_OrdemRecebimentoDetalhe* f;
    data::Database& db;
    ~Fim() {
      // The rollback comes first, so a query that fails to close cannot prevent it.
      data::RollbackInCleanup(db);
      // A destructor is noexcept by default: an exception that left it would end the process.
      try {
        f->Q_Transacao->Close();
        f->Q_ImportaItens->Close();
      } catch (...) {
        // a close event's failure: the import's own outcome is the one told
      }
      // Outside the try, so the lookups are dropped even when a close failed.
      f->importacao_.reset();
    }
  } fim{this, db};
  // Tests stop the process at these points to signal it while the workbook
  // is read, between its rows, and before the import is committed.
  core::StopHereForTest("traceability-read");
  // The 13 matches the length of kCabecalhos and the last column that ImportaLinhaRastreada reads.
  const planilha::Planilha p = planilha::Planilha::Abre(arquivo, 13);
  // Checked before the transaction starts, so a file with other columns is refused while the
  // earlier import is still untouched.
  for (int col = 1; col <= 13; ++col) {
    // Only the letters a to z change case; accented letters and blanks count as they are.
    if (core::UpperCase(p.Celula(1, col)) != core::UpperCase(kCabecalhos[col - 1])) {
      cadastro::Recusa("Arquivo \"" + arquivo + "\" está fora do padrão, verifique as colunas.");
    }
  }
  // If a transaction is already open the import joins it, and the commit or rollback at the end
  // then covers that earlier work as well.
  if (!db.InTransaction()) db.StartTransaction();
  // Created anew for each import, and before the first row, since the Busca methods and
  // SequenciaAbateImportada use it.
  importacao_ = std::make_shared<ConsultasImportacao>();
  // Must come before the rows. With sequences 1 to 50 left from an earlier import, the new file's
  // sequence 1 would be refused as repeated.
  if (sobrepoe) ExcluiRastreadosImportados(idRecepcaoProduto);
  // Lives outside the loop, which is what lets a row see the values of those before it.
  ValoresAnteriores anteriores;
  core::StopHereForTest("traceability-rows");
  // Row 1 holds the headings. A blank row inside the range is not skipped: it fails for its
  // missing sequence. If no row follows the headings, the loop does nothing, and the deletion and
  // the stamp are still committed.
  for (int linha = 2; linha <= p.UltimaLinha(); ++linha) {
    try {
      ImportaLinhaRastreada(p, linha, idRecepcaoProduto, &anteriores);
    } catch (const core::EAbort&) {
      // Passed on unchanged, so an abort is not turned into an error message.
      throw;
    } catch (const std::exception& e) {
      // The first row that fails ends the loop; the rows inserted before it go with the rollback.
      throw core::Exception(std::string("Falha ao realizar a Importação dos Itens Rastreados.") + "\r" +
                            "Erro: " + e.what());
    }
  }
  core::StopHereForTest("traceability-stamp");
  GravaArquivoRastreados(arquivo, idRecepcaoProduto);
  // Nothing is kept before this point, so a step added to the import belongs above it.
  if (db.InTransaction()) db.Commit();
}

// Checks one row, binds it and inserts it. The parameters keep their values between rows, so each
// one must be set or cleared on every pass, or the row before would leak into this one. The void
// pointer must lead to a ValoresAnteriores, a type known only inside this source.
void TF_OrdemRecebimentoDetalhe::ImportaLinhaRastreada(const planilha::Planilha& p, int linha,
                                                      double idRecepcaoProduto, void* estado) {
  auto& anteriores = *static_cast<ValoresAnteriores*>(estado);
  const std::string n = std::to_string(linha);
  auto celula = [&](int col) { return p.Celula(linha, col); };
  // Blanks are trimmed for this test alone; the checks below use the text as celula returns it.
  auto vazia = [&](int col) { return core::Trim(celula(col)).empty(); };
  auto par = [this](const char* nome) -> data::Param& { return Q_ImportaItens->ParamByName(nome); };

  if (vazia(1)) FalhaLinha("Campo Obrigatório, informe a sequência, linha do arquivo número: " + n);
  const double sequencia = Numero(celula(1));
  // Rows inserted earlier in this run are what it can find: if rows 2 and 5 both have sequence 7,
  // row 5 is refused.
  if (SequenciaAbateImportada(sequencia, idRecepcaoProduto))
    FalhaLinha("Campo sequencial " + Trecho(celula(1)) + " não pode ser repetido, linha do arquivo número: " + n);
  par("SEQUENCIA_ABATE").SetAsFloat(sequencia);

  if (vazia(2)) {
    par("BANDA").Clear();
  } else {
    // Compared as text, so "01" is refused although its number would be 1.
    if (celula(2) != "1" && celula(2) != "2") FalhaLinha("Banda inválida, linha do arquivo número: " + n);
    par("BANDA").SetAsFloat(Numero(celula(2)));
  }

  if (vazia(3)) {
    par("SEQUENCIAL_PRODUTO").Clear();
  } else {
    const double produto = BuscaSequencialProduto(celula(3));
    if (produto == 0) FalhaLinha("Produto " + Trecho(celula(3)) + " inválido ou não cadastrado no Vostrale");
    par("SEQUENCIAL_PRODUTO").SetAsFloat(produto);
  }

  // An empty SIF takes the order's own SIF, not that of the row before, and stays null if the
  // order has none.
  if (vazia(4)) {
    const double sif = Cabecalho().FieldByName("SIF").AsFloat();
    if (Cabecalho().FieldByName("SIF").IsNull())
      par("SIF").Clear();
    else
      par("SIF").SetAsFloat(sif);
  } else {
    par("SIF").SetAsFloat(Numero(celula(4)));
  }

  // The carried columns are stored in anteriores here and bound together further down, so a filled
  // and an empty cell take the same path.
  if (!vazia(5)) anteriores.dataAbate = core::Variant::FromDateTime(DataHora(celula(5)));

  // Looks up one carried column through the given Busca method. An empty cell leaves destino
  // alone, and an unknown description refuses the row. If row 2's Raça gives id 7 and row 3's cell
  // is empty, row 3 is inserted with 7 too.
  auto procura = [&](int col, double (TF_OrdemRecebimentoDetalhe::*busca)(const std::string&), const char* nome,
                     core::Variant& destino) {
    if (vazia(col)) return;
    const double id = (this->*busca)(celula(col));
    if (id == 0) FalhaLinha(std::string(nome) + " " + Trecho(celula(col)) + " inválida ou não cadastrada no Vostrale");
    destino = core::Variant(id);
  };
  procura(6, &TF_OrdemRecebimentoDetalhe::BuscaIdEspecie, "Espécie", anteriores.especie);
  procura(7, &TF_OrdemRecebimentoDetalhe::BuscaIdIdade, "Idade", anteriores.idade);

  if (vazia(8))
    par("VALOR_PH").Clear();
  else
    par("VALOR_PH").SetAsFloat(Numero(celula(8)));

  procura(9, &TF_OrdemRecebimentoDetalhe::BuscaIdRaca, "Raça", anteriores.raca);

  if (!vazia(10)) {
    // A lower-case "f" or "m" is accepted and stored as a capital.
    const std::string sexo = core::UpperCase(celula(10));
    if (sexo != "F" && sexo != "M") FalhaLinha("Sexo inválido, deve ser F ou M");
    anteriores.sexo = core::Variant(sexo);
  }
  // Free text, stored without a check.
  if (!vazia(11)) anteriores.dia = core::Variant(celula(11));

  if (vazia(12))
    par("MATURACAO_SANITARIA").Clear();
  else
    par("MATURACAO_SANITARIA").SetAsFloat(Numero(celula(12)));

  // A reason named on one row also holds for the rows below it until another is named. No cell
  // text takes it back: an empty cell keeps it and an unknown one is refused.
  if (!vazia(13)) {
    const std::string sigla = BuscaSiglaDesclassificacao(celula(13));
    if (sigla.empty()) FalhaLinha("Desclassificação " + Trecho(celula(13)) + " inválida ou não cadastrada no Vostrale");
    anteriores.desclassificacao = core::Variant(sigla);
  }

  // Still clear if no row up to this one had a date; the date is then inserted as null.
  if (anteriores.dataAbate.IsClear())
    par("DATA_ABATE").Clear();
  else
    par("DATA_ABATE").SetAsDateTime(anteriores.dataAbate.AsDateTime());
  par("ID_ESPECIE").SetValue(anteriores.especie);
  par("ID_IDADE").SetValue(anteriores.idade);
  par("ID_RACA").SetValue(anteriores.raca);
  par("SEXO").SetValue(anteriores.sexo);
  par("DIA").SetValue(anteriores.dia);
  par("MOTIVO_DESCLASSIFICACAO").SetValue(anteriores.desclassificacao);
  // Taken after all the checks, so a refused row asks for no number.
  par("ID_RECEPCAO_ITEM_RASTREADO").SetAsFloat(GetSequencia("kavro_pcp.sq_recepcao_item_rastreado"));
  par("ID_RECEPCAO_PRODUTO").SetAsFloat(idRecepcaoProduto);
  // The mark by which the count, the deletion and the repetition check find imported rows; all of
  // them must use the same letter.
  par("ORIGEM").SetAsString("I");
  Q_ImportaItens->ExecSQL();
}

// --- Layout report ----------------------------------------------------------------------------------------

namespace {

// Adds a label of one line, 5 high, and returns it so that the caller can adjust it further, as
// the title does with its alignment.
print::Label& Texto(print::Band& band, const std::string& nome, const std::string& texto, double left, double top,
                    double width, bool negrito = false) {
  auto& l = band.Add<print::Label>(nome);
  l.Caption = texto;
  l.SetBounds(left, top, width, 5);
  l.Font.bold = negrito;
  return l;
}

// One row of the printed table; CriaLayoutImportacao puts the members into its four columns in
// this order.
struct LinhaLayout {
  const char* coluna;
  const char* tipo;
  const char* descricao;
  const char* restricao;
};

// Describes the columns in the order of kCabecalhos, so a change there needs one here. A line
// break inside a text makes its table row taller.
const LinhaLayout kEstrutura[] = {
    {"Sequencia", "Numérico", "Deverá iniciar do 1, sequencial e não\npoderá ser repetido", "Obrigatório"},
    {"Banda", "Numérico", "Número da Banda", ""},
    {"Produto", "Numérico", "Código do Produto", ""},
    {"SIF", "Numérico", "Número do SIF", ""},
    {"Data Abate", "Data", "Data do Abate (dd/mm/yyyy)", ""},
    {"Espécie", "Alfa-Numérico", "Nome da Espécie (mesmo existente no\nCadastro de Espécie de Gado)", ""},
    {"Idade", "Alfa-Numérico", "Descrição da Faixa Idade (mesmo\nexistente no Cadastro de Faixa de Idade)", ""},
    {"PH", "Numérico", "PH", ""},
    {"Raça", "Alfa-Numérico", "Descrição da Raça (mesmo existente no Cadastro de Raça)", ""},
    {"Sexo", "Alfa-Numérico(1)", "F ou M", ""},
    {"DIA", "Alfa-Numérico", "Campo descritivo", ""},
    {"Maturação", "Numérico", "", ""},
    {"Desclassificação\nManual", "Numérico", "Descrição do Motivo Desclassificação\n(mesmo existente no Cadastro)", ""},
};

}  // namespace

// Builds the report that Btn_LayoutClick shows, so it must run before the first click. Everything
// lies in the title band, placed by hand with y as the running position from the top.
void TF_OrdemRecebimentoDetalhe::CriaLayoutImportacao() {
  ppLayout = std::make_unique<print::Report>("ppLayout");
  print::Report& r = *ppLayout;
  r.Title = "Layout Importação Itens Rastreados";
  r.SetPaper(print::PaperSize::A4);
  const double largura = r.PrintableWidth();
  print::Band& topo = r.GetBand(print::BandType::Title);
  topo.Height = 240;
  topo.Add<print::Image>("imgLogo").SetBounds(0, 0, 40, 16);
  auto& titulo = Texto(topo, "lblTitulo", "Layout Importação Itens Rastreados", 0, 6, largura, true);
  titulo.Alignment = print::TextAlignment::Center;
  Texto(topo, "lblGerais", "Informações gerais sobre o arquivo", 0, 22, largura, true);
  const char* const gerais[] = {
      "O arquivo deverá ser uma Planinha Excel e possuir Dados dos Itens Rastreados",
      "organizados conforme tabela abaixo.",
      "Os campos Alfa-Numéricos deverão conter a mesma Descrição utilizadas nos Cadastros do",
      "Vostrale ERP, pois eles serão utilizados como chave de busca para a importação.",
      "O campo Produto deverá conter o mesmo código já Cadastrado no Vostrale ERP pois",
      "também será utilizado como chave de busca."};
  double y = 29;
  int i = 0;
  for (const char* g : gerais) {
    Texto(topo, "lblGeral" + std::to_string(++i), g, 0, y, largura);
    y += 5;
  }
  y += 4;
  Texto(topo, "lblEstrutura", "Estrutura", 0, y, largura, true);
  y += 7;
  // The description column holds the longest description on one line.
  const double x[] = {0, 32, 62, 165};
  const char* const titulos[] = {"Coluna", "Tipo", "Descrição", "Restrição"};
  // A column reaches to the start of the next, the last one to the edge of the page: "Tipo" gets
  // 62 - 32 = 30.
  for (int c = 0; c < 4; ++c)
    Texto(topo, std::string("lblTitulo") + titulos[c], titulos[c], x[c], y, (c < 3 ? x[c + 1] : largura) - x[c], true);
  y += 6;
  i = 0;
  for (const LinhaLayout& l : kEstrutura) {
    ++i;
    const char* valores[] = {l.coluna, l.tipo, l.descricao, l.restricao};
    // The height of the row in lines, raised below to that of its tallest cell.
    int linhas = 1;
    for (int c = 0; c < 4; ++c) {
      // Row and column make the name unique, as in mmLinha1_0 for the first cell.
      auto& memo = topo.Add<print::Memo>("mmLinha" + std::to_string(i) + "_" + std::to_string(c));
      memo.Lines = valores[c];
      // The fixed height of 10 fits two lines of 5, the most a text in kEstrutura has; a longer
      // one needs more here.
      memo.SetBounds(x[c], y, (c < 3 ? x[c + 1] : largura) - x[c], 10);
      linhas = std::max(linhas, 1 + static_cast<int>(std::count(memo.Lines.begin(), memo.Lines.end(), '\n')));
    }
    // One line moves y by 6, two lines by 11; the extra 1 is the gap between rows.
    y += 5.0 * linhas + 1;
  }
}

void TF_OrdemRecebimentoDetalhe::Btn_LayoutClick(ui::Component*) {
  // Set on each click, as the same report object is shown again every time.
  ppLayout->Device = print::DeviceType::Screen;
  MostraRelatorio(this, *ppLayout);
}
