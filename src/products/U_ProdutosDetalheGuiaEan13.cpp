/*
 * Edits one GTIN row of a product: company, bar code and standard, through controls bound to the
 * detail form's EAN13 source. Showing the dialog loads the row's company into the field and runs
 * the same step as leaving that field, which looks up the company name and may propose the
 * product's main bar code for a new row. The standard picked in the combo box decides which keys
 * the bar code field accepts. The length and digit checks happen later, in the detail form's
 * handler that runs before the post.
 */
#include "products/U_ProdutosDetalheGuiaEan13.h"

#include "framework/Consulta.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"

TF_ProdutosDetalheGuiaEan13::TF_ProdutosDetalheGuiaEan13(ui::Component* owner) : TF_DetailGrid2(owner) {
  SetName("F_ProdutosDetalheGuiaEan13");
  SetCaption("Detalhes GTIN");
  // F_ProdutosDetalhe must already point to the detail form, with its EAN13 source created, when
  // this dialog is constructed.
  ui::DataSourceComponent* ds = F_ProdutosDetalhe->EAN13.Source;
  DBEdit1 = CampoDaLinha(this, "DBEdit1", ds, "CODIGO_EMPRESA");
  // The company field has no F3: only the button opens the lookup.
  b_idioma = BotaoDoCampo(this, "b_idioma", DBEdit1);
  b_idioma->OnClick = [this](ui::Component* s) { b_idiomaClick(s); };
  Label4 = ui::New<ui::Label>(this, "Label4");
  Label4->SetParent(this);
  DBEdit2 = CampoDaLinha(this, "DBEdit2", ds, "EMPRESA");
  DBEdit3 = CampoDaLinha(this, "DBEdit3", ds, "CODIGO_EAN");
  // These codes are a contract with other code: the detail form's table of fixed lengths and the
  // "UI" test in DBEdit3KeyPress compare against them. Sorting by the second column puts "Uso
  // Interno" last.
  Q_padrao = cadastro::Consulta(
      "",
      "SELECT '8' CODIGO, 'GTIN-08' DESCRICAO FROM dual UNION ALL SELECT '12', 'GTIN-12' FROM dual "
      "UNION ALL SELECT '13', 'GTIN-13' FROM dual UNION ALL SELECT '14', 'GTIN-14' FROM dual "
      "UNION ALL SELECT 'UI', 'Uso Interno' FROM dual ORDER BY 2");
  DS_padrao = ui::New<ui::DataSourceComponent>(this, "DS_padrao", Q_padrao.get());
  DBLookupComboBox1 = ui::New<ui::DBLookupComboBox>(this, "DBLookupComboBox1");
  DBLookupComboBox1->SetParent(this);
  DBLookupComboBox1->SetDataSource(ds);
  DBLookupComboBox1->SetDataField("PADRAO");
  DBLookupComboBox1->ListSource = DS_padrao;
  DBLookupComboBox1->KeyField = "CODIGO";
  DBLookupComboBox1->ListField = "DESCRICAO";
  // Captions.
  Legenda(this, DBEdit1, "Código Empresa");
  Legenda(this, DBEdit2, "Empresa");
  Legenda(this, DBEdit3, "Código Barras");
  Legenda(this, DBLookupComboBox1, "Padrão");
  DBEdit1->OnExit = [this](ui::Component* s) { DBEdit1Exit(s); };
  DBEdit3->OnKeyPress = [this](ui::Component* s, char32_t& k) { DBEdit3KeyPress(s, k); };
  OnShow = [this](ui::Component* s) { FormShow(s); };
}

TF_ProdutosDetalheGuiaEan13::~TF_ProdutosDetalheGuiaEan13() {
  // Q_padrao is a member and is destroyed before the base class part, so the combo box and the
  // data source must let go of it first.
  DBLookupComboBox1->ListSource = nullptr;
  DS_padrao->SetDataSet(nullptr);
}

void TF_ProdutosDetalheGuiaEan13::FormShow(ui::Component* sender) {
  FirstTabField = DBEdit1;
  // The text is set by hand because DBEdit1Exit decides by the text of the field, which could
  // still be that of the row shown before.
  DBEdit1->SetText(MainTable->FieldByName("CODIGO_EMPRESA").AsString());
  DBEdit1Exit(DBEdit1);
  TF_DetailGrid2::FormShow(sender);
  // Reopened at each show. The detail form reads DESCRICAO from this query before a post, and does
  // so only while it is active.
  Q_padrao->Close();
  Q_padrao->Open();
}

void TF_ProdutosDetalheGuiaEan13::b_idiomaClick(ui::Component*) {
  PesquisaNoCampo(DBEdit1, [] {
    return PesquisaGlobal(
        "SELECT codigo_empresa \"Codigo\", razao_social \"Razão social\" FROM KAVRO_FIS.empresa "
        "WHERE UPPER(razao_social) LIKE :WordSearch",
        1, true);
  });
}

// The dialog serves every row: without a company the name of the previous
// row's company must not stay beside the empty code.
void TF_ProdutosDetalheGuiaEan13::DBEdit1Exit(ui::Component*) {
  if (core::Trim(DBEdit1->Text()).empty()) {
    Label4->SetCaption("");
    return;
  }
  data::DataSet& ds = *MainTable;
  const core::Variant empresa = ds.FieldByName("CODIGO_EMPRESA").Value();
  Label4->SetCaption(ValorDaConsulta("SELECT Razao_Social FROM KAVRO_FIS.Empresa WHERE Codigo_empresa = :CODIGO",
                                     {{"CODIGO", empresa}})
                         .AsString());
  // Only a new row gets a proposal; a stored row keeps its own code when the company field is
  // left.
  if (ds.State() != data::dsInsert) return;
  const core::Variant barra = F_ProdutosDetalhe->Produto().FieldByName("CODIGO_BARRA").Value();
  // The search is by bar code and company, not by product. If the pair exists on any row,
  // CODIGO_EAN is left as it is; otherwise the product's main bar code is filled in.
  if (ValorDaConsulta("SELECT ID_PRODUTO_EAN FROM KAVRO_VEN.PRODUTO_EAN WHERE CODIGO_EAN = :BARRA "
                      "AND CODIGO_EMPRESA = :EMPRESA",
                      {{"BARRA", barra}, {"EMPRESA", empresa}})
          .IsClear())
    ds.FieldByName("CODIGO_EAN").SetValue(barra);
}

// The standard chosen for the row decides (the combo box writes it into
// PADRAO); internal-use codes may hold letters, GTIN codes only digits.
void TF_ProdutosDetalheGuiaEan13::DBEdit3KeyPress(ui::Component*, char32_t& key) {
  if (MainTable->FieldByName("PADRAO").AsString() == "UI") return;
  if ((key >= U'0' && key <= U'9') || key == U'\b') return;
  // A zero key discards the character, so it never reaches the field.
  key = 0;
}
