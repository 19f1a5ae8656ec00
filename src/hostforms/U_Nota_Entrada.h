// The host's entry-invoice forms as the entry-invoice prints know them. The
// host creates and shows them; the library is built with these same
// declarations and reaches a form handed over as an owner component only
// after checking its class name (TF_Nota_Entrada or TF_Nota_Entrada_Novo).
// Header-only: both binaries compile it, so the layout of the classes is the
// same on both sides. UI thread only.
#pragma once

#include <string>

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSQL.h"
#include "platform/print/CharPrinter.h"
#include "platform/ui/Form.h"

//! The entry-invoice form: Q_Nota_Entrada (cached updates through
//! Upd_Nota_Entrada on "Data_Base") holds the invoice on screen;
//! idPropriedadeRural the rural property chosen on it.
class TF_Nota_Entrada : public ui::Form {
 public:
  UI_CLASS_NAME("TF_Nota_Entrada")
  explicit TF_Nota_Entrada(ui::Component* owner = nullptr) : ui::Form(owner), Q_Nota_Entrada("Data_Base") {
    SetName("F_Nota_Entrada");
    auto& sql = Q_Nota_Entrada.SQL();
    sql.Add("SELECT SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_CLIENTE, CODIGO_FORNECEDOR,");
    sql.Add("       SEQUENCIAL_TRANSPORTADORA, ID_PROPRIEDADE_RURAL, USO_INTERNO, OBSERVACOES");
    sql.Add("  FROM KAVRO_MAT.NOTA_ENTRADA");
    sql.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    auto& upd = Upd_Nota_Entrada.ModifySQL();
    upd.Add("UPDATE KAVRO_MAT.NOTA_ENTRADA");
    upd.Add("   SET NOTA_ENTRADA = :NOTA_ENTRADA, CODIGO_CLIENTE = :CODIGO_CLIENTE,");
    upd.Add("       CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA,");
    upd.Add("       ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL, OBSERVACOES = :OBSERVACOES");
    upd.Add(" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA");
    Upd_Nota_Entrada.Name = "Upd_Nota_Entrada";
    Q_Nota_Entrada.SetCachedUpdates(true);
    Q_Nota_Entrada.SetUpdateObject(&Upd_Nota_Entrada);
  }

  //! Opens the invoice on the form, on database (the host's own "Data_Base"
  //! when the form lives in another binary than the library's).
  void AbreNota(double sequencial, data::Database* database = nullptr) {
    Q_Nota_Entrada.Close();
    if (database) Q_Nota_Entrada.SetDatabase(database);
    Q_Nota_Entrada.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(sequencial);
    Q_Nota_Entrada.Open();
  }

  data::UpdateSQL Upd_Nota_Entrada;
  data::Query Q_Nota_Entrada;
  double idPropriedadeRural = 0;
};

//! The newer entry-invoice form; it carries the same invoice query.
class TF_Nota_Entrada_Novo : public TF_Nota_Entrada {
 public:
  UI_CLASS_NAME("TF_Nota_Entrada_Novo")
  explicit TF_Nota_Entrada_Novo(ui::Component* owner = nullptr) : TF_Nota_Entrada(owner) {
    SetName("F_Nota_Entrada_Novo");
  }
};

//! The entry-invoice list form and its character printer RDprint: 66 lines
//! of 80 columns, 6 lines per inch, 10 cpi, through the spooler, port "LPT1".
class TF_Nota_Entrada_Lista : public ui::Form {
 public:
  UI_CLASS_NAME("TF_Nota_Entrada_Lista")
  explicit TF_Nota_Entrada_Lista(ui::Component* owner = nullptr) : ui::Form(owner) {
    SetName("F_Nota_Entrada_Lista");
    RDprint = ui::New<print::CharPrinter>(this, "RDprint");
    RDprint->TamanhoQteLinhas = 66;
    RDprint->TamanhoQteColunas = 80;
    RDprint->TamanhoQteLPP = print::Seis;
    RDprint->FonteTamanhoPadrao = print::S10cpp;
    RDprint->UsaGerenciadorImpr = true;
    RDprint->PortaComunicacao = "LPT1";
  }
  print::CharPrinter* RDprint;
};
