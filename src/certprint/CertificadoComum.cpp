/*
 * Prints a certificate's item rows, page totals and closing remark from the form's report query,
 * and builds the texts for its header and footer fields. Most text helpers prefer what was typed
 * on the form and fall back to the query's current row, so their result depends on where the
 * cursor stands. The reference values are read from the first row before ImprimeLinhas walks the
 * query; the comparison that chooses "DIVERSOS" uses them under METODO_C. Marking the lots may
 * open a transaction, which lasts until Conclui commits it or the object's destruction rolls it
 * back.
 */
#include "certprint/CertificadoComum.h"

#include <cmath>

#include "platform/core/Env.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/ui/Dialogs.h"
#include "receiving/Rotinas_Recebimento.h"
#include "services/Rotinas.h"
#include "services/U_KAVRO.h"

namespace certificado {

namespace {

// Queries and transaction handling share this name, so the lot updates run on the database whose
// transaction is opened and committed here.
constexpr const char* kBanco = "Data_Base";

//! The layouts' own statements; their text stays as the product writes it.
constexpr const char* kSqlComestivel =
    "DISTINCT NVL(PROD.COMESTIVEL, 0) COMESTIVEL\n"
    "  FROM KAVRO_MAT.NOTA_SAIDA NOTA\n"
    "     , KAVRO_VEN.ITEM_SAIDA_PRODUTO ITEM\n"
    "     , KAVRO_VEN.PRODUTO PROD\n"
    " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\n"
    "   AND ITEM.SEQUENCIAL_PRODUTO = PROD.SEQUENCIAL_PRODUTO\n"
    "   AND NOTA.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0)";

//! "SELECT " with the trace comment after it, when there is one.
std::string Select(std::string_view comentario) {
  return comentario.empty() ? std::string("SELECT ") : "SELECT " + std::string(comentario) + " ";
}

// Builds a PL/SQL block that updates the selected lots one by one. The orders come from the
// CLAUSULA_IN rows with CHAVE 0, which must be in place before it runs; with none, nothing is
// updated. A lot also needs a CODIGO_SIF equal, as text, to the SIF of the order's company. The
// caller binds both document parameters.
std::string SqlMarcaLotes(std::string_view comentario) {
  return "BEGIN\n"
         "  FOR LOTE IN (" +
         Select(comentario) +
         "LE.ID_LOTE_ENTRADA\n"
         "                 FROM KAVRO_PCP.LOTE_ENTRADA LE\n"
         "                    , KAVRO_VEN.ITEM_PEDIDO_LOTE IPL\n"
         "                    , KAVRO_VEN.ITEM_PEDIDO IP\n"
         "                    , KAVRO_VEN.PEDIDO P\n"
         "                    , KAVRO_FIS.EMPRESA E\n"
         "                WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE\n"
         "                  AND IP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO\n"
         "                  AND P.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO\n"
         "                  AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
         "                  AND TO_CHAR(E.SIF) = LE.CODIGO_SIF\n"
         "                  AND IP.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KAVRO.CLAUSULA_IN WHERE CHAVE = 0)) LOOP\n"
         "    UPDATE KAVRO_PCP.LOTE_ENTRADA\n"
         "       SET TIPO_DOCUMENTO = :TIPO_DOCUMENTO\n"
         "         , NUMERO_DOCUMENTO = :NUMERO_DOCUMENTO\n"
         "     WHERE ID_LOTE_ENTRADA = LOTE.ID_LOTE_ENTRADA;\n"
         "  END LOOP;\n"
         "END;";
}

// Throws instead of returning null, so callers can use the reference directly; the destructor of
// TransacaoLotes catches that exception.
data::Database& Banco() {
  data::Database* banco = data::Database::Find(kBanco);
  if (banco == nullptr) throw core::EDatabaseError("Database " + std::string(kBanco) + " not found");
  return *banco;
}

}  // namespace

// Only index 0 gives "G"; any other index gives "C".
std::string TipoDocumento(const TF_CertificadoInspecao& form) {
  return form.PelquinRadioGroup1->ItemIndex() == 0 ? "G" : "C";
}

// Gives 1 if any selected product has the flag 1, otherwise the first row's flag. An empty
// selection shows a message and ends in EAbort, so callers get no result to print with.
int VerificaComestivel(std::string_view comentario) {
  data::Query consulta(kBanco);
  consulta.SQL().SetText(Select(comentario) + kSqlComestivel);
  consulta.Open();
  if (consulta.IsEmpty()) {
    ui::MessageDlg("Não há produtos para imprimir!", ui::MsgType::Error, ui::mbOK);
    throw core::EAbort();
  }
  // Read before AlgumComestivel, which moves the cursor to the end of the query.
  const int primeiro = consulta.FieldByName("COMESTIVEL").AsInteger();
  return AlgumComestivel(consulta) ? 1 : primeiro;
}

// Visits every row and leaves the query at its end; a caller that needs a row afterwards must
// reposition it.
bool AlgumComestivel(data::Query& consulta) {
  bool comestivel = false;
  for (consulta.First(); !consulta.Eof(); consulta.Next())
    if (consulta.FieldByName("COMESTIVEL").AsFloat() == 1) comestivel = true;
  return comestivel;
}

// Moves the report to its first row, where ImprimeLinhas then starts. Without comSobreposicao only
// consignee and destination are filled, straight from the columns, and typed values are ignored.
ValoresReferencia LeValoresReferencia(TF_CertificadoInspecao& form, bool comSobreposicao, OrigemEmissao origem,
                                      bool comRemetente) {
  data::Query& relatorio = form.Relatorio();
  relatorio.First();
  ValoresReferencia ref;
  if (!comSobreposicao) {
    ref.consignatario = Coluna(form, "CONSIGNATARIO");
    ref.destino = Coluna(form, "DESTINO");
    return ref;
  }
  // A column replaced by its edit is not read.
  ref.consignatario = SobreposicaoOuColuna(form, *form.edit_consignatario, "CONSIGNATARIO");
  ref.destino = Coluna(form, "DESTINO");
  if (comRemetente) ref.remetente = SobreposicaoOuColuna(form, *form.edit_remetente, "REMETENTE");
  ref.embarcador = SobreposicaoOuColuna(form, *form.edit_embarcador, "EMBARCADOR");
  // A typed date wins in both cases; the origin only picks the fallback, today or the row's
  // DATA_EMISSAO.
  ref.emissao = origem == OrigemEmissao::Hoje ? DataEmissao(form, Hoje) : DataEmissaoDaLinha(form);
  return ref;
}

core::TDateTime DataOuHoje(const data::Field& campo) {
  return campo.IsNull() ? Hoje() : campo.AsDateTime();
}

// A date of zero or below counts as not typed. The fallback is called only then, so a typed date
// spares reading the row.
core::TDateTime DataEmissao(const TF_CertificadoInspecao& form,
                            const std::function<core::TDateTime()>& senao) {
  const core::TDateTime digitada = form.edit_data_emissao->Date();
  return digitada > 0 ? digitada : senao();
}

core::TDateTime DataEmissaoDaLinha(TF_CertificadoInspecao& form) {
  return DataEmissao(form, [&form] { return DataOuHoje(form.Relatorio().FieldByName("DATA_EMISSAO")); });
}

// An edit holding only blanks counts as empty here, but accepted text is returned untrimmed.
std::optional<std::string> Sobreposicao(const ui::CustomEdit& edit) {
  if (core::Trim(edit.Text()).empty()) return std::nullopt;
  return edit.Text();
}

// Unlike Sobreposicao, blanks count as content: an edit with one space replaces the column and
// prints as blank.
std::optional<std::string> Preenchida(const ui::CustomEdit& edit) {
  if (edit.Text().empty()) return std::nullopt;
  return edit.Text();
}

std::string SobreposicaoOuColuna(TF_CertificadoInspecao& form, const ui::CustomEdit& edit, const char* coluna) {
  if (auto s = Sobreposicao(edit)) return *s;
  return Coluna(form, coluna);
}

std::string Coluna(TF_CertificadoInspecao& form, const char* nome) {
  return form.Relatorio().FieldByName(nome).AsString();
}

std::string Notas(TF_CertificadoInspecao& form) {
  if (auto s = Preenchida(*form.edit_notas)) return *s;
  return Coluna(form, "NOTAS");
}

// A typed consignee wins even over "DIVERSOS"; semDiversos is used only when neither applies.
std::string Consignatario(TF_CertificadoInspecao& form, const std::string& semDiversos) {
  if (auto s = Preenchida(*form.edit_consignatario)) return *s;
  return form.imprimeDiversos ? "DIVERSOS" : semDiversos;
}

std::string Destino(TF_CertificadoInspecao& form) {
  if (auto s = Preenchida(*form.edit_destino)) return *s;
  return form.imprimeDiversos ? "DIVERSOS" : Coluna(form, "DESTINO");
}

// The check box alone decides: when checked, the edit is used even if empty, and the column is not
// read.
std::string Transferencia(TF_CertificadoInspecao& form, const ui::Edit& edit, const std::string& coluna) {
  return form.CheckBox2->Checked() ? edit.Text() : Coluna(form, coluna.c_str());
}

// Falls back in order: the edit when the box is checked, the row's own origin, then a composed
// text such as "ABC - S.I.F 941". MARCA is read even when a prefix is given, because the argument
// of value_or is evaluated first.
std::string EstabelecimentoOrigem(TF_CertificadoInspecao& form, const std::optional<std::string>& prefixo) {
  if (form.CheckBox2->Checked()) return form.edtEstabelecimentoOrigem->Text();
  std::string origem = Coluna(form, "ESTABELECIMENTO_ORIGEM");
  if (!origem.empty()) return origem;
  return prefixo.value_or(Coluna(form, "MARCA")) + " - S.I.F " + Coluna(form, "SIF");
}

std::string Temperatura(const TF_CertificadoInspecao& form) {
  return form.edGrau1->Text() + " " + form.edGrau2->Text();
}

std::optional<std::string> HoraLacre(const TF_CertificadoInspecao& form) {
  core::TDateTime hora = form.HoraLacre();
  if (hora == 0) return std::nullopt;
  return core::FormatDateTime(core::DefaultFormatSettings().LongTimeFormat, hora);
}

std::string Vias(const TF_CertificadoInspecao& form) { return core::FormatFloat("00", form.edVias->Value()); }

// With a comma as decimal separator, 1234.5 becomes "1.234,500", nine characters, before it is
// filled on the left to 15.
std::string Peso(double valor) { return PreencheEsquerda(core::FormatFloat(",0.000", valor), 15); }

std::string Quantidade(double valor, int largura, const char* formato) {
  return PreencheEsquerda(core::FormatFloat(formato, valor), largura);
}

// The whole part of a date value is the day, so 45366.4375 gives 45366, midnight of that day.
core::TDateTime Hoje() { return std::floor(core::CurrentEnv().Now()); }

// With anoCurto the year keeps two digits and its leading zero: 2005 % 100 is 5, printed as "05".
PartesData DataPorExtenso(core::TDateTime data, bool anoCurto) {
  TDataHora partes = DecodificaDataHora(data);
  return {core::FormatDateTime("dd", data), NomeMes(static_cast<uint8_t>(partes.Mes)),
          anoCurto ? core::FormatFloat("00", partes.Ano % 100) : core::FormatDateTime("yyyy", data)};
}

bool MetodoC() {
  core::Variant valor = GetConfiguracao("calculo_faturamento");
  return !valor.IsNull() && valor.AsString() == "METODO_C";
}

// The setting is read on the first call and kept for this object's life, so ImprimeLinhas does not
// look it up again for each row.
bool MetodoDaImpressao::MetodoC() {
  if (!metodoC_) metodoC_ = certificado::MetodoC();
  return *metodoC_;
}

namespace {

//! The "DIVERSOS" decision once the billing method is known.
void DecideDiversos(TF_CertificadoInspecao& form, bool metodoC) {
  // Under METODO_C the comparison is made against the reference values; otherwise the previous
  // values already on the form stand.
  if (metodoC) {
    form.consignatarioAnterior = form.consignatarioReferencia;
    form.destinoAnterior = form.destinoReferencia;
  }
  form.consignatarioAtual = form.Relatorio().FieldByName("CONSIGNATARIO").AsString();
  form.destinoAtual = form.Relatorio().FieldByName("DESTINO").AsString();
  // The decision is made once and holds until the flag is cleared; later calls only refresh the
  // current consignee and destination.
  if (form.diversosVerificado) return;
  // Both must differ, with at least two selected: a new consignee at the same destination does not
  // give "DIVERSOS".
  form.imprimeDiversos = form.consignatarioAnterior != form.consignatarioAtual &&
                         form.destinoAnterior != form.destinoAtual && form.quantidadeSelecionada >= 2;
  form.diversosVerificado = true;
}

}  // namespace

void VerificaDiversos(TF_CertificadoInspecao& form) { DecideDiversos(form, MetodoC()); }

void VerificaDiversos(TF_CertificadoInspecao& form, MetodoDaImpressao& metodo) {
  DecideDiversos(form, metodo.MetodoC());
}

// Each break character becomes one space, so the length is kept and a CR LF pair leaves two
// spaces.
std::string RemoveQuebraLinha(std::string_view texto) {
  std::string resultado(texto);
  for (char& c : resultado)
    if (c == '\r' || c == '\n') c = ' ';
  return resultado;
}

std::string FatiaAparada(FatiasTexto& fatias) {
  return RemoveQuebraLinha(core::Trim(fatias.Proxima()));
}

// Padding comes before trimming, so a short slice keeps its fill: "ab" with width 5 gives "abXXX".
std::string FatiaComX(FatiasTexto& fatias, int largura) {
  return RemoveQuebraLinha(core::Trim(core::PadRight(fatias.Proxima(), largura, U'X')));
}

// Yields at most two slices of width 82; what remains of a longer remark is not returned.
std::vector<std::string> FatiasObservacaoPedido(TF_CertificadoInspecao& form) {
  std::vector<std::string> linhas;
  FatiasTexto fatias(Coluna(form, "OBSERVACAO_CERTIFICADO"), 82);
  for (int k = 0; k < 2 && fatias.RestamSemBrancos(1); ++k) linhas.push_back(FatiaAparada(fatias));
  return linhas;
}

// --- TransacaoLotes ---------------------------------------------------------------

TransacaoLotes::~TransacaoLotes() {
  // A transaction the host had already opened is left for the host to end.
  if (!propria_) return;
  try {
    data::RollbackInCleanup(Banco());
  } catch (...) {
    // No database to roll back on: the failure that brought us here is the one the host must see.
  }
}

void TransacaoLotes::Inicia(const print::CharPrinter& impressora) {
  // Checked before anything is started, so a closed report leaves no transaction open.
  if (!impressora.Aberto()) throw core::Exception("Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  if (propria_) return;
  data::Database& banco = Banco();
  // Joins the host's transaction without owning it, so neither Conclui nor the destructor will end
  // it.
  if (banco.InTransaction()) return;
  banco.StartTransaction();
  // Set only after the start succeeded; a failed start leaves nothing to roll back.
  propria_ = true;
}

void TransacaoLotes::Conclui() {
  if (!propria_) return;
  // Cleared before the commit, so the destructor attempts no rollback afterwards, even when Commit
  // throws.
  propria_ = false;
  Banco().Commit();
}

// --- ImpressaoCertificado -----------------------------------------------------

ImpressaoCertificado::ImpressaoCertificado(TF_CertificadoInspecao** ref, const GeometriaItens& geometria,
                                           FechaPagina fecha)
    : linha(geometria.primeiraLinha), ref_(ref), geometria_(geometria), fecha_(std::move(fecha)) {}

print::CharPrinter& ImpressaoCertificado::Impressora() const {
  return geometria_.rdprint2 ? *Form().RDprint2 : *Form().RDprint1;
}

void ImpressaoCertificado::Imp(int lin, int col, const std::string& texto, int fonte) const {
  Impressora().ImpF(lin, col, texto, fonte, ui::clNone);
}

void ImpressaoCertificado::FechaPaginaPadrao(const std::function<void()>& bloco, int linhaContinua,
                                             int colunaContinua) {
  // The block runs first, while the line and the sums still describe the page being closed. They
  // are reset after the new page, so the totals are per page.
  bloco();
  Imp(linhaContinua, colunaContinua, "CONTINUA...");
  Impressora().NovaPagina();
  linha = geometria_.primeiraLinha;
  somaQuantidade = 0;
  somaPeso = 0;
}

// An empty report returns before any transaction is opened. The update stays pending until
// Conclui, or until the host commits when the transaction is the host's.
void ImpressaoCertificado::MarcaDocumentoLotes(std::string_view comentario) {
  TF_CertificadoInspecao& form = Form();
  if (form.Relatorio().IsEmpty()) return;
  transacao_.Inicia(Impressora());
  const std::string tipo = TipoDocumento(form);
  data::Query consulta(kBanco);
  consulta.SQL().SetText(SqlMarcaLotes(comentario));
  consulta.ParamByName("TIPO_DOCUMENTO").SetAsString(tipo);
  consulta.ParamByName("NUMERO_DOCUMENTO").SetAsInteger(form.numeroDocumento);
  consulta.ExecSQL();
}

// Starts at the query's current row and does not rewind it.
void ImpressaoCertificado::ImprimeLinhas(const ValoresReferencia& referencia, const AposColunas& apos) {
  const GeometriaItens& g = geometria_;
  MetodoDaImpressao metodo;
  while (!Form().Relatorio().Eof()) {
    // Tested before a row is printed, so a page filled exactly by the last row is not followed by
    // an empty one here.
    if (PaginaCheiaDeLinhas()) FechaPaginaCheia(Quebra::AntesDaLinha);
    TF_CertificadoInspecao& form = Form();
    data::Query& relatorio = form.Relatorio();
    // Each column is read where it is printed: a row that fails keeps what it placed before.
    Imp(linha, g.colunaDescricao, Coluna(form, "DESCRICAO"));
    const double peso = relatorio.FieldByName("PESO").AsFloat();
    Imp(linha, g.colunaPeso, Peso(peso));
    const double quantidade = relatorio.FieldByName("QUANTIDADE").AsFloat();
    Imp(linha, g.colunaQuantidade, Quantidade(quantidade, g.larguraQuantidade, g.formatoQuantidade));
    Imp(linha, g.colunaNatureza, Coluna(form, "NATUREZA_VOLUME"));
    // Runs while linha still points at this row and before the row enters the totals.
    if (apos) apos(*this);
    somaQuantidade += quantidade;
    somaPeso += peso;
    relatorio.Next();
    ++linha;
    // Must come before VerificaDiversos, which under METODO_C copies these reference fields into
    // the previous values.
    if (g.gravaCamposFormulario) {
      form.consignatarioReferencia = referencia.consignatario;
      form.destinoReferencia = referencia.destino;
      form.somaQuantidade = somaQuantidade;
      form.somaPeso = somaPeso;
    }
    // The query has already advanced, so the comparison looks at the row after the one just
    // printed.
    VerificaDiversos(form, metodo);
  }
}

std::string ImpressaoCertificado::TextoObservacao(const std::initializer_list<std::string>& partes) {
  // The parts go one right after the other, as the layouts join them.
  std::string texto;
  for (const std::string& parte : partes) texto += core::Trim(parte);
  texto = core::Trim(JuntaLinhas(texto));
  // The prefix is added only to real text, so empty parts do not produce a lone "OBS: ".
  return texto.empty() ? texto : "OBS: " + texto;
}

void ImpressaoCertificado::ImprimeObservacao(const std::initializer_list<std::string>& partes) {
  const int largura = geometria_.larguraFatia;
  FatiasTexto fatias(TextoObservacao(partes), largura);
  while (!fatias.Vazia()) {
    if (PaginaCheia()) FechaPaginaCheia(Quebra::AntesDaObservacao);
    // Stars fill the slice to full width: at width 10, "OBS: abc" prints as "OBS: abc**".
    Imp(linha, geometria_.colunaDescricao, core::PadRight(fatias.Proxima(), largura, U'*'));
    ++linha;
  }
}

void ImpressaoCertificado::PreencheAreaItens() {
  while (linha - geometria_.primeiraLinha < geometria_.itensPorPagina) {
    Imp(linha, geometria_.colunaDescricao, Replicar(U'*', geometria_.larguraFatia));
    ++linha;
  }
}

// To be called once printing has succeeded; destroying the object without it undoes the lot marks
// made in its own transaction.
void ImpressaoCertificado::Conclui() { transacao_.Conclui(); }

}  // namespace certificado
