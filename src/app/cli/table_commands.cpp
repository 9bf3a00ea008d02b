// dapan-cli commands on the answer-sheet table: dump, check, and data recovery.
#include <iostream>
#include <ostream>

#include "app/cli/command.h"
#include "base/prompter.h"
#include "recovery/recovery.h"
#include "sheettable/sheet_table.h"
#include "sheettable/sheet_text.h"
#include "sheettable/table_check.h"

namespace dapan::cli {
namespace {

using namespace dapan::sheettable;

// Every record in stored order, in the recovery text file's line form (bytes as stored).
int Dump(Context& ctx, const std::filesystem::path& file) {
  OpenOptions options;
  // With the index off, records come in the order the table stores them, not in index order.
  options.use_index = false;
  OpenResult opened = SheetTable::Open(file, options);
  if (opened.error) {
    ctx.err << "dapan-cli: " << opened.error.Text() << "\n";
    return kExitFailure;
  }
  // First and Next each report whether a record is current; an empty table prints nothing and
  // still succeeds.
  for (bool more = opened.value->First(); more; more = opened.value->Next()) {
    // Lines end in CRLF to match the recovery text file's line form.
    ctx.out << RecordLine(*opened.value) << "\r\n";
  }
  return kExitOk;
}

int Check(Context& ctx, const std::filesystem::path& file) {
  const CheckReport report = CheckSheetTable(file);
  for (const auto& problem : report.problems) ctx.out << "problem: " << problem << "\n";
  // The summary line appears only if the table could be opened; problems are listed either way,
  // and any problem makes the exit code kExitFailure.
  if (report.opened) ctx.out << report.records << " records, " << report.problems.size() << " problems\n";
  return report.problems.empty() ? kExitOk : kExitFailure;
}

int Table(Context& ctx, const std::vector<std::string>& args) {
  if (args.empty() || args.size() > 2 || (args[0] != "dump" && args[0] != "check")) {
    ctx.err << "usage: dapan-cli table dump|check [TABLE.dbf]\n";
    return kExitUsage;
  }
  // Without a file argument, the workspace's own table is used.
  const std::filesystem::path file = args.size() == 2 ? std::filesystem::path(args[1]) : ctx.workspace.table_file;
  return args[0] == "dump" ? Dump(ctx, file) : Check(ctx, file);
}

int Recover(Context& ctx, const std::vector<std::string>& args) {
  if (!args.empty()) {
    ctx.err << "usage: dapan-cli recover\n";
    return kExitUsage;
  }
  // The prompter collects what RecoverTable shows; its messages are printed only after recovery
  // returns, with error messages sent to the error stream.
  ScriptedPrompter prompter;
  const recovery::RecoveryResult result = recovery::RecoverTable(ctx.workspace, prompter);
  for (const auto& shown : prompter.shown()) (shown.kind == "error" ? ctx.err : ctx.out) << shown.printed << "\n";
  // Success means the table was rebuilt.
  return result.rebuilt ? kExitOk : kExitFailure;
}

const RegisterCommand kTable({"table", "table dump|check [TABLE.dbf]",
                              "dump the answer-sheet table as text lines, or check it against its index "
                              "(exit code 1 on any disagreement)",
                              Table});
const RegisterCommand kRecover({"recover", "recover",
                                "rebuild the exam's answer-sheet table and index from its records via Temp.txt",
                                Recover});

}  // namespace
}  // namespace dapan::cli
