// Stand-ins of the product database's tax and operation functions of an
// entry invoice (KAVRO_MAT), which the entry-invoice prints select in their
// header query. Each takes the invoice's SEQUENCIAL_NOTA_ENTRADA and reads
// the tables of db/26_kavro_mat_nota_entrada.sql in the calling session:
//
// - F_NATUREZA_OPERACAO and NATUREZA_DEVOLUCAO: the invoice's
//   CODIGO_NATUREZA_OPERACAO (null for an unknown invoice);
// - F_BASE_ICMS: the sum of the item totals whose ICMS rate is above 0;
// - F_VALOR_ICMS: the sum of item total x ICMS / 100, rounded to cents;
// - F_VALOR_IPI: the sum of the items' VALOR_IPI;
// - F_ALIQUOTA_ICMS: the highest ICMS rate of the items.
// The amounts are 0 for an invoice without items.

#include "platform/core/Format.h"
#include "platform/oradb/Routines.h"
#include "schema/Rotinas.h"

namespace schema {

using namespace oradb;

namespace {

using Args = std::vector<core::Variant>;

// The invoice key of the first argument; null when it is null or empty.
core::Variant NotaDe(const Args& a) {
  if (a.empty() || a[0].IsClear() || (a[0].IsString() && a[0].AsBytes().empty())) return core::Variant::Null();
  if (a[0].IsString()) return core::Variant(core::StrToFloatDef(core::Trim(a[0].AsBytes()), 0));
  return core::Variant(a[0].AsFloat());
}

core::Variant Primeiro(Session& s, const std::string& sql, const Args& a) {
  core::Variant nota = NotaDe(a);
  if (nota.IsClear()) return core::Variant::Null();
  Result r = s.Execute(sql, {Bind{"NOTA", nota, ColumnType::Number}});
  if (r.rows.empty() || r.rows[0].empty()) return core::Variant::Null();
  return r.rows[0][0];
}

core::Variant Valor(Session& s, const std::string& expressao, const Args& a) {
  core::Variant v = Primeiro(s,
                             "SELECT NVL(" + expressao +
                                 ", 0) FROM KAVRO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                             a);
  return v.IsClear() ? core::Variant(0.0) : core::Variant(v.AsFloat());
}

core::Variant NaturezaOperacao(RoutineContext& ctx, const Args& a) {
  return Primeiro(ctx.session,
                  "SELECT CODIGO_NATUREZA_OPERACAO FROM KAVRO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                  a);
}

}  // namespace

void RegistraRotinasNotaEntrada(Server& c) {
  auto fn = [&](const char* name, ColumnType rt, RoutineFn f) { c.RegisterRoutine(Routine{name, true, rt, 1, 1, std::move(f)}); };
  fn("KAVRO_MAT.F_NATUREZA_OPERACAO", ColumnType::String, NaturezaOperacao);
  fn("KAVRO_MAT.NATUREZA_DEVOLUCAO", ColumnType::String, NaturezaOperacao);
  fn("KAVRO_MAT.F_BASE_ICMS", ColumnType::Number, [](RoutineContext& ctx, const Args& a) {
    return Valor(ctx.session, "SUM(CASE WHEN ICMS > 0 THEN VALOR_TOTAL ELSE 0 END)", a);
  });
  fn("KAVRO_MAT.F_VALOR_ICMS", ColumnType::Number, [](RoutineContext& ctx, const Args& a) {
    return Valor(ctx.session, "ROUND(SUM(CASE WHEN ICMS > 0 THEN VALOR_TOTAL * ICMS / 100 ELSE 0 END), 2)", a);
  });
  fn("KAVRO_MAT.F_VALOR_IPI", ColumnType::Number,
     [](RoutineContext& ctx, const Args& a) { return Valor(ctx.session, "SUM(VALOR_IPI)", a); });
  fn("KAVRO_MAT.F_ALIQUOTA_ICMS", ColumnType::Number,
     [](RoutineContext& ctx, const Args& a) { return Valor(ctx.session, "MAX(ICMS)", a); });
}

}  // namespace schema
