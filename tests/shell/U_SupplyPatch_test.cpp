/*
 * Loads and unloads the shared forms and data module of the two libraries and checks which globals
 * each one fills and clears. InicializaBiblioteca creates the instances, owned by the application
 * object, and LibExit frees them. The two differ in their lookups: supplypatch leaves its
 * multi-select form alive, while salespatch has none.
 */
#include "shell/U_SupplyPatch.h"

#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/C_PesquisaGlobal5Report.h"
#include "framework/C_PesquisaGlobalXE.h"
#include "framework/U_Erro.h"
#include "platform/ui/Application.h"
#include "services/U_DataModule_Library.h"
#include "shell/U_Biblioteca.h"
#include "shell/U_SalesPatch.h"

namespace {

TEST(SupplyPatchLoad, BuildsTheSharedInstancesAndLibExitFreesAllButTheMultiSelect) {
  supplypatch::InicializaBiblioteca();
  ASSERT_NE(F_PesquisaGlobal, nullptr);
  ASSERT_NE(F_PesquisaGlobal2, nullptr);
  ASSERT_NE(F_PesquisaGlobal5, nullptr);
  ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
  ASSERT_NE(F_Erro, nullptr);
  ASSERT_NE(DataModule_Library, nullptr);
  EXPECT_EQ(F_Erro->Owner(), &ui::App());
  EXPECT_EQ(DataModule_Library->Owner(), &ui::App());
  EXPECT_FALSE(DataModule_Library->Database1->Connected());  // no connection before DBSync

  // Kept so that the check after LibExit can show it is the same instance, not merely a non-null
  // one.
  TF_PesquisaGlobal5Report* multi = F_PesquisaGlobal5Report;
  supplypatch::LibExit();
  EXPECT_EQ(F_PesquisaGlobal, nullptr);
  EXPECT_EQ(F_PesquisaGlobal2, nullptr);
  EXPECT_EQ(F_PesquisaGlobal5, nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(DataModule_Library, nullptr);
  // The multi-select lookup stays with the application object, and its global with it.
  EXPECT_EQ(F_PesquisaGlobal5Report, multi);
  EXPECT_EQ(multi->Owner(), &ui::App());
  supplypatch::LibExit();  // a second call finds every global nil and does nothing
  // LibExit leaves this instance behind, so the test frees it itself. The globals are shared by
  // the whole process, and the salespatch test expects this one to be nil.
  LiberaGlobal(F_PesquisaGlobal5Report);
}

TEST(SalesPatchLoad, LibExitFreesEverySharedInstance) {
  salespatch::InicializaBiblioteca();
  EXPECT_NE(F_PesquisaGlobal5, nullptr);
  ASSERT_NE(F_PesquisaGlobalXE, nullptr);
  EXPECT_EQ(F_PesquisaGlobalXE->Owner(), &ui::App());
  EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);  // salespatch has no multi-select lookup
  salespatch::LibExit();
  EXPECT_EQ(F_PesquisaGlobal, nullptr);
  EXPECT_EQ(F_PesquisaGlobal2, nullptr);
  EXPECT_EQ(F_PesquisaGlobal5, nullptr);
  EXPECT_EQ(F_PesquisaGlobalXE, nullptr);
  EXPECT_EQ(F_Erro, nullptr);
  EXPECT_EQ(DataModule_Library, nullptr);
}

}  // namespace
