/*
 * Gives an invoice its number from a per-company sequence on the first print, and turns issued
 * numbers into printable text. The order matters: lock the table, compute the number, post it to
 * the screen record, update the database rows, commit. The screen's cached changes don't follow a
 * database rollback, so the failure path restores them separately.
 */
#include "entryprint/NumeraNotaEntrada.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "framework/Consulta.h"
#include "hostforms/U_Nota_Entrada.h"
#include "platform/core/Exceptions.h"
#include "platform/data/Query.h"

namespace entryprint {

namespace {

// Rounds to an integer first, because std::to_string on a double would append six decimals.
std::string Digitos(double numero) { return std::to_string(static_cast<int64_t>(std::llround(numero))); }

// The lock lasts until the transaction ends. It must come before ProximoNumero reads the maximum,
// or two sessions could read the same one and issue the same number.
void Trava() {
  auto q = cadastro::Consulta("");
  q->SQL().Add("Begin ");
  q->SQL().Add("lock table kavro_mat.nota_saida_sequencia in exclusive mode; ");
  q->SQL().Add("End; ");
  q->ExecSQL();
}

// Max over no rows still yields one row, holding null, so the null test is what catches a company
// without a sequence.
double ProximoNumero(double empresa, bool trace) {
  auto q = cadastro::Consulta("");
  q->SQL().Add(std::string("SELECT ") + (trace ? "/*PRG# 1688*/ " : "") + "Max(sequencia_nota) + 1 proxima_nota");
  q->SQL().Add("  FROM kavro_mat.nota_saida_sequencia");
  q->SQL().Add(" WHERE codigo_empresa = :empresa");
  q->ParamByName("empresa").SetAsFloat(empresa);
  q->Open();
  // Without a row of the company the number would be 0 and the table would not move.
  if (q->Eof() || q->FieldByName("proxima_nota").IsNull())
    throw core::Exception("A empresa " + Digitos(empresa) +
                          " não tem sequência de notas (KAVRO_MAT.NOTA_SAIDA_SEQUENCIA): o número da nota não foi "
                          "emitido.");
  double numero = q->FieldByName("proxima_nota").AsFloat();
  const std::string t = Digitos(numero);
  // NumeroImpresso keeps only the last six digits, so 1000000 would print as 000000; it becomes
  // 1000001 instead. 999999 has just six digits and passes unchanged.
  if (t.size() > 6 && t.substr(t.size() - 6) == "000000") numero += 1;
  return numero;
}

// Sends the three updates as one block and leaves the commit to the caller.
void Grava(double numero, double empresa, double sequencial, const OpcoesNumeracao& o) {
  auto q = cadastro::Consulta("");
  auto& s = q->SQL();
  s.Add("BEGIN");
  s.Add(std::string("  UPDATE ") + (o.trace ? "/*PRG# 1688*/ " : "") + "KAVRO_MAT.NOTA_SAIDA_SEQUENCIA");
  s.Add("     SET SEQUENCIA_NOTA = :nota");
  s.Add("   WHERE CODIGO_EMPRESA = :empresa;");
  s.Add("  UPDATE KAVRO_MAT.NOTA_ENTRADA");
  s.Add(o.propriedadeRural ? "     SET USO_INTERNO = 'I', NOTA_ENTRADA = :nota, ID_PROPRIEDADE_RURAL = :id_propriedade_rural"
                           : "     SET USO_INTERNO = 'I', NOTA_ENTRADA = :nota");
  s.Add("   WHERE SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada;");
  s.Add("  UPDATE KAVRO_MAT.CONTA_CORRENTE_ESTOQUE");
  s.Add("     SET DOCUMENTO = :documento");
  s.Add("   WHERE SEQUENCIAL_MATERIAL IN (SELECT I.SEQUENCIAL_MATERIAL FROM KAVRO_MAT.ITEM_ENTRADA I");
  s.Add("                                  WHERE I.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada);");
  s.Add("END;");
  q->ParamByName("nota").SetAsFloat(numero);
  q->ParamByName("documento").SetAsFloat(numero);
  q->ParamByName("empresa").SetAsFloat(empresa);
  q->ParamByName("sequencial_nota_entrada").SetAsFloat(sequencial);
  // The SQL text names this parameter only when the option holds a value, so the binding follows
  // the same condition.
  if (o.propriedadeRural) q->ParamByName("id_propriedade_rural").SetAsFloat(*o.propriedadeRural);
  q->ExecSQL();
}

}  // namespace

TF_Nota_Entrada& FormularioNota(ui::Component* owner) {
  if (owner && (owner->ClassName() == "TF_Nota_Entrada" || owner->ClassName() == "TF_Nota_Entrada_Novo"))
    return *static_cast<TF_Nota_Entrada*>(owner);
  throw core::Exception("A numeração da nota de entrada precisa do formulário de notas de entrada "
                        "(TF_Nota_Entrada ou TF_Nota_Entrada_Novo) como dono da impressão; recebeu " +
                        std::string(owner ? owner->ClassName() : "nenhum") + ".");
}

// 1234567 gives 234567, 1000001 gives 000001, and 42 stays 42, without leading zeros.
std::string NumeroImpresso(double numero) {
  std::string t = Digitos(numero);
  return t.size() > 6 ? t.substr(t.size() - 6) : t;
}

double NumeraNotaEntrada(const data::DataSet& cabecalho, ui::Component* owner, const OpcoesNumeracao& opcoes) {
  // Comes before the reprint test, so a reprint with the wrong owner raises too.
  TF_Nota_Entrada& form = FormularioNota(owner);
  if (!cabecalho.FieldByName("USO_INTERNO").IsNull()) return cabecalho.FieldByName("NOTA_ENTRADA").AsFloat();

  const double empresa = cabecalho.FieldByName("CODIGO_EMPRESA").AsFloat();
  const double sequencial = cabecalho.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
  data::Query& tela = form.Q_Nota_Entrada;
  data::Database* db = tela.GetDatabase();
  // Joins a transaction the host already opened; a rollback below then undoes the host's
  // uncommitted work as well.
  if (!db->InTransaction()) db->StartTransaction();

  // Changes the person made on the screen before the print are the host's to
  // save: they stay pending, and a failure puts back only the former number.
  const bool editando = tela.Editing();
  // Must be read before the Edit and Post below, whose own change would otherwise count as
  // pending.
  const bool outrasPendentes = tela.UpdatesPending() || (editando && tela.Modified());
  const core::Variant anterior = tela.FieldByName("nota_entrada").Value();
  try {
    Trava();
    const double numero = ProximoNumero(empresa, opcoes.trace);
    if (!tela.Editing()) tela.Edit();
    tela.FieldByName("nota_entrada").SetAsFloat(numero);
    tela.Post();
    Grava(numero, empresa, sequencial, opcoes);
    if (db->InTransaction()) db->Commit();
    // Accepting the cache while other changes wait would mark them as saved although Grava never
    // wrote them.
    if (!outrasPendentes) tela.CommitUpdates();
    return numero;
  } catch (...) {
    if (db->InTransaction()) db->Rollback();
    if (tela.Editing()) {
      // Still editing: the person's own edit keeps its values with the former
      // number; an edit this step opened (its post failed) is cancelled.
      if (outrasPendentes && editando) tela.FieldByName("nota_entrada").SetValue(anterior);
      else tela.Cancel();
    } else if (outrasPendentes) {
      // The record is no longer in edit mode, so it is reopened to put the former number back
      // beside the person's other changes.
      tela.Edit();
      tela.FieldByName("nota_entrada").SetValue(anterior);
      tela.Post();
    }
    // With nothing else pending, the cache can hold only this step's change, so all of it is
    // dropped.
    if (!outrasPendentes) tela.CancelUpdates();
    throw;
  }
}

}  // namespace entryprint
