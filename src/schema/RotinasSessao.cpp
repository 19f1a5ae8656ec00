// The product database's session routines as the system relies on them: the
// session package, the NLS call, the error text, the company permission, the
// digit filters and the accounting inconsistencies. The product's real
// packages do much more.

#include <cctype>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"
#include "platform/oradb/Routines.h"
#include "schema/Rotinas.h"

namespace schema {

using namespace oradb;

namespace {

core::Variant Num(double v) { return core::Variant(v); }

double ArgNum(const std::vector<core::Variant>& a, size_t i) {
  if (i >= a.size() || a[i].IsClear()) return 0;
  if (a[i].IsString()) return core::StrToFloatDef(a[i].AsBytes(), 0);
  return a[i].AsFloat();
}

std::string ArgText(const std::vector<core::Variant>& a, size_t i) {
  if (i >= a.size() || a[i].IsClear()) return "";
  return a[i].AsString();
}

// The user text of a raw database error: an application error (ORA-20xxx)
// shows its own message; the common constraint errors get a sentence; any
// other text is shown as it is.
std::string MensagemErro(const std::string& raw) {
  auto pos = raw.find("ORA-20");
  if (pos != std::string::npos) {
    auto colon = raw.find(": ", pos);
    std::string msg = colon == std::string::npos ? raw : raw.substr(colon + 2);
    auto next = msg.find("\nORA-");
    if (next != std::string::npos) msg = msg.substr(0, next);
    auto ora = msg.find(" ORA-06512");
    if (ora != std::string::npos) msg = msg.substr(0, ora);
    return msg;
  }
  if (raw.find("ORA-00001") != std::string::npos) return "Registro já cadastrado (chave duplicada).\n" + raw;
  if (raw.find("ORA-01400") != std::string::npos || raw.find("ORA-01407") != std::string::npos)
    return "Campo obrigatório não informado.\n" + raw;
  if (raw.find("ORA-02292") != std::string::npos) return "Registro possui dependentes e não pode ser excluído.\n" + raw;
  if (raw.find("ORA-02291") != std::string::npos) return "Registro relacionado não encontrado.\n" + raw;
  if (raw.find("ORA-00054") != std::string::npos) return "Registro em uso por outro usuário. Tente novamente.\n" + raw;
  return raw;
}

}  // namespace

void RegistraRotinasSessao(Server& c) {
  using V = std::vector<core::Variant>;
  auto fn = [&](const char* name, ColumnType rt, int minA, int maxA, RoutineFn f) {
    c.RegisterRoutine(Routine{name, true, rt, minA, maxA, std::move(f)});
  };
  auto proc = [&](const char* name, int minA, int maxA, RoutineFn f) {
    c.RegisterRoutine(Routine{name, false, ColumnType::Unknown, minA, maxA, std::move(f)});
  };

  // KAVRO.PKG_KAVRO: the session package. SET_EMPRESA makes a company the
  // session's current one; Get_Empresa reads it; the rights functions read
  // what the host (or a test) set in the session state: 1 denies.
  proc("KAVRO.PKG_KAVRO.SET_EMPRESA", 1, 1, [](RoutineContext& ctx, const V& a) {
    ctx.session.State().company = ArgNum(a, 0);
    return core::Variant();
  });
  fn("KAVRO.PKG_KAVRO.GET_EMPRESA", ColumnType::Integer, 0, 0, [](RoutineContext& ctx, const V&) {
    return core::Variant(static_cast<int64_t>(ctx.session.State().company));
  });
  fn("KAVRO.PKG_KAVRO.GET_NO_INSERT", ColumnType::Integer, 0, 0, [](RoutineContext& ctx, const V&) {
    return core::Variant(ctx.session.State().noInsert);
  });
  fn("KAVRO.PKG_KAVRO.GET_NO_UPDATE", ColumnType::Integer, 0, 0, [](RoutineContext& ctx, const V&) {
    return core::Variant(ctx.session.State().noUpdate);
  });
  fn("KAVRO.PKG_KAVRO.GET_NO_DELETE", ColumnType::Integer, 0, 0, [](RoutineContext& ctx, const V&) {
    return core::Variant(ctx.session.State().noDelete);
  });

  // KAVRO.SET_NLS_PARAMETERS: the product's session settings, Brazilian
  // dates and a decimal comma.
  proc("KAVRO.SET_NLS_PARAMETERS", 0, 0, [](RoutineContext& ctx, const V&) {
    ctx.session.State().nlsDateFormat = "DD/MM/RRRR";
    ctx.session.State().nlsNumericCharacters = ",.";
    return core::Variant();
  });

  // kavro.pkg_erro.mensagem_erro: see MensagemErro above.
  fn("KAVRO.PKG_ERRO.MENSAGEM_ERRO", ColumnType::String, 1, 1, [](RoutineContext&, const V& a) {
    return core::Variant(MensagemErro(ArgText(a, 0)));
  });

  // KAVRO.PERMISSAO_EMPRESA: 1 when the session's user may work for the
  // company. Rights live in KAVRO.USUARIO_EMPRESA (usuario, codigo_empresa);
  // a user without any row there works for every company.
  fn("KAVRO.PERMISSAO_EMPRESA", ColumnType::Integer, 1, 1, [](RoutineContext& ctx, const V& a) {
    Binds b{{"U", core::Variant(ctx.session.State().user), ColumnType::String}, {"E", core::Variant(ArgNum(a, 0)), ColumnType::Number}};
    Result r = ctx.session.Execute(
        "SELECT COUNT(*), SUM(CASE WHEN CODIGO_EMPRESA = :E THEN 1 ELSE 0 END) FROM KAVRO.USUARIO_EMPRESA WHERE UPPER(USUARIO) = :U", b);
    int64_t rows = r.rows.empty() || r.rows[0][0].IsClear() ? 0 : r.rows[0][0].AsInt64();
    int64_t match = r.rows.empty() || r.rows[0][1].IsClear() ? 0 : r.rows[0][1].AsInt64();
    return core::Variant(static_cast<int64_t>(rows == 0 || match > 0 ? 1 : 0));
  });

  // KAVRO.SO_NUMERO: the digits of a text (null when it has none).
  fn("KAVRO.SO_NUMERO", ColumnType::String, 1, 1, [](RoutineContext&, const V& a) {
    std::string r;
    for (char ch : ArgText(a, 0))
      if (std::isdigit(static_cast<unsigned char>(ch))) r += ch;
    return r.empty() ? core::Variant::Null() : core::Variant(r);
  });
  // KAVRO.SO_CARACTER: the characters of a text that are not digits (null when
  // there is none).
  fn("KAVRO.SO_CARACTER", ColumnType::String, 1, 1, [](RoutineContext&, const V& a) {
    std::string r;
    for (char ch : ArgText(a, 0))
      if (!std::isdigit(static_cast<unsigned char>(ch))) r += ch;
    return r.empty() ? core::Variant::Null() : core::Variant(r);
  });

  // KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL: the accounting inconsistencies of
  // the session. ADICIONA_INCONSISTENCIA (a stand-in entry for the host and
  // tests; the product's accounting triggers fill it) queues one; the
  // product's grava_inconsistencia writes the queue into
  // KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO; zera_inconsistencia empties it.
  proc("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.ADICIONA_INCONSISTENCIA", 6, 6, [](RoutineContext& ctx, const V& a) {
    ctx.session.State().pendingInconsistencies.push_back(a);
    return core::Variant();
  });
  proc("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, 0, [](RoutineContext& ctx, const V&) {
    for (const auto& row : ctx.session.State().pendingInconsistencies) {
      Binds b{{"EMPRESA", row[0], ColumnType::Number}, {"DATA", row[1], ColumnType::Date},  {"CHAVE", row[2], ColumnType::Unknown},
              {"ESPECIE", row[3], ColumnType::String}, {"DOCUMENTO", row[4], ColumnType::String}, {"DESCRICAO", row[5], ColumnType::String}};
      ctx.session.Execute(
          "INSERT INTO KAVRO_FIS.INCONSISTENCIA_CONTABILIZACAO (ID_INCONSISTENCIA, CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, "
          "DESCRICAO_ERRO) VALUES (KAVRO_FIS.SQ_INCONSISTENCIA_CONTABILIZACAO.NEXTVAL, :EMPRESA, :DATA, :CHAVE, :ESPECIE, :DOCUMENTO, :DESCRICAO)",
          b);
    }
    return core::Variant();
  });
  proc("KAVRO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, 0, [](RoutineContext& ctx, const V&) {
    ctx.session.State().pendingInconsistencies.clear();
    return core::Variant();
  });
  (void)Num;
}

}  // namespace schema
