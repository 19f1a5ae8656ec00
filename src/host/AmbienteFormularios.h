// The host's "Data_Base" on its session and the shared lookup dialog, as the
// library has them after its load and DBSync, for the forms a command runs in
// this process. One per command run; the forms it opens are freed before it.
#pragma once

#include "framework/C_PesquisaGlobal5.h"
#include "host/CommandFrame.h"
#include "platform/data/Database.h"
#include "platform/ui/Application.h"

namespace host {

class AmbienteFormularios {
 public:
  explicit AmbienteFormularios(CommandContext& ctx) : banco_("Data_Base") {
    banco_.DriverName = "ORACLE";
    banco_.AdoptSession(&ctx.Host().Session());
    F_PesquisaGlobal5 = ui::CreateForm<TF_PesquisaGlobal5>(&ui::App());
  }
  ~AmbienteFormularios() {
    ui::Component::FreeInCleanup(F_PesquisaGlobal5);
    F_PesquisaGlobal5 = nullptr;
  }
  AmbienteFormularios(const AmbienteFormularios&) = delete;
  AmbienteFormularios& operator=(const AmbienteFormularios&) = delete;

 private:
  data::Database banco_;
};

}  // namespace host
