// U_CertificadoInspecaoAvulsa: the host's walk-in certificate form
// TF_CertificadoInspecaoAvulsa ("Certificado Inspeção Avulsa"), typed by hand
// instead of drawn from a load: fifteen upper-case edits, the observation
// memo, the product list over KAVRO_VEN.TEMP_CERTIFICADO_AVULSA, the company
// and its print component. The host builds, fills and frees it; the walk-in
// layouts only read it (their line-break removal is the certificate
// library's). UI thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/data/Database.h"
#include "platform/data/Query.h"
#include "platform/print/CharPrinter.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class TF_CertificadoInspecaoAvulsa : public ui::Form {
 public:
  UI_CLASS_NAME("TF_CertificadoInspecaoAvulsa")
  explicit TF_CertificadoInspecaoAvulsa(ui::Component* owner = nullptr);

  //! Edit1 brand (not printed), Edit2 consignee, Edit3 transport, Edit4
  //! destination, Edit5 seal time, Edit6 seal number, Edit7 copies, Edit8
  //! invoice, Edit9 series, Edit10/Edit11 temperature, Edit12 embarkation
  //! point, Edit13 sender, Edit14 origin establishment, Edit15 shipper.
  ui::Edit* Edit1;
  ui::Edit* Edit2;
  ui::Edit* Edit3;
  ui::Edit* Edit4;
  ui::Edit* Edit5;
  ui::Edit* Edit6;
  ui::Edit* Edit7;
  ui::Edit* Edit8;
  ui::Edit* Edit9;
  ui::Edit* Edit10;
  ui::Edit* Edit11;
  ui::Edit* Edit12;
  ui::Edit* Edit13;
  ui::Edit* Edit14;
  ui::Edit* Edit15;
  ui::Memo* Memo1;  //!< "Observação"
  //! The typed products: DESCRICAO, PESO, VOLUME, NATUREZA.
  std::unique_ptr<data::Query> Q_Certificado_Avulsa;
  //! The company: DESCRICAO_CIDADE ("city - state"); parameter :CODIGO_EMPRESA.
  std::unique_ptr<data::Query> Q_Empresa;
  print::CharPrinter* RDprint1;  //!< Epson, 44 x 136, 17 cpi

  //! Gives the form's queries the host's database.
  void AtribuiBanco(data::Database* banco);
};

//! The form variable of the host.
extern TF_CertificadoInspecaoAvulsa* F_CertificadoInspecaoAvulsa;
