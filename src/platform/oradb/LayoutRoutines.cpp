// Stand-in of the product database's file-layout package: the copy of a file
// layout under a new description and format. The routine's body is a PL/SQL
// block that the stand-in runs in the calling session, so the copy takes part
// in the caller's transaction and a failure undoes all of it.

#include "platform/core/Exceptions.h"
#include "platform/oradb/Catalog.h"
#include "platform/oradb/ProductPackages.h"
#include "platform/oradb/Routines.h"

namespace oradb {

namespace {

using Args = std::vector<core::Variant>;

// kavro_ven.pkg_layout_arquivo_exp_rec.copiarlayoutarquivo (origin layout,
// destination description, format letter): a new layout (key from
// KAVRO_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC) with the given description and format,
// the origin's expedition and reception flags, active and not for internal
// use, and a copy of each of the origin's fields in the origin's order, each
// with a key of its own. An unknown origin is refused (ORA-20001).
const char* const kCopiarLayoutArquivo = R"(DECLARE
  V_QTDE NUMBER;
  V_NOVO NUMBER;
BEGIN
  SELECT COUNT(*) INTO V_QTDE
    FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC
   WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :P_ORIGEM;
  IF V_QTDE = 0 THEN
    RAISE_APPLICATION_ERROR(-20001, 'Layout de origem ' || :P_ORIGEM || ' não encontrado.');
  END IF;
  SELECT KAVRO_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC.NEXTVAL INTO V_NOVO FROM DUAL;
  INSERT INTO KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC
         (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO)
  SELECT V_NOVO, :P_DESCRICAO, EXPEDICAO, RECEPCAO, :P_FORMATO, 1, 0
    FROM KAVRO_VEN.LAYOUT_ARQUIVO_EXP_REC
   WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :P_ORIGEM;
  FOR R IN (SELECT CAMPO, FORMATO, ORDEM
              FROM KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS
             WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :P_ORIGEM
             ORDER BY ORDEM, ID_LAYOUT_EXP_REC_CAMPOS) LOOP
    INSERT INTO KAVRO_VEN.LAYOUT_EXP_REC_CAMPOS
           (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)
    VALUES (KAVRO_VEN.SQ_LAYOUT_EXP_REC_CAMPOS.NEXTVAL, V_NOVO, R.CAMPO, R.FORMATO, R.ORDEM);
  END LOOP;
END;)";

core::Variant Arg(const Args& a, size_t i) { return i < a.size() ? a[i] : core::Variant::Null(); }

}  // namespace

void RegisterLayoutRoutines(Catalog& c) {
  c.AddRoutine(Routine{"KAVRO_VEN.PKG_LAYOUT_ARQUIVO_EXP_REC.COPIARLAYOUTARQUIVO", false, ColumnType::Unknown, 3, 3,
                       [](RoutineContext& ctx, const Args& a) {
                         ctx.session.Execute(kCopiarLayoutArquivo,
                                             {Bind{"P_ORIGEM", Arg(a, 0), ColumnType::Number},
                                              Bind{"P_DESCRICAO", Arg(a, 1), ColumnType::String},
                                              Bind{"P_FORMATO", Arg(a, 2), ColumnType::String}});
                         return core::Variant();
                       }});
}

}  // namespace oradb
