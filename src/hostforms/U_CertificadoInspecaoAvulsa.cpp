/*
 * The constructor builds the walk-in certificate form in full: edits, memo, the SQL of its two
 * queries and the printer's page settings. Nothing here opens a query; AtribuiBanco hands both the
 * host's database, a step that belongs before the first open.
 */
#include "hostforms/U_CertificadoInspecaoAvulsa.h"

TF_CertificadoInspecaoAvulsa* F_CertificadoInspecaoAvulsa = nullptr;

TF_CertificadoInspecaoAvulsa::TF_CertificadoInspecaoAvulsa(ui::Component* owner) : ui::Form(owner) {
  SetName("F_CertificadoInspecaoAvulsa");
  SetCaption("Certificado Inspeção Avulsa");
  // The array holds the addresses of the member pointers, so the loop fills the members
  // themselves. Its order must match the numbering, because n alone makes the names: the third
  // entry, Edit3, is named "Edit3".
  ui::Edit** edits[] = {&Edit1, &Edit2,  &Edit3,  &Edit4,  &Edit5,  &Edit6,  &Edit7, &Edit8,
                        &Edit9, &Edit10, &Edit11, &Edit12, &Edit13, &Edit14, &Edit15};
  int n = 0;
  for (ui::Edit** e : edits) {
    *e = ui::New<ui::Edit>(this, "Edit" + std::to_string(++n));
    (*e)->SetCharCase(ui::EditCharCase::ecUpperCase);
  }
  Memo1 = ui::New<ui::Memo>(this, "Memo1");
  Q_Certificado_Avulsa = std::make_unique<data::Query>();
  Q_Certificado_Avulsa->SQL().SetText(
      "SELECT ID_TEMP_CERTIFICADO_AVULSA, DESCRICAO, PESO, VOLUME, NATUREZA\n"
      "  FROM KAVRO_VEN.TEMP_CERTIFICADO_AVULSA\n"
      " ORDER BY ID_TEMP_CERTIFICADO_AVULSA");
  Q_Empresa = std::make_unique<data::Query>();
  // In Oracle || takes a NULL as empty text, so a company without UF still gets its city followed
  // by " - ".
  Q_Empresa->SQL().SetText(
      "SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CIDADE || ' - ' || UF DESCRICAO_CIDADE\n"
      "  FROM KAVRO_FIS.EMPRESA\n"
      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
  RDprint1 = ui::New<print::CharPrinter>(this, "RDprint1");
  RDprint1->Impressora = print::Epson;
  RDprint1->TamanhoQteLinhas = 44;
  RDprint1->TamanhoQteColunas = 136;
  RDprint1->FonteTamanhoPadrao = print::S17cpp;
}

void TF_CertificadoInspecaoAvulsa::AtribuiBanco(data::Database* banco) {
  Q_Certificado_Avulsa->SetDatabase(banco);
  Q_Empresa->SetDatabase(banco);
}
