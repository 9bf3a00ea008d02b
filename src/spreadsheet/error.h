#pragma once
// Failures of workbook reading and writing are the system's error values (base/error.h): every
// operation that can fail returns one, empty on success. `where` names the file, the part
// ("xl/worksheets/sheet2.xml") or the cell ("sheet2.xml!C7"); `detail` says in English what the
// format broke, for logs and test output; the message is the operator's Korean sentence.
#include "base/error.h"

namespace dapan::spreadsheet {

using dapan::Error;
using dapan::ErrorCode;
using dapan::MakeError;

}  // namespace dapan::spreadsheet
