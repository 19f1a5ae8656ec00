// Stand-ins of the product database's routines for products, technical
// sheets, entry lots, traceability, barcodes, the fleet and the billing date. Each one gives
// the behaviour its callers rely on, on the tables of db/10..13; the
// product's real packages do more.
//
// The routines run their statements through the calling session, so they
// take part in its transaction; a procedure called from a block is undone
// with the block when it fails. Errors of the data they are given are raised
// as application errors (ORA-20001) with a sentence for the user.

#include "schema/Rotinas.h"

#include <cctype>
#include <map>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/oradb/OraFormat.h"
#include "platform/oradb/Routines.h"

namespace schema {

using namespace oradb;

namespace {

using Args = std::vector<core::Variant>;

bool ArgNull(const Args& a, size_t i) {
  return i >= a.size() || a[i].IsClear() || (a[i].IsString() && a[i].AsBytes().empty());
}

double ArgNum(const Args& a, size_t i) {
  if (ArgNull(a, i)) return 0;
  if (a[i].IsString()) return core::StrToFloatDef(core::Trim(a[i].AsBytes()), 0);
  return a[i].AsFloat();
}

std::string ArgText(const Args& a, size_t i) {
  if (ArgNull(a, i)) return "";
  if (a[i].IsFloat() || a[i].IsInteger()) {
    // Whole numbers (codes, SIF) as their digits, without a decimal part.
    double v = a[i].AsFloat();
    if (v == static_cast<double>(static_cast<int64_t>(v))) return std::to_string(static_cast<int64_t>(v));
  }
  return a[i].AsString();
}

[[noreturn]] void Refuse(const std::string& message) { throw core::EDatabaseError("ORA-20001: " + message, 20001); }

Bind Num(const char* name, double v) { return Bind{name, core::Variant(v), ColumnType::Number}; }

// First column of the first row, Null when there is none.
core::Variant Scalar(Session& s, std::string_view sql, const Binds& b) {
  Result r = s.Execute(sql, b);
  if (r.rows.empty() || r.rows[0].empty()) return core::Variant::Null();
  return r.rows[0][0];
}

int64_t Count(Session& s, std::string_view sql, const Binds& b) {
  core::Variant v = Scalar(s, sql, b);
  return v.IsClear() ? 0 : v.AsInt64();
}

int64_t NextVal(Session& s, const std::string& sequence) {
  return Scalar(s, "SELECT " + sequence + ".NEXTVAL FROM DUAL", {}).AsInt64();
}

// ---------------------------------------------------------------------------
// KAVRO_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT (product key)
//
// The product's technical-sheet revision is the largest NUMERO_REVISAO of its
// rows in KAVRO_PCP.REVISAO_FICHA_TECNICA (0 when none). Raising it gives the
// next number, dated now, to the changes logged since the last revision
// (rows without a number); with none logged it writes one row for the new
// revision. An unknown product is refused and nothing is written.
void AtualizaNumeroRevisaoFt(Session& s, const Args& a) {
  if (ArgNull(a, 0)) Refuse("Produto não informado para a revisão da ficha técnica.");
  double produto = ArgNum(a, 0);
  Binds key{Num("S", produto)};
  if (Count(s, "SELECT COUNT(*) FROM KAVRO_VEN.PRODUTO WHERE SEQUENCIAL_PRODUTO = :S", key) == 0)
    Refuse("Produto não encontrado (sequencial " + core::FloatToStr(produto) + ").");
  double next = Scalar(s, "SELECT NVL(MAX(NUMERO_REVISAO), 0) + 1 FROM KAVRO_PCP.REVISAO_FICHA_TECNICA WHERE SEQUENCIAL_PRODUTO = :S",
                       key)
                    .AsFloat();
  Binds b{Num("S", produto), Num("N", next)};
  Result upd = s.Execute(
      "UPDATE KAVRO_PCP.REVISAO_FICHA_TECNICA SET NUMERO_REVISAO = :N, DATA_REVISAO = SYSDATE, USUARIO = NVL(USUARIO, USER) "
      "WHERE SEQUENCIAL_PRODUTO = :S AND NUMERO_REVISAO IS NULL",
      b);
  if (upd.rowsAffected == 0)
    s.Execute(
        "INSERT INTO KAVRO_PCP.REVISAO_FICHA_TECNICA (ID_REVISAO_FICHA_TECNICA, SEQUENCIAL_PRODUTO, NUMERO_REVISAO, DATA_REVISAO, USUARIO) "
        "VALUES (KAVRO_PCP.SQ_REVISAO_FICHA_TECNICA.NEXTVAL, :S, :N, SYSDATE, USER)",
        b);
}

// ---------------------------------------------------------------------------
// KAVRO_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO (material)
//
// The sector that must approve the pending changes of the material's
// products: 'F' fiscal when only fiscal changes (KAVRO_VEN.LOG_PRODUTO_FISCAL)
// are pending, 'P' research and development when only technical-sheet
// changes (KAVRO_PCP.REVISAO_FICHA_TECNICA) are, 'A' both sectors otherwise
// (both pending, none pending, or an unknown material).
std::string RetornaSetorAlteracao(Session& s, const Args& a) {
  if (ArgNull(a, 0)) return "A";
  Binds b{Num("M", ArgNum(a, 0))};
  int64_t fiscal = Count(s,
                         "SELECT COUNT(*) FROM KAVRO_VEN.LOG_PRODUTO_FISCAL L, KAVRO_VEN.PRODUTO P "
                         "WHERE P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :M "
                         "AND NVL(L.SITUACAO_APROVACAO, 'A') = 'P'",
                         b);
  int64_t ficha = Count(s,
                        "SELECT COUNT(*) FROM KAVRO_PCP.REVISAO_FICHA_TECNICA R, KAVRO_VEN.PRODUTO P "
                        "WHERE P.SEQUENCIAL_PRODUTO = R.SEQUENCIAL_PRODUTO AND P.CODIGO_MATERIAL = :M "
                        "AND NVL(R.SITUACAO_APROVACAO, 'A') = 'P'",
                        b);
  if (fiscal > 0 && ficha == 0) return "F";
  if (ficha > 0 && fiscal == 0) return "P";
  return "A";
}

// ---------------------------------------------------------------------------
// kavro_pcp.pkg_ficha_tecnica.copiar (origin sheet key, new description)

// The column names of a table, as the catalog has them. They are built into
// the copy statements; they never come from the caller.
std::vector<std::string> ColumnsOf(Session& s, const std::string& table) {
  Result r = s.Execute("SELECT * FROM " + table + " WHERE 1 = 0");
  std::vector<std::string> cols;
  for (const Column& c : r.columns) cols.push_back(c.name);
  return cols;
}

// INSERT INTO table SELECT ... FROM table WHERE where: every column copied,
// except those in `replaced`, which take the given expression.
void CopyRows(Session& s, const std::string& table, const std::map<std::string, std::string>& replaced, const std::string& where,
              const Binds& b) {
  std::string cols, values;
  for (const std::string& c : ColumnsOf(s, table)) {
    cols += (cols.empty() ? "" : ", ") + ("\"" + c + "\"");
    auto it = replaced.find(c);
    values += (values.empty() ? "" : ", ") + (it == replaced.end() ? "\"" + c + "\"" : it->second);
  }
  s.Execute("INSERT INTO " + table + " (" + cols + ") SELECT " + values + " FROM " + table + " WHERE " + where, b);
}

// Creates the copy of a sheet: the sheet row (new key from
// KAVRO_PCP.SQ_FICHA_TECNICA, the key also as its code, the new description),
// its items with their substitutes and colours (the item tree kept: parents
// point to the copied items; component items keep their component sheet),
// its processes, unit conversions and colours. An unknown origin or an empty
// description is refused.
void CopiarFichaTecnica(Session& s, const Args& a) {
  if (ArgNull(a, 0)) Refuse("Ficha técnica de origem não informada.");
  double origem = ArgNum(a, 0);
  std::string descricao = ArgText(a, 1);
  if (core::Trim(descricao).empty()) Refuse("Informe a descrição da nova ficha técnica.");
  if (Count(s, "SELECT COUNT(*) FROM KAVRO_PCP.FICHA_TECNICA WHERE ID_FICHA_TECNICA = :O", {Num("O", origem)}) == 0)
    Refuse("Ficha técnica de origem não encontrada (" + core::FloatToStr(origem) + ").");

  const double nova = static_cast<double>(NextVal(s, "KAVRO_PCP.SQ_FICHA_TECNICA"));
  CopyRows(s, "KAVRO_PCP.FICHA_TECNICA", {{"ID_FICHA_TECNICA", ":NOVA"}}, "ID_FICHA_TECNICA = :ORIGEM",
           {Num("NOVA", nova), Num("ORIGEM", origem)});
  // Set by an update, which checks the description against the column's size.
  s.Execute("UPDATE KAVRO_PCP.FICHA_TECNICA SET CODIGO_FICHA_TECNICA = :NOVA, DESCRICAO = :DESCRICAO WHERE ID_FICHA_TECNICA = :NOVA",
            {Num("NOVA", nova), Bind{"DESCRICAO", core::Variant(descricao), ColumnType::String}});

  // Items: new keys first, so that every copy can point to its parent's copy.
  Result itens = s.Execute(
      "SELECT ID_FICHA_TECNICA_ITEM, ID_FICHA_TECNICA_ITEM_PAI FROM KAVRO_PCP.FICHA_TECNICA_ITEM WHERE ID_FICHA_TECNICA = :O "
      "ORDER BY ID_FICHA_TECNICA_ITEM",
      {Num("O", origem)});
  std::map<int64_t, int64_t> novoItem;
  for (const auto& row : itens.rows) novoItem[row[0].AsInt64()] = NextVal(s, "KAVRO_PCP.SQ_FICHA_TECNICA_ITEM");
  for (const auto& row : itens.rows) {
    int64_t antigo = row[0].AsInt64();
    core::Variant pai = core::Variant::Null();
    if (!row[1].IsClear()) {
      auto it = novoItem.find(row[1].AsInt64());
      if (it != novoItem.end()) pai = core::Variant(it->second);  // a parent outside the sheet is not copied
    }
    Binds b{Num("NOVO", static_cast<double>(novoItem[antigo])), Num("NOVA", nova), Bind{"PAI", pai, ColumnType::Number},
            Num("ANTIGO", static_cast<double>(antigo))};
    CopyRows(s, "KAVRO_PCP.FICHA_TECNICA_ITEM",
             {{"ID_FICHA_TECNICA_ITEM", ":NOVO"}, {"ID_FICHA_TECNICA", ":NOVA"}, {"ID_FICHA_TECNICA_ITEM_PAI", ":PAI"}},
             "ID_FICHA_TECNICA_ITEM = :ANTIGO", b);
    Binds sub{Num("NOVO", static_cast<double>(novoItem[antigo])), Num("ANTIGO", static_cast<double>(antigo))};
    CopyRows(s, "KAVRO_PCP.FICHA_TECNICA_ITEM_SUB",
             {{"ID_FICHA_TECNICA_ITEM_SUB", "KAVRO_PCP.SQ_FICHA_TECNICA_ITEM_SUB.NEXTVAL"}, {"ID_FICHA_TECNICA_ITEM", ":NOVO"}},
             "ID_FICHA_TECNICA_ITEM = :ANTIGO", sub);
    CopyRows(s, "KAVRO_PCP.FICHA_TECNICA_ITEM_COR",
             {{"ID_FICHA_TECNICA_ITEM_COR", "KAVRO_PCP.SQ_FICHA_TECNICA_ITEM_COR.NEXTVAL"}, {"ID_FICHA_TECNICA_ITEM", ":NOVO"}},
             "ID_FICHA_TECNICA_ITEM = :ANTIGO", sub);
  }

  Binds sheet{Num("NOVA", nova), Num("ORIGEM", origem)};
  CopyRows(s, "KAVRO_PCP.FICHA_TECNICA_PROCESSO",
           {{"ID_FICHA_TECNICA_PROCESSO", "KAVRO_PCP.SQ_FICHA_TECNICA_PROCESSO.NEXTVAL"}, {"ID_FICHA_TECNICA", ":NOVA"}},
           "ID_FICHA_TECNICA = :ORIGEM", sheet);
  CopyRows(s, "KAVRO_PCP.FICHA_TECNICA_UNIDADE",
           {{"ID_FICHA_TECNICA_UNIDADE", "KAVRO_PCP.SQ_FICHA_TECNICA_UNIDADE.NEXTVAL"}, {"ID_FICHA_TECNICA", ":NOVA"}},
           "ID_FICHA_TECNICA = :ORIGEM", sheet);
  CopyRows(s, "KAVRO_PCP.FICHA_TECNICA_COR",
           {{"ID_FICHA_TECNICA_COR", "KAVRO_PCP.SQ_FICHA_TECNICA_COR.NEXTVAL"}, {"ID_FICHA_TECNICA", ":NOVA"}},
           "ID_FICHA_TECNICA = :ORIGEM", sheet);
}

// ---------------------------------------------------------------------------
// kavro_pcp.pkg_lote_entrada.ESTORNA_CONSUMO_OORDEM_CARGMTO (received-box key)
//
// The entry lots of a received box carry its stock: the production order
// that consumed them (ID_TABELA_PCP) and their place in a load order
// (ID_ITEM_PEDIDO_LOTE) are columns of the lot. Reversing the box removes its
// lots, and with them the consumption and the load order; a box without lots
// is left as it is. The caller deletes the box afterwards.
void EstornaConsumoOrdemCarregamento(Session& s, const Args& a) {
  if (ArgNull(a, 0)) return;
  s.Execute("DELETE FROM KAVRO_PCP.LOTE_ENTRADA WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID", {Num("ID", ArgNum(a, 0))});
}

// ---------------------------------------------------------------------------
// kavro_pcp.pkg_parametros.formata_cod_rastreabilidade (company, SIF, date,
// sequence)
//
// The traceability code of a box by the company's mask
// (KAVRO_PCP.PARAMETROS.MASCARA_CODIGO_RASTREABILIDADE). In the mask a run of
//   S    is the SIF, padded with zeros on the left to the run's length
//        (a longer SIF is written whole);
//   DD   the day, DDD the day of the year, MM the month, AA or AAAA the year;
//   N    the sequence, padded with zeros; a sequence of 0 is written as "Ø"
//        in every position, as the code without a mask writes it;
// every other character is written as it stands. A company without a mask
// gets "SSSSDDMMAANNNN", the code that the receiving side builds itself
// without one. A null date leaves its parts out; a run of D, M or A of
// another length is refused as an invalid mask.

constexpr const char* kMascaraPadrao = "SSSSDDMMAANNNN";

double ArgDate(Session& s, const Args& a, size_t i) {
  const core::Variant& v = a[i];
  if (v.IsString()) {
    Nls nls;
    nls.dateFormat = s.State().nlsDateFormat;
    if (s.State().nlsNumericCharacters.size() == 2) {
      nls.decimal = s.State().nlsNumericCharacters[0];
      nls.group = s.State().nlsNumericCharacters[1];
    }
    return ToDateLenient(core::Trim(v.AsBytes()), nls, s.GetServer().Now());
  }
  return v.AsFloat();
}

std::string Zeros(const std::string& digits, size_t width) {
  return digits.size() >= width ? digits : std::string(width - digits.size(), '0') + digits;
}

std::string FormataCodRastreabilidade(Session& s, const Args& a) {
  core::Variant mask = Scalar(s, "SELECT MASCARA_CODIGO_RASTREABILIDADE FROM KAVRO_PCP.PARAMETROS WHERE CODIGO_EMPRESA = :E",
                              {Num("E", ArgNum(a, 0))});
  std::string mascara = mask.IsClear() ? kMascaraPadrao : mask.AsString();
  std::string sif = ArgNull(a, 1) ? "" : core::Trim(ArgText(a, 1));
  bool hasDate = !ArgNull(a, 2);
  int y = 0, m = 0, d = 0, yday = 0;
  if (hasDate) {
    double day = ArgDate(s, a, 2);
    CivilFromDays(day, y, m, d);
    yday = static_cast<int>(DaysFromCivil(y, m, d) - DaysFromCivil(y, 1, 1)) + 1;
  }
  int64_t sequencia = ArgNull(a, 3) ? 0 : Int64Arg(ArgNum(a, 3));
  auto two = [](int v) { return Zeros(std::to_string(v % 100), 2); };

  std::string out;
  for (size_t i = 0; i < mascara.size();) {
    char c = mascara[i];
    size_t run = 1;
    while (i + run < mascara.size() && mascara[i + run] == c) ++run;
        switch (c) {
      case 'S':
        out += Zeros(sif, run);
        break;
      case 'N':
        if (sequencia == 0) {
          for (size_t k = 0; k < run; ++k) out += "Ø";
        } else {
          out += Zeros(std::to_string(sequencia), run);
        }
        break;
      case 'D':
      case 'M':
      case 'A': {
        bool valid = (c == 'D' && (run == 2 || run == 3)) || (c == 'M' && run == 2) || (c == 'A' && (run == 2 || run == 4));
        if (!valid) Refuse("Máscara do código de rastreabilidade inválida: \"" + mascara + "\".");
        if (!hasDate) break;
        if (c == 'D') out += run == 2 ? two(d) : Zeros(std::to_string(yday), 3);
        else if (c == 'M') out += two(m);
        else out += run == 2 ? two(y) : Zeros(std::to_string(y), 4);
        break;
      }
      default:
        out += mascara.substr(i, run);
    }
    i += run;
  }
  return out;
}

// ---------------------------------------------------------------------------
// KAVRO.GERA_DIGITO_BARCODE (barcode type, barcode without its digit)
//
// The GS1 check digit (modulo 10, weights 3 and 1 from the right) of the
// GTIN types 8, 12, 13 (EAN-13) and 14 (DUN-14), as text. The barcode must
// have the type's length less one, all digits; anything else is refused, so
// that no code is completed with a digit that does not belong to it. Null
// when either argument is null.
core::Variant GeraDigitoBarcode(const Args& a) {
  if (ArgNull(a, 0) || ArgNull(a, 1)) return core::Variant::Null();
  int tipo = IntegerArg(ArgNum(a, 0));
  if (tipo != 8 && tipo != 12 && tipo != 13 && tipo != 14)
    Refuse("Tipo de código de barras não suportado: " + ArgText(a, 0) + ".");
  std::string base = core::Trim(ArgText(a, 1));
  bool digits = !base.empty();
  for (char ch : base) digits = digits && std::isdigit(static_cast<unsigned char>(ch));
  if (!digits || static_cast<int>(base.size()) != tipo - 1)
    Refuse("Código de barras \"" + base + "\" inválido para o tipo " + std::to_string(tipo) + ": informe " + std::to_string(tipo - 1) +
           " dígitos.");
  int sum = 0, weight = 3;
  for (auto it = base.rbegin(); it != base.rend(); ++it) {
    sum += (*it - '0') * weight;
    weight = 4 - weight;
  }
  return core::Variant(std::to_string((10 - sum % 10) % 10));
}

// ---------------------------------------------------------------------------
// KAVRO_FRO.DESCRICAO_EQUIPAMENTO (equipment code)
//
// The description of the fixed asset (KAVRO_FIS.BEM) that the equipment is
// registered as; null for an unknown equipment or one without an asset.
core::Variant DescricaoEquipamento(Session& s, const Args& a) {
  if (ArgNull(a, 0)) return core::Variant::Null();
  return Scalar(s,
                "SELECT B.DESCRICAO FROM KAVRO_FRO.EQUIPAMENTO E, KAVRO_FIS.BEM B "
                "WHERE B.SEQUENCIAL_BEM = E.SEQUENCIAL_BEM AND E.CODIGO_EQUIPAMENTO = :C",
                {Num("C", ArgNum(a, 0))});
}

// ---------------------------------------------------------------------------
// KAVRO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO (company code)
//
// The date the company is billing on: DATA_FATURAMENTO of its
// KAVRO_VEN.PARAMETROS row; null for a company without a row or without a
// date, and for a null code.
core::Variant DataFaturamento(Session& s, const Args& a) {
  if (ArgNull(a, 0)) return core::Variant::Null();
  return Scalar(s, "SELECT DATA_FATURAMENTO FROM KAVRO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :C",
                {Num("C", ArgNum(a, 0))});
}

}  // namespace

void RegistraRotinasAreas(Server& c) {
  auto fn = [&](const char* name, ColumnType rt, int minA, int maxA, RoutineFn f) {
    c.RegisterRoutine(Routine{name, true, rt, minA, maxA, std::move(f)});
  };
  auto proc = [&](const char* name, int minA, int maxA, RoutineFn f) {
    c.RegisterRoutine(Routine{name, false, ColumnType::Unknown, minA, maxA, std::move(f)});
  };

  proc("KAVRO_VEN.PKG_PRODUTO.ATUALIZA_NUMERO_REVISAO_FT", 1, 1, [](RoutineContext& ctx, const Args& a) {
    AtualizaNumeroRevisaoFt(ctx.session, a);
    return core::Variant();
  });
  fn("KAVRO_MAT.PKG_WF_HISTORICO_BLOQ_PRODUTO.RETORNA_SETOR_ALTERACAO", ColumnType::String, 1, 1,
     [](RoutineContext& ctx, const Args& a) { return core::Variant(RetornaSetorAlteracao(ctx.session, a)); });
  proc("KAVRO_PCP.PKG_FICHA_TECNICA.COPIAR", 2, 2, [](RoutineContext& ctx, const Args& a) {
    CopiarFichaTecnica(ctx.session, a);
    return core::Variant();
  });
  proc("KAVRO_PCP.PKG_LOTE_ENTRADA.ESTORNA_CONSUMO_OORDEM_CARGMTO", 1, 1, [](RoutineContext& ctx, const Args& a) {
    EstornaConsumoOrdemCarregamento(ctx.session, a);
    return core::Variant();
  });
  fn("KAVRO_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE", ColumnType::String, 3, 4,
     [](RoutineContext& ctx, const Args& a) { return core::Variant(FormataCodRastreabilidade(ctx.session, a)); });
  fn("KAVRO.GERA_DIGITO_BARCODE", ColumnType::String, 2, 2, [](RoutineContext&, const Args& a) { return GeraDigitoBarcode(a); });
  fn("KAVRO_FRO.DESCRICAO_EQUIPAMENTO", ColumnType::String, 1, 1,
     [](RoutineContext& ctx, const Args& a) { return DescricaoEquipamento(ctx.session, a); });
  fn("KAVRO_VEN.PKG_NOTA_SAIDA.DATA_FATURAMENTO", ColumnType::Date, 1, 1,
     [](RoutineContext& ctx, const Args& a) { return DataFaturamento(ctx.session, a); });
}

}  // namespace schema
