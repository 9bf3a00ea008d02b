#pragma once
// Enter and Esc in the editing dialogs (the correction, rejection and duplicate dialogs, the
// stored record editor, the answer key editor), where the operator types into many fields:
//   - Enter in a field (edit, check box, list) moves on to the next field, as Tab does;
//   - Enter presses a button only when that button has the focus: no button is a default button;
//   - Esc does not end the dialog: a half-corrected sheet is not given up by a stray key. The
//     close box and the dialog's buttons end it.
// The grids keep their own keys (their Enter moves right, their Esc ends the cell's editing).
class QDialog;

namespace dapan::ui {

// Gives the dialog the keys above. Call once, when its buttons exist.
void UseFieldKeys(QDialog* dialog);

}  // namespace dapan::ui
