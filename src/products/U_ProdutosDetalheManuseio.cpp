// The handling data of the product detail form: the general technical-sheet
// fields, tares, pieces per package, weights, labels, yield and dispatch,
// with the small rules that tie some of them together (hook tare, piece
// weights, standard weight, dispatch weight range, multiple labels, default
// dispatch form, yield composition). A rule that opens a radio group or a
// check box opens it only where the approval lock and the rights do; edits
// are kept read-only by the lock whatever a rule enables.
#include "platform/core/Exceptions.h"
#include "platform/ui/Dialogs.h"
#include "products/U_ProdutosDetalhe.h"
#include "products/U_ProdutosDialogo.h"
#include "services/U_KAVRO.h"

namespace {

bool EditandoProduto(const data::DataSet& p) { return p.Editing(); }

//! Clears a flag on every exit of the scope that set it, also on an error.
class TMarcaEnquanto {
 public:
  // The mark is raised by the constructor itself, so a named local object is enough to cover the
  // rest of the scope. An unnamed temporary would be destroyed at the end of its own statement and
  // drop the mark at once.
  explicit TMarcaEnquanto(bool& marca) : marca_(marca) { marca_ = true; }
  // The flag goes to false whatever it was before. That is correct only while the user of this
  // class tests the flag first and leaves if it is already set, as chkRendimentoCompostoClick
  // does; a nested use would clear the outer mark too early.
  ~TMarcaEnquanto() { marca_ = false; }
  // A copy would hold the same reference and clear the flag a second time, at the end of its own
  // life, so copying is ruled out.
  TMarcaEnquanto(const TMarcaEnquanto&) = delete;
  TMarcaEnquanto& operator=(const TMarcaEnquanto&) = delete;

 private:
  // Held by reference because the flag outlives the scope: it is the form's member that must
  // change, not a local copy.
  bool& marca_;
};

}  // namespace

// Works in three passes whose order matters: the controls are created from rows of data, then the
// members used by the rules are filled by name, and last the events and hooks are attached through
// those members. Moving an event above its Find line would go through a pointer that has not been
// filled yet.
void TF_ProdutosDetalhe::CriaCamposManuseio() {
  using C = TCampoPagina;
  // A row gives the kind of control, its component name, the product field and a caption, with
  // nullptr where no caption is passed. For the option kinds a list of pairs follows, with the
  // stored value first and the shown text second, so rgSexo stores "M" for "Macho". The first half
  // of a pair is data kept in the product row; changing it would orphan the values already saved.
  CriaCamposDaPagina(pnlFichaTecnicaGeral,
                     {
                         {C::Texto, "edtTempoIncubacao", "TEMPO_INCUBACAO", nullptr},
                         {C::Texto, "edtCpe", "CPE", nullptr},
                         {C::Texto, "edtTemperaturaConservacao", "TEMPERATURA_CONSERVACAO", nullptr},
                         {C::Memorando, "mmoInfAdicionaisFicha", "INF_ADICIONAIS_FICHA", "Informações Adicionais"},
                         {C::Caixa, "chkUtilizaPrePesagem", "UTILIZA_PRE_PESAGEM", "Utiliza Pré-Pesagem"},
                         {C::Opcoes, "rgSexo", "SEXO", nullptr, {{"M", "Macho"}, {"F", "Fêmea"}, {"S", "Sem Sexo"}}},
                         {C::Opcoes, "rgCalculaValidadeSobre", "CALCULA_VALIDADE_SOBRE", nullptr,
                          {{"E", "Data Produção"}, {"A", "Data Abate"}}},
                         {C::Leitura, "edtNumeroRevisao", "NUMERO_REVISAO", nullptr},
                         {C::Leitura, "edtDataRevisao", "DATA_REVISAO", nullptr},
                     });
  Legenda(this, cxDBSpinEdit1, "Dias Validade");
  ListaDoProduto("cbTipoLinha", "TIPO_LINHA", pnlFichaTecnicaGeral, TipoLinha.Source, "TIPO_LINHA", "DESCRICAO");

  auto* primaria = ui::New<ui::GroupBox>(this, "gbEmbalagemPrimaria");
  primaria->SetParent(tabTaras);
  primaria->SetCaption(" Embalagem Primária");
  // These edits already exist when this method runs; setting the parent moves them into the new
  // group box and leaves their field and events as they are. The same is done below for the hook,
  // trolley and piece-weight controls.
  edtEmbalagemIndividual->SetParent(primaria);
  edtEmbalagemColetiva->SetParent(primaria);
  auto* terciaria = ui::New<ui::GroupBox>(this, "gbTaraTerciaria");
  terciaria->SetParent(tabTaras);
  terciaria->SetCaption("Tara Terciária");
  edtTaraGancheira->SetParent(terciaria);
  edtTaraCarretilha->SetParent(terciaria);
  chkUtilizaGancheira->SetParent(terciaria);
  chkUtilizaGancheira->SetHint(
      "Marcar esse campo caso o produto seja pesado em Gancheira.\r\n(Caso não informe o peso, irá pegar a "
      "parametrização dos parâmetros de produção)");
  CriaCamposDaPagina(terciaria, {
                                    {C::Texto, "edtTaraVara", "TARA_VARA", nullptr},
                                    {C::Caixa, "chkUtilizaRecipienteIndustrial", "UTILIZA_RECIPIENTE_INDUSTRIAL",
                                     "Utiliza Recipiente Industrial"},
                                    {C::Texto, "edtTaraBalancim", "TARA_BALANCIM", nullptr},
                                });
  auto* secundaria = ui::New<ui::GroupBox>(this, "gbEmbalagemSecundaria");
  secundaria->SetParent(tabTaras);
  secundaria->SetCaption("Embalagem Secundária");
  DBEdit7->SetParent(secundaria);
  // The code button has to move together with its edit. The lookup may give no button, hence the
  // test before it is used.
  if (ui::SpeedButton* b = BotaoCodigo("DBEdit7")) b->SetParent(secundaria);
  CriaCamposDaPagina(secundaria, {{C::Mostra, "txtDescricaoPesoEmbalagem", "DESCRICAO_PESO_EMBALAGEM", nullptr}});

  ListaDoProduto("cbTipoEmbalagemPrimaria", "ID_TIPO_EMBALAGEM_PRIMARIA", tabPecasEmbalagem, TipoEmbalagem.Source,
                 "CODIGO_TIPO_EMBALAGEM", "DESCRICAO");
  CriaCamposDaPagina(tabPecasEmbalagem,
                     {
                         {C::Texto, "edtQuantidadeCaixaPallet", "QUANTIDADE_CAIXA_PALLET", nullptr},
                         {C::Texto, "edtFatorRastreabilidadeDesossa", "FATOR_RASTREABILIDADE_DESOSSA", nullptr},
                     });
  auto* pecas = ui::New<ui::GroupBox>(this, "gbLimitePecas");
  pecas->SetParent(tabPecasEmbalagem);
  pecas->SetCaption("Limite de Peças por Embalagem");
  CriaCamposDaPagina(pecas, {
                                {C::Texto, "edtQuantidadeMinimaPecas", "QUANTIDADE_MINIMA_PECAS", nullptr},
                                {C::Texto, "edtQuantidadeMaximaPecas", "QUANTIDADE_MAXIMA_PECAS", nullptr},
                                {C::Texto, "edtQuantidadeEmbalagem", "QUANTIDADE_EMBALAGEM", nullptr},
                            });
  auto* pesoPeca = ui::New<ui::GroupBox>(this, "gbPesoPorPeca");
  pesoPeca->SetParent(tabPecasEmbalagem);
  pesoPeca->SetCaption("Classificação de Peso por Peça");
  edtPesoPecaMinimo->SetParent(pesoPeca);
  DBEdit17->SetParent(pesoPeca);
  // The two limits have a handler each, since the message and the control that gets the focus back
  // differ, although both handlers make the same comparison.
  edtPesoPecaMinimo->OnExit = [this](ui::Component* s) { edtPesoPecaMinimoExit(s); };
  DBEdit17->OnExit = [this](ui::Component* s) { DBEdit17Exit(s); };

  auto* limite = ui::New<ui::GroupBox>(this, "gbLimitePeso");
  limite->SetParent(tabPeso);
  limite->SetCaption("Limite Peso");
  CriaCamposDaPagina(limite, {
                                 {C::Texto, "edtLimitePesoMinimo", "LIMITE_PESO_MINIMO", nullptr},
                                 {C::Texto, "edtLimitePesoMaximo", "LIMITE_PESO_MAXIMO", nullptr},
                             });
  CriaCamposDaPagina(tabPeso, {
                                  {C::Caixa, "chkPermitePesoPadrao", "PERMITE_PESO_PADRAO", "Permite Peso Padrão"},
                                  {C::Opcoes, "cxgTipoPeso", "TIPO_PESO_PADRAO", nullptr,
                                   {{"A", "Peso Automático"}, {"V", "Peso Variável"}}},
                                  {C::Texto, "edtVariacaoPesoPadraoMinimo", "VARIACAO_PESO_PADRAO_MINIMO", nullptr},
                                  {C::Texto, "edtVariacaoPesoPadraoMaximo", "VARIACAO_PESO_PADRAO_MAXIMO", nullptr},
                              });

  CriaCamposDaPagina(tabEtiquetas,
                     {
                         {C::Caixa, "chkExigeEtiquetaInterna", "EXIGE_ETIQUETA_INTERNA",
                          "Exige Conferência de Etiqueta Interna na Embalagem Secundária"},
                         {C::Caixa, "chkImprimirEtiquetaProducao", "IMPRIMIR_ETIQUETA_PRODUCAO",
                          "Imprimir Etiqueta da Embalagem Secundária (Testeira)"},
                         {C::Texto, "edtDescricaoEtiqueta", "DESCRICAO_ETIQUETA", nullptr},
                         {C::Escolha, "cbFormatoPadraoData", "FORMATO_PADRAO_DATA", nullptr,
                          {{"", "DD/MM/YYYY"}, {"", "DD/MM/YY"}, {"", "MM/DD/YYYY"}, {"", "MM/YYYY"}, {"", "YYYY/MM"},
                           {"", "YYYY/MM/DD"}}},
                     });

  CriaCamposDaPagina(tabRendimento,
                     {
                         {C::Mostra, "txtDescricaoGrupoRendimento", "DESCRICAO_GRUPO_RENDIMENTO", nullptr},
                         {C::Leitura, "edtRendimentoPadrao", "RENDIMENTO_PADRAO", nullptr},
                         {C::Leitura, "edtRendimentoReprocesso", "RENDIMENTO_REPROCESSO", nullptr},
                         {C::Leitura, "edtDescFamiliaRendimento", "DESC_FAMILIA_RENDIMENTO", nullptr},
                         {C::Caixa, "chkRendimentoComposto", "RENDIMENTO_COMPOSTO", "Rendimento Composto"},
                         {C::Caixa, "chkPertenceVariasFamilias", "PERTENCE_VARIAS_FAMILIAS",
                          "Pertence a Várias Famílias de Rendimento"},
                     });

  // The row of edtPercentualLimitePeso passes an empty option list just to reach the next
  // position, which carries the longer explanatory text. Rows that stop earlier leave that
  // position at its default.
  CriaCamposDaPagina(
      tabExpedicao,
      {
          {C::Opcoes, "rdgTipoLimitePeso", "TIPO_LIMITE_PESO", nullptr, {{"L", "Líquido"}, {"B", "Bruto"}}},
          {C::Texto, "edtPercentualLimitePeso", "PERCENTUAL_LIMITE_PESO", nullptr, {},
           "Liberar a balança para uma nova pesagem ao atingir a porcentagem aqui parametrizada com relação ao peso "
           "bruto do produto."},
          {C::Caixa, "chkEmitirEtiqueta", "EMITIR_ETIQUETA", "Emitir Etiqueta"},
          {C::Caixa, "chkExigeExpedirTodasEtiquetas", "EXIGE_EXPEDIR_TODAS_ETIQUETAS",
           "Exige Leitura de Todas Etiquetas"},
          {C::Opcoes, "cxDBRadioGroupFormaPadrao", "FORMA_EXPEDICAO_PADRAO", nullptr, {{"L", "Leitor"}, {"B", "Manual"}}},
          {C::Caixa, "chkPermitePedidoSemLeitor", "PERMITE_PEDIDO_SEM_LEITOR", "Permite Pedido Manual"},
          {C::Caixa, "chkPermiteCarregarProducaoDia", "PERMITE_CARREGAR_PRODUCAO_DIA", "Permite Carregar Produção Dia "},
          {C::Opcoes, "rgTipoUnidadeExpedicao", "TIPO_UNIDADE_EXPEDICAO", nullptr, {{"U", "Unidade"}, {"P", "Quilos"}}},
          {C::Caixa, "chkInfPesoBrutoFechaRomaneio", "INF_PESO_BRUTO_FECHA_ROMANEIO",
           "Informar Peso Bruto no Fechamento do Romaneio"},
          {C::Caixa, "chkMultiplasEtqExpedicao", "MULTIPLAS_ETQ_EXPEDICAO", "Utiliza Leitura de Múltiplas Etiquetas"},
          {C::Caixa, "chkMultiplasEtqExpedicaoImp", "MULTIPLAS_ETQ_EXPEDICAO_IMP",
           "Imprimir uma Etiqueta para cada Peça Expedida"},
          {C::Caixa, "chkValidarLimitePeso", "VALIDAR_LIMITE_PESO", "Validar Faixa Peso"},
          {C::Caixa, "chkUtilizaEtqPesoPrefixo2", "UTILIZA_ETQ_PESO_PREFIXO2",
           "Utiliza etiqueta de peso (prefixo \"2\") para separar ou expedir"},
      });
  // The two dispatch weights get a panel of their own so that HabilitaFaixaPeso can open or close
  // both with a single call on the panel.
  pnlMinMax = ui::New<ui::Panel>(this, "pnlMinMax");
  pnlMinMax->SetParent(tabExpedicao);
  CriaCamposDaPagina(pnlMinMax, {
                                    {C::Texto, "edtPesoExpedMinimo", "PESO_EXPED_MINIMO", nullptr},
                                    {C::Texto, "edtPesoExpedMaximo", "PESO_EXPED_MAXIMO", nullptr},
                                });

  // The names looked up from here on must match the component names in the rows above, letter by
  // letter. They are plain strings, so the compiler will not notice when one side is renamed
  // without the other.
  chkUtilizaPrePesagem = Find<ui::DBCheckBox>("chkUtilizaPrePesagem");
  chkUtilizaRecipienteIndustrial = Find<ui::DBCheckBox>("chkUtilizaRecipienteIndustrial");
  chkPermitePesoPadrao = Find<ui::DBCheckBox>("chkPermitePesoPadrao");
  cxgTipoPeso = Find<ui::DBRadioGroup>("cxgTipoPeso");
  edtVariacaoPesoPadraoMinimo = Find<ui::DBEdit>("edtVariacaoPesoPadraoMinimo");
  edtVariacaoPesoPadraoMaximo = Find<ui::DBEdit>("edtVariacaoPesoPadraoMaximo");
  chkValidarLimitePeso = Find<ui::DBCheckBox>("chkValidarLimitePeso");
  rdgTipoLimitePeso = Find<ui::DBRadioGroup>("rdgTipoLimitePeso");
  chkMultiplasEtqExpedicao = Find<ui::DBCheckBox>("chkMultiplasEtqExpedicao");
  chkMultiplasEtqExpedicaoImp = Find<ui::DBCheckBox>("chkMultiplasEtqExpedicaoImp");
  chkPermitePedidoSemLeitor = Find<ui::DBCheckBox>("chkPermitePedidoSemLeitor");
  cxDBRadioGroupFormaPadrao = Find<ui::DBRadioGroup>("cxDBRadioGroupFormaPadrao");
  chkRendimentoComposto = Find<ui::DBCheckBox>("chkRendimentoComposto");

  // The three boxes share one handler, which reads the state of chkUtilizaGancheira alone. A click
  // on either of the other two therefore just brings the hook field and the hook tare edit back
  // into line.
  for (ui::DBCheckBox* c : {chkUtilizaGancheira, chkUtilizaPrePesagem, chkUtilizaRecipienteIndustrial})
    c->OnClick = [this](ui::Component* s) { chkUtilizaGancheiraClick(s); };
  // The tick and the kind of weight both feed the same rule, because the variation edits depend on
  // the two together. Each event recomputes the whole state instead of adjusting a part of it.
  chkPermitePesoPadrao->OnClick = [this](ui::Component*) { HabilitaPesoPadrao(); };
  cxgTipoPeso->OnChange = [this](ui::Component*) { HabilitaPesoPadrao(); };
  chkValidarLimitePeso->OnClick = [this](ui::Component*) { HabilitaFaixaPeso(); };
  chkMultiplasEtqExpedicao->OnClick = [this](ui::Component*) { ExibeImpressaoMultiplasEtiquetas(); };
  // Showing a row sets these boxes too; only a person's click (the box has
  // the focus) runs the yield-composition check.
  for (ui::DBCheckBox* c : {chkRendimentoComposto, cbCompletarDadosEtqAposRecepcao})
    c->OnClick = [this, c](ui::Component* s) {
      // The box is captured by value: the loop variable is gone by the time a click arrives. The
      // loop also needs cbCompletarDadosEtqAposRecepcao to exist, and CriaMovimentacao is what
      // assigns it, so that method has to run before this one.
      if (c->Focused()) chkRendimentoCompostoClick(s);
    };

  // The hook gathers the rules that work out a control's state from the current values, so it can
  // be run again for another row without any clean-up. The lambdas hold the form's this pointer
  // and must not be called after the form is gone.
  Ganchos.PesoPadrao = [this] {
    HabilitaPesoPadrao();
    HabilitaTaraGancheira();
    ExibeImpressaoMultiplasEtiquetas();
  };
  // HabilitaFormaExpedicaoPadrao may write a field, but only while the row is being edited and
  // when the value differs, so running this hook repeatedly does not keep changing the row.
  Ganchos.RegrasEdicao = [this] {
    HabilitaFormaExpedicaoPadrao();
    HabilitaFaixaPeso();
    controlaFormaMovimentacao();
  };
}

// --- Tares ---------------------------------------------------------------------------------------

void TF_ProdutosDetalhe::HabilitaTaraGancheira() {
  // The Active test comes first, so with a closed dataset the field is not looked up at all and
  // the edit is simply closed.
  const data::Query& p = Produto();
  edtTaraGancheira->SetEnabled(p.Active() && p.FieldByName("UTILIZA_GANCHEIRA").AsString() == "1");
}

// Copies the tick into the field at once, because HabilitaTaraGancheira decides by the field and
// not by the box. With "0" stored and the box just ticked, the field becomes "1" and the tare edit
// opens in the same click; without the copy the edit would follow the old value.
void TF_ProdutosDetalhe::chkUtilizaGancheiraClick(ui::Component*) {
  data::Query& p = Produto();
  // A grayed box stands for neither yes nor no, so nothing is written for it; taking Checked()
  // alone would turn that state into "0".
  if (EditandoProduto(p) && chkUtilizaGancheira->State() != ui::CheckBoxState::cbGrayed) {
    const std::string valor = chkUtilizaGancheira->Checked() ? "1" : "0";
    data::Field& campo = p.FieldByName("UTILIZA_GANCHEIRA");
    // Writing only a different value avoids marking the field as changed, and setting off its
    // events again, when the box merely repeats what is stored.
    if (campo.AsString() != valor) campo.SetAsString(valor);
  }
  HabilitaTaraGancheira();
}

// --- Piece weights -------------------------------------------------------------------------------

void TF_ProdutosDetalhe::edtPesoPecaMinimoExit(ui::Component*) {
  // Compares the field values, not the text of the edits. An empty maximum means there is no upper
  // limit to break. With a minimum of 2.5 and a maximum of 2.0 the exit is refused; 2.5 and 2.5
  // passes, since the test is strictly "less than".
  const data::Query& p = Produto();
  const data::Field& maximo = p.FieldByName("PESO_PECA_MAXIMO");
  if (!maximo.IsNull() && maximo.AsFloat() < p.FieldByName("PESO_PECA_MINIMO").AsFloat()) {
    ui::MessageDlg("O Peso mínimo deverá ser menor que o Peso máximo!", ui::MsgType::Information, ui::mbOK);
    // The focus goes back before the exception, as nothing after the throw would run. The person
    // has already seen the message, so EAbort is used just to stop the exit.
    FocaSePossivel(edtPesoPecaMinimo);
    throw core::EAbort();
  }
}

// The counterpart of edtPesoPecaMinimoExit: whichever of the two weights is typed last, leaving
// its edit checks the pair. The two conditions have to stay identical, or a pair accepted in one
// edit would be refused in the other.
void TF_ProdutosDetalhe::DBEdit17Exit(ui::Component*) {
  const data::Query& p = Produto();
  const data::Field& maximo = p.FieldByName("PESO_PECA_MAXIMO");
  if (!maximo.IsNull() && maximo.AsFloat() < p.FieldByName("PESO_PECA_MINIMO").AsFloat()) {
    ui::MessageDlg("O Peso máximo deverá ser maior que o Peso mínino!", ui::MsgType::Information, ui::mbOK);
    FocaSePossivel(DBEdit17);
    throw core::EAbort();
  }
}

// --- Weights, labels and dispatch -------------------------------------------------------------------

void TF_ProdutosDetalhe::HabilitaPesoPadrao() {
  // The variation edits need both the tick and item 1, "Peso Variável". Ticked with item 0, or
  // with nothing chosen (-1), leaves them closed; unticked closes them whatever the item is, and
  // the chosen item itself is not changed.
  const bool permite = chkPermitePesoPadrao->Checked();
  cxgTipoPeso->SetEnabled(permite && EdicaoPermitida());
  const bool variavel = permite && cxgTipoPeso->ItemIndex() == 1;
  edtVariacaoPesoPadraoMinimo->SetEnabled(variavel);
  edtVariacaoPesoPadraoMaximo->SetEnabled(variavel);
}

// The kind of limit and the weight range open and close together, since neither has a use unless
// the range is validated. Values already entered stay in the row when the tick is removed.
void TF_ProdutosDetalhe::HabilitaFaixaPeso() {
  const bool valida = chkValidarLimitePeso->Checked() && EdicaoPermitida();
  rdgTipoLimitePeso->SetEnabled(valida);
  pnlMinMax->SetEnabled(valida);
}

// Printing one label per piece makes sense only when several labels are read, so its box is shown
// just then. Hiding it does not untick it: the stored value is left alone.
void TF_ProdutosDetalhe::ExibeImpressaoMultiplasEtiquetas() {
  chkMultiplasEtqExpedicaoImp->SetVisible(chkMultiplasEtqExpedicao->Checked());
}

void TF_ProdutosDetalhe::HabilitaFormaExpedicaoPadrao() {
  data::Query& p = Produto();
  // Without manual orders the reader, "L", is the one default form left, so a row in edit is
  // corrected to it. Outside editing nothing is written, and merely showing a product never
  // changes it.
  if (!chkPermitePedidoSemLeitor->Checked() && EditandoProduto(p)) {
    data::Field& forma = p.FieldByName("FORMA_EXPEDICAO_PADRAO");
    if (forma.AsString() != "L") forma.SetAsString("L");
  }
  const std::string forma = p.FieldByName("FORMA_MOVIMENTACAO").AsString();
  // Read from the fields, not from the controls. "A" with "C" or "L" gives true; "A" with "S", or
  // "M" with any form, gives false.
  const bool automatica = p.FieldByName("MOVIMENTACAO_PRODUCAO").AsString() == "A" && (forma == "C" || forma == "L");
  cxDBRadioGroupFormaPadrao->SetEnabled(!automatica);
}

// --- Yield composition ----------------------------------------------------------------------------

void TF_ProdutosDetalhe::chkRendimentoCompostoClick(ui::Component*) {
  // The second test stops re-entry: SetChecked below may raise the click event again while this
  // method is still running, and that inner call must leave before it queries or throws.
  if (!Visible() || alterandoRendimentoComposicao) return;
  TMarcaEnquanto alterando(alterandoRendimentoComposicao);
  data::Query& p = Produto();
  // The query only asks whether a composition row exists, so one row is enough and ROWNUM = 1 ends
  // the search early. An empty result means the product has no composition.
  const bool temComposicao =
      !ValorDaConsulta("SELECT 1 FROM KAVRO_PCP.FAMILIA_COMPOSICAO_PRODUTO WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL "
                       "AND ROWNUM = 1",
                       {{"SEQUENCIAL", p.FieldByName("SEQUENCIAL_PRODUTO").Value()}})
           .IsClear();
  // Past this line one case is left: the product has a composition and the box has been unticked,
  // which is the change to refuse.
  if (!temComposicao || chkRendimentoComposto->Checked()) return;
  // A field can be written only while the row is in edit, so the edit is started here if the click
  // has not done so already.
  if (!EditandoProduto(p)) p.Edit();
  // The field and the box are both put back before the throw, since the exception ends the method.
  // The refusal thus leaves the row and the screen agreeing on "ticked", and the marker's
  // destructor clears the flag on the way out.
  p.FieldByName("RENDIMENTO_COMPOSTO").SetAsInteger(1);
  chkRendimentoComposto->SetChecked(true);
  throw core::Exception(
      "Este Produto possui \"Rendimento Composto\" cadastrado nos parâmetros de Rendimentos.\r\nExclua a composição "
      "de rendimento para poder desmarcá-lo!");
}
